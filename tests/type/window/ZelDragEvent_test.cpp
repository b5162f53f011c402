// Drag events: JSON both ways with and without a URL list, the summary, and the order.
#include "ZelDragEvent.h"
#include "ZelHeap.h"
#include "ZelList_ZelUrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string take(char *text) {
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

// Holds the event's list for the test's scope.
struct HeldEvent {
  explicit HeldEvent(ZelDragEvent e) : event(e) { ZelDragEvent_retain(event); }
  ~HeldEvent() { ZelDragEvent_release(event); }
  ZelDragEvent event;
};

TEST(DragEvent, jsonRoundTrips) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {R"({"position":{"x":0.5,"y":-0.25},"urls":["file:\/\/\/tmp\/a%20b.txt","file:\/\/\/tmp\/c"]})",
       R"({"position":{"x":0.5,"y":-0.25},"urls":["file:\/\/\/tmp\/a%20b.txt","file:\/\/\/tmp\/c"]})"},
      {R"({"position":{"x":1,"y":2}})", R"({"position":{"x":1.0,"y":2.0}})"},
      {R"({})", R"({"position":{"x":0.0,"y":0.0}})"},
      {R"(null)", R"({"position":{"x":0.0,"y":0.0}})"},
      {R"([1,2])", R"({"position":{"x":0.0,"y":0.0}})"},
      {R"({"urls":[]})", R"({"position":{"x":0.0,"y":0.0},"urls":[]})"},
  };
  for (const Case &c : cases) {
    HeldEvent held(ZelDragEvent_makeFromString(c.in));
    EXPECT_EQ(take(ZelDragEvent_getString(held.event)), c.out) << c.in;
  }
}

TEST(DragEvent, withoutUrlsThereIsNoList) {
  ZelDragEvent event = ZelDragEvent_makeFromString(R"({"position":{"x":1,"y":2}})");
  EXPECT_EQ(event.urls, nullptr);
}

TEST(DragEvent, makeZeroesTheReservedBytes) {
  ZelDragEvent event = ZelDragEvent_make(nullptr, ZelPoint2d{3, 4});
  for (char byte : event.reserved)
    EXPECT_EQ(byte, 0);
  EXPECT_EQ(event.position.x, 3);
}

TEST(DragEvent, summaryStartsWithThePositionThenTheList) {
  HeldEvent held(ZelDragEvent_makeFromString(R"({"position":{"x":0.5,"y":-0.25},"urls":["file:///tmp/a"]})"));
  std::string urls = take(ZelList_ZelUrl_getSummary(held.event.urls));
  EXPECT_EQ(take(ZelDragEvent_getSummary(held.event)), "0.5,-0.25<br>" + urls);
  EXPECT_EQ(take(ZelDragEvent_getSummary(ZelDragEvent_make(nullptr, ZelPoint2d{1e-7, 3}))).rfind("1e-07,3<br>", 0), 0u);
}

TEST(DragEvent, ordersByPositionThenByList) {
  HeldEvent a(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///a"]})"));
  HeldEvent b(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///b"]})"));
  HeldEvent c(ZelDragEvent_makeFromString(R"({"position":{"x":-1,"y":0},"urls":["file:///z"]})"));
  EXPECT_TRUE(ZelDragEvent_isLessThan(a.event, b.event));
  EXPECT_FALSE(ZelDragEvent_isLessThan(b.event, a.event));
  EXPECT_TRUE(ZelDragEvent_isLessThan(c.event, a.event));
  EXPECT_FALSE(ZelDragEvent_isLessThan(a.event, c.event));
  HeldEvent a2(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///a"]})"));
  EXPECT_TRUE(ZelDragEvent_areEqual(a.event, a2.event));
  EXPECT_FALSE(ZelDragEvent_areEqual(a.event, b.event));
}

} // namespace
