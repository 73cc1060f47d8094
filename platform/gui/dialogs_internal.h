// Private to platform/gui: the read-only view of a message box whose text is
// too large for the screen, and the watcher through which tests see a box.
#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// A read-only text broken into lines within the view's width, as the
// platform's message box breaks its text: after a blank where there is
// one, inside a word that is wider than a line, and at every line end.
// Only the lines in sight are handed to the painter, so a text of many
// megabytes paints as fast as a short one; a new width breaks it anew.
// The vertical scroll bar moves by lines; there is no horizontal one.
// Ctrl+C puts the whole text on the clipboard.
class WrappedTextView : public QAbstractScrollArea {
public:
  explicit WrappedTextView(const QString& Text, QWidget* Parent = nullptr);

  const QString& Text() const { return FText; }
  // The lines as broken for the present width.
  int LineCount() const { return static_cast<int>(FLines.size()); }
  QString LineText(int Line) const;
  // The width a line may take (the view's inside less its margins).
  int LineWidth() const;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  struct Line {
    qsizetype Start;
    qsizetype Length;
  };
  void Relayout();
  void UpdateScrollBar();
  int VisibleLines() const;
  qreal Advance(char16_t C);

  QString FText;
  std::vector<Line> FLines;
  std::vector<float> FAdvance;  // per UTF-16 unit, measured on first use (< 0: not yet)
  int FLaidOutWidth = -1;
};

// A watcher sees each of the platform's own message boxes once it is up
// (tests); the box is then answered with its default button.  While one is
// set, boxes show on every platform, one without a screen included.
using MessageBoxWatcher = std::function<void(QDialog& Box)>;
MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher Watcher);

}  // namespace platform
