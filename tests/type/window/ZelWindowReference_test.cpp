// Window references: JSON naming a live window resolves to it, any other number gives null;
// queries go through the installed window API on the main thread, and a missing or ended
// window answers zeros.
#include "ZelHeap.h"
#include "ZelWindowReference.h"

#include <json-c/json.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string take(char *text) {
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

// A stand-in for the graphics window: a heap value that the fake API below answers for.
struct FakeWindow {
  const char *title;
  int64_t width, height;
  float scale;
};

// Goes up on add and down on remove, so a balanced pair brings it back to 0. It is not reset
// between tests.
int dragAdds = 0;

// Captureless lambdas turn into plain function pointers. The caller frees the title, hence strdup.
// The native window is the window's address plus one byte, so it cannot be mistaken for the
// reference itself. getScreen stays null because no test here asks for a screen.
const ZelWindowApi fakeApi = {
    .copyTitle = [](ZelWindowReference w) { return strdup(static_cast<FakeWindow *>(w)->title); },
    .getContentSize =
        [](ZelWindowReference w, int64_t *width, int64_t *height, float *scale) {
          auto *window = static_cast<FakeWindow *>(w);
          *width = window->width;
          *height = window->height;
          *scale = window->scale;
        },
    .getContentTopLeft =
        [](ZelWindowReference) {
          return ZelPoint2d{10, 20};
        },
    .isFocused = [](ZelWindowReference) { return true; },
    .isFullscreen = [](ZelWindowReference) { return true; },
    .getScreen = nullptr,
    .addDragCallbacks = [](ZelWindowReference, ZelDragEventTrigger, ZelDragEventTrigger, ZelDragEventTrigger,
                           ZelDragEventTrigger) { ++dragAdds; },
    .removeDragCallbacks = [](ZelWindowReference, ZelDragEventTrigger, ZelDragEventTrigger, ZelDragEventTrigger,
                              ZelDragEventTrigger) { --dragAdds; },
    .getNativeWindow = [](ZelWindowReference w) -> void * { return static_cast<char *>(w) + 1; },
};

// Each test starts with the fake API installed and one live, retained window.
class WindowReference : public ::testing::Test {
protected:
  void SetUp() override {
    ZelWindowReference_setWindowApi(&fakeApi);
    window = new FakeWindow{"Brisquel \u00e9", 2048, 1536, 2};
    // The cleanup runs when the last reference goes. It takes the window off the live list before
    // the delete, so no look-up can find an address whose memory is gone. The cast back is needed
    // because deleting through a void pointer is undefined.
    ZelRegister(window, [](void *w) {
      ZelWindowReference_removeLiveWindow(w);
      delete static_cast<FakeWindow *>(w);
    });
    // JSON look-ups and window queries answer only for windows on this list.
    ZelWindowReference_addLiveWindow(window);
    ZelWindowReference_retain(window);
  }
  void TearDown() override {
    // The release comes first, so the window's cleanup still runs with the API in place.
    ZelWindowReference_release(window);
    ZelWindowReference_setWindowApi(nullptr);
  }
  FakeWindow *window = nullptr;
};

TEST_F(WindowReference, aLiveWindowRoundTripsThroughJson) {
  std::string text = take(ZelWindowReference_getString(window));
  // The reference is written as the window's address in decimal and resolves to the same pointer
  // while the window is live.
  EXPECT_EQ(text, "{\"pointer\":" + std::to_string(reinterpret_cast<uintptr_t>(window)) + "}");
  EXPECT_EQ(ZelWindowReference_makeFromString(text.c_str()), window);
  EXPECT_EQ(take(ZelWindowReference_getInterprocessString(window)), text);
}

TEST_F(WindowReference, aMadeUpNumberGivesNull) {
  for (const char *text : {R"({"pointer":12345})", R"({"pointer":0})", R"({"pointer":-1})", R"({"pointer":"x"})",
                           R"({})", "null", "17", "not json"})
    EXPECT_EQ(ZelWindowReference_makeFromString(text), nullptr) << text;
  // An address next to a live window is no window either.
  std::string near = "{\"pointer\":" + std::to_string(reinterpret_cast<uintptr_t>(window) + 8) + "}";
  // Eight bytes on is still inside the FakeWindow, so the match must be on the exact start
  // address.
  EXPECT_EQ(ZelWindowReference_makeFromString(near.c_str()), nullptr);
}

TEST_F(WindowReference, anEndedWindowNoLongerResolves) {
  auto *other = new FakeWindow{"Other", 1, 1, 1};
  ZelRegister(other, [](void *w) {
    ZelWindowReference_removeLiveWindow(w);
    delete static_cast<FakeWindow *>(w);
  });
  ZelWindowReference_addLiveWindow(other);
  // Taken while the window lives, since the text is needed after it has gone.
  std::string text = take(ZelWindowReference_getString(other));
  ZelWindowReference_retain(other);
  EXPECT_EQ(ZelWindowReference_makeFromString(text.c_str()), other);
  // This is the only reference, so the cleanup runs here and the unchanged number stops resolving.
  ZelWindowReference_release(other);
  EXPECT_EQ(ZelWindowReference_makeFromString(text.c_str()), nullptr);
}

TEST_F(WindowReference, summaryQuotesTheTitleInCurlyQuotes) {
  EXPECT_EQ(take(ZelWindowReference_getSummary(window)), "Title: \u201cBrisquel \u00e9\u201d");
  EXPECT_EQ(take(ZelWindowReference_getSummary(nullptr)), "No window");
}

TEST_F(WindowReference, nullHasNoJson) {
  EXPECT_EQ(ZelWindowReference_getJson(nullptr), nullptr);
  EXPECT_EQ(take(ZelWindowReference_getString(nullptr)), "null");
}

TEST_F(WindowReference, queriesAnswerThroughTheWindowApi) {
  int64_t width = 0, height = 0;
  float scale = 0;
  ZelWindowReference_getContentSize(window, &width, &height, &scale);
  EXPECT_EQ(width, 2048);
  EXPECT_EQ(height, 1536);
  EXPECT_EQ(scale, 2.0f);
  // Plain width over height; the scale of 2 plays no part.
  EXPECT_DOUBLE_EQ(ZelWindowReference_getAspectRatio(window), 2048.0 / 1536.0);
  ZelPoint2d position = ZelWindowReference_getPosition(window);
  EXPECT_EQ(position.x, 10);
  EXPECT_EQ(position.y, 20);
  EXPECT_TRUE(ZelWindowReference_isFocused(window));
  EXPECT_TRUE(ZelWindowReference_isFullscreen(window));
  EXPECT_EQ(ZelWindowReference_getNativeWindow(window), reinterpret_cast<char *>(window) + 1);
  EXPECT_EQ(ZelWindowReference_getNativeWindow(nullptr), nullptr);
  ZelWindowReference_addDragCallbacks(window, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(dragAdds, 1);
  ZelWindowReference_removeDragCallbacks(window, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(dragAdds, 0);
}

TEST_F(WindowReference, noWindowAnswersZerosAndAnAspectRatioOfZero) {
  // Starting at 7 shows that the zeros are really written and not just left over.
  int64_t width = 7, height = 7;
  float scale = 7;
  ZelWindowReference_getContentSize(nullptr, &width, &height, &scale);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(scale, 0.0f);
  EXPECT_EQ(ZelWindowReference_getAspectRatio(nullptr), 0.0);
  EXPECT_EQ(ZelWindowReference_getPosition(nullptr).x, 0);
  EXPECT_FALSE(ZelWindowReference_isFocused(nullptr));
  EXPECT_FALSE(ZelWindowReference_isFullscreen(nullptr));
  // Must stop before the fake API, which would count the call.
  ZelWindowReference_addDragCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(dragAdds, 0);
}

TEST_F(WindowReference, anEmptyContentAreaHasAspectRatioZero) {
  // The fake reads the field at each call, so the change shows at once. A plain division of 2048
  // by 0 would give infinity.
  window->height = 0;
  EXPECT_EQ(ZelWindowReference_getAspectRatio(window), 0.0);
}

TEST_F(WindowReference, aPointerThatIsNotALiveWindowIsNeverAskedAbout) {
  // Not null, so the summary is an empty title and not the text for no window. Not on the live
  // list either, so neither the title Stray nor the ratio 5 / 5 = 1 comes through.
  FakeWindow stray{"Stray", 5, 5, 1};
  EXPECT_EQ(take(ZelWindowReference_getSummary(&stray)), "Title: \u201c\u201d");
  EXPECT_EQ(ZelWindowReference_getAspectRatio(&stray), 0.0);
}

} // namespace
