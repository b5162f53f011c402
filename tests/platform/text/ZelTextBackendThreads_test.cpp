#include "ZelTextBackend.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

// Fonts and sizes first used on the threads themselves, so that fonts are resolved, loaded and
// shaped for the first time while other threads do the same.
TEST(ZelTextBackendThreads, ManyThreadsLayOutAndDrawAtOnce) {
  const char *names[] = {"Avenir-Medium", "Helvetica", "Monaco", ""};
  constexpr int threads = 8, rounds = 12;
  std::vector<std::vector<double>> widths(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i) {
        ZelTextStyle style;
        style.fontName = names[(t + i) % 4];
        style.pixelSize = 13 + (i % 3);
        auto layout = ZelTextLayout::make("Click to enter text\nOpen Save", style, 150);
        std::vector<unsigned char> pixels(200 * 80 * 4, 0);
        std::vector<ZelTextLayout::Point> origins;
        for (std::size_t l = 0; l < layout->lines().size(); ++l)
          origins.push_back({1, 20.0 + 18 * l});
        const float white[4] = {1, 1, 1, 1};
        layout->draw(pixels.data(), 200, 80, 200 * 4, ZelTextTransform{}, origins, white);
        widths[t].push_back(layout->lines().empty() ? 0 : layout->lines()[0].offsets.back());
      }
    });
  for (std::thread &w : workers)
    w.join();
  // The same font and size give the same widths on every thread.
  for (int t = 0; t < threads; ++t)
    for (int i = 0; i < rounds; ++i) {
      EXPECT_GT(widths[t][i], 0);
      const int u = (t + 4) % threads; // the same name at the same round: (u + i) % 4 == (t + i) % 4
      EXPECT_DOUBLE_EQ(widths[t][i], widths[u][i]);
    }
}

} // namespace
