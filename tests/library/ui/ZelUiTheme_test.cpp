/*
 * Checks the functions that theme classes share, with the rounded button, the rounded text field
 * and the group as examples: JSON in both directions, equality, ordering, null themes, lookup by
 * kind and reference counts. Defaults are pinned by comparing a theme read from bare JSON with one
 * built by its maker function. A theme comes from fromString without a reference, so most tests
 * wrap it in a ZelHeld, which retains it; the last test does without, to follow the count itself.
 * SetUp registers the classes first, because JSON names them by a string.
 */
#include "ZelUiTheme.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <string>
#include <vector>

#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelList_ZelUiTheme.h"
#include "ZelTestSupport.h"
#include "ZelUiThemeButtonRounded.h"
#include "ZelUiThemeClasses.h"
#include "ZelUiThemeGroup.h"
#include "ZelUiThemeTextFieldRounded.h"

namespace {

class UiTheme : public testing::Test {
protected:
  void SetUp() override { ZelUiThemeClasses_register(); }
};

// Keys come out in the order they were added to the object. The unnamed namespace keeps this
// helper from clashing with one of the same name in another test file.
std::vector<std::string> keys(json_object *js) {
  std::vector<std::string> names;
  json_object_object_foreach(js, key, value) {
    (void)value;
    names.emplace_back(key);
  }
  return names;
}

// The result has a reference count of 0, so a caller that keeps it must retain it. It is null when
// the text doesn't describe a known theme class.
ZelUiTheme fromString(const char *s) {
  return ZelUiTheme_makeFromString(s);
}

TEST_F(UiTheme, FieldTablesReadDefaultsAndWriteEveryKeyInOrder) {
  // Each row lists "type" and then 16 fields in writing order. The vectors are compared element by
  // element, so a field that is added or moved in a class has to change here too.
  struct Case {
    const char *type;
    std::vector<std::string> keys;
    const char *summary;
  } cases[] = {
      {"ZelUiThemeButtonRounded",
       {"type", "minimumWidth", "minimumHeight", "labelFont", "labelPosition", "labelPadding", "labelColor",
        "labelColorHovered", "labelColorPressed", "backgroundColor", "backgroundColorHovered", "backgroundColorPressed",
        "borderColor", "borderColorHovered", "borderColorPressed", "borderThickness", "cornerRoundness"},
       "Action Button Theme (Rounded)"},
      {"ZelUiThemeTextFieldRounded",
       {"type", "font", "textAnchor", "textPadding", "textColor", "textColorHovered", "textColorActive",
        "backgroundColor", "backgroundColorHovered", "backgroundColorActive", "borderColor", "borderColorHovered",
        "borderColorActive", "borderThickness", "cursorColor", "selectionColor", "cornerRoundness"},
       "Text Field Theme (Rounded)"},
  };
  for (const Case &c : cases) {
    // The raw string pieces add the quotes and braces around the name, giving
    // {"type":"ZelUiThemeButtonRounded"} for the first row. The temporary string lives until the
    // end of this statement, long enough for the reader.
    ZelHeld<ZelUiTheme> theme(fromString((R"({"type":")" + std::string(c.type) + R"("})").c_str()));
    ASSERT_NE(theme.get(), nullptr) << c.type;
    json_object *js = ZelUiTheme_getJson(theme.get());
    EXPECT_EQ(keys(js), c.keys);
    EXPECT_STREQ(json_object_get_string(json_object_object_get(js, "type")), c.type);
    // Its JSON reads back as an equal theme.
    ZelHeld<ZelUiTheme> again(ZelUiTheme_makeFromJson(js));
    json_object_put(js);
    EXPECT_TRUE(ZelUiTheme_areEqual(theme.get(), again.get()));
    EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(theme.get())), c.summary);
  }
}

TEST_F(UiTheme, DefaultButtonEqualsTheMakerWithTheTableDefaults) {
  ZelHeld<ZelUiTheme> fromJson(fromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  ZelText name = ZelText_make("Avenir-Medium");
  const ZelFont font = ZelFont_make(name, 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  // The 5 is the label position that JSON writes as "center-center". Arguments follow the key
  // order of the table above, and the colours are told apart by place alone.
  ZelHeld<ZelUiTheme> made(ZelUiTheme_makeButtonRounded(
      0.25, 0.08, font, 5, {0.03f, 0}, {1, 1, 1, 0.7f}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.4f, 0.4f, 0.4f, 1},
      {0.4f, 0.42f, 0.44f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.46f, 0.46f, 0.46f, 1}, {0.46f, 0.48f, 0.49f, 1},
      {0.46f, 0.55f, 0.64f, 1}, 0.005, 0.5));
  EXPECT_TRUE(ZelUiTheme_areEqual(fromJson.get(), made.get()));
  // Comparing the text is stricter than areEqual, which has a tolerance.
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(fromJson.get())), ZelTest_take(ZelUiTheme_getString(made.get())));
  const std::string json = ZelTest_take(ZelUiTheme_getString(fromJson.get()));
  EXPECT_NE(json.find(R"("labelPosition":"center-center")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("fontName":"Avenir-Medium")"), std::string::npos) << json;
}

TEST_F(UiTheme, DefaultTextFieldEqualsTheMakerWithTheTableDefaults) {
  ZelHeld<ZelUiTheme> fromJson(fromString(R"({"type":"ZelUiThemeTextFieldRounded"})"));
  ZelText name = ZelText_make("Avenir-Medium");
  const ZelFont font = ZelFont_make(name, 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Left, 1, 1);
  // The 0 is the text anchor that JSON writes as "left-top". The default font is the button's
  // except for its alignment, Left instead of Center.
  ZelHeld<ZelUiTheme> made(ZelUiTheme_makeTextFieldRounded(
      font, 0, {0.02f, 0.01f}, {0, 0, 0, 0.7f}, {0, 0, 0, 0.8f}, {0, 0, 0, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.6f},
      {1, 1, 1, 1}, {0.46f, 0.46f, 0.46f, 1}, {0.46f, 0.48f, 0.49f, 1}, {0.46f, 0.48f, 1, 1}, 0.005, {0, 0, 0, 1},
      {0.7f, 0.84f, 1, 1}, 0.5));
  EXPECT_TRUE(ZelUiTheme_areEqual(fromJson.get(), made.get()));
  const std::string json = ZelTest_take(ZelUiTheme_getString(fromJson.get()));
  EXPECT_NE(json.find(R"("textAnchor":"left-top")"), std::string::npos) << json;
}

TEST_F(UiTheme, KeysPresentOverrideTheirDefaults) {
  // A thickness of 0 is a given value and must not be taken for a missing key, which would bring
  // back the default 0.005.
  ZelHeld<ZelUiTheme> theme(fromString(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.5,"borderThickness":0})"));
  const auto *button = dynamic_cast<const ZelUiThemeButtonRounded *>(reinterpret_cast<ZelSerializable *>(theme.get()));
  // The cast gives null for a theme of another class, so the test stops before reading its values.
  ASSERT_NE(button, nullptr);
  EXPECT_DOUBLE_EQ(button->values().minimumWidth, 0.5);
  EXPECT_DOUBLE_EQ(button->values().borderThickness, 0);
  EXPECT_DOUBLE_EQ(button->values().minimumHeight, 0.08);
}

TEST_F(UiTheme, EqualityHasAToleranceOrderingHasNone) {
  ZelHeld<ZelUiTheme> a(fromString(R"({"type":"ZelUiThemeButtonRounded","borderThickness":0.005})"));
  // The two values are 0.000001 apart: close enough to be equal, yet a is still less than b.
  // Comparing a with itself below shows that the ordering is strict.
  ZelHeld<ZelUiTheme> b(fromString(R"({"type":"ZelUiThemeButtonRounded","borderThickness":0.005001})"));
  EXPECT_TRUE(ZelUiTheme_areEqual(a.get(), b.get()));
  EXPECT_TRUE(ZelUiTheme_isLessThan(a.get(), b.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(b.get(), a.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(a.get(), a.get()));
}

TEST_F(UiTheme, FieldsOrderInTableOrder) {
  // minimumWidth comes before minimumHeight, so it decides.
  ZelHeld<ZelUiTheme> a(fromString(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.1,"minimumHeight":0.9})"));
  // The heights point the other way, 0.9 against 0.1, so comparing them first would turn the
  // result round.
  ZelHeld<ZelUiTheme> b(fromString(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.2,"minimumHeight":0.1})"));
  EXPECT_TRUE(ZelUiTheme_isLessThan(a.get(), b.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(b.get(), a.get()));
  EXPECT_FALSE(ZelUiTheme_areEqual(a.get(), b.get()));
}

TEST_F(UiTheme, ClassesOrderByName) {
  ZelHeld<ZelUiTheme> button(fromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  ZelHeld<ZelUiTheme> group(fromString(R"({"type":"ZelUiThemeGroup"})"));
  ZelHeld<ZelUiTheme> field(fromString(R"({"type":"ZelUiThemeTextFieldRounded"})"));
  // Button, Group and TextField stand in the order of their class names, so less-than must hold
  // exactly when i < j, and equality just on the diagonal.
  const ZelUiTheme ordered[] = {button.get(), group.get(), field.get()};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(ZelUiTheme_isLessThan(ordered[i], ordered[j]), i < j) << i << " " << j;
      EXPECT_EQ(ZelUiTheme_areEqual(ordered[i], ordered[j]), i == j) << i << " " << j;
    }
}

TEST_F(UiTheme, NoThemeIsAValue) {
  ZelHeld<ZelUiTheme> button(fromString(R"({"type":"ZelUiThemeButtonRounded"})"));
  // A null handle means "no theme", and each function called here has a defined answer for it. In
  // the ordering null comes after a theme, so a sorted list would have it last.
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(nullptr)), "No theme");
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(nullptr)), "null");
  EXPECT_EQ(ZelUiTheme_getJson(nullptr), nullptr);
  EXPECT_TRUE(ZelUiTheme_areEqual(nullptr, nullptr));
  EXPECT_FALSE(ZelUiTheme_areEqual(button.get(), nullptr));
  EXPECT_TRUE(ZelUiTheme_isLessThan(button.get(), nullptr));
  EXPECT_FALSE(ZelUiTheme_isLessThan(nullptr, button.get()));
  EXPECT_FALSE(ZelUiTheme_isLessThan(nullptr, nullptr));
  // Each text fails in its own way: empty, not JSON, no type, a type that names a kind and not a
  // class, and a type that is not a string. The result is null, not a default theme.
  for (const char *s : {"", "not json", "{}", R"({"type":"ZelUiThemeButton"})", R"({"type":5})"})
    EXPECT_EQ(fromString(s), nullptr) << s;
  EXPECT_EQ(fromString(nullptr), nullptr);
}

TEST_F(UiTheme, GroupWithoutElementsWritesNull) {
  ZelHeld<ZelUiTheme> group(fromString(R"({"type":"ZelUiThemeGroup"})"));
  ASSERT_NE(group.get(), nullptr);
  // The key stays and gets null; it is neither left out nor written as an empty array.
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(group.get())), R"({"type":"ZelUiThemeGroup","elements":null})");
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getSummary(group.get())), "Widget Theme Group");
}

TEST_F(UiTheme, GroupRoundTripsItsElements) {
  // The two raw strings join into one JSON text. The elements differ in class and the second has a
  // width of its own, so a lost class, order or value would show.
  ZelHeld<ZelUiTheme> group(fromString(R"({"type":"ZelUiThemeGroup","elements":[{"type":"ZelUiThemeTextFieldRounded"},)"
                                       R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.5}]})"));
  const std::string json = ZelTest_take(ZelUiTheme_getString(group.get()));
  ZelHeld<ZelUiTheme> again(fromString(json.c_str()));
  EXPECT_TRUE(ZelUiTheme_areEqual(group.get(), again.get()));
  EXPECT_EQ(ZelTest_take(ZelUiTheme_getString(again.get())), json);
  // Same first element but one fewer, so the groups must differ: matching the shared elements is
  // not enough.
  ZelHeld<ZelUiTheme> other(
      fromString(R"({"type":"ZelUiThemeGroup","elements":[{"type":"ZelUiThemeTextFieldRounded"}]})"));
  EXPECT_FALSE(ZelUiTheme_areEqual(group.get(), other.get()));
}

// The class name of a theme, or "null".
std::string typeOf(ZelUiTheme theme) {
  // Answering "null" for a missing theme lets the table below expect it in the same column as a
  // class name.
  return theme ? reinterpret_cast<ZelSerializable *>(theme)->getType() : "null";
}

TEST_F(UiTheme, LookupFindsTheThemeOfAKind) {
  // The button and the first field each carry a value that is not the default, so neither can pass
  // for the new default theme that some rows expect.
  ZelHeld<ZelUiTheme> button(fromString(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.5})"));
  ZelHeld<ZelUiTheme> field(fromString(R"({"type":"ZelUiThemeTextFieldRounded","borderThickness":0.01})"));
  ZelHeld<ZelUiTheme> field2(fromString(R"({"type":"ZelUiThemeTextFieldRounded"})"));
  ZelList_ZelUiTheme list = ZelListCreate_ZelUiTheme();
  // The null entry in front checks that the search steps over it. field stands before field2, so
  // it is the one to be found for text fields.
  ZelListAppendValue_ZelUiTheme(list, nullptr);
  ZelListAppendValue_ZelUiTheme(list, button.get());
  ZelListAppendValue_ZelUiTheme(list, field.get());
  ZelListAppendValue_ZelUiTheme(list, field2.get());
  ZelHeld<ZelUiTheme> group(ZelUiTheme_makeGroup(list));
  // A null list is allowed and makes a group with no elements.
  ZelHeld<ZelUiTheme> emptyGroup(ZelUiTheme_makeGroup(nullptr));

  // expected separates two outcomes: an existing theme, compared by address, or a new one,
  // compared by value. A kind is a class name without "Rounded"; ZelUiThemeFoo has no such class,
  // so the result is null and neither comparison runs.
  struct Case {
    const char *name;
    ZelUiTheme theme;
    const char *kind;
    ZelUiTheme expected; // null: a new default theme of the expected type
    const char *expectedType;
  } cases[] = {
      {"no theme gives the kind's default", nullptr, "ZelUiThemeButton", nullptr, "ZelUiThemeButtonRounded"},
      {"no theme, text field", nullptr, "ZelUiThemeTextField", nullptr, "ZelUiThemeTextFieldRounded"},
      {"a theme of the kind is itself", button.get(), "ZelUiThemeButton", button.get(), "ZelUiThemeButtonRounded"},
      {"a theme of another kind gives the default", field.get(), "ZelUiThemeButton", nullptr,
       "ZelUiThemeButtonRounded"},
      {"every theme answers the base kind", field.get(), "ZelUiTheme", field.get(), "ZelUiThemeTextFieldRounded"},
      {"a group gives its first element of the kind", group.get(), "ZelUiThemeTextField", field.get(),
       "ZelUiThemeTextFieldRounded"},
      {"a group asked for groups is itself", group.get(), "ZelUiThemeGroup", group.get(), "ZelUiThemeGroup"},
      {"a group without the kind gives the default", emptyGroup.get(), "ZelUiThemeButton", nullptr,
       "ZelUiThemeButtonRounded"},
      {"a kind without a rounded class gives null", nullptr, "ZelUiThemeFoo", nullptr, "null"},
  };
  for (const Case &c : cases) {
    ZelUiTheme found = ZelUiTheme_getSpecificTheme(c.theme, c.kind);
    // Holding raises the count of a new default from 0 to 1, which the check below relies on, and
    // releases it at the end of the round. For a theme that already existed, the retain and
    // release cancel out.
    ZelHeld<ZelUiTheme> hold(found);
    EXPECT_EQ(typeOf(found), c.expectedType) << c.name;
    if (c.expected) {
      EXPECT_EQ(found, c.expected) << c.name;
    } else if (found) {
      // A new default, with no references of its own before the caller's.
      EXPECT_EQ(ZelHeap_getReferenceCount(found), 1) << c.name;
      // A theme read from its bare type name has the defaults of its class, which makes it the
      // yardstick for the one found.
      ZelHeld<ZelUiTheme> defaults(fromString(("{\"type\":\"" + typeOf(found) + "\"}").c_str()));
      EXPECT_TRUE(ZelUiTheme_areEqual(found, defaults.get())) << c.name;
    }
  }
}

TEST_F(UiTheme, TheLastReleaseDestroysTheTheme) {
  // A plain handle, because a ZelHeld would add a reference of its own to the counts below.
  ZelUiTheme theme = fromString(R"({"type":"ZelUiThemeTextFieldRounded"})");
  // Creation does not count as a reference: the count starts at 0, so each release has to be
  // matched by an earlier retain.
  EXPECT_EQ(ZelHeap_getReferenceCount(theme), 0);
  ZelUiTheme_retain(theme);
  EXPECT_EQ(ZelHeap_getReferenceCount(theme), 1);
  ZelUiTheme_release(theme);
  // The release from 1 destroys the theme, and -1 is the count reported afterwards. The handle
  // must not be used as a theme from here on.
  EXPECT_EQ(ZelHeap_getReferenceCount(theme), -1);
}

} // namespace
