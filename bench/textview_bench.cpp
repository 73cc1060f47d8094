// The wrapped text view of a message box too large for the screen, with one
// line of PRICAT segments as the service sends it (bench/ratio.h):
//  - painting after a scroll, a text of 16 MiB against one of 24,000
//    characters: the lines in sight cost the same however long the text;
//  - breaking the 16 MiB text anew for a new width against counting one
//    character in it: one pass over the text;
//  - for comparison, a QPlainTextEdit wrapping anywhere paints its one line
//    of 1 MiB after a scroll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "bench/ratio.h"
#include "platform/gui/dialogs_internal.h"
#include "platform/gui/testing.h"

namespace {

QString PricatLine(qsizetype Size) {
  QString s;
  s.reserve(Size + 200);
  for (int i = 0; s.size() < Size; ++i)
    s += QStringLiteral("LIN+%1++40123456%2:EN'PIA+1+AS-4711:SA'IMD+F+8+:::Hemd blau Gr\u00f6\u00dfe'QTY+53:1'PRI+AAA:12.50'")
             .arg(i + 1)
             .arg(10000 + i % 90000);
  s.resize(Size);
  return s;
}

// Scrolls to the next of nine places in the text and paints what is in sight.
void ScrollAndPaint(QAbstractScrollArea& View, int Round) {
  QScrollBar* bar = View.verticalScrollBar();
  bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * (Round % 9) / 9));
  View.viewport()->repaint();
}

void BM_TextViewRatio(benchmark::State& State) {
  platform::WrappedTextView shortView(PricatLine(24000));
  platform::WrappedTextView longView(PricatLine(16 << 20));
  QPlainTextEdit plain;
  plain.setReadOnly(true);
  plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  plain.setPlainText(PricatLine(1 << 20));
  for (QWidget* w : {static_cast<QWidget*>(&shortView), static_cast<QWidget*>(&longView),
                     static_cast<QWidget*>(&plain)}) {
    w->resize(900, 700);
    w->show();
  }
  QApplication::processEvents();
  const QString& text = longView.Text();
  zelbench::TRounds R;
  int round = 0;
  for (auto _ : State) {
    R.Time("paint_24k", [&] { ScrollAndPaint(shortView, round); });
    R.Time("paint_16m", [&] { ScrollAndPaint(longView, round); });
    R.Time("qt_paint_1m", [&] { ScrollAndPaint(plain, round); });
    R.Time("count_16m", [&] { benchmark::DoNotOptimize(text.count(u'\'')); });
    R.Time("break_16m", [&] { longView.resize(900 + (round % 2 ? 1 : -1) * (1 + round % 7), 700); });
    ++round;
    State.SetIterationTime(R.Last("paint_16m"));
  }
  R.Ratio("paint_16m", "paint_24k");
  R.Ratio("qt_paint_1m", "paint_24k");
  R.Ratio("break_16m", "count_16m");
  R.Report(State);
}
BENCHMARK(BM_TextViewRatio)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::InitTestApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
