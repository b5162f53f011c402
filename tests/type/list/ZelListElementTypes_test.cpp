// The element-type table of the list family: every element type, how its lists compare and
// hold their elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table file uses these enumerator names as bare words, so they must match its spelling and be
// visible without a scope. An enum class would not compile here.
enum Comparison { Comparable, Incomparable };
enum Retention { RetainNone, RetainHeap, RetainOwn };
enum Extras { Plain, Interprocess };

struct Row {
  std::string name;
  Comparison comparison;
  Retention retention;
  Extras extras;
};

// Including the table file with the macro defined turns each entry into one Row: the name becomes
// a string and the other three arguments become enumerators. The rows are built on the first call
// and never change, so references and pointers into them stay valid.
const std::vector<Row> &table() {
  static const std::vector<Row> rows = {
#define ZEL_LIST_ELEMENT_TYPE(name, comparison, retention, extras) {#name, comparison, retention, extras},
#include "ZelListElementTypes.def"
#undef ZEL_LIST_ELEMENT_TYPE
  };
  return rows;
}

// Gives a pointer into the shared table, or null when no row has the name.
const Row *find(const std::string &name) {
  for (const Row &row : table())
    if (row.name == name)
      return &row;
  return nullptr;
}

TEST(ListElementTypes, TheTableHasEveryElementTypeOnce) {
  EXPECT_EQ(table().size(), 34u);
  // Starting j after i compares each pair once and never a row with itself.
  for (std::size_t i = 0; i < table().size(); ++i)
    for (std::size_t j = i + 1; j < table().size(); ++j)
      EXPECT_NE(table()[i].name, table()[j].name);
}

// The expectations are written out by hand, so a changed entry in the table file shows up as a
// failure.
TEST(ListElementTypes, EachTypeComparesAndRetainsAsSpecified) {
  const struct {
    const char *name;
    Comparison comparison;
    Retention retention;
  } expected[] = {
      {"ZelAnchor", Comparable, RetainNone},
      {"ZelBlendMode", Incomparable, RetainNone},
      {"ZelBoolean", Comparable, RetainNone},
      {"ZelColor", Comparable, RetainNone},
      {"ZelCoordinateUnit", Comparable, RetainNone},
      {"ZelCursor", Incomparable, RetainOwn},
      {"ZelFileType", Incomparable, RetainNone},
      {"ZelHorizontalAlignment", Comparable, RetainNone},
      {"ZelImage", Comparable, RetainHeap},
      {"ZelImageColorDepth", Incomparable, RetainNone},
      {"ZelImageWrapMode", Incomparable, RetainNone},
      {"ZelInteger", Comparable, RetainNone},
      {"ZelInteraction", Comparable, RetainNone},
      {"ZelInteractionType", Incomparable, RetainNone},
      {"ZelKey", Incomparable, RetainNone},
      {"ZelLayer", Incomparable, RetainHeap},
      {"ZelModifierKey", Incomparable, RetainNone},
      {"ZelMouseButton", Incomparable, RetainNone},
      {"ZelMultisample", Comparable, RetainOwn},
      {"ZelPoint2d", Comparable, RetainNone},
      {"ZelPoint3d", Comparable, RetainNone},
      {"ZelPoint4d", Comparable, RetainNone},
      {"ZelReal", Comparable, RetainNone},
      {"ZelSceneObject", Incomparable, RetainOwn},
      {"ZelScreen", Comparable, RetainOwn},
      {"ZelText", Comparable, RetainHeap},
      {"ZelTextCase", Incomparable, RetainNone},
      {"ZelTime", Comparable, RetainNone},
      {"ZelTimeUnit", Comparable, RetainNone},
      {"ZelUiTheme", Comparable, RetainOwn},
      {"ZelUrl", Comparable, RetainOwn},
      {"ZelUuid", Incomparable, RetainNone},
      {"ZelVerticalAlignment", Comparable, RetainNone},
      {"ZelWindowProperty", Incomparable, RetainOwn},
  };
  // Equal sizes, together with distinct names on both sides, mean that finding every expected name
  // leaves no row of the table unchecked.
  ASSERT_EQ(std::size(expected), table().size());
  for (const auto &e : expected) {
    const Row *row = find(e.name);
    // Must stop the test on failure, since the next lines read through the pointer.
    ASSERT_NE(row, nullptr) << e.name;
    EXPECT_EQ(row->comparison, e.comparison) << e.name;
    EXPECT_EQ(row->retention, e.retention) << e.name;
  }
}

TEST(ListElementTypes, TotalsMatchTheFamily) {
  int comparable = 0, heap = 0, own = 0, none = 0;
  for (const Row &row : table()) {
    // Each comparison adds 0 or 1.
    comparable += row.comparison == Comparable;
    heap += row.retention == RetainHeap;
    own += row.retention == RetainOwn;
    none += row.retention == RetainNone;
  }
  EXPECT_EQ(comparable, 20);
  EXPECT_EQ(heap, 3);
  EXPECT_EQ(own, 7);
  // 3, 7 and 24 make 34, the whole table, as each type has exactly one retention. Comparability is
  // counted apart from it and cuts across all three.
  EXPECT_EQ(none, 24);
}

// Comparing the two conditions checks both directions: images must have the interprocess forms and
// no other type may.
TEST(ListElementTypes, OnlyImagesHaveInterprocessForms) {
  for (const Row &row : table())
    EXPECT_EQ(row.extras == Interprocess, row.name == "ZelImage") << row.name;
}

} // namespace
