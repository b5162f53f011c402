// The layout of one line of 1k, 10k, 100k and 1M characters: our layout (lines, the offset of
// every position, ink bounds) beside Qt's own QTextLayout of the same line in the same font,
// without the offsets. The cost per character should stay the same across the sizes.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>

#include <cstdlib>
#include <limits>
#include <string>

#include "ZelApp.h"
#include "ZelBenchAnchor.h"
#include "ZelTextBackend.h"

namespace {

void setUp() {
  static bool done = false;
  if (done)
    return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ZelApp_init(false);
  done = true;
}

// Words of a few lengths with spaces between them, as a pasted paragraph has.
std::string lineOf(std::size_t characters) {
  static const char *const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
  std::string line;
  for (std::size_t i = 0; line.size() < characters; ++i) {
    line += words[i % 8];
    line += ' ';
  }
  line.resize(characters);
  return line;
}

ZelTextStyle latoStyle() {
  ZelTextStyle style;
  style.fontName = "Avenir-Medium";
  style.pixelSize = 24;
  return style;
}

// The font our layout resolves that style to, set up as plainly as Qt allows.
QFont latoFont() {
  QFont font(QStringLiteral("Lato"));
  font.setStyleName(QStringLiteral("Medium"));
  font.setPixelSize(24);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

void BM_TextLayoutLine(benchmark::State &state) {
  setUp();
  const std::size_t characters = static_cast<std::size_t>(state.range(0));
  const std::string line = lineOf(characters);
  const QString qtLine = QString::fromStdString(line);
  const QFont font = latoFont();
  ZelBench_againstAnchor(
      state,
      [&] {
        auto layout = ZelTextLayout::make(line.c_str(), latoStyle(), std::numeric_limits<double>::infinity());
        benchmark::DoNotOptimize(layout->lines().data());
      },
      [&] {
        QTextLayout layout(qtLine, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine qtLineLayout = layout.createLine();
        qtLineLayout.setLineWidth(std::numeric_limits<float>::max());
        layout.endLayout();
        benchmark::DoNotOptimize(qtLineLayout.naturalTextWidth());
      });
  const double perCharacter = 1e6 / static_cast<double>(characters); // ms per line to ns per character
  state.counters["ours_ns_per_char"] = state.counters["ours_ms"] * perCharacter;
  state.counters["anchor_ns_per_char"] = state.counters["anchor_ms"] * perCharacter;
}
BENCHMARK(BM_TextLayoutLine)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
