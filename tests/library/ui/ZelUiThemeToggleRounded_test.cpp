/*
 * Checks the rounded toggle theme from two sides: as a handle that is read, written, compared and
 * looked up, and as a C++ object whose layout() turns a label, its width, a position and three
 * state flags into colours and geometry. The first tests pin the default values, and the later
 * ones build their expected numbers on them. toggle() leads from the handle to the object without
 * taking a reference, so a ZelHeld has to keep the theme alive meanwhile. The fixture registers
 * the classes before each test, since JSON names its class by a string.
 */
#include "ZelUiThemeToggleRounded.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <string>
#include <vector>

#include "ZelApp.h"
#include "ZelGuard.h"
#include "ZelImageText.h"
#include "ZelTestSupport.h"
#include "ZelTextTestSupport.h"
#include "ZelUiThemeClasses.h"

namespace {

class ToggleTheme : public testing::Test {
protected:
  void SetUp() override { ZelUiThemeClasses_register(); }
};

// Collects the keys in the order json-c walks them, which is the order they were added, so a test
// can check the order of writing.
std::vector<std::string> keys(json_object *js) {
  std::vector<std::string> names;
  // The macro declares both key and value; the cast to void below keeps the compiler from warning
  // about the unused one.
  json_object_object_foreach(js, key, value) {
    (void)value;
    names.emplace_back(key);
  }
  return names;
}

// The handle must be a live toggle theme: for another class dynamic_cast gives null, which is
// dereferenced here without a test.
const ZelUiThemeToggleRounded &toggle(ZelUiTheme theme) {
  return *dynamic_cast<const ZelUiThemeToggleRounded *>(reinterpret_cast<ZelSerializable *>(theme));
}

TEST_F(ToggleTheme, ReadsDefaultsAndWritesAllTwentyFiveKeysInOrder) {
  ZelHeld<ZelUiTheme> theme(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded"})"));
  ASSERT_NE(theme.get(), nullptr);
  json_object *js = ZelUiTheme_getJson(theme.get());
  // Comparing whole vectors checks order as well as presence. There are 26 entries: "type" first,
  // then the 25 fields.
  const std::vector<std::string> expected = {"type",
                                             "labelFont",
                                             "labelColor",
                                             "labelColorHovered",
                                             "labelColorPressed",
                                             "labelColorToggled",
                                             "labelColorToggledAndHovered",
                                             "checkmarkColor",
                                             "checkmarkColorHovered",
                                             "checkmarkColorPressed",
                                             "checkmarkBorderColor",
                                             "checkmarkBorderColorHovered",
                                             "checkmarkBorderColorPressed",
                                             "checkboxBackgroundColor",
                                             "checkboxBackgroundColorHovered",
                                             "checkboxBackgroundColorPressed",
                                             "checkboxBackgroundColorToggled",
                                             "checkboxBackgroundColorToggledAndHovered",
                                             "checkboxBorderColor",
                                             "checkboxBorderColorHovered",
                                             "checkboxBorderColorPressed",
                                             "checkboxBorderColorToggled",
                                             "checkboxBorderColorToggledAndHovered",
                                             "checkboxBorderThickness",
                                             "checkboxCornerRoundness",
                                             "marginBetweenCheckboxAndLabel"};
  EXPECT_EQ(keys(js), expected);
  EXPECT_STREQ(json_object_get_string(json_object_object_get(js, "type")), "ZelUiThemeToggleRounded");
  // The second theme is built while js is alive, and js is dropped before the comparison, so the
  // theme must not depend on the JSON object it was read from.
  ZelHeld<ZelUiTheme> again(ZelUiTheme_makeFromJson(js));
  json_object_put(js);
  EXPECT_TRUE(ZelUiTheme_areEqual(theme.get(), again.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(theme.get(), again.get()));
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(theme.get())), "Toggle Button Theme (Rounded)");
}

TEST_F(ToggleTheme, DefaultEqualsTheMakerWithTheTableDefaults) {
  ZelHeld<ZelUiTheme> fromJson(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded"})"));
  const ZelFont font =
      ZelFont_make(ZelText_make("Avenir-Medium"), 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  // The arguments follow the key order of the test above: five label colours, three for the
  // checkmark, three for its border, five backgrounds and five borders, then thickness, roundness
  // and margin. Neighbours share a type, so a swapped pair would still compile.
  ZelHeld<ZelUiTheme> made(ZelUiTheme_makeToggleRounded(
      font, {0.7f, 0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f, 0.8f}, {0.7f, 0.7f, 0.7f, 0.9f}, {0.7f, 0.7f, 0.7f, 0.8f},
      {0.7f, 0.7f, 0.7f, 0.9f}, {1, 1, 1, 0.9f}, {1, 1, 1, 1}, {1, 1, 1, 0.9f}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f},
      {0, 0, 0, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.43f, 0.43f, 0.43f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.6f, 0.8f, 1},
      {0.4f, 0.62f, 0.84f, 1}, {0.46f, 0.46f, 0.46f, 1}, {0.46f, 0.48f, 0.49f, 1}, {0.46f, 0.55f, 0.64f, 1},
      {0.46f, 0.64f, 0.82f, 1}, {0.46f, 0.66f, 0.86f, 1}, 0.005, 0.5, 0.025));
  EXPECT_TRUE(ZelUiTheme_areEqual(fromJson.get(), made.get()));
  // areEqual lets small differences pass, so the written JSON is compared as well.
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(fromJson.get())), ZelTest_take(ZelUiTheme_getString(made.get())));
  const ZelUiThemeToggleRoundedValues &v = toggle(fromJson.get()).values();
  EXPECT_STREQ(v.labelFont.fontName, "Avenir-Medium");
  EXPECT_EQ(v.labelFont.alignment, ZelHorizontalAlignment_Center);
  EXPECT_FLOAT_EQ(v.labelColor.a, 0.7f);
  EXPECT_DOUBLE_EQ(v.marginBetweenCheckboxAndLabel, 0.025);
}

TEST_F(ToggleTheme, KeysPresentOverrideTheirDefaults) {
  ZelHeld<ZelUiTheme> theme(ZelUiTheme_makeFromString(
      R"({"type":"ZelUiThemeToggleRounded","checkboxCornerRoundness":0.25,"checkmarkColor":{"r":0.5,"g":0.5,"b":0.5,"a":1}})"));
  ASSERT_NE(theme.get(), nullptr);
  const ZelUiThemeToggleRoundedValues &v = toggle(theme.get()).values();
  // Defaults are filled in key by key: the two keys given are taken over, while the border
  // thickness stays at 0.005 and the hovered checkmark colour keeps its own default.
  EXPECT_DOUBLE_EQ(v.checkboxCornerRoundness, 0.25);
  EXPECT_DOUBLE_EQ(v.checkboxBorderThickness, 0.005);
  EXPECT_FLOAT_EQ(v.checkmarkColor.r, 0.5f);
  EXPECT_FLOAT_EQ(v.checkmarkColorHovered.a, 1);
}

TEST_F(ToggleTheme, EqualWithinToleranceYetOrderedByPlainLessThan) {
  ZelHeld<ZelUiTheme> a(
      ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded","marginBetweenCheckboxAndLabel":0.025})"));
  // The margins differ by 0.000001, which equality tolerates but ordering does not. Two themes can
  // thus be equal while one is less than the other, so code that sorts them can't take "equal" to
  // mean "neither is less".
  ZelHeld<ZelUiTheme> b(
      ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded","marginBetweenCheckboxAndLabel":0.025001})"));
  EXPECT_TRUE(ZelUiTheme_areEqual(a.get(), b.get()));
  EXPECT_TRUE(ZelUiTheme_isLessThan(a.get(), b.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(b.get(), a.get()));
}

TEST_F(ToggleTheme, OtherClassesAreUnequalAndOrderByName) {
  ZelHeld<ZelUiTheme> button(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  ZelHeld<ZelUiTheme> slider(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeSliderRounded"})"));
  ZelHeld<ZelUiTheme> toggleTheme(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded"})"));
  // Listed by class name, so less-than must hold exactly when i < j. The pairs with i == j check
  // that a theme doesn't sort before itself.
  const ZelUiTheme ordered[] = {button.get(), slider.get(), toggleTheme.get()};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(ZelUiTheme_isLessThan(ordered[i], ordered[j]), i < j) << i << " " << j;
      EXPECT_EQ(ZelUiTheme_areEqual(ordered[i], ordered[j]), i == j) << i << " " << j;
    }
}

TEST_F(ToggleTheme, IsTheDefaultToggleTheme) {
  ZelHeld<ZelUiTheme> button(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  // The kind is named without "Rounded". A button theme is not of that kind, so the lookup falls
  // back to the default toggle theme instead of giving null.
  ZelHeld<ZelUiTheme> found(ZelUiTheme_getSpecificTheme(button.get(), "ZelUiThemeToggle"));
  ASSERT_NE(found.get(), nullptr);
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(found.get())), "Toggle Button Theme (Rounded)");
}

// The caller supplies the holder because the returned reference points into the theme it keeps
// alive. Once held is reassigned or goes out of scope, the reference is dead.
const ZelUiThemeToggleRounded &defaultToggle(ZelHeld<ZelUiTheme> &held) {
  held = ZelHeld<ZelUiTheme>(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded"})"));
  return toggle(held.get());
}

void expectColor(ZelColor c, ZelColor expected, const char *what) {
  EXPECT_FLOAT_EQ(c.r, expected.r) << what;
  EXPECT_FLOAT_EQ(c.g, expected.g) << what;
  EXPECT_FLOAT_EQ(c.b, expected.b) << what;
  EXPECT_FLOAT_EQ(c.a, expected.a) << what;
}

TEST_F(ToggleTheme, ColoursByStatePressedFirst) {
  ZelHeld<ZelUiTheme> held;
  const ZelUiThemeToggleRounded &theme = defaultToggle(held);
  // The last two rows differ in hovered and toggled yet expect the same colours, because pressed
  // overrides both. The checkmark has no toggled colours of its own: from the first row to the
  // third, background, border and label change while its two colours stay.
  struct Case {
    bool hovered, pressed, toggled;
    ZelColor background, border, label, checkmark, checkmarkBorder;
  } cases[] = {
      {false,
       false,
       false,
       {0.4f, 0.4f, 0.4f, 1},
       {0.46f, 0.46f, 0.46f, 1},
       {0.7f, 0.7f, 0.7f, 0.7f},
       {1, 1, 1, 0.9f},
       {0, 0, 0, 0.5f}},
      {true,
       false,
       false,
       {0.43f, 0.43f, 0.43f, 1},
       {0.46f, 0.48f, 0.49f, 1},
       {0.7f, 0.7f, 0.7f, 0.8f},
       {1, 1, 1, 1},
       {0, 0, 0, 0.5f}},
      {false,
       false,
       true,
       {0.4f, 0.6f, 0.8f, 1},
       {0.46f, 0.64f, 0.82f, 1},
       {0.7f, 0.7f, 0.7f, 0.8f},
       {1, 1, 1, 0.9f},
       {0, 0, 0, 0.5f}},
      {true,
       false,
       true,
       {0.4f, 0.62f, 0.84f, 1},
       {0.46f, 0.66f, 0.86f, 1},
       {0.7f, 0.7f, 0.7f, 0.9f},
       {1, 1, 1, 1},
       {0, 0, 0, 0.5f}},
      {false,
       true,
       false,
       {0.4f, 0.5f, 0.6f, 1},
       {0.46f, 0.55f, 0.64f, 1},
       {0.7f, 0.7f, 0.7f, 0.9f},
       {1, 1, 1, 0.9f},
       {0, 0, 0, 1}},
      {true,
       true,
       true,
       {0.4f, 0.5f, 0.6f, 1},
       {0.46f, 0.55f, 0.64f, 1},
       {0.7f, 0.7f, 0.7f, 0.9f},
       {1, 1, 1, 0.9f},
       {0, 0, 0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " pressed " << c.pressed << " toggled " << c.toggled);
    const ZelUiThemeToggleLayout l = theme.layout("Snap", 0.1, {0, 0}, c.hovered, c.pressed, c.toggled);
    expectColor(l.checkboxBackgroundColor, c.background, "background");
    expectColor(l.checkboxBorderColor, c.border, "border");
    // The font's white times the state's label colour.
    expectColor(l.labelFont.color, c.label, "label");
    // This flag alone tells whether there is a checkmark; its colours are filled in for untoggled
    // states too, so they are checked for each row.
    EXPECT_EQ(l.hasCheckmark, c.toggled);
    expectColor(l.checkmarkColor, c.checkmark, "checkmark");
    expectColor(l.checkmarkBorderColor, c.checkmarkBorder, "checkmark border");
    EXPECT_TRUE(l.hasLabel);
  }
}

TEST_F(ToggleTheme, CheckboxFollowsTheLabelFontsLineHeight) {
  ZelHeld<ZelUiTheme> held;
  const ZelUiThemeToggleRounded &theme = defaultToggle(held);
  const ZelUiThemeToggleLayout l = theme.layout("Snap", 0.2, {0.1f, 0.3f}, false, false, true);
  const double h = ZelImageText_getLineHeight(theme.values().labelFont, ZelGraphicsWindowDefaultWidth, 1);
  // A height of zero would make S 0.01 and the divisor S - 0.01 further down vanish, so the test
  // stops here.
  ASSERT_GT(h, 0);
  // The side is 0.6 of the line height plus a border of 0.005 on both sides: h = 0.05 gives 0.03 +
  // 0.01 = 0.04. The casts round to float step by step, since EXPECT_FLOAT_EQ allows a difference
  // of just four units in the last place.
  const float S = static_cast<float>(static_cast<float>(0.6 * h) + 0.01);
  EXPECT_FLOAT_EQ(l.checkboxSide, S);
  // The background is the square inside the border, S - 0.01 wide. For S = 0.04 its roundness is
  // (0.04 - 0.01 - 0.02) / 0.03, about 0.33, which is less than the 0.5 of the whole box.
  EXPECT_NEAR(l.backgroundRoundness, (S - 0.01 - 0.5 * S) / (S - 0.01), 1e-6);
  // The checkmark is larger than the box and shifted by 0.15 S on both axes. Across, it spans 0.15
  // S - 0.575 S = -0.425 S to 0.725 S, so it sticks out past the box's right edge at 0.5 S.
  EXPECT_FLOAT_EQ(l.checkmarkCentre.x, 0.15f * S);
  EXPECT_FLOAT_EQ(l.checkmarkCentre.y, 0.15f * S);
  EXPECT_FLOAT_EQ(l.checkmarkSide, 1.15f * S);
  // The spacer covers the checkmark and the margin of 0.025 to its right. Half the margin moves
  // the centre and the whole margin widens it, so the left edge stays at -0.425 S.
  EXPECT_NEAR(l.spacerCentre.x, 0.15 * S + 0.0125, 1e-6);
  EXPECT_NEAR(l.spacerSize.x, 1.15 * S + 0.025, 1e-6);
  EXPECT_FLOAT_EQ(l.spacerSize.y, 1.15f * S);
  // The label begins one margin after the box's own right edge; the part of the checkmark that
  // sticks out doesn't push it further.
  EXPECT_NEAR(l.labelTranslation.x, 0.5 * S + 0.025, 1e-6);
  EXPECT_NEAR(l.labelTranslation.y, -0.0024, 1e-7);
  // The checkbox's left edge and the label's right end lie symmetrically about the position.
  const double left = l.groupTranslation.x - 0.5 * S;
  // The label is 0.2 wide. With g for the group's x, left + right = 2g + 0.025 + 0.2 must be 0.2,
  // so g = -0.0125. S cancels out, so the font size has no say in it.
  const double right = l.groupTranslation.x + l.labelTranslation.x + 0.2;
  EXPECT_NEAR(left + right, 2 * 0.1, 1e-6);
  EXPECT_FLOAT_EQ(l.groupTranslation.y, 0.3f);
}

TEST_F(ToggleTheme, NoCheckmarkUntilToggledEvenWhenPressed) {
  ZelHeld<ZelUiTheme> held;
  const ZelUiThemeToggleRounded &theme = defaultToggle(held);
  // Pressing is not yet toggling: hovered and pressed together bring no checkmark, while toggled
  // alone does.
  EXPECT_FALSE(theme.layout("Snap", 0.1, {0, 0}, true, true, false).hasCheckmark);
  EXPECT_TRUE(theme.layout("Snap", 0.1, {0, 0}, false, false, true).hasCheckmark);
}

TEST_F(ToggleTheme, AnEmptyLabelIsStillCentred) {
  ZelHeld<ZelUiTheme> held;
  const ZelUiThemeToggleRounded &theme = defaultToggle(held);
  const ZelUiThemeToggleLayout l = theme.layout(nullptr, 0, {0, 0}, false, false, false);
  EXPECT_FALSE(l.hasLabel);
  // The margin still counts when there is no label. With a side of 0.04 this is 0.02 - 0.5 x 0.065
  // = -0.0125, so the box sits half a margin to the left of the given position.
  EXPECT_NEAR(l.groupTranslation.x, 0.5 * l.checkboxSide - 0.5 * (l.checkboxSide + 0.025), 1e-6);
}

} // namespace
