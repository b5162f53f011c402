/*
 * Checks which layers a rounded text field draws, and with what colours, sizes and positions.
 * FieldTheme reads the theme from JSON, and its draw() goes through the steps of a render: choose
 * the text to show, choose its font, measure, then plan. The tests pick layers out of the plan by
 * name, or by index where 0 is the border and 1 the background. The JSON they use names just the
 * class, so the expected numbers rest on its default field values.
 */
#include "ZelUiThemeTextFieldRounded.h"

#include <gtest/gtest.h>

#include "ZelTextTestSupport.h"

#include <string>
#include <vector>

#include "ZelGuard.h"
#include "ZelImageTextCache.h"
#include "ZelUiThemeClasses.h"

namespace {

using Kind = ZelUiThemeLayerPlanChild::Kind;

// Measuring the caret goes through the text-image cache: each test ends it, so no timer of it
// outlives the program.
class TextFieldTheme : public testing::Test {
protected:
  // Runs after the test body has returned, so themes and layouts held by local variables are
  // released before the cache ends.
  void TearDown() override { ZelImageTextCache_fini(); }
};

// A text-field theme read from JSON, held for a test's scope, with a render's measuring.
class FieldTheme {
public:
  explicit FieldTheme(const char *json = R"({"type":"ZelUiThemeTextFieldRounded"})") {
    // Registration comes first because the reader finds the class by the name under "type". It
    // runs again for each FieldTheme, so it has to bear repeated calls.
    ZelUiThemeClasses_register();
    m_theme = ZelHeld<ZelUiTheme>(ZelUiTheme_makeFromString(json));
  }
  const ZelUiThemeTextFieldRounded &theme() const {
    // The cast result is dereferenced without a null test, so the JSON passed in must name the
    // text field class. The reference is good for as long as this object lives.
    return *dynamic_cast<const ZelUiThemeTextFieldRounded *>(reinterpret_cast<ZelSerializable *>(m_theme.get()));
  }

  struct Drawn {
    ZelUiThemeLayerPlan plan;
    ZelHeld<ZelImageTextData> layout;
  };
  // The plan of a render on a 1024-pixel-wide window at scale 1, the field 0.95 wide, centred
  // at the origin.
  Drawn draw(const char *text, const char *placeholder, bool hovered, bool active, int32_t lines = 1,
             int32_t cursor = 0, int32_t selectionStart = 0, int32_t selectionEnd = 0) const {
    const ZelText displayed = ZelUiThemeTextFieldRounded::displayedText(text, placeholder, active);
    // Emptiness is asked of the real text and not of the displayed one, which may hold the
    // placeholder.
    const ZelFont font = theme().displayFont(ZelText_length(text) == 0, hovered, active);
    const auto measures = theme().measure(displayed, font, {1024, 768}, 1, active);
    // The layout is held before plan() reads measures, which still carries the plain pointer to
    // it. It is null when nothing is displayed, as in an empty active field.
    Drawn drawn{{}, ZelHeld<ZelImageTextData>(measures.layout)};
    drawn.plan = theme().plan(text, placeholder, lines, cursor, selectionStart, selectionEnd, {0, 0}, 0.95, 5, hovered,
                              active, measures);
    return drawn;
  }

private:
  ZelHeld<ZelUiTheme> m_theme;
};

std::vector<std::string> names(const ZelUiThemeLayerPlan &plan) {
  std::vector<std::string> out;
  for (const auto &child : plan.children)
    out.push_back(child.name);
  return out;
}

// Gives the first layer of that name, or null if there is none. The pointer leads into
// plan.children, so the plan must outlive it.
const ZelUiThemeLayerPlanChild *child(const ZelUiThemeLayerPlan &plan, const std::string &name) {
  for (const auto &c : plan.children)
    if (c.name == name)
      return &c;
  return nullptr;
}

void expectColor(ZelColor c, ZelColor expected) {
  EXPECT_NEAR(c.r, expected.r, 1e-6);
  EXPECT_NEAR(c.g, expected.g, 1e-6);
  EXPECT_NEAR(c.b, expected.b, 1e-6);
  EXPECT_NEAR(c.a, expected.a, 1e-6);
}

TEST_F(TextFieldTheme, PlaceholderIsFadedWhileEmptyAndIdle) {
  FieldTheme f;
  const auto drawn = f.draw("", "Click to enter text", false, false);
  EXPECT_EQ(names(drawn.plan), (std::vector<std::string>{"Text Field Border", "Text Field Background", "Text"}));
  const auto *text = child(drawn.plan, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, "Click to enter text");
  // The default text colour has alpha 0.7 and the placeholder gets a quarter of it: 0.7 x 0.25 =
  // 0.175.
  expectColor(text->font.color, {0, 0, 0, 0.175f});
  ASSERT_NE(drawn.layout.get(), nullptr);
  EXPECT_EQ(drawn.layout.get()->characterCount, 19u);
  // A short text leaves the field at its width: 0.95 + 2 x 0.02 + 2 x 0.005.
  EXPECT_NEAR(drawn.plan.children[0].size.x, 1.0, 1e-6);
  expectColor(drawn.plan.children[0].color, {0.46f, 0.46f, 0.46f, 1});
  expectColor(drawn.plan.children[1].color, {1, 1, 1, 0.5f});
}

TEST_F(TextFieldTheme, ActiveAndEmptyShowsOnlyTheCaretAtTheTextCorner) {
  FieldTheme f;
  const auto drawn = f.draw("", "Click to enter text", true, true);
  EXPECT_EQ(drawn.layout.get(), nullptr);
  EXPECT_EQ(names(drawn.plan), (std::vector<std::string>{"Text Field Border", "Text Field Background", "Text Cursor"}));
  const auto &border = drawn.plan.children[0];
  const double lineHeight = border.size.y - 0.03; // one line plus 2 x 0.01 padding and 2 x 0.005 border
  EXPECT_GT(lineHeight, 0.01);
  const auto *caret = child(drawn.plan, "Text Cursor");
  // The text's left-top corner lies one padding inside the border's outer edge; the caret half a
  // line below it.
  EXPECT_NEAR(caret->position.x, -border.size.x / 2 + 0.02, 1e-6);
  // With a line height L the border is L + 0.03 high, so y = (L + 0.03) / 2 - 0.01 - L / 2 =
  // 0.005, whatever the font.
  EXPECT_NEAR(caret->position.y, border.size.y / 2 - 0.01 - lineHeight / 2, 1e-6);
  EXPECT_GT(caret->size.y, 0);
  expectColor(caret->color, {0, 0, 0, 1});
  // Active over hovered.
  expectColor(border.color, {0.46f, 0.48f, 1, 1});
  expectColor(drawn.plan.children[1].color, {1, 1, 1, 1});
}

// Even an active field shows no caret here, unlike the test above, where an empty field had a
// placeholder.
TEST_F(TextFieldTheme, NoTextAndNoPlaceholderDrawOnlyTheFrame) {
  FieldTheme f;
  for (bool hovered : {false, true})
    for (bool active : {false, true})
      EXPECT_EQ(names(f.draw("", "", hovered, active).plan),
                (std::vector<std::string>{"Text Field Border", "Text Field Background"}));
}

TEST_F(TextFieldTheme, TheSelectionIsHighlightedUnderTheText) {
  FieldTheme f;
  // The selection runs from 1 up to but not including 3, so "bc" is highlighted, and the caret at
  // 3 stands right after it.
  const auto drawn = f.draw("abcd", "", false, true, 1, 3, 1, 3);
  EXPECT_EQ(names(drawn.plan), (std::vector<std::string>{"Text Field Border", "Text Field Background",
                                                         "Text Highlight 0", "Text", "Text Cursor"}));
  const auto *highlight = child(drawn.plan, "Text Highlight 0");
  expectColor(highlight->color, {0.7f, 0.84f, 1, 1});
  EXPECT_GT(highlight->size.x, 0.01);
  // The highlight starts at the caret position of "b" and the caret lies at its end.
  const auto *caret = child(drawn.plan, "Text Cursor");
  EXPECT_NEAR(highlight->position.x + highlight->size.x / 2, caret->position.x, 1e-5);
  expectColor(child(drawn.plan, "Text")->font.color, {0, 0, 0, 1});
}

TEST_F(TextFieldTheme, ASelectionPastTheEndDrawsNothing) {
  FieldTheme f;
  // The text has 4 characters, so the range 9 to 12 touches none of them. That gives no layer at
  // all, not one of zero width.
  const auto drawn = f.draw("abcd", "", false, true, 1, 4, 9, 12);
  EXPECT_EQ(child(drawn.plan, "Text Highlight 0"), nullptr);
}

TEST_F(TextFieldTheme, TwoLinesHaveHalfTheCornerRoundness) {
  FieldTheme f;
  const auto one = f.draw("a", "", false, false, 1);
  const auto two = f.draw("a", "", false, false, 2);
  // The default 0.5 is divided by the number of lines: 0.5 / 2 = 0.25. Both fields hold the same
  // one-line text, so the greater height comes from the lines asked for.
  EXPECT_DOUBLE_EQ(one.plan.children[0].roundness, 0.5);
  EXPECT_DOUBLE_EQ(two.plan.children[0].roundness, 0.25);
  EXPECT_GT(two.plan.children[0].size.y, one.plan.children[0].size.y);
}

TEST_F(TextFieldTheme, AWideTextWidensTheField) {
  FieldTheme f;
  const auto drawn = f.draw("a rather long line of text that is wider than the field itself", "", false, false);
  ASSERT_NE(drawn.layout.get(), nullptr);
  EXPECT_GT(drawn.layout.get()->width, 0.95);
  // The width of 0.95 given to plan() acts as a minimum. A wider text replaces it, and 2 x 0.02
  // padding plus 2 x 0.005 border add the 0.05.
  EXPECT_NEAR(drawn.plan.children[0].size.x, drawn.layout.get()->width + 0.05, 1e-5);
}

TEST_F(TextFieldTheme, HoveredColours) {
  FieldTheme f;
  const auto drawn = f.draw("abc", "", true, false);
  expectColor(drawn.plan.children[0].color, {0.46f, 0.48f, 0.49f, 1});
  expectColor(drawn.plan.children[1].color, {1, 1, 1, 0.6f});
  // The font's white is multiplied by the hovered text colour, so its alpha of 0.8 comes through;
  // real text gets no placeholder fading.
  expectColor(child(drawn.plan, "Text")->font.color, {0, 0, 0, 0.8f});
}

} // namespace
