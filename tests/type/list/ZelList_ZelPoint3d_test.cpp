// Lists of 3D points: each element takes the room of four floats.
#include <gtest/gtest.h>

#include "ZelList_ZelPoint3d.h"

namespace {

TEST(Point3dList, ElementsLieSixteenBytesApart) {
  // Three floats take 12 bytes, so four bytes of each element are padding.
  static_assert(sizeof(ZelPoint3d) == 16);
  ZelList_ZelPoint3d list = ZelListCreateWithCount_ZelPoint3d(3, ZelPoint3d{1, 2, 3});
  ZelList_ZelPoint3d_retain(list);
  ZelListSetValue_ZelPoint3d(list, ZelPoint3d{4, 5, 6}, 2, false);
  const ZelPoint3d *d = ZelListGetData_ZelPoint3d(list);
  ASSERT_NE(d, nullptr);
  const float *floats = reinterpret_cast<const float *>(d);
  // Seen as floats, element 2 starts at index 4 and element 3 at index 8. Index 7 is padding and
  // isn't checked. The 1 at index 8 shows that writing element 2 didn't spill into its neighbour.
  EXPECT_EQ(floats[4], 4.0f);
  EXPECT_EQ(floats[5], 5.0f);
  EXPECT_EQ(floats[6], 6.0f);
  EXPECT_EQ(floats[8], 1.0f);
  EXPECT_EQ(reinterpret_cast<const char *>(&d[1]) - reinterpret_cast<const char *>(&d[0]), 16);
  ZelList_ZelPoint3d_release(list);
}

// x decides first, so (0, 9, 9) leads despite its large y and z. The other two tie on x, and y
// puts (1, 1, 5) before (1, 2, 0) although its z is greater.
TEST(Point3dList, SortIsLexicographic) {
  ZelList_ZelPoint3d list = ZelListCreate_ZelPoint3d();
  ZelList_ZelPoint3d_retain(list);
  ZelListAppendValue_ZelPoint3d(list, ZelPoint3d{1, 2, 0});
  ZelListAppendValue_ZelPoint3d(list, ZelPoint3d{0, 9, 9});
  ZelListAppendValue_ZelPoint3d(list, ZelPoint3d{1, 1, 5});
  ZelListSort_ZelPoint3d(list);
  EXPECT_EQ(ZelListGetValue_ZelPoint3d(list, 1).x, 0.0f);
  EXPECT_EQ(ZelListGetValue_ZelPoint3d(list, 2).y, 1.0f);
  EXPECT_EQ(ZelListGetValue_ZelPoint3d(list, 3).y, 2.0f);
  ZelList_ZelPoint3d_release(list);
}

} // namespace
