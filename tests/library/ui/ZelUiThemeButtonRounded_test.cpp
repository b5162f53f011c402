/*
 * Checks the plan that a rounded button theme makes before anything is drawn: the group's position
 * and its children's sizes, places and colours. ButtonTheme builds the theme from JSON, and a test
 * then calls plan with a label, its measured size, a position, an anchor and the hovered and
 * pressed states. The children come in the order border, background, label. No layer or window is
 * needed, as the label's size is passed in as a number.
 */
#include "ZelUiThemeButtonRounded.h"

#include <gtest/gtest.h>

#include <string>

#include "ZelUiThemeClasses.h"

namespace {

using Kind = ZelUiThemeLayerPlanChild::Kind;

// A button theme read from JSON, held for a test's scope.
class ButtonTheme {
public:
  // The classes are registered before parsing because the JSON names its class in "type". The
  // theme is held from here until the destructor releases it.
  explicit ButtonTheme(const char *json = R"({"type":"ZelUiThemeButtonRounded"})") {
    ZelUiThemeClasses_register();
    m_theme = ZelUiTheme_makeFromString(json);
    ZelUiTheme_retain(m_theme);
  }
  ~ButtonTheme() { ZelUiTheme_release(m_theme); }
  // A copy would release the same hold a second time, so copying is ruled out.
  ButtonTheme(const ButtonTheme &) = delete;
  ButtonTheme &operator=(const ButtonTheme &) = delete;
  const ZelUiThemeButtonRounded &operator*() const {
    // The JSON has to describe a ZelUiThemeButtonRounded; for a theme of another class the
    // dynamic_cast gives null.
    return *dynamic_cast<const ZelUiThemeButtonRounded *>(reinterpret_cast<ZelSerializable *>(m_theme));
  }
  const ZelUiThemeButtonRounded *operator->() const { return &**this; }

private:
  ZelUiTheme m_theme;
};

void expectColor(ZelColor c, ZelColor expected) {
  EXPECT_FLOAT_EQ(c.r, expected.r);
  EXPECT_FLOAT_EQ(c.g, expected.g);
  EXPECT_FLOAT_EQ(c.b, expected.b);
  EXPECT_FLOAT_EQ(c.a, expected.a);
}

TEST(ButtonTheme, DefaultsWithoutALabel) {
  ButtonTheme theme;
  auto plan = theme->plan(nullptr, {}, {0.2f, -0.2f}, 5, false, false);
  ASSERT_TRUE(plan);
  EXPECT_FLOAT_EQ(plan->position.x, 0.2f);
  EXPECT_FLOAT_EQ(plan->position.y, -0.2f);
  ASSERT_EQ(plan->children.size(), 2u);
  const auto &border = plan->children[0];
  const auto &background = plan->children[1];
  EXPECT_EQ(border.name, "Button Border");
  EXPECT_EQ(background.name, "Button Background");
  // The border is the background's 0.25 by 0.08 with the thickness of 0.01 added once to each
  // dimension.
  EXPECT_FLOAT_EQ(border.size.x, 0.26f);
  EXPECT_FLOAT_EQ(border.size.y, 0.09f);
  EXPECT_DOUBLE_EQ(border.roundness, 0.5);
  EXPECT_FLOAT_EQ(background.size.x, 0.25f);
  EXPECT_FLOAT_EQ(background.size.y, 0.08f);
  // This is (0.08 - 0.5 x 0.09) / 0.08: the background's height less half the border's, as a share
  // of the background's height.
  EXPECT_NEAR(background.roundness, 0.4375, 1e-6);
  for (const auto &child : plan->children) {
    EXPECT_EQ(child.kind, Kind::RoundedRectangle);
    EXPECT_FLOAT_EQ(child.position.x, 0);
    EXPECT_FLOAT_EQ(child.position.y, 0);
  }
  expectColor(background.color, {0.4f, 0.4f, 0.4f, 1});
  expectColor(border.color, {0.46f, 0.46f, 0.46f, 1});
}

// The last row sets both flags and expects the same colours as pressing alone.
TEST(ButtonTheme, StateColoursPressedOverHoveredOverIdle) {
  ButtonTheme theme;
  struct Case {
    bool hovered, pressed;
    ZelColor background, border, label;
  } cases[] = {
      {false, false, {0.4f, 0.4f, 0.4f, 1}, {0.46f, 0.46f, 0.46f, 1}, {1, 1, 1, 0.7f}},
      {true, false, {0.4f, 0.42f, 0.44f, 1}, {0.46f, 0.48f, 0.49f, 1}, {1, 1, 1, 1}},
      {false, true, {0.4f, 0.5f, 0.6f, 1}, {0.46f, 0.55f, 0.64f, 1}, {1, 1, 1, 1}},
      {true, true, {0.4f, 0.5f, 0.6f, 1}, {0.46f, 0.55f, 0.64f, 1}, {1, 1, 1, 1}},
  };
  for (const Case &c : cases) {
    // With its padding this label takes 0.1 + 2 x 0.03 = 0.16, less than the least width of 0.25,
    // so the button does not grow.
    auto plan = theme->plan("Save", {0.1f, 0.05f}, {0, 0}, 5, c.hovered, c.pressed);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->children.size(), 3u);
    expectColor(plan->children[0].color, c.border);
    expectColor(plan->children[1].color, c.background);
    expectColor(plan->children[2].font.color, c.label); // the font's white times the tint
    EXPECT_EQ(plan->children[2].kind, Kind::Text);
    EXPECT_EQ(plan->children[2].name, "");
    EXPECT_STREQ(plan->children[2].text, "Save");
  }
}

TEST(ButtonTheme, AWideLabelGrowsTheButton) {
  ButtonTheme theme;
  auto plan = theme->plan("A long label", {0.3f, 0.12f}, {0, 0}, 5, false, false);
  ASSERT_TRUE(plan);
  EXPECT_FLOAT_EQ(plan->children[1].size.x, 0.36f); // the label plus 2 x 0.03
  EXPECT_FLOAT_EQ(plan->children[1].size.y, 0.12f); // no vertical padding: the label's height
  EXPECT_FLOAT_EQ(plan->children[0].size.x, 0.37f);
}

// The group stays at the position and the children carry the shift of half the border, 0.26 / 2
// and 0.09 / 2. For anchor 0, the left top, the centre lies to the right and below, as y grows
// upwards.
TEST(ButtonTheme, TheAnchorPutsItsCornerAtThePosition) {
  ButtonTheme theme;
  struct Case {
    ZelAnchor anchor;
    float x, y; // the border's centre in the group
  } cases[] = {{0, 0.13f, -0.045f}, {10, -0.13f, 0.045f}, {5, 0, 0}, {1, 0, -0.045f}};
  for (const Case &c : cases) {
    auto plan = theme->plan(nullptr, {}, {0, 0}, c.anchor, false, false);
    ASSERT_TRUE(plan);
    for (const auto &child : plan->children) {
      EXPECT_FLOAT_EQ(child.position.x, c.x) << c.anchor;
      EXPECT_FLOAT_EQ(child.position.y, c.y) << c.anchor;
    }
  }
}

TEST(ButtonTheme, ALabelAnchoredAtACornerSitsHalfAPaddingInside) {
  ButtonTheme theme(
      R"({"type":"ZelUiThemeButtonRounded","labelPosition":"left-top","labelPadding":{"x":0.04,"y":0.02}})");
  auto plan = theme->plan("Open", {0.1f, 0.05f}, {0, 0}, 5, false, false);
  ASSERT_TRUE(plan);
  // W' = 0.25 + 0.01, H' = max(0.08, 0.05 + 0.04) + 0.01.
  EXPECT_FLOAT_EQ(plan->children[2].position.x, -(0.26f - 0.04f) / 2);
  EXPECT_FLOAT_EQ(plan->children[2].position.y, (0.10f - 0.02f) / 2);
  // The label is anchored by the same corner that it is placed in, so it grows inwards from there.
  EXPECT_EQ(plan->children[2].anchor, 0);
}

// With no least size, border or padding nothing has an extent, and the plan itself is absent, not
// a plan without children.
TEST(ButtonTheme, NoSizeDrawsNothing) {
  ButtonTheme theme(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0,"minimumHeight":0,)"
                    R"("borderThickness":0,"labelPadding":{"x":0,"y":0}})");
  EXPECT_FALSE(theme->plan(nullptr, {}, {0, 0}, 5, false, false));
}

// The background's height is 0 here, so working out its roundness as a share of that height would
// divide by zero. The border keeps 0.01 from its thickness alone.
TEST(ButtonTheme, NoHeightInsideTheBorderKeepsTheBackgroundSquare) {
  ButtonTheme theme(R"({"type":"ZelUiThemeButtonRounded","minimumHeight":0,"labelPadding":{"x":0.03,"y":0}})");
  auto plan = theme->plan(nullptr, {}, {0, 0}, 5, false, false);
  ASSERT_TRUE(plan);
  EXPECT_FLOAT_EQ(plan->children[0].size.y, 0.01f);
  EXPECT_FLOAT_EQ(plan->children[1].size.y, 0);
  EXPECT_DOUBLE_EQ(plan->children[1].roundness, 0);
}

} // namespace
