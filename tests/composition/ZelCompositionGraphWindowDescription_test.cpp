// The window description the window ports carry: a list of window properties, copied and
// extended by value.
#include "ZelList_ZelWindowProperty.h"
#include "ZelWindowDescription.h"

#include "ZelCompositionGraph_testDoubles.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

namespace {

// Starts from the property that null JSON yields and overwrites only the type and dimensions. The
// unit is left as it came, which is why size(640, 480) later prints with "unit":"points".
ZelWindowProperty size(int64_t width, int64_t height) {
  ZelWindowProperty property = ZelWindowProperty_makeFromJson(nullptr);
  property.type = ZelWindowProperty_Size;
  property.width = width;
  property.height = height;
  return property;
}

TEST(WindowDescription, copyOfNoDescriptionIsANewEmptyOne) {
  ZelWindowDescription copy = ZelWindowDescription_copy(nullptr);
  ASSERT_NE(copy, nullptr);
  // The test takes its own reference here, paired with the release at the end.
  ZelWindowDescription_retain(copy);
  EXPECT_EQ(ZelListGetCount_ZelWindowProperty(copy), 0u);
  // An empty description prints as "[]", whereas a null one prints as "null".
  EXPECT_EQ(ZelTest_take(ZelWindowDescription_getString(copy)), "[]");
  ZelWindowDescription_release(copy);
}

TEST(WindowDescription, setPropertyAppendsAndTheCopyKeepsTheOriginal) {
  ZelWindowDescription original = ZelWindowDescription_makeFromString(R"([{"width":1,"height":2}])");
  ZelWindowDescription_retain(original);
  ZelWindowDescription changed = ZelWindowDescription_copy(original);
  ZelWindowDescription_retain(changed);
  // The list already holds a 1 by 2 size, and the new one is added after it rather than replacing
  // it, so order and duplicates show in the text.
  ZelWindowDescription_setProperty(changed, size(640, 480));
  EXPECT_EQ(ZelTest_take(ZelWindowDescription_getString(original)), R"([{"width":1,"height":2,"unit":"points"}])");
  EXPECT_EQ(ZelTest_take(ZelWindowDescription_getString(changed)),
            R"([{"width":1,"height":2,"unit":"points"},{"width":640,"height":480,"unit":"points"}])");
  // The same pointer comes back, not a second list, so there is no extra reference to release.
  EXPECT_EQ(ZelWindowDescription_getWindowProperties(changed), changed);
  // A null description must be accepted without a crash; there is no result to check.
  ZelWindowDescription_setProperty(nullptr, size(1, 1));
  ZelWindowDescription_release(changed);
  ZelWindowDescription_release(original);
}

TEST(WindowDescription, noDescriptionReadsAsNoList) {
  EXPECT_EQ(ZelWindowDescription_makeFromString("null"), nullptr);
  EXPECT_EQ(ZelTest_take(ZelWindowDescription_getString(nullptr)), "null");
  ZelWindowDescription_retain(nullptr);
  ZelWindowDescription_release(nullptr);
}

} // namespace
