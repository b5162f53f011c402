// Change Window Size: a copy of the description with a size property appended.
#include "ZelHeap.h"
#include "ZelList_ZelWindowProperty.h"
#include "ZelWindowDescription.h"
#include "ZelWindowProperty.h"
#include "zel.window.size2.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cstring>

namespace {

// Runs the node's event on an empty description and checks that the result is a different object
// holding one size property, while the original still holds none.
TEST(NodeWindowSizeTest, appendsASizePropertyToACopy) {
  // Copying null must yield a description without properties, which the count of 0 below relies
  // on.
  ZelWindowDescription original = ZelWindowDescription_copy(nullptr);
  ZelRetain(original);
  ZelWindowDescription changed = nullptr;
  zel_window_size2__nodeEvent(original, 640, 480, ZelCoordinateUnit_Points, &changed);
  ZelRetain(changed);

  ASSERT_NE(changed, nullptr);
  EXPECT_NE(changed, original) << "a new description";
  EXPECT_EQ(ZelListGetCount_ZelWindowProperty(original), 0u);
  ASSERT_EQ(ZelListGetCount_ZelWindowProperty(changed), 1u);
  // List positions start at 1, so this reads the first property.
  ZelWindowProperty size = ZelListGetValue_ZelWindowProperty(changed, 1);
  EXPECT_EQ(size.type, ZelWindowProperty_Size);
  EXPECT_EQ(size.unit, ZelCoordinateUnit_Points);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);

  ZelRelease(changed);
  ZelRelease(original);
}

} // namespace
