// The read-only, wrapped text view of a message box too large for the screen.
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/gui/clipbrd.h"
#include "platform/gui/dialogs_internal.h"
#include "platform/gui/qt_internal.h"

namespace platform {

namespace {

constexpr int kMargin = 4;

bool IsLineEnd(char16_t C) { return C == u'\n' || C == u'\r'; }

}  // namespace

WrappedTextView::WrappedTextView(const QString& Text, QWidget* Parent)
    : QAbstractScrollArea(Parent), FText(Text), FAdvance(0x10000, -1.0F) {
  // Each character is measured alone and the lines are drawn as measured.
  QFont f = font();
  f.setKerning(false);
  setFont(f);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

QString WrappedTextView::LineText(int Line) const {
  if (Line < 0 || Line >= LineCount()) return QString();
  const auto& l = FLines[static_cast<std::size_t>(Line)];
  return FText.mid(l.Start, l.Length);
}

int WrappedTextView::LineWidth() const { return std::max(1, viewport()->width() - 2 * kMargin); }

qreal WrappedTextView::Advance(char16_t C) {
  float& a = FAdvance[C];
  if (a < 0) a = static_cast<float>(QFontMetricsF(font()).horizontalAdvance(QChar(C)));
  return a;
}

// Breaks the whole text once per width: a pass over its characters with the
// advance of each, no layout of it by Qt.
void WrappedTextView::Relayout() {
  const int width = LineWidth();
  FLaidOutWidth = width;
  FLines.clear();
  const qsizetype n = FText.size();
  const char16_t* s = reinterpret_cast<const char16_t*>(FText.utf16());
  qsizetype i = 0;
  do {
    const qsizetype start = i;
    qreal x = 0;
    qsizetype afterBlank = -1;
    qsizetype j = start;
    bool full = false;
    for (; j < n && !IsLineEnd(s[j]); ++j) {
      const qreal a = Advance(s[j]);
      // At least one character a line, however narrow the view; characters
      // without width take a pixel each, so no line grows without bound.
      if (j > start && (x + a > width || j - start >= width)) {
        full = true;
        break;
      }
      x += a;
      if (s[j] == u' ' || s[j] == u'\t') afterBlank = j + 1;
    }
    // A full line ends after its last blank; a word wider than a line is broken.
    if (full && afterBlank > start && j < n && s[j] != u' ') j = afterBlank;
    FLines.push_back({start, j - start});
    i = j;
    if (i < n && IsLineEnd(s[i])) {
      if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
      ++i;
      if (i == n) break;  // a last line end opens no empty line
    } else if (full) {
      // The blank at a break goes with the line it ends.
      while (i < n && s[i] == u' ') {
        ++FLines.back().Length;
        ++i;
      }
    }
  } while (i < n);
  UpdateScrollBar();
}

int WrappedTextView::VisibleLines() const {
  const int h = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing())));
  return std::max(1, (viewport()->height() - 2 * kMargin) / h);
}

void WrappedTextView::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const int visible = VisibleLines();
  bar->setRange(0, std::max(0, LineCount() - visible));
  bar->setPageStep(visible);
  bar->setSingleStep(1);
}

void WrappedTextView::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  if (LineWidth() != FLaidOutWidth)
    Relayout();
  else
    UpdateScrollBar();
}

void WrappedTextView::paintEvent(QPaintEvent* Event) {
  QPainter p(viewport());
  p.setFont(font());
  p.setPen(palette().color(QPalette::Text));
  const QFontMetricsF fm(font());
  const qreal h = std::ceil(fm.lineSpacing());
  const QRect clip = Event->rect();
  const int first = verticalScrollBar()->value();
  // The lines in sight, and of those only the ones the clip touches.
  for (int line = first; line < LineCount(); ++line) {
    const qreal top = kMargin + (line - first) * h;
    if (top > clip.bottom()) break;
    if (top + h < clip.top()) continue;
    QString text = LineText(line);
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    p.drawText(QPointF(kMargin, top + fm.ascent()), text);
  }
}

void WrappedTextView::keyPressEvent(QKeyEvent* Event) {
  // Ctrl+C copies the whole text, as it stands.
  if (Event->matches(QKeySequence::Copy)) {
    Clipboard()->SetAsText(FromQString(FText));
    Event->accept();
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  switch (Event->key()) {
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: QAbstractScrollArea::keyPressEvent(Event); return;
  }
  Event->accept();
}

}  // namespace platform
