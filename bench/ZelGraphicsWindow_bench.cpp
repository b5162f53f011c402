// Opening a graphics window until its content has painted its first (black) frame, beside a
// bare Qt window with a black central widget opened the same way. Runs on the Qt platform the
// environment chooses (QT_QPA_PLATFORM: offscreen, or xcb under an X server).
#include "ZelApp.h"
#include "ZelGraphicsWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>

namespace {

class BlackWidget : public QWidget {
public:
  bool painted = false;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter(this).fillRect(rect(), Qt::black);
    painted = true;
  }
};

void waitFor(const std::function<bool()> &condition) {
  while (!condition())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void GraphicsWindowOpenToFirstPaint(benchmark::State &state) {
  ZelApp_init(true);
  for (auto _ : state) {
    auto window = std::make_unique<ZelGraphicsWindow>(nullptr, nullptr, nullptr, nullptr, nullptr);
    window->gui().show();
    waitFor([&] { return window->gui().paintCount() > 0; });
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(GraphicsWindowOpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareQtWindowOpenToFirstPaint(benchmark::State &state) {
  ZelApp_init(true);
  for (auto _ : state) {
    auto window = std::make_unique<QMainWindow>();
    auto *content = new BlackWidget;
    window->setCentralWidget(content);
    window->resize(1024, 768);
    window->show();
    waitFor([&] { return content->painted; });
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BareQtWindowOpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
