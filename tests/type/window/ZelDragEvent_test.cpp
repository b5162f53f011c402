// Drag events: JSON both ways with and without a URL list, the summary, and the order.
#include "ZelDragEvent.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelUrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string take(char *text) {
  // A null pointer cannot make a std::string, so it becomes a visible marker; free accepts null.
  std::string result = text ? text : "<null>";
  free(text);
  return result;
}

TEST(DragEvent, jsonRoundTrips) {
  struct Case {
    // The two differ where reading fills in defaults: a missing position, null or an array gives
    // 0.0 for x and y, and integers come back as 1.0. An empty URL list stays a list, unlike a
    // missing one, which is left out.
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
    ZelHeld<ZelDragEvent> held(ZelDragEvent_makeFromString(c.in));
    EXPECT_EQ(take(ZelDragEvent_getString(held.get())), c.out) << c.in;
  }
}

TEST(DragEvent, withoutUrlsThereIsNoList) {
  ZelDragEvent event = ZelDragEvent_makeFromString(R"({"position":{"x":1,"y":2}})");
  EXPECT_EQ(event.urls, nullptr);
}

TEST(DragEvent, makeZeroesTheReservedBytes) {
  ZelDragEvent event = ZelDragEvent_make(nullptr, ZelPoint2d{3, 4});
  // The reserved bytes do not appear in the JSON, so only a direct look can check them.
  for (char byte : event.reserved)
    EXPECT_EQ(byte, 0);
  EXPECT_EQ(event.position.x, 3);
}

TEST(DragEvent, summaryStartsWithThePositionThenTheList) {
  ZelHeld<ZelDragEvent> held(
      ZelDragEvent_makeFromString(R"({"position":{"x":0.5,"y":-0.25},"urls":["file:///tmp/a"]})"));
  // The list's own summary is the expected tail, so this test fixes only the order and the line
  // break between the parts.
  std::string urls = take(ZelList_ZelUrl_getSummary(held.get().urls));
  EXPECT_EQ(take(ZelDragEvent_getSummary(held.get())), "0.5,-0.25<br>" + urls);
  // rfind at position 0 tests for a prefix. The small number must come out in the short exponent
  // form.
  EXPECT_EQ(take(ZelDragEvent_getSummary(ZelDragEvent_make(nullptr, ZelPoint2d{1e-7, 3}))).rfind("1e-07,3<br>", 0), 0u);
}

TEST(DragEvent, ordersByPositionThenByList) {
  ZelHeld<ZelDragEvent> a(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///a"]})"));
  ZelHeld<ZelDragEvent> b(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///b"]})"));
  // c has the last URL but the lowest x, so the position must be compared before the list.
  ZelHeld<ZelDragEvent> c(ZelDragEvent_makeFromString(R"({"position":{"x":-1,"y":0},"urls":["file:///z"]})"));
  EXPECT_TRUE(ZelDragEvent_isLessThan(a.get(), b.get()));
  EXPECT_FALSE(ZelDragEvent_isLessThan(b.get(), a.get()));
  EXPECT_TRUE(ZelDragEvent_isLessThan(c.get(), a.get()));
  EXPECT_FALSE(ZelDragEvent_isLessThan(a.get(), c.get()));
  // Parsed separately from a, so equality has to look at the contents of the lists and not at
  // their addresses.
  ZelHeld<ZelDragEvent> a2(ZelDragEvent_makeFromString(R"({"position":{"x":0,"y":0},"urls":["file:///a"]})"));
  EXPECT_TRUE(ZelDragEvent_areEqual(a.get(), a2.get()));
  EXPECT_FALSE(ZelDragEvent_areEqual(a.get(), b.get()));
}

} // namespace
