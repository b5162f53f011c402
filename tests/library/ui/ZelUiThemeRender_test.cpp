/*
 * Renders buttons, text fields, toggles and sliders into layer trees and checks the trees, then
 * reads back pixels for a few of them. The usual path is from a theme, or null for the default,
 * through a render call to a group whose children are found by order or name and measured against
 * numbers worked out from the theme. Expected sizes are in composition units on a 1024 x 768
 * window, which is 2 units wide. Render results are kept in ZelHeld for the length of a test,
 * while the child handles taken from them are plain values that depend on the group staying alive.
 */
#include "ZelUiThemeRender.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ZelTextTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "ZelApp.h"
#include "ZelGlContext.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelImageText.h"
#include "ZelImageTextCache.h"
#include "ZelLayerGeometry.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelList_ZelUiTheme.h"
#include "ZelRenderedLayersGeometry.h"
#include "ZelSceneRenderer.h"
#include "ZelShader.h"
#include "ZelUiThemeClasses.h"
#include "ZelUiThemeSliderRounded.h"

namespace {

// Drawing text goes through the text-image cache: each test ends it, so no timer of it
// outlives the program.
class UiThemeRender : public testing::Test {
protected:
  // Registration has to come before the tests parse JSON themes, which name their classes.
  void SetUp() override { ZelUiThemeClasses_register(); }
  void TearDown() override { ZelImageTextCache_fini(); }
};

std::vector<ZelSceneObject> childrenOf(ZelLayer group) {
  std::vector<ZelSceneObject> out;
  ZelList_ZelSceneObject list = ZelSceneObject_getChildObjects(group);
  const uint64_t count = ZelListGetCount_ZelSceneObject(list);
  // The list counts from 1, so the loop runs up to and including the count.
  for (uint64_t i = 1; i <= count; ++i)
    out.push_back(ZelListGetValue_ZelSceneObject(list, i));
  return out;
}

std::vector<std::string> namesOf(ZelLayer group) {
  std::vector<std::string> out;
  for (ZelSceneObject child : childrenOf(group)) {
    const ZelText name = ZelSceneObject_getName(child);
    out.emplace_back(name ? name : "(unnamed)");
  }
  return out;
}

// A child's size in composition units on a 1024 x 768 window at scale 1.
ZelPoint2d sizeOf(ZelSceneObject layer) {
  return ZelLayer_getBoundingRectangle(layer, 1024, 768, 1).size;
}

// Looks at direct children only and gives the first match, or null when there is none. Unnamed
// children are passed over.
ZelSceneObject named(ZelLayer group, const std::string &name) {
  for (ZelSceneObject child : childrenOf(group))
    if (const ZelText n = ZelSceneObject_getName(child); n && name == n)
      return child;
  return nullptr;
}

// The app's buttons: the default theme, 1024 x 768 at scale 1.
ZelHeld<ZelRenderedLayers> window() {
  return ZelHeld<ZelRenderedLayers>(ZelRenderedLayers_make(nullptr, 1024, 768, 1, nullptr));
}

// A null theme draws the default button. The group carries the position, so both children stay at
// 0 inside it.
TEST_F(UiThemeRender, ADefaultButtonWithoutALabelIsItsBorderAndBackground) {
  const auto rendered = window();
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(nullptr, rendered, nullptr, {0.2f, -0.2f}, 5, false, false));
  ASSERT_NE(button.get(), nullptr);
  EXPECT_EQ(ZelSceneObject_getType(button), ZelSceneObjectSubType_Group);
  const ZelPoint3d at = ZelSceneObject_getTranslation(button);
  EXPECT_FLOAT_EQ(at.x, 0.2f);
  EXPECT_FLOAT_EQ(at.y, -0.2f);
  // The order matters, because the background has to be drawn over the border and leave only a rim
  // of it showing.
  EXPECT_EQ(namesOf(button), (std::vector<std::string>{"Button Border", "Button Background"}));
  const auto children = childrenOf(button);
  EXPECT_NEAR(sizeOf(children[0]).x, 0.26, 1e-5);
  EXPECT_NEAR(sizeOf(children[0]).y, 0.09, 1e-5);
  EXPECT_NEAR(sizeOf(children[1]).x, 0.25, 1e-5);
  EXPECT_NEAR(sizeOf(children[1]).y, 0.08, 1e-5);
  for (ZelSceneObject child : children) {
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(child).x, 0); // centred on the position
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(child).y, 0);
  }
}

TEST_F(UiThemeRender, AButtonsLabelIsItsUnnamedLastChildTintedByState) {
  struct Case {
    bool hovered, pressed;
    float labelAlpha;
  };
  const auto rendered = window();
  const ZelHeld<ZelText> label(ZelText_make("Save"));
  // Pressing or hovering, or both, gives the label its full alpha; the idle state lowers it to
  // 0.7.
  for (const Case c : {Case{false, false, 0.7f}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " pressed " << c.pressed);
    const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(nullptr, rendered, label, {0, 0}, 5, c.hovered, c.pressed));
    ASSERT_NE(button.get(), nullptr);
    EXPECT_EQ(namesOf(button), (std::vector<std::string>{"Button Border", "Button Background", "(unnamed)"}));
    const ZelSceneObject text = childrenOf(button)[2];
    EXPECT_EQ(ZelSceneObject_getType(text), ZelSceneObjectSubType_Text);
    EXPECT_STREQ(ZelSceneObject_getText(text), "Save");
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.a, c.labelAlpha, 1e-6);
    // A short label leaves the app's button at its least size.
    EXPECT_NEAR(sizeOf(childrenOf(button)[0]).x, 0.26, 1e-5);
  }
}

TEST_F(UiThemeRender, ButtonsFindTheirThemeOrDrawTheDefault) {
  const auto rendered = window();
  // A text-field theme holds no button theme: the default button is drawn.
  const ZelHeld<ZelUiTheme> field(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeTextFieldRounded"})"));
  const ZelHeld<ZelLayer> fallback(ZelUiThemeButton_render(field, rendered, nullptr, {0, 0}, 5, false, false));
  ASSERT_NE(fallback.get(), nullptr);
  EXPECT_NEAR(sizeOf(childrenOf(fallback)[0]).x, 0.26, 1e-5);
  // A group's button theme is the one drawn.
  const ZelHeld<ZelUiTheme> wide(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0.5})"));
  ZelList_ZelUiTheme themes = ZelListCreate_ZelUiTheme();
  // The text-field theme goes in first, so the search has to pass over a theme of another kind
  // before it reaches the button's.
  ZelListAppendValue_ZelUiTheme(themes, field);
  ZelListAppendValue_ZelUiTheme(themes, wide);
  const ZelHeld<ZelUiTheme> group(ZelUiTheme_makeGroup(themes));
  const ZelHeld<ZelLayer> grouped(ZelUiThemeButton_render(group, rendered, nullptr, {0, 0}, 5, false, false));
  ASSERT_NE(grouped.get(), nullptr);
  // The least width of 0.5 from the group's theme plus the border's 0.01. The default button would
  // measure 0.26 here.
  EXPECT_NEAR(sizeOf(childrenOf(grouped)[0]).x, 0.51, 1e-5);
  // A button of no size draws nothing.
  const ZelHeld<ZelUiTheme> empty(ZelUiTheme_makeFromString(
      R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0,"minimumHeight":0,"borderThickness":0,)"
      R"("labelPadding":{"x":0,"y":0}})"));
  EXPECT_EQ(ZelUiThemeButton_render(empty, rendered, nullptr, {0, 0}, 5, false, false), nullptr);
}

TEST_F(UiThemeRender, DrawingLeavesTheCallersThemeAsItWas) {
  const auto rendered = window();
  // The theme is deliberately left without a hold, to show that rendering gives back any hold it
  // takes without destroying the theme.
  const ZelUiTheme unheld = ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded"})");
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(unheld, rendered, nullptr, {0, 0}, 5, false, false));
  EXPECT_NE(button.get(), nullptr);
  EXPECT_EQ(ZelHeap_getReferenceCount(unheld), 0); // still alive, still the caller's to hold
  // Taking a hold now and dropping it at the end of the scope disposes of the theme.
  const ZelHeld<ZelUiTheme> release(unheld);
}

// A field of the app: 0.95 wide, centred, on a 1024 x 768 window at scale 1.
struct Field {
  // Keeps the layout along with the layer, so that a test can look at both after drawField has
  // returned.
  ZelHeld<ZelLayer> layer;
  ZelHeld<ZelImageTextData> layout;
};
Field drawField(const char *text, const char *placeholder, bool hovered, bool active, int32_t cursor = 0,
                int32_t selectStart = 0, int32_t selectEnd = 0) {
  const ZelHeld<ZelText> t(ZelText_make(text)), p(ZelText_make(placeholder));
  // Starts as null, so a field that hands out no layout can be told from one that does.
  ZelImageTextData layout = nullptr;
  Field f;
  f.layer = ZelHeld<ZelLayer>(ZelUiThemeTextField_render(nullptr, {1024, 768}, 1, t, p, 1, cursor, selectStart,
                                                         selectEnd, {0, 0.2f}, 0.95, 5, hovered, active, &layout));
  f.layout = ZelHeld<ZelImageTextData>(layout);
  return f;
}

// The field asked for is 0.95 wide. Its background comes to 0.99 and its border to 1.00, the same
// difference of 0.01 that is checked for the heights.
TEST_F(UiThemeRender, AnIdleFieldShowsItsPlaceholderAndHandsOutItsLayout) {
  for (bool hovered : {false, true}) {
    const Field f = drawField("", "Click to enter text", hovered, false);
    ASSERT_NE(f.layer.get(), nullptr);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(f.layer).y, 0.2f);
    EXPECT_EQ(namesOf(f.layer), (std::vector<std::string>{"Text Field Border", "Text Field Background", "Text"}));
    const auto children = childrenOf(f.layer);
    EXPECT_NEAR(sizeOf(children[0]).x, 1.00, 1e-5);
    EXPECT_NEAR(sizeOf(children[1]).x, 0.99, 1e-5);
    EXPECT_NEAR(sizeOf(children[0]).y - sizeOf(children[1]).y, 0.01, 1e-5);
    const ZelSceneObject text = named(f.layer, "Text");
    EXPECT_EQ(ZelSceneObject_getType(text), ZelSceneObjectSubType_Text);
    EXPECT_STREQ(ZelSceneObject_getText(text), "Click to enter text");
    // The placeholder has a quarter of the text's alpha: 0.7 x 0.25 = 0.175 when idle and 0.8 x
    // 0.25 = 0.2 when hovered.
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.a, (hovered ? 0.8f : 0.7f) * 0.25f, 1e-6);
    ASSERT_NE(f.layout.get(), nullptr);
    // The layout handed out is the placeholder's, whose text has 19 characters, although the
    // field's own text is empty.
    EXPECT_EQ(f.layout.get()->characterCount, 19u);
  }
}

// An active field without text shows no placeholder, so it has neither a text layer nor a layout,
// only its caret. With a selection, the highlight comes before the text and the caret after it,
// which keeps both the letters and the caret visible.
TEST_F(UiThemeRender, AnActiveFieldDrawsItsCaretAndSelection) {
  const Field empty = drawField("", "Click to enter text", false, true);
  EXPECT_EQ(empty.layout.get(), nullptr);
  EXPECT_EQ(namesOf(empty.layer),
            (std::vector<std::string>{"Text Field Border", "Text Field Background", "Text Cursor"}));

  const Field selected = drawField("abcd", "", true, true, 3, 1, 3);
  ASSERT_NE(selected.layout.get(), nullptr);
  EXPECT_EQ(namesOf(selected.layer), (std::vector<std::string>{"Text Field Border", "Text Field Background",
                                                               "Text Highlight 0", "Text", "Text Cursor"}));
  const ZelSceneObject caret = named(selected.layer, "Text Cursor");
  EXPECT_GT(sizeOf(caret).y, 0.01);
  EXPECT_GT(sizeOf(named(selected.layer, "Text Highlight 0")).x, 0.01);
  EXPECT_NEAR(sizeOf(childrenOf(selected.layer)[0]).x, 1.00, 1e-5);
}

// The place for the layout is optional. The placeholder is null too, which must not matter while
// there is text to show.
TEST_F(UiThemeRender, AFieldWithoutAPlaceForTheLayoutStillDraws) {
  const ZelHeld<ZelText> text(ZelText_make("abc"));
  const ZelHeld<ZelLayer> field(ZelUiThemeTextField_render(nullptr, {1024, 768}, 1, text, nullptr, 0, 0, 0, 0, {0, 0},
                                                           0.95, 5, false, false, nullptr));
  ASSERT_NE(field.get(), nullptr);
  EXPECT_EQ(namesOf(field), (std::vector<std::string>{"Text Field Border", "Text Field Background", "Text"}));
}

// The frame's pixel at column x, row y counted from the top, as red, green, blue, alpha.
std::vector<int> pixelOf(ZelSceneObject root, unsigned int width, unsigned int height, unsigned int x, unsigned int y) {
  const ZelHeld<ZelSceneRenderer> renderer(ZelSceneRenderer_make(1));
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, width, height);
  ZelSceneRenderer_setRootSceneObject(renderer, root);
  ZelImage image = nullptr;
  ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, ZelMultisample_Off, nullptr, false);
  // An empty result stands for a failed render. Callers check the size, or compare the whole
  // vector, before relying on single channels.
  if (!image)
    return {};
  // Keeps the image, and with it the texture read below, alive until the pixels are copied.
  const ZelRetainGuard hold(image);
  std::vector<unsigned char> bgra(4 * width * height);
  // OpenGL calls need a current context, so the texture is read inside the function passed here.
  ZelGlContext_perform([&](ZelGlContext) {
    glBindTexture(GL_TEXTURE_2D, image->glTextureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  // OpenGL stores the bottom row first, while y counts from the top. In a frame 192 high, y = 96
  // is stored row 95, and each pixel takes 4 bytes.
  const unsigned char *p = &bgra[4 * ((height - 1 - y) * width + x)];
  // The bytes were read as blue, green, red, alpha, so red and blue change places.
  return {p[2], p[1], p[0], p[3]};
}

TEST_F(UiThemeRender, AnIdleButtonIsFilledWithItsBackgroundGrey) {
  const auto rendered = window();
  // Centred, 0.26 units wide of 2: about 33 of 256 pixels; its middle lies in the background.
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(nullptr, rendered, nullptr, {0, 0}, 5, false, false));
  const std::vector<int> middle = pixelOf(button, 256, 192, 128, 96);
  ASSERT_EQ(middle.size(), 4u);
  // The idle background is 0.4 in each colour channel, and 0.4 x 255 = 102. The tolerance of 2
  // leaves room for rounding.
  EXPECT_NEAR(middle[0], 102, 2);
  EXPECT_NEAR(middle[1], 102, 2);
  EXPECT_NEAR(middle[2], 102, 2);
  EXPECT_NEAR(middle[3], 255, 2);
  // Far outside the button nothing is drawn.
  const std::vector<int> corner = pixelOf(button, 256, 192, 4, 4);
  EXPECT_EQ(corner, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(UiThemeRender, AnActiveFieldIsFilledWhiteInsideItsBorder) {
  // Centred, 1.00 unit wide of 2: from column 64 to 192 of 256; its right part holds no text.
  const Field f = drawField("abc", "", false, true, 3);
  ASSERT_NE(f.layer.get(), nullptr);
  // drawField places the field at y 0.2. Moving it to the origin puts it across row 96, the one
  // read below.
  ZelSceneObject_setTranslation(f.layer, {0, 0, 0});
  // Column 170 is inside the field and right of its short text, so it shows the bare background;
  // column 40 is outside the field.
  EXPECT_EQ(pixelOf(f.layer, 256, 192, 170, 96), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixelOf(f.layer, 256, 192, 40, 96), (std::vector<int>{0, 0, 0, 0}));
}

// --- Toggles and sliders ---

const ZelShaderUniform *uniformOf(ZelSceneObject layer, const char *name) {
  const ZelShader shader = ZelSceneObject_getShader(layer);
  // A layer without a shader skips the loop and gives null, the same answer as for a name that is
  // not there.
  for (uint32_t i = 0; shader && i < shader->uniformsCount; ++i)
    if (std::string(shader->uniforms[i].name) == name)
      return &shader->uniforms[i];
  return nullptr;
}

// A missing uniform gives NaN, which compares equal to nothing. A misspelt name therefore fails
// the test and cannot pass as 0.
double realOf(ZelSceneObject layer, const char *name) {
  const ZelShaderUniform *u = uniformOf(layer, name);
  return u ? u->value.real : NAN;
}

// A colour uniform of the layer's shader is the colour given, stored premultiplied.
void expectColor(ZelSceneObject layer, const char *name, ZelColor c) {
  // The ?: without a middle operand, a compiler extension, keeps the name if it is not null.
  SCOPED_TRACE(testing::Message() << name << " of " << (ZelSceneObject_getName(layer) ?: "(unnamed)"));
  const ZelShaderUniform *u = uniformOf(layer, name);
  // Ends only this helper on failure, which is enough to keep the lines below from reading through
  // a null pointer.
  ASSERT_NE(u, nullptr);
  // Premultiplied means that each colour channel is scaled by alpha: 0.2 at alpha 0.9 is stored as
  // 0.18.
  EXPECT_NEAR(u->value.floats[0], c.r * c.a, 1e-6);
  EXPECT_NEAR(u->value.floats[1], c.g * c.a, 1e-6);
  EXPECT_NEAR(u->value.floats[2], c.b * c.a, 1e-6);
  EXPECT_NEAR(u->value.floats[3], c.a, 1e-6);
}

// Every number that the layer tree hands to its shaders is finite.
void expectFiniteUniforms(ZelSceneObject layer) {
  // Goes down through the whole tree, so a bad number in a nested group is found as well.
  for (ZelSceneObject child : childrenOf(layer))
    expectFiniteUniforms(child);
  const ZelShader shader = ZelSceneObject_getShader(layer);
  for (uint32_t i = 0; shader && i < shader->uniformsCount; ++i) {
    const ZelShaderUniform &u = shader->uniforms[i];
    // Copying the type into a string makes the comparisons below compare characters, not pointers.
    const std::string type = u.type;
    if (type == "ZelReal") {
      EXPECT_TRUE(std::isfinite(u.value.real)) << u.name;
    }
    if (type == "ZelColor" || type == "ZelPoint2d") {
      for (float f : u.value.floats)
        EXPECT_TRUE(std::isfinite(f)) << u.name;
    }
  }
}

// The default toggle's checkbox side: 0.6 of its font's line height plus twice its border.
float defaultCheckboxSide() {
  const ZelHeld<ZelText> name(ZelText_make("Avenir-Medium"));
  const ZelFont font = ZelFont_make(name, 24, false, {1, 1, 1, 1}, ZelHorizontalAlignment_Center, 1, 1);
  // The side follows the font's measured line height and is not a fixed number, so the tests that
  // use it hold for whatever height the font gives.
  const double h = ZelImageText_getLineHeight(font, ZelGraphicsWindowDefaultWidth, 1);
  // The product is rounded to float before the border is added, and the sum is rounded again.
  return static_cast<float>(static_cast<float>(0.6 * h) + 0.01);
}

// Each row gives a state and the colours it must lead to. Pressed wins over hovered for the
// checkbox, while the label's alpha is 0.9 for either. A checkmark is expected only in the toggled
// rows, and its colours are left empty in the others.
TEST_F(UiThemeRender, AToggleDrawsItsStateInALayerTree) {
  struct Case {
    bool hovered, pressed, toggled;
    ZelColor border, background, label;
    ZelColor checkmark, checkmarkOutline; // when toggled
  } cases[] = {
      {false, false, false, {0.46f, 0.46f, 0.46f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.7f, 0.7f, 0.7f, 0.7f}, {}, {}},
      {true,
       false,
       true,
       {0.46f, 0.66f, 0.86f, 1},
       {0.4f, 0.62f, 0.84f, 1},
       {0.7f, 0.7f, 0.7f, 0.9f},
       {1, 1, 1, 1},
       {0, 0, 0, 0.5f}},
      // Pressing shows no checkmark on a toggle that is off.
      {true, true, false, {0.46f, 0.55f, 0.64f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.7f, 0.7f, 0.9f}, {}, {}},
      {false,
       true,
       true,
       {0.46f, 0.55f, 0.64f, 1},
       {0.4f, 0.5f, 0.6f, 1},
       {0.7f, 0.7f, 0.7f, 0.9f},
       {1, 1, 1, 0.9f},
       {0, 0, 0, 1}},
  };
  const auto rendered = window();
  const ZelHeld<ZelText> label(ZelText_make("Snap"));
  const float S = defaultCheckboxSide();
  // S - 0.01 is a divisor further down, so the side has to be larger than the border's share of
  // it.
  ASSERT_GT(S, 0.01f);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " pressed " << c.pressed << " toggled " << c.toggled);
    const ZelHeld<ZelLayer> toggle(
        ZelUiThemeToggle_render(nullptr, rendered, label, {0.1f, 0.3f}, 5, c.hovered, c.pressed, c.toggled));
    ASSERT_NE(toggle.get(), nullptr);
    // An unmoved group around the anchored one, which for the centred anchor is the drawn group.
    EXPECT_EQ(ZelSceneObject_getType(toggle), ZelSceneObjectSubType_Group);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(toggle).x, 0);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(toggle).y, 0);
    ASSERT_EQ(childrenOf(toggle).size(), 1u);
    const ZelSceneObject group = childrenOf(toggle)[0];
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(group).y, 0.3f);

    // The names are in drawing order: the checkmark lies over the checkbox's background, and the
    // label comes last.
    std::vector<std::string> names = {"Spacer", "Checkbox Border", "Checkbox Background"};
    if (c.toggled)
      names.emplace_back("Checkmark");
    names.emplace_back("(unnamed)");
    EXPECT_EQ(namesOf(group), names);

    const ZelSceneObject spacer = named(group, "Spacer");
    // The spacer is fully transparent and only takes up room. With S = 0.05 it would be 0.0825
    // wide and 0.0575 high.
    expectColor(spacer, "color", {0, 0, 0, 0});
    EXPECT_NEAR(sizeOf(spacer).x, 1.15 * S + 0.025, 1e-5);
    EXPECT_NEAR(sizeOf(spacer).y, 1.15 * S, 1e-5);
    const ZelSceneObject border = named(group, "Checkbox Border");
    expectColor(border, "color", c.border);
    EXPECT_NEAR(sizeOf(border).x, S, 1e-5);
    const ZelSceneObject background = named(group, "Checkbox Background");
    expectColor(background, "color", c.background);
    EXPECT_NEAR(sizeOf(background).x, S - 0.01, 1e-5);
    // The same rule as for a button's background: with S = 0.05 this is (0.04 - 0.025) / 0.04 =
    // 0.375.
    EXPECT_NEAR(realOf(background, "roundness"), (S - 0.01 - 0.5 * S) / (S - 0.01), 1e-5);
    if (c.toggled) {
      const ZelSceneObject checkmark = named(group, "Checkmark");
      expectColor(checkmark, "color", c.checkmark);
      expectColor(checkmark, "lineColor", c.checkmarkOutline);
      EXPECT_NEAR(realOf(checkmark, "thickness"), 0.01, 1e-6);
      // The checkmark is larger than the checkbox and shifted up and to the right, so it reaches
      // past that corner. With S = 0.05 its right edge is at 0.0075 + 0.02875 = 0.03625, beyond
      // the checkbox's 0.025.
      EXPECT_NEAR(ZelSceneObject_getTranslation(checkmark).x, 0.15 * S, 1e-6);
      EXPECT_NEAR(ZelSceneObject_getTranslation(checkmark).y, 0.15 * S, 1e-6);
      EXPECT_NEAR(sizeOf(checkmark).x, 1.15 * S, 1e-5);
    }
    const ZelSceneObject text = childrenOf(group).back();
    EXPECT_EQ(ZelSceneObject_getType(text), ZelSceneObjectSubType_Text);
    EXPECT_STREQ(ZelSceneObject_getText(text), "Snap");
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.a, c.label.a, 1e-6);
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.r, c.label.r, 1e-6);
    // Half the checkbox plus a gap of 0.025, measured from the checkbox's centre, which is the
    // group's origin.
    EXPECT_NEAR(ZelSceneObject_getTranslation(text).x, 0.5 * S + 0.025, 1e-6);
    EXPECT_NEAR(ZelSceneObject_getTranslation(text).y, -0.0024, 1e-6);
    // The checkbox's left edge and the label's right end lie symmetrically about the position.
    const double w =
        ZelRenderedLayers_getTextSize(rendered, label, true, true, 1, 0, INFINITY, ZelSceneObject_getTextFont(text)).x;
    // The group's x is the checkbox's centre. Its left edge is x - 0.5 S and the label ends at x +
    // 0.5 S + 0.025 + w; their sum is twice their middle, and that middle must be the position's
    // 0.1.
    const double x = ZelSceneObject_getTranslation(group).x;
    EXPECT_NEAR((x - 0.5 * S) + (x + 0.5 * S + 0.025 + w), 2 * 0.1, 1e-5);
  }
}

TEST_F(UiThemeRender, AToggleWithoutALabelDrawsOnlyItsCheckbox) {
  const auto rendered = window();
  const float S = defaultCheckboxSide();
  for (bool toggled : {false, true}) {
    const ZelHeld<ZelLayer> toggle(
        ZelUiThemeToggle_render(nullptr, rendered, nullptr, {0, 0}, 5, false, false, toggled));
    ASSERT_NE(toggle.get(), nullptr);
    // The outer group has a single child, the anchored group that holds the parts.
    const ZelSceneObject group = childrenOf(toggle)[0];
    // The spacer, border and background are there in both states, and toggling adds the checkmark.
    EXPECT_EQ(childrenOf(group).size(), toggled ? 4u : 3u);
    // Still centred with a label of no width: shifted by 0.5 S - 0.5 (S + m).
    EXPECT_NEAR(ZelSceneObject_getTranslation(group).x, -0.0125, 1e-6);
    EXPECT_NEAR(sizeOf(named(group, "Checkbox Border")).x, S, 1e-5);
  }
}

// Compares anchored toggles with a centred one by their bounding rectangles, which take in the
// checkmark and the label as well as the checkbox.
TEST_F(UiThemeRender, AToggleIsAnchoredByEverythingItDraws) {
  const auto rendered = window();
  const ZelHeld<ZelText> label(ZelText_make("Snap to grid"));
  const ZelHeld<ZelLayer> centred(ZelUiThemeToggle_render(nullptr, rendered, label, {0, 0}, 5, false, false, true));
  const ZelRectangle whole = ZelLayer_getBoundingRectangle(centred, 1024, 768, 1);
  // Makes sure that there is a real extent to compare; with an empty rectangle the checks below
  // would say little.
  ASSERT_GT(whole.size.x, 0.1f);
  struct Case {
    ZelAnchor anchor;
    float x, y; // the anchored point of the bounds, as a share of their size from their centre
  } cases[] = {{4, -0.5f, 0}, {10, 0.5f, -0.5f}, {1, 0, 0.5f}};
  // Anchor 10 is the right bottom, so the point lies half the width to the right of the bounds'
  // centre and half the height below it.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchor);
    const ZelHeld<ZelLayer> toggle(
        ZelUiThemeToggle_render(nullptr, rendered, label, {0.2f, -0.1f}, c.anchor, false, false, true));
    ASSERT_NE(toggle.get(), nullptr);
    // The shift is applied inside, so the outer group does not move for an anchor off the centre
    // either.
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(toggle).x, 0);
    const ZelRectangle box = ZelLayer_getBoundingRectangle(toggle, 1024, 768, 1);
    // Anchoring may move the toggle but must not change its size.
    EXPECT_NEAR(box.size.x, whole.size.x, 1e-5);
    EXPECT_NEAR(box.size.y, whole.size.y, 1e-5);
    // The anchored point lies where the centred toggle's middle would be.
    EXPECT_NEAR(box.center.x + c.x * box.size.x, 0.2 + whole.center.x, 1e-5);
    EXPECT_NEAR(box.center.y + c.y * box.size.y, -0.1 + whole.center.y, 1e-5);
  }
}

// Covers both an empty set of rendered layers and a null one. The result is null whatever the
// state, anchor or orientation, and no partly built layer comes back.
TEST_F(UiThemeRender, TogglesAndSlidersNeedTheWindowsDimensions) {
  const ZelHeld<ZelRenderedLayers> undrawn(ZelRenderedLayers_makeEmpty());
  const ZelHeld<ZelText> label(ZelText_make("Volume"));
  EXPECT_EQ(ZelUiThemeToggle_render(nullptr, undrawn, label, {0, 0}, 5, true, true, true), nullptr);
  EXPECT_EQ(ZelUiThemeToggle_render(nullptr, nullptr, label, {0, 0}, 0, false, false, false), nullptr);
  EXPECT_EQ(ZelUiThemeSlider_render(nullptr, undrawn, label, 0.5, 0.5, {0, 0}, 5, 0, true, true), nullptr);
  EXPECT_EQ(ZelUiThemeSlider_render(nullptr, nullptr, label, 0.5, 0.5, {0, 0}, 0, 1, false, false), nullptr);
}

// Hovering changes the track, its border and the label's alpha, and the handle too unless it is
// pressed. The sizes and places are the same in each row, so they are checked inside the same
// loop.
TEST_F(UiThemeRender, ASliderDrawsItsStateInALayerTree) {
  struct Case {
    bool hovered, pressed;
    ZelColor track, activeTrack, trackBorder, activeTrackBorder, handle, handleBorder;
    float labelAlpha;
  } cases[] = {
      {false,
       false,
       {0.4f, 0.4f, 0.4f, 1},
       {0.4f, 0.5f, 0.6f, 1},
       {0.2f, 0.2f, 0.2f, 0.9f},
       {0.2f, 0.3f, 0.4f, 1},
       {0.4f, 0.5f, 0.6f, 1},
       {0.2f, 0.3f, 0.4f, 1},
       0.7f},
      {true,
       false,
       {0.4f, 0.42f, 0.44f, 1},
       {0.4f, 0.52f, 0.64f, 1},
       {0.24f, 0.24f, 0.24f, 1},
       {0.2f, 0.32f, 0.44f, 1},
       {0.4f, 0.52f, 0.64f, 1},
       {0.2f, 0.32f, 0.44f, 1},
       0.8f},
      // Pressing colours the handle only.
      {false,
       true,
       {0.4f, 0.4f, 0.4f, 1},
       {0.4f, 0.5f, 0.6f, 1},
       {0.2f, 0.2f, 0.2f, 0.9f},
       {0.2f, 0.3f, 0.4f, 1},
       {0.4f, 0.6f, 0.8f, 1},
       {0.2f, 0.4f, 0.6f, 1},
       0.7f},
      {true,
       true,
       {0.4f, 0.42f, 0.44f, 1},
       {0.4f, 0.52f, 0.64f, 1},
       {0.24f, 0.24f, 0.24f, 1},
       {0.2f, 0.32f, 0.44f, 1},
       {0.4f, 0.6f, 0.8f, 1},
       {0.2f, 0.4f, 0.6f, 1},
       0.8f},
  };
  const auto rendered = window();
  const ZelHeld<ZelText> label(ZelText_make("Volume"));
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "hovered " << c.hovered << " pressed " << c.pressed);
    // A track 0.5 long at progress 0: the handle at -M/2 = -0.2425, the active part up to it.
    const ZelHeld<ZelLayer> slider(
        ZelUiThemeSlider_render(nullptr, rendered, label, 0.5, 0, {0.1f, 0.3f}, 5, 0, c.hovered, c.pressed));
    ASSERT_NE(slider.get(), nullptr);
    EXPECT_EQ(ZelSceneObject_getType(slider), ZelSceneObjectSubType_Group);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(slider).x, 0.1f);
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(slider).y, 0.3f);
    EXPECT_EQ(namesOf(slider), (std::vector<std::string>{"Slider Track Border", "Slider Track", "Spacer",
                                                         "Slider Handle Border", "Slider Handle", "(unnamed)"}));

    const ZelSceneObject track = named(slider, "Slider Track");
    expectColor(track, "backgroundColor", c.track);
    expectColor(track, "activeColor", c.activeTrack);
    // The handle's centre is at -0.2425 on a track that starts at -0.25. The active part is thus
    // 0.0075 long, a share of 0.0075 / 0.5 = 0.015, although the progress is 0.
    EXPECT_NEAR(realOf(track, "progress"), 0.015, 1e-6);
    EXPECT_EQ(uniformOf(track, "isHorizontal")->value.integer, 1);
    EXPECT_NEAR(sizeOf(track).x, 0.5, 1e-5);
    EXPECT_NEAR(sizeOf(track).y, 0.015, 1e-5);
    const ZelSceneObject trackBorder = named(slider, "Slider Track Border");
    expectColor(trackBorder, "backgroundColor", c.trackBorder);
    expectColor(trackBorder, "activeColor", c.activeTrackBorder);
    // The same point measured along the border, which starts 0.005 earlier and is 0.51 long:
    // 0.0125 / 0.51. Both layers therefore change colour at one place.
    EXPECT_NEAR(realOf(trackBorder, "progress"), (0.005 + 0.015 * 0.5) / 0.51, 1e-6);
    EXPECT_NEAR(sizeOf(trackBorder).x, 0.51, 1e-5);

    const ZelSceneObject spacer = named(slider, "Spacer");
    expectColor(spacer, "color", {0, 0, 0, 0});
    // The handle's centre travels 0.485 and its border is 0.07 wide, which makes 0.555. The spacer
    // so covers the handle's whole path, and the slider's width does not change with the progress.
    EXPECT_NEAR(sizeOf(spacer).x, 0.555, 1e-5);
    EXPECT_NEAR(ZelSceneObject_getTranslation(spacer).y, -0.005, 1e-6);
    for (const char *part : {"Slider Handle", "Slider Handle Border"}) {
      EXPECT_NEAR(ZelSceneObject_getTranslation(named(slider, part)).x, -0.2425, 1e-6) << part;
      EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(named(slider, part)).y, 0) << part;
    }
    expectColor(named(slider, "Slider Handle"), "color", c.handle);
    expectColor(named(slider, "Slider Handle Border"), "color", c.handleBorder);
    EXPECT_NEAR(sizeOf(named(slider, "Slider Handle")).x, 0.06, 1e-5);
    // The handle's 0.06 plus the border's 0.01.
    EXPECT_NEAR(sizeOf(named(slider, "Slider Handle Border")).x, 0.07, 1e-5);

    const ZelSceneObject text = childrenOf(slider).back();
    EXPECT_EQ(ZelSceneObject_getType(text), ZelSceneObjectSubType_Text);
    EXPECT_STREQ(ZelSceneObject_getText(text), "Volume");
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.a, c.labelAlpha, 1e-6);
    // Centred under the track, its top at -0.01 - 0.5 * max(0.015 + 0.005, 0.06 + 0.005).
    EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(text).x, 0);
    // The larger depth is the handle's 0.065, half of it is 0.0325, and the gap of 0.01 brings the
    // label's top to -0.0425.
    EXPECT_NEAR(ZelSceneObject_getTranslation(text).y, -0.0425, 1e-6);
  }
}

TEST_F(UiThemeRender, ASliderWithoutALabelHasFiveChildren) {
  const auto rendered = window();
  const ZelHeld<ZelText> empty(ZelText_make(""));
  // A null label and an empty one must come to the same thing: no text layer at all.
  for (ZelText label : {static_cast<ZelText>(nullptr), empty.get()}) {
    const ZelHeld<ZelLayer> slider(
        ZelUiThemeSlider_render(nullptr, rendered, label, 0.5, 1, {0, 0}, 5, 0, false, false));
    ASSERT_NE(slider.get(), nullptr);
    EXPECT_EQ(namesOf(slider), (std::vector<std::string>{"Slider Track Border", "Slider Track", "Spacer",
                                                         "Slider Handle Border", "Slider Handle"}));
    // At progress 1 the handle stops at 0.2425, short of the track's end at 0.25, so the active
    // share is (0.25 + 0.2425) / 0.5 = 0.985.
    EXPECT_NEAR(realOf(named(slider, "Slider Track"), "progress"), 0.985, 1e-6);
    EXPECT_NEAR(ZelSceneObject_getTranslation(named(slider, "Slider Handle")).x, 0.2425, 1e-6);
  }
}

// The handle's width runs along the track and its height across it, so the theme's 0.04 by 0.08 is
// drawn as 0.08 by 0.04. Unequal values are needed to see the swap.
TEST_F(UiThemeRender, AVerticalSliderRunsAlongY) {
  const auto rendered = window();
  const ZelHeld<ZelUiTheme> theme(
      ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeSliderRounded","handleWidth":0.04,"handleHeight":0.08})"));
  const ZelHeld<ZelLayer> slider(ZelUiThemeSlider_render(theme, rendered, nullptr, 0.5, 1, {0, 0}, 5, 1, false, false));
  ASSERT_NE(slider.get(), nullptr);
  const ZelSceneObject track = named(slider, "Slider Track");
  EXPECT_EQ(uniformOf(track, "isHorizontal")->value.integer, 0);
  EXPECT_NEAR(sizeOf(track).x, 0.015, 1e-5);
  EXPECT_NEAR(sizeOf(track).y, 0.5, 1e-5);
  const ZelSceneObject handle = named(slider, "Slider Handle");
  EXPECT_NEAR(sizeOf(handle).x, 0.08, 1e-5);
  EXPECT_NEAR(sizeOf(handle).y, 0.04, 1e-5);
  EXPECT_FLOAT_EQ(ZelSceneObject_getTranslation(handle).x, 0);
  // Full progress puts the handle at the top, as y grows upwards.
  EXPECT_NEAR(ZelSceneObject_getTranslation(handle).y, 0.2425, 1e-6);
}

// With a length of 0, the active share would be a division by zero. The tree must still be
// complete, with its label, and hold no NaN or infinity.
TEST_F(UiThemeRender, AnEmptyTrackHandsOnlyFiniteValuesToItsShaders) {
  const auto rendered = window();
  const ZelHeld<ZelText> label(ZelText_make("Empty"));
  for (ZelOrientation orientation : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "orientation " << orientation);
    const ZelHeld<ZelLayer> slider(
        ZelUiThemeSlider_render(nullptr, rendered, label, 0, 0.5, {0, 0}, 5, orientation, true, false));
    ASSERT_NE(slider.get(), nullptr);
    EXPECT_EQ(childrenOf(slider).size(), 6u);
    expectFiniteUniforms(slider);
    // Nothing of the empty track is active.
    EXPECT_EQ(realOf(named(slider, "Slider Track"), "progress"), 0);
    EXPECT_EQ(realOf(named(slider, "Slider Track Border"), "progress"), 0);
  }
  // Lengths and progress that are not numbers draw nothing.
  EXPECT_EQ(ZelUiThemeSlider_render(nullptr, rendered, label, NAN, 0.5, {0, 0}, 5, 0, false, false), nullptr);
  EXPECT_EQ(ZelUiThemeSlider_render(nullptr, rendered, label, 0.5, INFINITY, {0, 0}, 5, 0, false, false), nullptr);
}

// A track and a handle without depth or border have a zero dimension, and a value worked out as a
// share of it would not be finite. Both orientations are tried because they put that zero on
// different axes.
TEST_F(UiThemeRender, PartsWithNoDepthHandOnlyFiniteValuesToTheirShaders) {
  const auto rendered = window();
  const ZelHeld<ZelUiTheme> flat(
      ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeSliderRounded","trackDepth":0,"trackBorderThickness":0,)"
                                R"("handleHeight":0,"handleBorderThickness":0})"));
  for (ZelOrientation orientation : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "orientation " << orientation);
    const ZelHeld<ZelLayer> slider(
        ZelUiThemeSlider_render(flat, rendered, nullptr, 0.5, 0.5, {0, 0}, 5, orientation, false, false));
    ASSERT_NE(slider.get(), nullptr);
    // The parts are still there at zero depth, so the order of the children can be relied on.
    EXPECT_EQ(childrenOf(slider).size(), 5u);
    expectFiniteUniforms(slider);
  }
}

// Takes the handle's place from the drawn tree and asks the theme's hit test about points round
// it. If the two worked out their layout differently, a drag would miss the visible handle. The
// label is part of the test because it counts towards the bounds that the anchor refers to.
TEST_F(UiThemeRender, ASliderIsHitWhereItDrawsItsHandle) {
  const auto rendered = window();
  const ZelHeld<ZelUiTheme> theme(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeSliderRounded"})"));
  // The reference points into the theme that the line above holds, so it must not be used after
  // that hold ends.
  const auto &slider = *dynamic_cast<const ZelUiThemeSliderRounded *>(ZelUiThemeBase::fromHandle(theme));
  const ZelHeld<ZelText> label(ZelText_make("Volume"));
  const ZelPoint2d position = {0.3f, -0.2f};
  for (ZelAnchor anchor : {5u, 0u, 10u, 4u, 1u}) {
    for (ZelOrientation orientation : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "anchor " << anchor << " orientation " << orientation);
      const ZelHeld<ZelLayer> drawn(
          ZelUiThemeSlider_render(theme, rendered, label, 0.5, 0.25, position, anchor, orientation, false, false));
      ASSERT_NE(drawn.get(), nullptr);
      const ZelPoint3d group = ZelSceneObject_getTranslation(drawn);
      const ZelPoint3d at = ZelSceneObject_getTranslation(named(drawn, "Slider Handle Border"));
      // The handle's translation is relative to the group, so the two are added to get its place
      // in the window.
      const ZelPoint2d centre = {group.x + at.x, group.y + at.y};
      // Asks about a point given by its distance from the handle's centre, with the same length,
      // progress, anchor and orientation as the drawing.
      const auto hit = [&](float dx, float dy) {
        return slider.isPointInsideSliderHandle(rendered, 0.5, 0.25, position, anchor, orientation,
                                                {centre.x + dx, centre.y + dy});
      };
      EXPECT_TRUE(hit(0, 0));
      // The handle with its border is 0.07 across, so its edge is 0.035 from the centre: 0.034 is
      // just inside and 0.036 just outside.
      EXPECT_TRUE(hit(0.034f, 0));
      EXPECT_TRUE(hit(0, -0.034f));
      EXPECT_FALSE(hit(0.036f, 0));
      EXPECT_FALSE(hit(0, 0.036f));
    }
  }
}

TEST_F(UiThemeRender, ACheckboxPressedIsFilledWithItsPressedColour) {
  const auto rendered = window();
  // Without a label the checkbox's centre lies 0.0125 left of the position, here the centre of
  // a 512 x 384 frame: column (1 - 0.0125) * 256, row 192.
  const ZelHeld<ZelLayer> toggle(ZelUiThemeToggle_render(nullptr, rendered, nullptr, {0, 0}, 5, false, true, false));
  ASSERT_NE(toggle.get(), nullptr);
  // The pressed background of 0.4, 0.5 and 0.6 times 255 gives 102, 127.5 rounded to 128, and 153.
  // The centre falls at 252.8, which lies in column 252.
  EXPECT_EQ(pixelOf(toggle, 512, 384, 252, 192), (std::vector<int>{102, 128, 153, 255}));
  // Column 300 is about 47 pixels to the right of the checkbox's centre, where nothing is drawn.
  EXPECT_EQ(pixelOf(toggle, 512, 384, 300, 192), (std::vector<int>{0, 0, 0, 0}));
}

// The handle's travel is the length less the depth, 1 - 0.1 = 0.9. The greater depth gives pixels
// of the bare track on both sides of the handle.
TEST_F(UiThemeRender, ASliderTrackIsActiveUpToItsPressedHandle) {
  const auto rendered = window();
  // A deep track, 1 long at progress 0.25 on a 512 x 384 frame (256 pixels a unit): the handle's
  // centre at (0.25 - 0.5) * 0.9 = -0.225, column 198; the track from column 128 to 384.
  const ZelHeld<ZelUiTheme> theme(ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeSliderRounded","trackDepth":0.1})"));
  const ZelHeld<ZelLayer> slider(ZelUiThemeSlider_render(theme, rendered, nullptr, 1, 0.25, {0, 0}, 5, 0, false, true));
  ASSERT_NE(slider.get(), nullptr);
  // Has no return value, as ASSERT_EQ requires. The size is checked first so that a failed render
  // is not indexed.
  const auto near = [](std::vector<int> pixel, std::vector<int> expected) {
    ASSERT_EQ(pixel.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(pixel[i], expected[i], 2) << i;
  };
  near(pixelOf(slider, 512, 384, 154, 192), {102, 128, 153, 255}); // active
  near(pixelOf(slider, 512, 384, 333, 192), {102, 102, 102, 255}); // inactive
  // Only the handle takes the pressed colour, 0.4, 0.6 and 0.8 times 255; the active track beside
  // it keeps its idle one.
  near(pixelOf(slider, 512, 384, 198, 192), {102, 153, 204, 255}); // the pressed handle
  // Row 120 is 72 pixels, or about 0.28 units, above the centre. That is well clear of the track's
  // half depth of 0.05 and of the handle.
  EXPECT_EQ(pixelOf(slider, 512, 384, 256, 120), (std::vector<int>{0, 0, 0, 0}));
}

} // namespace
