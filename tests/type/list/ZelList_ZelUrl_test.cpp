// Lists of URLs: elements held through the type's own retain and release, and a default
// value (the empty URL) that is a new heap object each time the type makes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZelHeap.h"
#include "ZelList_ZelUrl.h"
#include "ZelText.h"

namespace {

TEST(UrlList, ElementsAreRetainedWhileTheListHoldsThem) {
  ZelUrl url = ZelText_make("file:///tmp/a");
  ZelUrl_retain(url);
  ZelList_ZelUrl list = ZelListCreateWithCount_ZelUrl(2, url);
  ZelList_ZelUrl_retain(list);
  EXPECT_EQ(ZelHeap_getReferenceCount(url), 3);
  ZelListRemoveFirstValue_ZelUrl(list);
  EXPECT_EQ(ZelHeap_getReferenceCount(url), 2);
  ZelList_ZelUrl_release(list);
  EXPECT_EQ(ZelHeap_getReferenceCount(url), 1);
  ZelUrl_release(url);
}

TEST(UrlList, ReadingAnEmptyListSharesOneDefaultUrl) {
  ZelList_ZelUrl empty = ZelListCreate_ZelUrl();
  ZelList_ZelUrl_retain(empty);
  ZelUrl first = ZelListGetValue_ZelUrl(empty, 1);
  ZelUrl second = ZelListGetValue_ZelUrl(nullptr, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "");
  // A reader that retains and releases what it read leaves the default alive.
  ZelUrl_retain(first);
  ZelUrl_release(first);
  EXPECT_STREQ(ZelListGetValue_ZelUrl(empty, 1), "");
  ZelList_ZelUrl_release(empty);
}

TEST(UrlList, JsonNullElementsBecomeEmptyUrlsHeldByTheList) {
  ZelList_ZelUrl list = ZelList_ZelUrl_makeFromString(R"([null,"http:\/\/x"])");
  ZelList_ZelUrl_retain(list);
  ASSERT_EQ(ZelListGetCount_ZelUrl(list), 2u);
  EXPECT_STREQ(ZelListGetValue_ZelUrl(list, 1), "");
  EXPECT_EQ(ZelHeap_getReferenceCount(ZelListGetValue_ZelUrl(list, 1)), 1);
  char *text = ZelList_ZelUrl_getString(list);
  EXPECT_STREQ(text, R"(["","http:\/\/x"])");
  std::free(text);
  ZelList_ZelUrl_release(list);
}

} // namespace
