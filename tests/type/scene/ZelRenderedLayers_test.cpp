/*
 * Checks the rendered-layers value through its C functions: building, text and summary forms,
 * merging and window comparison. The fixture registers one live fake window and installs window
 * callbacks, so title and size queries are answered from data the tests control. Values made by
 * the library are held by ZelHeld for their scope, and the two string helpers free what the
 * library returns. The window has to be in the live set while a test looks it up, and it leaves
 * that set before its release.
 */
#include "ZelRenderedLayers.h"

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelInteraction.h"
#include "ZelList_ZelInteraction.h"

#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cstdlib>
#include <string>

namespace {

// A window double: a heap value whose content size the test sets.
struct FakeWindow {
  int64_t width = 1024;
  int64_t height = 768;
  float scale = 1;
};

class RenderedLayers : public testing::Test {
protected:
  void SetUp() override {
    // The deleter registered with the heap frees the window, not the test itself. The retain here
    // is paired with the release in TearDown.
    window_ = new FakeWindow;
    ZelRegister(window_, [](void *w) { delete static_cast<FakeWindow *>(w); });
    ZelRetain(window_);
    ZelWindowApi api{};
    api.getContentSize = [](ZelWindowReference w, int64_t *width, int64_t *height, float *scale) {
      // The size is read from the double on each call, so a test can resize the window midway by
      // writing a field.
      auto *fake = static_cast<FakeWindow *>(w);
      *width = fake->width;
      *height = fake->height;
      *scale = fake->scale;
    };
    // Gives a new heap copy on each call instead of a pointer to the literal, which could not be
    // freed.
    api.copyTitle = [](ZelWindowReference) { return strdup("Brisquel"); };
    ZelWindowReference_setWindowApi(&api);
    ZelWindowReference_addLiveWindow(window_);
  }
  void TearDown() override {
    // The window leaves the live set while it is still allocated; only the last step may free it.
    ZelWindowReference_removeLiveWindow(window_);
    ZelWindowReference_setWindowApi(nullptr);
    ZelRelease(window_);
  }
  FakeWindow *window_ = nullptr;
};

std::string summaryOf(ZelRenderedLayers r) {
  // ZelFreePtr owns the returned C string, and the std::string copy is made before it is freed.
  ZelFreePtr<char> summary(ZelRenderedLayers_getSummary(r));
  return summary.get();
}

std::string stringOf(ZelRenderedLayers r) {
  ZelFreePtr<char> text(ZelRenderedLayers_getString(r));
  return text.get();
}

TEST_F(RenderedLayers, AnEmptyValueHasNoPiecesAndReadsBackEmpty) {
  ZelHeld<ZelRenderedLayers> empty(ZelRenderedLayers_makeEmpty());
  EXPECT_EQ(stringOf(empty), "{}");
  EXPECT_EQ(summaryOf(empty), "");
  EXPECT_EQ(summaryOf(nullptr), "<p>No window</p>");
  EXPECT_EQ(stringOf(nullptr), "null");
  EXPECT_FALSE(ZelRenderedLayers_getWindow(empty, nullptr));
  // 7 is a marker: a query that fails must leave the output as it was.
  uint64_t w = 7;
  EXPECT_FALSE(ZelRenderedLayers_getRenderingDimensions(empty, &w, nullptr, nullptr));
  EXPECT_EQ(w, 7u);
}

TEST_F(RenderedLayers, DimensionsNeedBothSizesAndTheSummaryShowsThem) {
  struct Case {
    const char *json;
    bool hasDimensions;
    const char *summary;
  };
  // Dimensions count only when width and height are both present and nonzero, so 800 alone and
  // 800×0 give none. A missing scale reads as 1, hence "@ 1x" in the last row.
  const Case cases[] = {
      {R"({"pixelsWide":800})", false, ""},
      {R"({"pixelsWide":800,"pixelsHigh":0})", false, ""},
      {R"({"pixelsWide":1024,"pixelsHigh":768,"backingScaleFactor":2})", true, "<p>Size: 1024×768 @ 2x</p>"},
      {R"({"pixelsWide":1024,"pixelsHigh":768})", true, "<p>Size: 1024×768 @ 1x</p>"},
  };
  for (const Case &c : cases) {
    ZelHeld<ZelRenderedLayers> r(ZelRenderedLayers_makeFromString(c.json));
    EXPECT_EQ(ZelRenderedLayers_getRenderingDimensions(r, nullptr, nullptr, nullptr), c.hasDimensions) << c.json;
    EXPECT_EQ(summaryOf(r), c.summary) << c.json;
  }
}

TEST_F(RenderedLayers, AWindowRoundTripsThroughTheRegistryAndAnUnknownOneIsDropped) {
  ZelHeld<ZelRenderedLayers> r(ZelRenderedLayers_makeEmpty());
  ZelRenderedLayers_setWindow(r, window_);
  ZelRenderedLayers_setRenderingDimensions(r, 1024, 768, 2);
  const std::string text = stringOf(r);
  ZelHeld<ZelRenderedLayers> back(ZelRenderedLayers_makeFromString(text.c_str()));
  ZelWindowReference window = nullptr;
  ASSERT_TRUE(ZelRenderedLayers_getWindow(back, &window));
  EXPECT_EQ(window, window_);
  EXPECT_EQ(stringOf(back), text);
  EXPECT_EQ(summaryOf(back), "<p>Title: “Brisquel”</p><p>Size: 1024×768 @ 2x</p>");

  // 12345 is no live window. The value still counts as having a window, so the getter returns true
  // but writes null; presetting the output to window_ proves that write.
  ZelHeld<ZelRenderedLayers> madeUp(ZelRenderedLayers_makeFromString(R"({"window":{"pointer":12345}})"));
  window = window_;
  ASSERT_TRUE(ZelRenderedLayers_getWindow(madeUp, &window));
  EXPECT_EQ(window, nullptr);
}

TEST_F(RenderedLayers, UpdateKeepsTheWindowWhenTheNewerHasNoneAndReportsSizeChanges) {
  ZelHeld<ZelRenderedLayers> kept(ZelRenderedLayers_makeEmpty());
  // Starts as true so that updating from null has to write false.
  bool changed = true;
  ZelRenderedLayers_update(kept, nullptr, &changed);
  EXPECT_FALSE(changed);

  ZelHeld<ZelRenderedLayers> withWindow(ZelRenderedLayers_makeEmpty());
  ZelRenderedLayers_setWindow(withWindow, window_);
  // No dimensions were set on withWindow, so the 1024×768 at scale 1 checked below comes from the
  // window's content-size callback.
  ZelRenderedLayers_update(kept, withWindow, &changed);
  EXPECT_TRUE(changed);
  uint64_t w = 0, h = 0;
  float s = 0;
  ASSERT_TRUE(ZelRenderedLayers_getRenderingDimensions(kept, &w, &h, &s));
  EXPECT_EQ(w, 1024u);
  EXPECT_EQ(h, 768u);
  EXPECT_EQ(s, 1.f);

  // A mouse update: interactions, no window. The window and dimensions stay.
  ZelHeld<ZelList_ZelInteraction> interactions(ZelListCreate_ZelInteraction());
  ZelListAppendValue_ZelInteraction(interactions, ZelInteraction_makeFromJson(nullptr));
  ZelHeld<ZelRenderedLayers> mouse(ZelRenderedLayers_makeEmpty());
  ZelRenderedLayers_setInteractions(mouse, interactions);
  ZelRenderedLayers_update(kept, mouse, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(ZelRenderedLayers_getInteractions(kept), interactions.get());
  ZelWindowReference window = nullptr;
  ASSERT_TRUE(ZelRenderedLayers_getWindow(kept, &window));
  EXPECT_EQ(window, window_);

  // The window grew: changed; the next update without interactions clears them.
  window_->width = 2048;
  // The window is the same one as before; only its width, 2048 after 1024, makes this a change.
  ZelRenderedLayers_update(kept, withWindow, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ZelRenderedLayers_getInteractions(kept), nullptr);
}

TEST_F(RenderedLayers, WindowChangedComparesOnlyWhenTheNewerHasAWindow) {
  ZelHeld<ZelRenderedLayers> none(ZelRenderedLayers_makeEmpty());
  ZelHeld<ZelRenderedLayers> with(ZelRenderedLayers_makeEmpty());
  ZelRenderedLayers_setWindow(with, window_);
  // The older value comes first. Losing the window is no change, gaining one is, and equal windows
  // are not.
  EXPECT_FALSE(ZelRenderedLayers_windowChanged(with, none));
  EXPECT_TRUE(ZelRenderedLayers_windowChanged(none, with));
  EXPECT_FALSE(ZelRenderedLayers_windowChanged(with, with));
}

} // namespace
