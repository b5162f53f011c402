// List summaries: which items are shown, and how.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZelListSummary.h"

namespace {

// Builds the summary for a list given as strings. The callback receives positions that start at 1,
// hence the - 1, and at() would throw for position 0 or one past the count. It hands over a strdup
// copy, which this helper doesn't free; the finished text is copied before it is freed here.
std::string summaryOf(const std::vector<std::string> &items, int *calls = nullptr) {
  char *text = ZelListSummary_make(items.size(), [&](uint64_t position) {
    if (calls)
      ++*calls;
    return strdup(items.at(position - 1).c_str());
  });
  std::string s = text;
  std::free(text);
  return s;
}

// Counts the <li> openings, then takes one off when the closing ellipsis item is there: 21 items
// of one byte give 20 + 1 openings and so 20.
int itemsShown(const std::string &summary) {
  int n = 0;
  for (std::size_t at = summary.find("<li>"); at != std::string::npos; at = summary.find("<li>", at + 1))
    ++n;
  return n - (summary.find("<li>\u2026</li>") != std::string::npos ? 1 : 0);
}

TEST(ListSummary, ShowsAtMostTwentyItemsAndFourHundredBytes) {
  // The total is checked after an item is added. Items of 150 bytes reach 150, 300, 450, so the
  // third is still shown and the rest are dropped. Eight items of 50 make exactly 400, which isn't
  // past the limit, so a ninth is shown.
  const struct {
    std::size_t count;
    std::size_t bytesEach;
    int shown;
    bool ellipsis;
  } cases[] = {
      {1, 1, 1, false},  {20, 1, 20, false}, {21, 1, 20, true},   {5, 150, 3, true},      {9, 50, 9, false},
      {10, 50, 9, true}, {2, 401, 1, true},  {1, 1000, 1, false}, {1000000, 1, 20, true},
  };
  for (const auto &c : cases) {
    int calls = 0;
    const std::string s = summaryOf(std::vector<std::string>(c.count, std::string(c.bytesEach, 'x')), &calls);
    EXPECT_EQ(itemsShown(s), c.shown) << c.count << " x " << c.bytesEach;
    // The callback runs once per shown item, so a list of a million elements costs 20 calls.
    EXPECT_EQ(calls, c.shown) << c.count << " x " << c.bytesEach;
    EXPECT_EQ(s.find("<li>\u2026</li></ul>") != std::string::npos, c.ellipsis) << c.count << " x " << c.bytesEach;
  }
}

TEST(ListSummary, WritesTheCountAndEachItem) {
  EXPECT_EQ(summaryOf({}), "Empty list");
  EXPECT_EQ(summaryOf({"a"}), "List containing 1 item: <ul><li>a</li></ul>");
  EXPECT_EQ(summaryOf({"a", "b", "c"}), "List containing 3 items: <ul><li>a</li><li>b</li><li>c</li></ul>");
}

TEST(ListSummary, BlankItemsShowAsASpaceButStillCount) {
  EXPECT_EQ(summaryOf({"", "   ", " x "}),
            "List containing 3 items: <ul><li>&nbsp;</li><li>&nbsp;</li><li> x </li></ul>");
  // Two blank summaries of 200 spaces each bring the total past 400 after the third.
  const std::string s = summaryOf({std::string(200, ' '), std::string(200, ' '), "a", "b"});
  // A blank item counts with its own 200 bytes, not with the six of &nbsp;. The total is 400 after
  // two items and 401 after "a", so "b" gives way to the ellipsis.
  EXPECT_EQ(itemsShown(s), 3);
  EXPECT_NE(s.find("<li>a</li><li>\u2026</li>"), std::string::npos);
}

TEST(ListSummary, AMissingItemSummaryCountsAsEmpty) {
  // A null from the callback is accepted and shown like a blank text.
  char *text = ZelListSummary_make(1, [](uint64_t) { return static_cast<char *>(nullptr); });
  EXPECT_STREQ(text, "List containing 1 item: <ul><li>&nbsp;</li></ul>");
  std::free(text);
}

} // namespace
