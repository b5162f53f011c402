// Lists of texts: the family's behaviour for an element type held through the heap
// (ZelRetain / ZelRelease on each element).
#include <gtest/gtest.h>

#include "ZelTestSupport.h"
#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZelHeap.h"
#include "ZelList_ZelText.h"

namespace {

// A list of new texts, one per letter of `letters` ("abc" gives a, b, c). Not retained.
ZelList_ZelText makeList(const std::string &letters) {
  ZelList_ZelText list = ZelListCreate_ZelText();
  // The new texts have no other owner, so the list's reference is the one that keeps them alive.
  for (char c : letters)
    ZelListAppendValue_ZelText(list, ZelText_make(std::string(1, c).c_str()));
  return list;
}

// The elements as one string, the null text as "0" ("abc", "ab00v").
std::string letters(ZelList_ZelText list) {
  std::string s;
  // Stays within 1 to the count, because reads outside that range are clamped and would repeat an
  // element.
  for (uint64_t i = 1; i <= ZelListGetCount_ZelText(list); ++i) {
    ZelText t = ZelListGetValue_ZelText(list, i);
    s += t ? t : "0";
  }
  return s;
}

// The number of references held on a heap object. Tests that retain a text themselves must count
// their own reference along with those of the lists.
int count(const void *p) {
  return ZelHeap_getReferenceCount(p);
}

// Registered strings whose deallocation is recorded, to see the order of releases.
std::vector<std::string> g_freed;
// The text is copied before the memory is freed; afterwards there would be nothing left to record.
void recordFree(void *p) {
  g_freed.emplace_back(static_cast<char *>(p));
  std::free(p);
}
// Registers its own copy with recordFree, so that the last release of the text shows up in
// g_freed.
ZelText recordedText(const char *s) {
  char *copy = strdup(s);
  ZelRegisterF(copy, recordFree, __FILE__, __LINE__, __func__, "copy");
  return copy;
}

// For the list "abc" these are: below the first position, the three valid ones, one past the end,
// and further past it.
const uint64_t kIndices[] = {0, 1, 2, 3, 4, 6};

TEST(TextList, ReadingClampsTheIndex) {
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  const char *expected[] = {"a", "a", "b", "c", "c", "c"};
  for (std::size_t i = 0; i < std::size(kIndices); ++i)
    EXPECT_STREQ(ZelListGetValue_ZelText(list, kIndices[i]), expected[i]) << kIndices[i];
  // As an unsigned number, -1 is the largest index there is, so it clamps to the last element and
  // not to the first.
  EXPECT_STREQ(ZelListGetValue_ZelText(list, static_cast<uint64_t>(-1)), "c");
}

// Without elements there is nothing to clamp to, so any of these reads gives the null text.
TEST(TextList, ReadingNoElementsGivesTheNullText) {
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  EXPECT_EQ(ZelListGetValue_ZelText(nullptr, 1), nullptr);
  EXPECT_EQ(ZelListGetValue_ZelText(empty, 0), nullptr);
  EXPECT_EQ(ZelListGetValue_ZelText(empty, 3), nullptr);
}

TEST(TextList, ChangesFollowTheIndexRules) {
  // Has one expected result per entry of kIndices. Set clamps to the nearest element. Expand does
  // so below 1, but past the end it fills the gap with null texts: index 6 gives two of them and
  // then v. Insert at 0 goes to the front and past the end appends. Remove doesn't clamp: 0, 4 and
  // 6 leave the list unchanged.
  struct Case {
    const char *operation;
    const char *expected[std::size(kIndices)];
  } cases[] = {
      {"set", {"vbc", "vbc", "avc", "abv", "abv", "abv"}},
      {"expand", {"vbc", "vbc", "avc", "abv", "abcv", "abc00v"}},
      {"insert", {"vabc", "vabc", "avbc", "abvc", "abcv", "abcv"}},
      {"remove", {"abc", "bc", "ac", "ab", "abc", "abc"}},
  };
  for (const Case &c : cases) {
    for (std::size_t i = 0; i < std::size(kIndices); ++i) {
      // Makes a new list for each index, so that one change doesn't affect the next.
      ZelHeld<ZelList_ZelText> list(makeList("abc"));
      ZelText v = ZelText_make("v");
      ZelRetain(v);
      const std::string op = c.operation;
      if (op == "set" || op == "expand")
        ZelListSetValue_ZelText(list, v, kIndices[i], op == "expand");
      else if (op == "insert")
        ZelListInsertValue_ZelText(list, v, kIndices[i]);
      else
        ZelListRemoveValue_ZelText(list, kIndices[i]);
      EXPECT_EQ(letters(list), c.expected[i]) << op << " at " << kIndices[i];
      if (op != "remove") {
        // One reference is the test's own, from the retain above, and the other is the list's. A
        // third would mean a leak, and one alone would leave the list with a text it doesn't own.
        EXPECT_EQ(count(v), 2) << op << " at " << kIndices[i];
      }
      ZelRelease(v);
    }
  }
}

// Set replaces the last element, insert appends, and remove does nothing, just as for any other
// index past the end.
TEST(TextList, ANegativeIndexActsAsPastTheEnd) {
  const uint64_t minusOne = static_cast<uint64_t>(-1);
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  ZelText v = ZelText_make("v");
  ZelListSetValue_ZelText(list, v, minusOne, false);
  EXPECT_EQ(letters(list), "abv");
  ZelListInsertValue_ZelText(list, v, minusOne);
  EXPECT_EQ(letters(list), "abvv");
  ZelListRemoveValue_ZelText(list, minusOne);
  EXPECT_EQ(letters(list), "abvv");
}

TEST(TextList, ExpandingToAnIndexNoMemoryHoldsLeavesTheListAlone) {
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  ZelText v = ZelText_make("v");
  ZelRetain(v);
  ZelListSetValue_ZelText(list, v, static_cast<uint64_t>(-1), true);
  // With pointers of 8 bytes, 2^40 elements would need 8 TiB. For the index before it, even the
  // size in bytes overflows 64 bits.
  ZelListSetValue_ZelText(list, v, uint64_t(1) << 40, true);
  EXPECT_EQ(letters(list), "abc");
  // The failed calls must not keep a reference to the value, since it never got into the list.
  EXPECT_EQ(count(v), 1);
  ZelRelease(v);
}

TEST(TextList, ExpandingAnEmptyListRetainsOnlyTheValue) {
  ZelHeld<ZelList_ZelText> list(ZelListCreate_ZelText());
  ZelText v = ZelText_make("v");
  ZelRetain(v);
  // Without expansion, an empty list has no last element to replace, so the call changes nothing
  // and doesn't retain v.
  ZelListSetValue_ZelText(list, v, 5, false);
  EXPECT_EQ(ZelListGetCount_ZelText(list), 0u);
  EXPECT_EQ(count(v), 1);
  ZelListSetValue_ZelText(list, v, 5, true);
  EXPECT_EQ(letters(list), "0000v");
  EXPECT_EQ(count(v), 2);
  ZelRelease(v);
}

// The list holds the sole reference to the text. Releasing the old element before retaining the
// new one would free the text while it is being stored.
TEST(TextList, SettingAnElementToItselfKeepsIt) {
  ZelHeld<ZelList_ZelText> list(makeList("a"));
  ZelText a = ZelListGetValue_ZelText(list, 1);
  ZelListSetValue_ZelText(list, a, 1, false);
  EXPECT_EQ(count(a), 1);
  EXPECT_STREQ(ZelListGetValue_ZelText(list, 1), "a");
}

TEST(TextList, ExchangeClampsBothIndices) {
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  // Index 0 clamps to 1 and 9 to 3, so the outer two letters change places.
  ZelListExchangeValues_ZelText(list, 0, 9);
  EXPECT_EQ(letters(list), "cba");
  ZelListExchangeValues_ZelText(list, 2, 2);
  EXPECT_EQ(letters(list), "cba");
}

TEST(TextList, RemovingReleasesEachElementOnce) {
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  ZelText b = ZelListGetValue_ZelText(list, 2);
  // Held by the test as well, so that its count can still be read after the list has let go of it.
  ZelRetain(b);
  ZelListRemoveValue_ZelText(list, 2);
  EXPECT_EQ(count(b), 1);
  ZelRelease(b);
  ZelListRemoveFirstValue_ZelText(list);
  EXPECT_EQ(letters(list), "c");
  ZelListRemoveLastValue_ZelText(list);
  EXPECT_EQ(ZelListGetCount_ZelText(list), 0u);
  // Removing from an empty list or the null list is allowed and does nothing.
  ZelListRemoveLastValue_ZelText(list);
  ZelListRemoveFirstValue_ZelText(nullptr);
}

// Both ways of emptying a list free from the last position to the first. After a remove-all the
// final release finds no elements, so the record still has three entries and not six.
TEST(TextList, RemoveAllAndTheLastReleaseFreeTheLastElementFirst) {
  for (bool removeAll : {true, false}) {
    g_freed.clear();
    ZelList_ZelText list = ZelListCreate_ZelText();
    ZelList_ZelText_retain(list);
    for (const char *s : {"first", "second", "third"})
      ZelListAppendValue_ZelText(list, recordedText(s));
    if (removeAll) {
      ZelListRemoveAll_ZelText(list);
      EXPECT_EQ(ZelListGetCount_ZelText(list), 0u);
    }
    ZelList_ZelText_release(list);
    EXPECT_EQ(g_freed, (std::vector<std::string>{"third", "second", "first"}));
  }
}

TEST(TextList, CreatingWithACountRetainsOncePerCopy) {
  ZelText t = ZelText_make("t");
  ZelRetain(t);
  {
    ZelHeld<ZelList_ZelText> list(ZelListCreateWithCount_ZelText(3, t));
    EXPECT_EQ(letters(list), "ttt");
    // The same text is stored three times and retained for each, plus once by the test: 3 + 1 = 4.
    EXPECT_EQ(count(t), 4);
    ZelHeld<ZelList_ZelText> none(ZelListCreateWithCount_ZelText(0, t));
    // A count of 0 gives a real list without elements rather than the null handle, and leaves the
    // text unretained.
    ASSERT_NE(static_cast<ZelList_ZelText>(none), nullptr);
    EXPECT_EQ(ZelListGetCount_ZelText(none), 0u);
    EXPECT_EQ(ZelListGetData_ZelText(none), nullptr);
    EXPECT_EQ(count(t), 4);
  }
  // The block above ended both lists, so just the test's own reference is left.
  EXPECT_EQ(count(t), 1);
  ZelRelease(t);
}

// The caller must retain a new list before a release can destroy it. Retain and release also
// accept the null list.
TEST(TextList, ANewListStartsWithoutReferences) {
  ZelList_ZelText list = ZelListCreate_ZelText();
  EXPECT_EQ(count(list), 0);
  ZelList_ZelText_retain(list);
  EXPECT_EQ(count(list), 1);
  ZelList_ZelText_release(list);
  ZelList_ZelText_retain(nullptr);
  ZelList_ZelText_release(nullptr);
}

TEST(TextList, CopiesAreIndependentAndRetainTheirElements) {
  // The copy of the null list is null, but the copy of an empty list is a new, separate list.
  EXPECT_EQ(ZelListCopy_ZelText(nullptr), nullptr);
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  ZelHeld<ZelList_ZelText> emptyCopy(ZelListCopy_ZelText(empty));
  ASSERT_NE(static_cast<ZelList_ZelText>(emptyCopy), nullptr);
  EXPECT_NE(static_cast<ZelList_ZelText>(emptyCopy), static_cast<ZelList_ZelText>(empty));

  ZelHeld<ZelList_ZelText> list(makeList("ab"));
  ZelHeld<ZelList_ZelText> copy(ZelListCopy_ZelText(list));
  // A copy shares the texts and doesn't duplicate them: one text, two lists, two references.
  // Emptying the copy gives its reference back and leaves the original as it was.
  EXPECT_EQ(count(ZelListGetValue_ZelText(list, 1)), 2);
  ZelListRemoveAll_ZelText(copy);
  EXPECT_EQ(letters(list), "ab");
  EXPECT_EQ(count(ZelListGetValue_ZelText(list, 1)), 1);
}

// The window covers start to start + itemCount - 1 and is cut to positions 1 to 5. Start 0 with 3
// items covers 0, 1 and 2, which leaves "ab"; start -1 leaves "a". A window that holds no element
// gives the null handle, not an empty list. The INT64 cases check that a sum too large for 64 bits
// doesn't wrap round into a valid window.
TEST(TextList, SubsetsCutTheWindowToTheList) {
  const struct {
    int64_t start, itemCount;
    const char *expected; // null: the null handle
  } cases[] = {
      {2, 3, "bcd"},
      {1, 5, "abcde"},
      {0, 3, "ab"},
      {-1, 3, "a"},
      {4, 10, "de"},
      {6, 1, nullptr},
      {2, 0, nullptr},
      {2, -1, nullptr},
      {INT64_MAX, INT64_MAX, nullptr},
      {INT64_MIN, INT64_MAX, nullptr},
      {1, INT64_MAX, "abcde"},
  };
  ZelHeld<ZelList_ZelText> list(makeList("abcde"));
  for (const auto &c : cases) {
    ZelList_ZelText subset = ZelListSubset_ZelText(list, c.start, c.itemCount);
    if (!c.expected) {
      EXPECT_EQ(subset, nullptr) << c.start << ", " << c.itemCount;
      continue;
    }
    ZelHeld<ZelList_ZelText> held(subset);
    EXPECT_EQ(letters(subset), c.expected) << c.start << ", " << c.itemCount;
  }
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  EXPECT_EQ(ZelListSubset_ZelText(empty, 1, 1), nullptr);
  EXPECT_EQ(ZelListSubset_ZelText(nullptr, 1, 1), nullptr);

  ZelHeld<ZelList_ZelText> subset(ZelListSubset_ZelText(list, 2, 1));
  // The subset shares its texts with the source list, so the second one has a reference from both.
  EXPECT_EQ(count(ZelListGetValue_ZelText(list, 2)), 2);
}

// Counts its calls through the context pointer and asks to stop by returning false.
bool stopAtOnce(ZelText, void *context) {
  ++*static_cast<int *>(context);
  return false;
}

TEST(TextList, ForeachStopsAfterTheFirstFalse) {
  ZelHeld<ZelList_ZelText> list(makeList("abc"));
  int calls = 0;
  ZelListForeach_ZelText(list, stopAtOnce, &calls);
  EXPECT_EQ(calls, 1);
  ZelListForeach_ZelText(nullptr, stopAtOnce, &calls);
  // Still 1, because the callback isn't called for the null list.
  EXPECT_EQ(calls, 1);
  std::string seen;
  // This form takes a callable without a context pointer; returning true goes on to the next
  // element.
  ZelListForeach_ZelText(list, [&seen](ZelText t) {
    seen += t;
    return true;
  });
  EXPECT_EQ(seen, "abc");
}

TEST(TextList, SortReverseAndDuplicates) {
  ZelHeld<ZelList_ZelText> list(makeList("cab"));
  ZelListSort_ZelText(list);
  EXPECT_EQ(letters(list), "abc");
  ZelHeld<ZelList_ZelText> one(makeList("z"));
  ZelListSort_ZelText(one);
  ZelListSort_ZelText(nullptr);
  EXPECT_EQ(letters(one), "z");

  // Four elements have no middle one, and the three of the list reversed next do, so both kinds of
  // length are covered.
  ZelHeld<ZelList_ZelText> four(makeList("abcd"));
  ZelListReverse_ZelText(four);
  EXPECT_EQ(letters(four), "dcba");
  ZelListReverse_ZelText(list);
  EXPECT_EQ(letters(list), "cba");

  ZelHeld<ZelList_ZelText> repeated(makeList("abacb"));
  ZelHeld<ZelList_ZelText> unique(ZelListRemoveDuplicates_ZelText(repeated));
  EXPECT_EQ(letters(unique), "abc");
  EXPECT_EQ(letters(repeated), "abacb");
  // The first "a" went into the new list and has two owners. The second, at position 3, is a
  // separate text with equal content; it was left out, so its count stays at 1.
  EXPECT_EQ(count(ZelListGetValue_ZelText(repeated, 1)), 2);
  EXPECT_EQ(count(ZelListGetValue_ZelText(repeated, 3)), 1);
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  // Unlike a copy, removing duplicates from an empty list gives the null handle.
  EXPECT_EQ(ZelListRemoveDuplicates_ZelText(empty), nullptr);
  EXPECT_EQ(ZelListRemoveDuplicates_ZelText(nullptr), nullptr);
}

TEST(TextList, EqualityAndOrderOfLists) {
  ZelHeld<ZelList_ZelText> empty1(ZelListCreate_ZelText()), empty2(ZelListCreate_ZelText());
  ZelHeld<ZelList_ZelText> b(makeList("b")), aa(makeList("aa")), ab(makeList("ab")), ab2(makeList("ab")),
      ac(makeList("ac"));
  EXPECT_TRUE(ZelList_ZelText_areEqual(nullptr, nullptr));
  // The null list and an empty list are different values, although both have a count of 0.
  EXPECT_FALSE(ZelList_ZelText_areEqual(nullptr, empty1));
  EXPECT_TRUE(ZelList_ZelText_areEqual(empty1, empty2));
  EXPECT_TRUE(ZelList_ZelText_areEqual(ab, ab2));
  EXPECT_FALSE(ZelList_ZelText_areEqual(ab, ac));
  EXPECT_FALSE(ZelList_ZelText_areEqual(b, ab));

  EXPECT_TRUE(ZelList_ZelText_isLessThan(nullptr, empty1));
  EXPECT_FALSE(ZelList_ZelText_isLessThan(empty1, nullptr));
  EXPECT_FALSE(ZelList_ZelText_isLessThan(nullptr, nullptr));
  // Length decides before content: "b" has one element and "aa" two, so "b" is less although its
  // letter is greater. Elements are compared when the lengths are equal, as with "ab" and "ac".
  EXPECT_TRUE(ZelList_ZelText_isLessThan(b, aa));
  EXPECT_TRUE(ZelList_ZelText_isLessThan(ab, ac));
  EXPECT_FALSE(ZelList_ZelText_isLessThan(ac, ab));
  EXPECT_FALSE(ZelList_ZelText_isLessThan(ab, ab2));
}

TEST(TextList, StringFormsRoundTrip) {
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getString(nullptr)), "null");
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getString(empty)), "[]");
  ZelHeld<ZelList_ZelText> ab(makeList("ab"));
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getString(ab)), R"(["a","b"])");
  ZelHeld<ZelList_ZelText> withNull(ZelListCreate_ZelText());
  ZelListAppendValue_ZelText(withNull, nullptr);
  ZelListAppendValue_ZelText(withNull, ZelText_make("a/b"));
  // A null text becomes a JSON null, and the slash is escaped as json-c does by default.
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getString(withNull)), R"([null,"a\/b"])");

  // The text "null" and input that doesn't parse give the null list. Valid JSON that isn't an
  // array gives an empty list. Inside an array, an element that isn't a string becomes the null
  // text and keeps its place.
  const struct {
    const char *text;
    const char *expected; // null: the null list
  } cases[] = {
      {"null", nullptr},
      {"not json", nullptr},
      {"", nullptr},
      {"[]", ""},
      {"{}", ""},
      {"5", ""},
      {"true", ""},
      {R"("a")", ""},
      {R"(["x",null,"y"])", "x0y"},
      {R"(["x",5])", "x0"},
  };
  for (const auto &c : cases) {
    ZelList_ZelText list = ZelList_ZelText_makeFromString(c.text);
    if (!c.expected) {
      EXPECT_EQ(list, nullptr) << c.text;
      continue;
    }
    ZelHeld<ZelList_ZelText> held(list);
    ASSERT_NE(list, nullptr) << c.text;
    EXPECT_EQ(letters(list), c.expected) << c.text;
    // A real list, even an empty one, must never be written as "null", or it would be read back as
    // the null list.
    EXPECT_EQ(ZelTest_take(ZelList_ZelText_getString(list)) == "null", false);
  }
  ZelHeld<ZelList_ZelText> read(ZelList_ZelText_makeFromString(R"(["x"])"));
  // The list is the one owner of the texts it reads, so nothing stays behind when it is released.
  EXPECT_EQ(count(ZelListGetValue_ZelText(read, 1)), 1);
}

TEST(TextList, JsonFormOfTheNullListIsNull) {
  // In json-c a null pointer stands for the JSON null, so this agrees with the string form "null".
  EXPECT_EQ(ZelList_ZelText_getJson(nullptr), nullptr);
  EXPECT_EQ(ZelList_ZelText_makeFromJson(nullptr), nullptr);
  ZelHeld<ZelList_ZelText> ab(makeList("ab"));
  json_object *js = ZelList_ZelText_getJson(ab);
  ASSERT_TRUE(json_object_is_type(js, json_type_array));
  EXPECT_EQ(json_object_array_length(js), 2u);
  // The caller owns the returned object and must put it.
  json_object_put(js);
}

TEST(TextList, SummaryShowsTheItems) {
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getSummary(nullptr)), "Empty list");
  ZelHeld<ZelList_ZelText> empty(ZelListCreate_ZelText());
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getSummary(empty)), "Empty list");
  ZelHeld<ZelList_ZelText> a(makeList("a"));
  EXPECT_EQ(ZelTest_take(ZelList_ZelText_getSummary(a)), "List containing 1 item: <ul><li><code>a</code></li></ul>");
  // The letters a to u make 21 items, one more than a summary shows, so t is the last one visible
  // and the ellipsis replaces u.
  ZelHeld<ZelList_ZelText> many(makeList("abcdefghijklmnopqrstu"));
  const std::string summary = ZelTest_take(ZelList_ZelText_getSummary(many));
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // check of the prefix.
  EXPECT_EQ(summary.rfind("List containing 21 items: <ul><li><code>a</code></li>", 0), 0u);
  EXPECT_NE(summary.find("<li><code>t</code></li><li>\u2026</li></ul>"), std::string::npos);
  EXPECT_EQ(summary.find("<code>u</code>"), std::string::npos);
}

TEST(TextList, ModuleDetailsNameTheElementType) {
  json_object *js = json_tokener_parse(ZelList_ZelText__moduleDetails);
  ASSERT_NE(js, nullptr);
  json_object *title = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(js, "title", &title));
  EXPECT_STREQ(json_object_get_string(title), "List of ZelText elements");
  // The title belongs to js and was looked up without a reference of its own, so js is put after
  // the title has been read.
  json_object_put(js);
}

} // namespace
