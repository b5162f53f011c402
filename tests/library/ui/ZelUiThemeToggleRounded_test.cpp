#include "ZelUiThemeToggleRounded.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <string>
#include <vector>

#include "ZelGuard.h"
#include "ZelTestSupport.h"
#include "ZelUiThemeClasses.h"

namespace {

class ToggleTheme : public testing::Test {
protected:
  void SetUp() override { ZelUiThemeClasses_register(); }
};

std::vector<std::string> keys(json_object *js) {
  std::vector<std::string> names;
  json_object_object_foreach(js, key, value) {
    (void)value;
    names.emplace_back(key);
  }
  return names;
}

const ZelUiThemeToggleRounded &toggle(ZelUiTheme theme) {
  return *dynamic_cast<const ZelUiThemeToggleRounded *>(reinterpret_cast<ZelSerializable *>(theme));
}

TEST_F(ToggleTheme, ReadsDefaultsAndWritesAllTwentyFiveKeysInOrder) {
  ZelHeld<ZelUiTheme> theme(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded"})"));
  ASSERT_NE(theme.get(), nullptr);
  json_object *js = ZelUiTheme_getJson(theme.get());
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
  ZelHeld<ZelUiTheme> made(ZelUiTheme_makeToggleRounded(
      font, {0.7f, 0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f, 0.8f}, {0.7f, 0.7f, 0.7f, 0.9f}, {0.7f, 0.7f, 0.7f, 0.8f},
      {0.7f, 0.7f, 0.7f, 0.9f}, {1, 1, 1, 0.9f}, {1, 1, 1, 1}, {1, 1, 1, 0.9f}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f},
      {0, 0, 0, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.43f, 0.43f, 0.43f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.6f, 0.8f, 1},
      {0.4f, 0.62f, 0.84f, 1}, {0.46f, 0.46f, 0.46f, 1}, {0.46f, 0.48f, 0.49f, 1}, {0.46f, 0.55f, 0.64f, 1},
      {0.46f, 0.64f, 0.82f, 1}, {0.46f, 0.66f, 0.86f, 1}, 0.005, 0.5, 0.025));
  EXPECT_TRUE(ZelUiTheme_areEqual(fromJson.get(), made.get()));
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
  EXPECT_DOUBLE_EQ(v.checkboxCornerRoundness, 0.25);
  EXPECT_DOUBLE_EQ(v.checkboxBorderThickness, 0.005);
  EXPECT_FLOAT_EQ(v.checkmarkColor.r, 0.5f);
  EXPECT_FLOAT_EQ(v.checkmarkColorHovered.a, 1);
}

TEST_F(ToggleTheme, EqualWithinToleranceYetOrderedByPlainLessThan) {
  ZelHeld<ZelUiTheme> a(
      ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeToggleRounded","marginBetweenCheckboxAndLabel":0.025})"));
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
  const ZelUiTheme ordered[] = {button.get(), slider.get(), toggleTheme.get()};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(ZelUiTheme_isLessThan(ordered[i], ordered[j]), i < j) << i << " " << j;
      EXPECT_EQ(ZelUiTheme_areEqual(ordered[i], ordered[j]), i == j) << i << " " << j;
    }
}

TEST_F(ToggleTheme, IsTheDefaultToggleTheme) {
  ZelHeld<ZelUiTheme> button(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  ZelHeld<ZelUiTheme> found(ZelUiTheme_getSpecificTheme(button.get(), "ZelUiThemeToggle"));
  ASSERT_NE(found.get(), nullptr);
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(found.get())), "Toggle Button Theme (Rounded)");
}

} // namespace
