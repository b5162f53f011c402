// The list template over stand-in element types, for behaviour that the element types in
// the tree can't show: a default value that is a new heap object, element types with their
// own retain and release, and orders that are not consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ZelHeap.h"
#include "ZelListTemplate.h"

namespace {

// --- A handle type whose default value is a new heap object, like a layer ---

struct Thing {
  int id;
};
// These counters run on through the whole process, so the tests compare them with a value saved
// beforehand.
int g_thingsMade = 0;
int g_thingsFreed = 0;
void freeThing(void *p) {
  ++g_thingsFreed;
  std::free(p);
}
// Gives a registered Thing that nobody has retained yet. The first retain, for instance by a list
// that takes it in, makes it owned, and the last release runs freeThing.
const Thing *makeThing(int id) {
  auto *t = static_cast<Thing *>(std::calloc(1, sizeof(Thing)));
  t->id = id;
  ZelRegisterF(t, freeThing, __FILE__, __LINE__, __func__, "t");
  ++g_thingsMade;
  return t;
}

struct ThingRecord {
  ZelListStorage storage;
};
// The traits and the list template need each other: deallocate calls ThingList::destroy, and the
// template takes the traits as its argument. Declaring the struct first lets the alias be named
// inside it.
struct ThingTraits;
using ThingList = ZelListTemplate<ThingTraits>;
struct ThingTraits {
  using Element = const Thing *;
  using Record = ThingRecord;
  static constexpr ZelListRetention retention = ZelListRetention::Heap;
  // Since this is false, the traits supply no areEqual or isLessThan.
  static constexpr bool comparable = false;
  static constexpr const char *sourceFile = "tests/type/list/ThingList";
  static void deallocate(void *record) { ThingList::destroy(record); }
  // Ignores the JSON and makes another Thing on each call, so a default built more than once would
  // show in g_thingsMade.
  static Element makeFromJson(json_object *) { return makeThing(0); }
  static json_object *getJson(const Element &) { return nullptr; }
  static char *getSummary(const Element &) { return nullptr; }
  static void retain(const Element &t) { ZelRetain(t); }
  static void release(const Element &t) { ZelRelease(t); }
};

// An empty list and the null list must give the same default object, whatever the index.
TEST(ListTemplate, ReadingAnElementlessListMakesItsDefaultOnce) {
  const ThingRecord *list = ThingList::create("test", "l");
  ZelRetain(list);
  const int before = g_thingsMade;
  const Thing *first = ThingList::getValue(list, 1);
  const Thing *second = ThingList::getValue(nullptr, 3);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->id, 0);
  // At most one rather than exactly one: if the test is repeated in one process, the default
  // already exists and the difference is 0.
  EXPECT_LE(g_thingsMade - before, 1);
  // The shared default survives a reader's retain and release.
  ZelRetain(first);
  ZelRelease(first);
  // If nobody else held the default, the release above would have freed it and this read would
  // touch freed memory.
  EXPECT_EQ(ThingList::getValue(list, 1)->id, 0);
  ZelRelease(list);
}

TEST(ListTemplate, DestroyingAListReleasesItsElements) {
  const int freedBefore = g_thingsFreed;
  const ThingRecord *list = ThingList::create("test", "l");
  // A created list has no references, so it is retained here for the release below to destroy it.
  ZelRetain(list);
  for (int i = 1; i <= 3; ++i)
    ThingList::appendValue(list, makeThing(i));
  const ThingRecord *copy = ThingList::copy(list, "test");
  ZelRetain(copy);
  ZelRelease(list);
  // The copy retained the three things too, so each went from two references to one when the first
  // list died. They are freed once the copy goes as well.
  EXPECT_EQ(g_thingsFreed, freedBefore);
  ZelRelease(copy);
  EXPECT_EQ(g_thingsFreed, freedBefore + 3);
}

// --- A record type with its own retain and release, like a screen ---

struct Tag {
  int id;
};
// The ids passed to retain and release, in call order. They are shared, so a test clears them
// before it starts to count.
std::vector<int> g_retained, g_released;

struct TagRecord {
  ZelListStorage storage;
};
struct TagTraits;
using TagList = ZelListTemplate<TagTraits>;
struct TagTraits {
  using Element = Tag;
  using Record = TagRecord;
  static constexpr ZelListRetention retention = ZelListRetention::Own;
  static constexpr bool comparable = true;
  static constexpr const char *sourceFile = "tests/type/list/TagList";
  static void deallocate(void *record) { TagList::destroy(record); }
  static Element makeFromJson(json_object *) { return Tag{0}; }
  static json_object *getJson(const Element &t) { return json_object_new_int(t.id); }
  static char *getSummary(const Element &) { return nullptr; }
  // Records the call and does nothing else. Tag is a plain value with no heap object behind it, so
  // the two logs are the sole trace of ownership.
  static void retain(const Element &t) { g_retained.push_back(t.id); }
  static void release(const Element &t) { g_released.push_back(t.id); }
  static bool areEqual(const Element &a, const Element &b) { return a.id == b.id; }
  static bool isLessThan(const Element &a, const Element &b) { return a.id < b.id; }
};

TEST(ListTemplate, OwnRetainIsCalledAsElementsComeAndGo) {
  g_retained.clear();
  g_released.clear();
  const TagRecord *list = TagList::create("test", "l");
  ZelRetain(list);
  TagList::appendValue(list, Tag{1});
  TagList::appendValue(list, Tag{2});
  // Replacing position 2 retains 3 and releases 2. The sort, reverse and shuffle that follow
  // merely move elements, so neither log may grow during them.
  TagList::setValue(list, Tag{3}, 2, false);
  TagList::sort(list);
  TagList::reverse(list);
  TagList::shuffle(list, 1);
  EXPECT_EQ(g_retained, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g_released, (std::vector<int>{2}));
  const TagRecord *unique = TagList::removeDuplicates(list, "test");
  ZelRetain(unique);
  // The list holds 1 and 3, which differ, so the new list keeps both and retains them: 3 + 2 = 5.
  EXPECT_EQ(g_retained.size(), 5u);
  ZelRelease(unique);
  // Cleared after the second list is gone, so that its own two releases don't count below.
  g_released.clear();
  TagList::setValue(list, Tag{9}, 1, false);
  TagList::setValue(list, Tag{8}, 2, false);
  ZelRelease(list);
  // Two releases come from replacing 1 and 3, and two from destroying the list with 9 and 8 in it.
  EXPECT_EQ(g_released.size(), 4u);
  // Destruction goes from the last position to the first, so 8 at position 2 comes before 9 at
  // position 1. The two earlier entries aren't compared, because the shuffle decides which of 1
  // and 3 was replaced first.
  EXPECT_EQ(std::vector<int>(g_released.end() - 2, g_released.end()), (std::vector<int>{8, 9}));
}

// --- Orders that are not strict weak orders ---

int g_order = 0;
struct OddRecord {
  ZelListStorage storage;
};
struct OddTraits;
using OddList = ZelListTemplate<OddTraits>;
struct OddTraits {
  using Element = int;
  using Record = OddRecord;
  static constexpr ZelListRetention retention = ZelListRetention::None;
  static constexpr bool comparable = true;
  static constexpr const char *sourceFile = "tests/type/list/OddList";
  static void deallocate(void *record) { OddList::destroy(record); }
  static Element makeFromJson(json_object *) { return 0; }
  static json_object *getJson(const Element &v) { return json_object_new_int(v); }
  static char *getSummary(const Element &) { return nullptr; }
  static void retain(const Element &) {}
  static void release(const Element &) {}
  static bool areEqual(const Element &a, const Element &b) { return a == b; }
  // Picks the order by g_order, which the test sets before it sorts. None of the four is fit for
  // std::sort, whose behaviour is undefined without a strict weak order.
  static bool isLessThan(const Element &a, const Element &b) {
    switch (g_order) {
    case 0:
      return true; // everything less than everything, itself included
    case 1:
      return false; // nothing less than anything
    case 2:
      // For 1 and 2 the sum is 7 + 26 = 33, and for 2 and 1 it is 14 + 13 = 27, so each is less
      // than the other. For 1 and 1 it is 20, so 1 isn't less than itself.
      return (a * 7 + b * 13) % 3 == 0; // not transitive
    default:
      return std::rand() % 2 == 0; // a coin
    }
  }
};

// No particular order can be expected here. What must hold is that the sort ends and neither loses
// nor doubles an element.
TEST(ListTemplate, SortingWithAnInconsistentOrderGivesAPermutation) {
  for (g_order = 0; g_order < 4; ++g_order) {
    for (int n : {2, 3, 17, 500}) {
      const OddRecord *list = OddList::create("test", "l");
      ZelRetain(list);
      for (int i = 0; i < n; ++i)
        OddList::appendValue(list, i);
      OddList::sort(list);
      std::vector<int> v(OddList::getData(list), OddList::getData(list) + n);
      // Sorts a copy by the normal order of int. If v[i] is then i throughout, the values 0 to n -
      // 1 are each present once.
      std::sort(v.begin(), v.end());
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(v[i], i) << "order " << g_order << ", " << n << " elements";
      ZelRelease(list);
    }
  }
}

} // namespace
