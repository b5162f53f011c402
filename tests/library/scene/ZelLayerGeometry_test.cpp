/*
 * Builds layers with the makers and checks how they are anchored, measured, grouped and written to
 * and read from JSON. Results are read back through the scene object and layer getters, with no
 * renderer or window involved. Sizes are in composition units, in which the full width is 2. A
 * guard holds each top layer for the length of a test, while layers placed in a group live through
 * the group's list. Child lists count from 1.
 */
#include "ZelLayer.h"
#include "ZelLayerGeometry.h"
#include "ZelSceneText.h"
#include "ZelTestSupport.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelList_ZelLayer.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelShader.h"

namespace {

constexpr ZelColor red{1, 0, 0, 1};

// The scale has to be 1 on both axes; a zeroed transform would shrink everything in the group to
// nothing.
ZelTransform2d identity2d() {
  return ZelTransform2d{ZelPoint2d{0, 0}, 0, ZelPoint2d{1, 1}};
}

// A missing name becomes "(none)", which keeps it apart from an empty one and avoids building a
// std::string from null.
std::string nameOf(ZelSceneObject object) {
  ZelText name = ZelSceneObject_getName(object);
  return name ? name : "(none)";
}

TEST(ZelLayerGeometry, CentredAnchorKeepsTheLayer) {
  ZelLayer layer = ZelLayer_makeColor(ZelText_make("Box"), red, ZelPoint2d{0.2f, 0}, 0, 0.4, 0.2);
  ZelRetainGuard hold(layer);
  // Anchor 5 is the centre, where the layer already sits, so the same pointer comes back and no
  // group is made around it.
  EXPECT_EQ(ZelLayer_setAnchor(layer, 5, 1024, 768, 1), layer);
  EXPECT_EQ(nameOf(layer), "Box");
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(layer).x, 0.2f);
}

TEST(ZelLayerGeometry, LeftAnchorPutsTheLeftEdgeAtThePosition) {
  ZelLayer layer = ZelLayer_makeColor(ZelText_make("Box"), red, ZelPoint2d{0.2f, 0}, 0, 0.4, 0.2);
  ZelRetainGuard hold(layer);
  // The new group takes over the layer's position and scale, and the child inside is shifted in
  // the group's own unit space. Half a unit to the right puts the child's centre at 0.2 + 0.5 *
  // 0.4 = 0.4.
  ZelLayer group = ZelLayer_setAnchor(layer, 4, 1024, 768, 1); // left-center
  ASSERT_NE(group, layer);
  ZelRetainGuard holdGroup(group);
  EXPECT_EQ(ZelSceneObject_getType(group), ZelSceneObjectSubType_Group);
  EXPECT_EQ(nameOf(group), "Box");
  const ZelTransform t = ZelSceneObject_getTransform(group);
  EXPECT_FLOAT_EQ(t.translation.x, 0.2f);
  EXPECT_FLOAT_EQ(t.scale.x, 0.4f);
  EXPECT_FLOAT_EQ(t.scale.y, 0.2f);
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(group);
  ASSERT_EQ(ZelListGetCount_ZelSceneObject(children), 1u);
  ZelSceneObject child = ZelListGetValue_ZelSceneObject(children, 1);
  EXPECT_EQ(nameOf(child), "Box (Child)");
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(child).x, 0.5f);
  // Its left edge lies at the old centre.
  const ZelRectangle bounds = ZelLayer_getBoundingRectangle(group, 1024, 768, 1);
  // The centre at 0.4 less half the width of 0.4 gives 0.2.
  EXPECT_NEAR(bounds.center.x - bounds.size.x / 2, 0.2, 1e-6);
  // The caller's layer is unchanged.
  EXPECT_EQ(nameOf(layer), "Box");
  // The child carries another name and translation, so anchoring has to work on a copy of the
  // layer.
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(layer).x, 0.2f);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(layer).scale.x, 0.4f);
}

TEST(ZelLayerGeometry, AnchoringAnUnnamedLayerNamesTheChildPlainly) {
  ZelLayer layer = ZelLayer_makeColor(nullptr, red, ZelPoint2d{0, 0}, 0, 0.4, 0.2);
  ZelRetainGuard hold(layer);
  ZelLayer group = ZelLayer_setAnchor(layer, 10, 1024, 768, 1);
  ZelRetainGuard holdGroup(group);
  EXPECT_EQ(nameOf(group), "(none)");
  // The suffix is added to an empty name, hence the leading space, while the group keeps having no
  // name at all.
  EXPECT_EQ(nameOf(ZelListGetValue_ZelSceneObject(ZelSceneObject_getChildObjects(group), 1)), " (Child)");
}

TEST(ZelLayerGeometry, BoundsMeasureShapesByTheirObjectScale) {
  ZelLayer oval = ZelLayer_makeOval(nullptr, red, ZelPoint2d{0, 0}, 0, 0.5, 0.25, 1);
  ZelRetainGuard hold(oval);
  // The quad is twice the oval's size, 1 by 0.5. The bounds multiply it by the object scale of 0.5
  // and come back to 0.5 by 0.25.
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(oval).scale.x, 1);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(oval).scale.y, 0.5f);
  const ZelRectangle r = ZelLayer_getBoundingRectangle(oval, 1024, 768, 1);
  EXPECT_NEAR(r.size.x, 0.5, 1e-6);
  EXPECT_NEAR(r.size.y, 0.25, 1e-6);

  ZelLayer empty = ZelLayer_makeGroup(nullptr, identity2d());
  ZelRetainGuard holdEmpty(empty);
  const ZelRectangle none = ZelLayer_getBoundingRectangle(empty, 1024, 768, 1);
  // With nothing to measure there is no centre, so it is NaN while the size is zero. Callers must
  // test with isnan, as NaN compares unequal even to itself.
  EXPECT_TRUE(std::isnan(none.center.x));
  EXPECT_EQ(none.size.x, 0);

  ZelLayer box = ZelLayer_makeColor(nullptr, red, ZelPoint2d{0.2f, 0}, 0, 0.4, 0.2);
  // The box needs no guard of its own because the group holds it. The group's transform is the
  // identity, so its bounds are those of the box.
  ZelLayer group = ZelLayer_makeGroup2(box, nullptr, identity2d());
  ZelRetainGuard holdGroup(group);
  const ZelRectangle g = ZelLayer_getBoundingRectangle(group, 1024, 768, 1);
  EXPECT_NEAR(g.center.x, 0.2, 1e-6);
  EXPECT_NEAR(g.size.x, 0.4, 1e-6);
  EXPECT_NEAR(g.size.y, 0.2, 1e-6);
}

TEST(ZelLayerGeometry, TextBoundsInCompositionUnits) {
  const ZelFont font = ZelFont_make(nullptr, 24, false, red, ZelHorizontalAlignment_Left, 1, 1);
  const ZelRectangle px = ZelImage_getTextRectangle("Open", font, 2, 1, 0, INFINITY);
  ZelSceneObject scaling = ZelSceneText_make(ZelText_make("Open"), font, true, INFINITY, 5);
  ZelRetainGuard holdScaling(scaling);
  const ZelRectangle r = ZelLayer_getBoundingRectangle(scaling, 0, 0, 2);
  // The text is measured in pixels at scale 2, so the full width is twice the default width in
  // pixels. If the default were 1000, a text 100 pixels wide would take 100 * 2 / 2000 = 0.1
  // units.
  EXPECT_NEAR(r.size.x, px.size.x * 2 / (ZelGraphicsWindowDefaultWidth * 2), 1e-6);

  // Left-anchored: the text's box starts at its position.
  ZelSceneObject left = ZelSceneText_make(ZelText_make("Open"), font, true, INFINITY, 4);
  ZelRetainGuard holdLeft(left);
  const ZelRectangle l = ZelLayer_getBoundingRectangle(left, 0, 0, 2);
  // The text was given no translation, so its left edge has to lie at 0.
  EXPECT_NEAR(l.center.x - l.size.x / 2, 0, 1e-6);

  // A text that does not scale, without a viewport: taken at the default width at this scale.
  ZelSceneObject fixed = ZelSceneText_make(ZelText_make("Open"), font, false, INFINITY, 5);
  ZelRetainGuard holdFixed(fixed);
  const ZelRectangle f = ZelLayer_getBoundingRectangle(fixed, 0, 0, 2);
  // At the default width, scaling and fixed texts have the same size, so the scaling text serves
  // as the reference.
  EXPECT_NEAR(f.size.x, r.size.x, 1e-6);
  ZelImageTextCache_fini();
}

TEST(ZelLayerMakers, GroupsHoldTheirLayersInOrder) {
  ZelLayer border = ZelLayer_makeRoundedRectangle(ZelText_make("Border"), red, ZelPoint2d{0, 0}, 0, 0.5, 0.25, 1, 0.5);
  ZelLayer background =
      ZelLayer_makeRoundedRectangle(ZelText_make("Background"), red, ZelPoint2d{0, 0}, 0, 0.48, 0.23, 1, 0.5);
  ZelLayer label = ZelLayer_makeColor(ZelText_make("Label"), red, ZelPoint2d{0, 0}, 0, 0.1, 0.1);
  ZelLayer group = ZelLayer_makeGroup3(border, background, label, identity2d());
  ZelRetainGuard hold(group);
  ZelList_ZelLayer children = ZelLayer_getChildLayers(group);
  // The test takes its own reference to the returned list and drops it below.
  ZelList_ZelLayer_retain(children);
  ASSERT_EQ(ZelListGetCount_ZelLayer(children), 3u);
  EXPECT_EQ(nameOf(ZelListGetValue_ZelLayer(children, 1)), "Border");
  EXPECT_EQ(nameOf(ZelListGetValue_ZelLayer(children, 2)), "Background");
  EXPECT_EQ(nameOf(ZelListGetValue_ZelLayer(children, 3)), "Label");
  // A count of two shows that the call returns a separate list with its own references, not the
  // group's own list.
  EXPECT_EQ(ZelHeap_getReferenceCount(border), 2); // the group's list and this one
  ZelList_ZelLayer_release(children);
  // The rounded rectangle's quad is twice its size; its shader draws the middle half.
  EXPECT_FLOAT_EQ(ZelSceneObject_getTransform(border).scale.x, 1);
  // A quad 1 wide times 0.5 gives the requested width of 0.5.
  EXPECT_FLOAT_EQ(ZelSceneObject_getShader(border)->objectScale, 0.5f);

  ZelRetainGuard holdLeaf(label);
  // A layer that cannot have children, a null layer and an empty group all give null, so a caller
  // can't tell them apart and must check for null before using the list.
  EXPECT_EQ(ZelLayer_getChildLayers(label), nullptr);
  EXPECT_EQ(ZelLayer_getChildLayers(nullptr), nullptr);
  ZelLayer empty = ZelLayer_makeGroup(nullptr, identity2d());
  ZelRetainGuard holdEmpty(empty);
  EXPECT_EQ(ZelLayer_getChildLayers(empty), nullptr);
}

TEST(ZelLayerMakers, JsonRoundTrip) {
  ZelLayer box = ZelLayer_makeColor(ZelText_make("Box"), red, ZelPoint2d{0.25f, 0.5f}, 30, 0.4, 0.2);
  ZelLayer_setId(box, 11);
  ZelLayer group = ZelLayer_makeGroup2(box, nullptr, identity2d());
  ZelLayer_setId(group, 12);
  ZelRetainGuard hold(group);
  const std::string text = ZelTest_take(ZelLayer_getString(group));
  ZelLayer read = ZelLayer_makeFromString(text.c_str());
  ZelRetainGuard holdRead(read);
  // Writing the read layer again and comparing the texts covers every field that is written,
  // including the child's, without naming each one.
  EXPECT_EQ(ZelTest_take(ZelLayer_getString(read)), text);
  EXPECT_EQ(ZelLayer_getId(read), 12u);
  // A null layer is written as the JSON literal null, not as an empty string.
  EXPECT_EQ(ZelTest_take(ZelLayer_getString(nullptr)), "null");
}

TEST(ZelLayerMakers, RealSizeQuadHasNoSizeOfItsOwn) {
  // The first null is only a missing name, which other makers accept. Without the second, the
  // image, these makers return null instead of a layer, so callers must check the result.
  EXPECT_EQ(ZelLayer_make(nullptr, nullptr, ZelPoint2d{0, 0}, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(ZelLayer_makeRealSize(nullptr, nullptr, ZelPoint2d{0, 0}, 1, false), nullptr);
  EXPECT_EQ(ZelLayer_makeWithShadow(nullptr, nullptr, ZelPoint2d{0, 0}, 0, 1, 1, red, 2, 45, 0.1), nullptr);
}

} // namespace
