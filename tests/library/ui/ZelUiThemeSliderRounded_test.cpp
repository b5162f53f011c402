#include "ZelUiThemeSliderRounded.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZelGuard.h"
#include "ZelTestSupport.h"
#include "ZelUiThemeClasses.h"

namespace {

// A slider theme read from JSON, held for a test's scope.
class SliderTheme {
public:
  explicit SliderTheme(const char *json = R"({"type":"ZelUiThemeSliderRounded"})")
      : m_theme((ZelUiThemeClasses_register(), ZelUiTheme_makeFromString(json))) {}
  ZelUiTheme handle() const { return m_theme.get(); }
  const ZelUiThemeSliderRounded &operator*() const {
    return *dynamic_cast<const ZelUiThemeSliderRounded *>(reinterpret_cast<ZelSerializable *>(m_theme.get()));
  }
  const ZelUiThemeSliderRounded *operator->() const { return &**this; }

private:
  ZelHeld<ZelUiTheme> m_theme;
};

std::vector<std::string> keys(json_object *js) {
  std::vector<std::string> names;
  json_object_object_foreach(js, key, value) {
    (void)value;
    names.emplace_back(key);
  }
  return names;
}

TEST(SliderTheme, ReadsDefaultsAndWritesAllTwentyFiveKeysInOrder) {
  SliderTheme theme;
  json_object *js = ZelUiTheme_getJson(theme.handle());
  const std::vector<std::string> expected = {"type",
                                             "labelFont",
                                             "labelColor",
                                             "labelColorHovered",
                                             "handleWidth",
                                             "handleHeight",
                                             "handleBorderThickness",
                                             "handleCornerRoundness",
                                             "handleColor",
                                             "handleColorHovered",
                                             "handleColorPressed",
                                             "handleBorderColor",
                                             "handleBorderColorHovered",
                                             "handleBorderColorPressed",
                                             "trackDepth",
                                             "trackBorderThickness",
                                             "trackCornerRoundness",
                                             "activeTrackColor",
                                             "activeTrackColorHovered",
                                             "activeTrackBorderColor",
                                             "activeTrackBorderColorHovered",
                                             "inactiveTrackColor",
                                             "inactiveTrackColorHovered",
                                             "inactiveTrackBorderColor",
                                             "inactiveTrackBorderColorHovered",
                                             "marginBetweenTrackAndLabel"};
  EXPECT_EQ(keys(js), expected);
  EXPECT_STREQ(json_object_get_string(json_object_object_get(js, "type")), "ZelUiThemeSliderRounded");
  ZelHeld<ZelUiTheme> again(ZelUiTheme_makeFromJson(js));
  json_object_put(js);
  EXPECT_TRUE(ZelUiTheme_areEqual(theme.handle(), again.get()));
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(theme.handle())), "Slider Theme (Rounded)");
}

TEST(SliderTheme, DefaultEqualsTheMakerWithTheTableDefaults) {
  SliderTheme theme;
  const ZelFont font =
      ZelFont_make(ZelText_make("Avenir-Medium"), 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  ZelHeld<ZelUiTheme> made(ZelUiTheme_makeSliderRounded(
      font, {0.7f, 0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f, 0.8f}, 0.06, 0.06, 0.005, 1, {0.4f, 0.5f, 0.6f, 1},
      {0.4f, 0.52f, 0.64f, 1}, {0.4f, 0.6f, 0.8f, 1}, {0.2f, 0.3f, 0.4f, 1}, {0.2f, 0.32f, 0.44f, 1},
      {0.2f, 0.4f, 0.6f, 1}, 0.015, 0.005, 1, {0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.52f, 0.64f, 1}, {0.2f, 0.3f, 0.4f, 1},
      {0.2f, 0.32f, 0.44f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.4f, 0.42f, 0.44f, 1}, {0.2f, 0.2f, 0.2f, 0.9f},
      {0.24f, 0.24f, 0.24f, 1}, 0.01));
  EXPECT_TRUE(ZelUiTheme_areEqual(theme.handle(), made.get()));
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(theme.handle())), ZelTest_take(ZelUiTheme_getString(made.get())));
  EXPECT_FLOAT_EQ(theme->values().inactiveTrackBorderColor.a, 0.9f);
  EXPECT_FLOAT_EQ(theme->values().inactiveTrackBorderColorHovered.a, 1);
}

TEST(SliderTheme, IsTheDefaultSliderTheme) {
  SliderTheme theme;
  ZelHeld<ZelUiTheme> found(ZelUiTheme_getSpecificTheme(nullptr, "ZelUiThemeSlider"));
  ASSERT_NE(found.get(), nullptr);
  EXPECT_TRUE(ZelUiTheme_areEqual(found.get(), theme.handle()));
}

TEST(SliderTheme, TrackLengthsWithTheDefaults) {
  SliderTheme theme;
  EXPECT_NEAR(theme->minimumTrackLength(), 0.015, 1e-12);
  EXPECT_NEAR(theme->handleMovementLength(0.5), 0.485, 1e-12);
  SliderTheme flat(R"({"type":"ZelUiThemeSliderRounded","trackCornerRoundness":0.5})");
  EXPECT_NEAR(flat->minimumTrackLength(), 0.0075, 1e-12);
  EXPECT_NEAR(flat->handleMovementLength(0.5), 0.4925, 1e-12);
}

TEST(SliderTheme, HandleAndActiveTrackFollowTheProgress) {
  SliderTheme theme;
  struct Case {
    double progress;
    float handleX, trackProgress;
  } cases[] = {
      {0.5, 0, 0.5f},
      {0, -0.2425f, 0.015f},
      {1, 0.2425f, 0.985f},
      {0.25, -0.12125f, 0.2575f},
  };
  for (const Case &c : cases) {
    const ZelUiThemeSliderGeometry g = theme->geometry(0.5, c.progress, ZelOrientation_Horizontal);
    EXPECT_NEAR(g.handleCentre.x, c.handleX, 1e-6) << c.progress;
    EXPECT_FLOAT_EQ(g.handleCentre.y, 0) << c.progress;
    EXPECT_NEAR(g.trackProgress, c.trackProgress, 1e-6) << c.progress;
    // The border's active part ends at the same point, as a fraction of the border's length.
    EXPECT_NEAR(g.trackBorderProgress, (0.005 + c.trackProgress * 0.5) / 0.51, 1e-6) << c.progress;
  }
}

TEST(SliderTheme, HorizontalPartsWithTheDefaults) {
  SliderTheme theme;
  const ZelUiThemeSliderGeometry g = theme->geometry(0.5, 0.5, ZelOrientation_Horizontal);
  EXPECT_FLOAT_EQ(g.trackSize.x, 0.5f);
  EXPECT_FLOAT_EQ(g.trackSize.y, 0.015f);
  EXPECT_FLOAT_EQ(g.trackBorderSize.x, 0.51f);
  EXPECT_FLOAT_EQ(g.trackBorderSize.y, 0.025f);
  EXPECT_NEAR(g.trackRoundness, 1, 1e-6);
  EXPECT_FLOAT_EQ(g.handleSize.x, 0.06f);
  EXPECT_FLOAT_EQ(g.handleBorderSize.x, 0.07f);
  EXPECT_FLOAT_EQ(g.handleBorderSize.y, 0.07f);
  EXPECT_NEAR(g.handleRoundness, 1, 1e-6);
  EXPECT_FLOAT_EQ(g.spacerCentre.y, -0.005f);
  EXPECT_NEAR(g.spacerSize.x, 0.555, 1e-6);
  EXPECT_NEAR(g.spacerSize.y, 0.08, 1e-6);
  EXPECT_NEAR(g.labelTop, -0.0425, 1e-6);
}

TEST(SliderTheme, VerticalSliderSwapsTheRoles) {
  SliderTheme theme(R"({"type":"ZelUiThemeSliderRounded","handleWidth":0.04,"handleHeight":0.08})");
  for (ZelOrientation vertical : {1u, 7u}) {
    const ZelUiThemeSliderGeometry g = theme->geometry(0.5, 1, vertical);
    EXPECT_FLOAT_EQ(g.trackSize.x, 0.015f);
    EXPECT_FLOAT_EQ(g.trackSize.y, 0.5f);
    EXPECT_FLOAT_EQ(g.handleSize.x, 0.08f);
    EXPECT_FLOAT_EQ(g.handleSize.y, 0.04f);
    EXPECT_FLOAT_EQ(g.handleCentre.x, 0);
    EXPECT_NEAR(g.handleCentre.y, 0.2425, 1e-6);
    EXPECT_NEAR(g.spacerSize.x, 0.09, 1e-6);
    EXPECT_NEAR(g.spacerSize.y, 0.485 + 0.05 + 0.01, 1e-6);
    // Below the longer of the track (0.005 + 0.5) and the sweep (0.485 + 0.04 + 0.005).
    EXPECT_NEAR(g.labelTop, -0.01 - 0.5 * 0.53, 1e-6);
  }
}

TEST(SliderTheme, AnEmptyTrackHasNoActivePart) {
  SliderTheme theme;
  for (double progress : {0.0, 0.5, 1.0}) {
    const ZelUiThemeSliderGeometry g = theme->geometry(0, progress, ZelOrientation_Horizontal);
    EXPECT_EQ(g.trackProgress, 0) << progress;
    EXPECT_EQ(g.trackBorderProgress, 0) << progress;
    EXPECT_TRUE(std::isfinite(g.handleCentre.x)) << progress;
    EXPECT_TRUE(std::isfinite(g.trackRoundness)) << progress;
  }
}

TEST(SliderTheme, PartsWithNoDepthHaveSquareCorners) {
  SliderTheme theme(R"({"type":"ZelUiThemeSliderRounded","trackDepth":0,"trackBorderThickness":0,)"
                    R"("handleHeight":0,"handleBorderThickness":0})");
  const ZelUiThemeSliderGeometry g = theme->geometry(0.5, 0.5, ZelOrientation_Horizontal);
  EXPECT_EQ(g.trackRoundness, 0);
  EXPECT_EQ(g.handleRoundness, 0);
}

TEST(SliderTheme, HitTestAtTheCentredAnchor) {
  SliderTheme theme;
  const ZelPoint2d position = {0.3f, -0.2f};
  const ZelUiThemeSliderGeometry g = theme->geometry(0.5, 0.25, ZelOrientation_Horizontal);
  const float x = position.x + g.handleCentre.x;
  EXPECT_TRUE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.25, position, 5, 0, {x, position.y}));
  EXPECT_TRUE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.25, position, 5, 0, {x + 0.034f, position.y}));
  EXPECT_FALSE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.25, position, 5, 0, {x + 0.036f, position.y}));
  EXPECT_FALSE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.25, position, 5, 0, {x, position.y + 0.036f}));
}

// The widget's parts (without the label) span 0.555 x 0.08 with their centre at (0, -0.005):
// anchoring puts the anchor's point of that box at the position, and the hit test follows.
TEST(SliderTheme, HitTestFollowsTheAnchor) {
  SliderTheme theme;
  const ZelUiThemeSliderGeometry g = theme->geometry(0.5, 0.5, ZelOrientation_Horizontal);
  const ZelRectangle box = g.bounds();
  EXPECT_NEAR(box.size.x, 0.555, 1e-6);
  EXPECT_NEAR(box.size.y, 0.08, 1e-6);
  EXPECT_NEAR(box.center.y, -0.005, 1e-6);
  struct Case {
    ZelAnchor anchor;
    float x, y; // where the handle's centre is drawn, relative to the position
  } cases[] = {
      {5, 0, 0},             // centre, centre
      {0, 0.2775f, -0.04f},  // left, top
      {10, -0.2775f, 0.04f}, // right, bottom
      {4, 0.2775f, 0},       // left, centre
      {1, 0, -0.04f},        // centre, top
  };
  for (const Case &c : cases) {
    const ZelPoint2d shift = g.anchorShift(c.anchor);
    EXPECT_NEAR(shift.x, c.x, 1e-6) << c.anchor;
    EXPECT_NEAR(shift.y, c.y, 1e-6) << c.anchor;
    EXPECT_TRUE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.5, {0, 0}, c.anchor, 0, {c.x, c.y})) << c.anchor;
    EXPECT_TRUE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.5, {0, 0}, c.anchor, 0, {c.x + 0.034f, c.y}))
        << c.anchor;
    EXPECT_FALSE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.5, {0, 0}, c.anchor, 0, {c.x + 0.036f, c.y}))
        << c.anchor;
  }
  // Where the centred slider draws its handle, a left-top anchored one does not.
  EXPECT_FALSE(theme->isPointInsideSliderHandle(nullptr, 0.5, 0.5, {0, 0}, 0, 0, {0, 0}));
}

} // namespace
