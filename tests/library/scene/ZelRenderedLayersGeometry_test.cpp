/*
 * Checks which points hit which layers of a rendered tree, and the rectangles, local points and
 * text sizes worked out from it. Most tests wrap a root layer in a Scene with a pixel size, then
 * ask about a layer by id, name or pointer. Points are in composition units: x runs from -1 to 1
 * across the width, and y reaches as far as the aspect ratio allows. One test instead merges a
 * root, a window's dimensions and mouse interactions into a single kept object by successive
 * updates.
 */
#include "ZelLayer.h"
#include "ZelLayerGeometry.h"
#include "ZelRenderedLayersGeometry.h"
#include "ZelSceneText.h"
#include "ZelTestSupport.h"
#include "ZelTextTestSupport.h"
#include "ZelWindowTestDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelImageColorDepth.h"
#include "ZelImageTextCache.h"
#include "ZelList_ZelInteraction.h"
#include "ZelList_ZelLayer.h"

namespace {

constexpr ZelColor red{1, 0, 0, 1};

// Takes degrees for readability and stores radians, so 45 becomes about 0.785.
ZelTransform2d placed(float x, float y, double degrees = 0, float sx = 1, float sy = 1) {
  return ZelTransform2d{ZelPoint2d{x, y}, degrees * M_PI / 180, ZelPoint2d{sx, sy}};
}

// The braces zero the fields that are not set here. Every interaction has the same timestamp, so
// the tests tell them apart by type, position and pressed state.
ZelInteraction interaction(float x, float y, bool pressed, ZelInteractionType type) {
  ZelInteraction i{};
  i.position = ZelPoint2d{x, y};
  i.isPressed = pressed;
  i.type = type;
  i.timestamp = -1;
  return i;
}

// Rendered layers of 800 x 600 pixels around a root, held for a test.
struct Scene {
  // The rendered layers keep the root alive, so tests need no guard for a layer they hand over
  // here. The root may be null when only the dimensions matter.
  explicit Scene(ZelLayer root, uint64_t wide = 800, uint64_t high = 600)
      : rl(ZelRenderedLayers_make(root, wide, high, 1, nullptr)) {
    ZelRenderedLayers_retain(rl);
  }
  ~Scene() { ZelRenderedLayers_release(rl); }
  ZelRenderedLayers rl;
};

// Returns its argument, so that an id can be given while layers are being nested.
ZelLayer withId(ZelLayer layer, uint64_t id) {
  ZelLayer_setId(layer, id);
  return layer;
}

struct HitCase {
  const char *what;
  uint64_t id;
  float x, y;
  bool inside;
};

// A colour square 0.25 wide at the origin (id 1) in a group moved right by 0.5 (id 2); an oval
// 0.5 wide at (-0.5, 0) (id 3, quad 1 wide, object scale 0.5); a square 0.2 wide in a group
// turned 45 degrees and scaled by 2 at (0, -0.4) (ids 4 and 5).
ZelLayer hitScene() {
  ZelLayer square = withId(ZelLayer_makeColor(nullptr, red, ZelPoint2d{0, 0}, 0, 0.25, 0.25), 1);
  // The square's half width is 0.125, so after the move it covers x from 0.375 to 0.625 and y from
  // -0.125 to 0.125.
  ZelLayer moved = withId(ZelLayer_makeGroup2(square, nullptr, placed(0.5f, 0)), 2);
  // The visible oval covers x from -0.75 to -0.25 while its quad reaches 0. A point at -0.2
  // therefore lies in the quad but misses the shape.
  ZelLayer oval = withId(ZelLayer_makeOval(nullptr, red, ZelPoint2d{-0.5f, 0}, 0, 0.5, 0.5, 1), 3);
  ZelLayer turnedSquare = withId(ZelLayer_makeColor(nullptr, red, ZelPoint2d{0, 0}, 0, 0.2, 0.2), 4);
  // The scale makes the square 0.4 wide. The turn puts its corners straight above, below and
  // beside the centre, about 0.283 away.
  ZelLayer turned = withId(ZelLayer_makeGroup2(turnedSquare, nullptr, placed(0, -0.4f, 45, 2, 2)), 5);
  return ZelLayer_makeGroup3(moved, oval, turned, placed(0, 0));
}

TEST(ZelRenderedLayersHitTest, PointsAgainstLayers) {
  Scene scene(hitScene());
  // The tip lies at about -0.4 + 0.283 = -0.117. The point offset by 0.19 on both axes is inside
  // an unturned square, whose half width is 0.2, but outside the turned one, where the two offsets
  // may add up to 0.283 at most.
  const float d = 0.2f * std::sqrt(2.0f); // half diagonal of the turned square, scaled by 2
  const HitCase cases[] = {
      {"inside the moved square", 1, 0.55f, 0.05f, true},
      {"through its group", 2, 0.55f, 0.05f, true},
      {"where the square was before the move", 1, 0.05f, 0, false},
      {"on the square's edge", 1, 0.625f, 0, true},
      {"on the square's corner", 1, 0.375f, -0.125f, true},
      {"just outside the edge", 1, 0.6251f, 0, false},
      {"inside the oval", 3, -0.3f, 0, true},
      {"in the oval's quad but outside its shape", 3, -0.2f, 0, false},
      {"the turned square's tip", 4, 0, -0.4f + d * 0.99f, true},
      {"beside the tip, inside the unturned square", 4, 0.19f, -0.4f + 0.19f, false},
      {"the turned group by its id", 5, 0.1f, -0.4f, true},
      {"outside the window to the right", 1, 1.01f, 0, false},
      {"an unknown id", 99, 0.55f, 0.05f, false},
  };
  for (const HitCase &c : cases)
    EXPECT_EQ(ZelRenderedLayers_isPointInLayerId(scene.rl, c.id, ZelPoint2d{c.x, c.y}), c.inside) << c.what;
}

TEST(ZelRenderedLayersHitTest, WindowBoundsFollowTheAspect) {
  // Reaches 2 units each way, so a miss in this test comes from the window's bounds and not from
  // the layer's.
  ZelLayer big = withId(ZelLayer_makeColor(nullptr, red, ZelPoint2d{0, 0}, 0, 4, 4), 1);
  Scene scene(big);
  // The visible y range ends at 600 / 800 = 0.75. The edge itself still counts as inside, and 0.8
  // is beyond it.
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{0, 0.8f}));
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{0, 0.75f}));
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{1.01f, 0}));
  // Without dimensions only x is tested.
  ZelRenderedLayers noDimensions = ZelRenderedLayers_makeEmpty();
  ZelRenderedLayers_setRootSceneObject(noDimensions, big);
  ZelRetainGuard holdNoDimensions(noDimensions);
  // The height is unknown here, so y = 1.5 passes, while x is still held to -1 to 1.
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayerId(noDimensions, 1, ZelPoint2d{0, 1.5f}));
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(noDimensions, 1, ZelPoint2d{-1.5f, 0}));
}

TEST(ZelRenderedLayersHitTest, ByName) {
  ZelText name = ZelText_make("Button");
  ZelLayer button = ZelLayer_makeColor(name, red, ZelPoint2d{0.5f, 0}, 0, 0.2, 0.2);
  Scene scene(ZelLayer_makeGroup2(button, nullptr, placed(0, 0)));
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayer(scene.rl, name, ZelPoint2d{0.5f, 0}));
  // The button covers x from 0.4 to 0.6, so the window's centre misses it.
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayer(scene.rl, name, ZelPoint2d{0, 0}));
}

// Interactions come from a window of 1024 x 768 pixels, merged as a widget does.
TEST(ZelRenderedLayersHitTest, InteractionsInALayerThroughAWindow) {
  // The window functions have to be in place before the window is made and used.
  ZelTestWindow_installApi();
  ZelTestWindow *window = ZelTestWindow_make(1024, 768, 1);
  // Covers x from -0.2 to 0.2 and y from -0.1 to 0.1, so (0.1, 0.05) is inside and (0.5, 0) is
  // not.
  ZelLayer button = withId(ZelLayer_makeRoundedRectangle(nullptr, red, ZelPoint2d{0, 0}, 0, 0.4, 0.2, 1, 0.5), 7);

  ZelRenderedLayers kept = ZelRenderedLayers_makeEmpty();
  ZelRenderedLayers_retain(kept);
  // The width and height are passed as 0 and come from the window instead. The first update then
  // carries them and the root over to the kept object.
  ZelRenderedLayers fromWindow = ZelRenderedLayers_makeWithWindow(button, 0, 0, 1, window, nullptr);
  ZelRenderedLayers_retain(fromWindow);
  ZelRenderedLayers_update(kept, fromWindow, nullptr);

  struct Case {
    const char *what;
    ZelInteraction interactions[2];
    int count;
    // A press followed by a release does not count as a click; that takes an interaction of the
    // click type, which in turn sets neither pressed nor released.
    bool any, pressed, released, clicked;
  } cases[] = {
      {"a press then a release inside",
       {interaction(0.1f, 0.05f, true, ZelInteractionType_Press),
        interaction(0.1f, 0.05f, false, ZelInteractionType_Release)},
       2,
       true,
       true,
       true,
       false},
      {"a click inside", {interaction(0, 0, false, ZelInteractionType_Click)}, 1, true, false, false, true},
      {"a click outside", {interaction(0.5f, 0, false, ZelInteractionType_Click)}, 1, false, false, false, false},
      {"no interactions", {}, 0, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZelList_ZelInteraction list = ZelListCreate_ZelInteraction();
    for (int i = 0; i < c.count; ++i)
      ZelListAppendValue_ZelInteraction(list, c.interactions[i]);
    ZelRenderedLayers mouse = ZelRenderedLayers_makeEmpty();
    ZelRenderedLayers_setInteractions(mouse, list);
    ZelRenderedLayers_retain(mouse);
    // The mouse object has interactions but no root, and the kept object must still find layer 7
    // afterwards. The new interactions replace those of the previous case, since otherwise its
    // press would show up again in the click case.
    ZelRenderedLayers_update(kept, mouse, nullptr);
    ZelRenderedLayers_release(mouse);
    // Each result starts as the opposite of what is expected, so a value the call leaves unwritten
    // fails the check.
    bool any = !c.any, pressed = !c.pressed, released = !c.released, clicked = !c.clicked;
    ZelRenderedLayers_getEventsInLayer(kept, 7, &any, &pressed, &released, &clicked);
    EXPECT_EQ(any, c.any);
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(released, c.released);
    EXPECT_EQ(clicked, c.clicked);
  }
  uint64_t wide = 0;
  ASSERT_TRUE(ZelRenderedLayers_getRenderingDimensions(kept, &wide, nullptr, nullptr));
  // The width has survived four updates from objects that have no dimensions.
  EXPECT_EQ(wide, 1024u);
  ZelRenderedLayers_release(fromWindow);
  ZelRenderedLayers_release(kept);
  // The window is released while its functions are still installed; clearing them afterwards keeps
  // the test double out of later tests.
  ZelWindowReference_release(window);
  ZelWindowReference_setWindowApi(nullptr);
}

// A real-size image keeps its pixel size, axis-aligned, whatever its group does to it.
TEST(ZelRenderedLayersHitTest, RealSizeImageKeepsItsPixelSize) {
  void *pixels = calloc(100 * 50, 4);
  // Passing free hands the buffer over to the image, so the test does not free it. Both layers
  // below share this image.
  ZelImage image = ZelImage_makeFromBuffer(pixels, 0x1908 /* GL_RGBA */, 100, 50, ZelImageColorDepth_8, free);
  ASSERT_NE(image, nullptr);
  // Covers x from 0.1 to 0.3 and y from -0.05 to 0.05, which the three points for id 1 probe just
  // inside and just outside.
  ZelLayer plain = withId(ZelLayer_makeRealSize(nullptr, image, ZelPoint2d{0.2f, 0}, 1, false), 1);
  ZelLayer inGroup = withId(ZelLayer_makeRealSize(nullptr, image, ZelPoint2d{0.1f, 0}, 1, false), 2);
  // The group moves the image's centre: (0.1, 0) doubled is (0.2, 0), a quarter turn makes it (0,
  // 0.2), and the shift of -0.3 ends at (0, -0.1).
  ZelLayer group = ZelLayer_makeGroup2(inGroup, nullptr, placed(0, -0.3f, 90, 2, 2));
  Scene scene(ZelLayer_makeGroup2(plain, group, placed(0, 0)), 1000, 800);
  // 100 x 50 pixels of 1000 are 0.2 x 0.1 units.
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{0.29f, 0.04f}));
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{0.31f, 0}));
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 1, ZelPoint2d{0.2f, 0.06f}));
  // Turned a quarter and doubled, the group puts the image's centre at (0, -0.1).
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayerId(scene.rl, 2, ZelPoint2d{0.09f, -0.1f + 0.04f}));
  // An offset of 0.06 is past the half height of 0.05. Had the image turned with its group, its
  // long side would stand upright and this point would hit.
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 2, ZelPoint2d{0, -0.1f + 0.06f}));
}

TEST(ZelRenderedLayersGeometry, RectOfATreeIncludesOwnTransform) {
  ZelLayer square = ZelLayer_makeColor(nullptr, red, ZelPoint2d{0, 0}, 0, 0.2, 0.2);
  ZelLayer oval = ZelLayer_makeOval(nullptr, red, ZelPoint2d{-0.5f, 0}, 0, 0.5, 0.25, 1);
  // Moves the oval's centre to 0 and the square's to 0.5; the rectangle is only right if this
  // transform is included.
  ZelLayer group = ZelLayer_makeGroup2(square, oval, placed(0.5f, 0));
  Scene scene(group);
  ZelRectangle r{};
  ASSERT_TRUE(ZelRenderedLayers_getRect(scene.rl, group, &r));
  // From the oval's left edge at 0.5 - 0.5 - 0.25 to the square's right edge at 0.6.
  EXPECT_NEAR(r.center.x, (-0.25 + 0.6) / 2, 1e-6);
  EXPECT_NEAR(r.size.x, 0.85, 1e-6);
  EXPECT_NEAR(r.size.y, 0.25, 1e-6); // the oval's 0.25 against the square's 0.2
  ZelLayer emptyGroup = ZelLayer_makeGroup(nullptr, placed(0, 0));
  ZelRetainGuard holdEmpty(emptyGroup);
  // A group without content has no rectangle, which is reported by the return value, so the result
  // must not be used without checking it.
  EXPECT_FALSE(ZelRenderedLayers_getRect(scene.rl, emptyGroup, &r));
}

TEST(ZelRenderedLayersGeometry, PointsIntoAndOutOfALayer) {
  ZelLayer square = withId(ZelLayer_makeColor(nullptr, red, ZelPoint2d{0.2f, 0}, 0, 0.4, 0.2), 3);
  Scene scene(ZelLayer_makeGroup2(square, nullptr, placed(0.5f, 0)));
  ZelPoint2d local{};
  // The square's centre ends up at 0.2 + 0.5 = 0.7, so the point is its top right corner. Undoing
  // both transforms gives (0.9 - 0.7) / 0.4 = 0.5 and 0.1 / 0.2 = 0.5.
  ASSERT_TRUE(ZelRenderedLayers_getInverseTransformedPointLayer(scene.rl, 3, &local, ZelPoint2d{0.9f, 0.1f}));
  EXPECT_NEAR(local.x, 0.5, 1e-5); // the right edge of the unit quad
  EXPECT_NEAR(local.y, 0.5, 1e-5);
  EXPECT_FALSE(ZelRenderedLayers_getInverseTransformedPointLayer(scene.rl, 99, &local, ZelPoint2d{0, 0}));
}

TEST(ZelRenderedLayersGeometry, TextSizeInCompositionUnits) {
  const ZelFont font = ZelFont_make(nullptr, 24, false, red, ZelHorizontalAlignment_Left, 1, 1);
  ZelRenderedLayers none = ZelRenderedLayers_makeEmpty();
  ZelRetainGuard holdNone(none);
  // A text that does not scale needs the window's pixel width to be converted into units. With no
  // dimensions the size is zero.
  const ZelPoint2d unscaled = ZelRenderedLayers_getTextSize(none, "Open", false, true, 1, 0, INFINITY, font);
  EXPECT_EQ(unscaled.x, 0);
  EXPECT_EQ(unscaled.y, 0);
  const ZelPoint2d empty = ZelRenderedLayers_getTextSize(none, "", true, true, 1, 0, INFINITY, font);
  EXPECT_EQ(empty.x, 0);
  // An empty text has no width, but its height must still be a number that layout code can use.
  EXPECT_FALSE(std::isnan(empty.y));

  Scene scene(nullptr, 2048, 1536);
  const ZelRectangle px = ZelImage_getTextRectangle("Open", font, 1, 1, 0, INFINITY);
  const ZelPoint2d scaling = ZelRenderedLayers_getTextSize(scene.rl, "Open", true, true, 1, 0, INFINITY, font);
  // A scaling text is measured against the default width whatever the window's size is, while the
  // fixed one below is measured against the window's own 2048 pixels.
  EXPECT_NEAR(scaling.x, px.size.x / ZelGraphicsWindowDefaultWidth * 2, 1e-6);
  EXPECT_NEAR(scaling.y / scaling.x, px.size.y / px.size.x, 1e-5);
  const ZelPoint2d fixed = ZelRenderedLayers_getTextSize(scene.rl, "Open", false, true, 1, 0, INFINITY, font);
  EXPECT_NEAR(fixed.x, px.size.x / 2048 * 2, 1e-6);
  ZelImageTextCache_fini();
}

TEST(ZelRenderedLayersGeometry, TextLayerIsHitAroundItsAnchor) {
  const ZelFont font = ZelFont_make(nullptr, 24, false, red, ZelHorizontalAlignment_Left, 1, 1);
  ZelText text = ZelText_make("Save");
  ZelSceneObject label = withId(ZelSceneText_make(text, font, true, INFINITY, 5), 9);
  // The maker takes no position, so the label is moved afterwards.
  ZelSceneObject_setTranslation(label, ZelPoint3d{0.5f, 0, 0});
  Scene scene(ZelLayer_makeGroup2(label, nullptr, placed(0, 0)), 1024, 768);
  const ZelPoint2d size = ZelRenderedLayers_getTextSize(scene.rl, text, true, true, 1, 0, INFINITY, font);
  // With a width of zero both points below would be the same one and could not tell a hit from a
  // miss.
  ASSERT_GT(size.x, 0);
  // The text is centred on its position, so it reaches half its width to each side: 0.45 of the
  // width is inside and 0.55 is outside.
  EXPECT_TRUE(ZelRenderedLayers_isPointInLayerId(scene.rl, 9, ZelPoint2d{0.5f + size.x * 0.45f, 0}));
  EXPECT_FALSE(ZelRenderedLayers_isPointInLayerId(scene.rl, 9, ZelPoint2d{0.5f + size.x * 0.55f, 0}));
  ZelImageTextCache_fini();
}

} // namespace
