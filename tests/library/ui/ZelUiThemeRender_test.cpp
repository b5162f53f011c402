#include "ZelUiThemeRender.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ZelTextTestSupport.h"

#include <string>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelImageTextCache.h"
#include "ZelLayerGeometry.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelList_ZelUiTheme.h"
#include "ZelSceneRenderer.h"
#include "ZelUiThemeClasses.h"

namespace {

// Drawing text goes through the text-image cache: each test ends it, so no timer of it
// outlives the program.
class UiThemeRender : public testing::Test {
protected:
  void SetUp() override { ZelUiThemeClasses_register(); }
  void TearDown() override { ZelImageTextCache_fini(); }
};

std::vector<ZelSceneObject> childrenOf(ZelLayer group) {
  std::vector<ZelSceneObject> out;
  ZelList_ZelSceneObject list = ZelSceneObject_getChildObjects(group);
  const uint64_t count = ZelListGetCount_ZelSceneObject(list);
  for (uint64_t i = 1; i <= count; ++i)
    out.push_back(ZelListGetValue_ZelSceneObject(list, i));
  return out;
}

std::vector<std::string> namesOf(ZelLayer group) {
  std::vector<std::string> out;
  for (ZelSceneObject child : childrenOf(group)) {
    const ZelText name = ZelSceneObject_getName(child);
    out.push_back(name ? name : "(unnamed)");
  }
  return out;
}

// A child's size in composition units on a 1024 x 768 window at scale 1.
ZelPoint2d sizeOf(ZelSceneObject layer) {
  return ZelLayer_getBoundingRectangle(layer, 1024, 768, 1).size;
}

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

TEST_F(UiThemeRender, ADefaultButtonWithoutALabelIsItsBorderAndBackground) {
  const auto rendered = window();
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(nullptr, rendered, nullptr, {0.2f, -0.2f}, 5, false, false));
  ASSERT_NE(button.get(), nullptr);
  EXPECT_EQ(ZelSceneObject_getType(button), ZelSceneObjectSubType_Group);
  const ZelPoint3d at = ZelSceneObject_getTranslation(button);
  EXPECT_FLOAT_EQ(at.x, 0.2f);
  EXPECT_FLOAT_EQ(at.y, -0.2f);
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
  ZelListAppendValue_ZelUiTheme(themes, field);
  ZelListAppendValue_ZelUiTheme(themes, wide);
  const ZelHeld<ZelUiTheme> group(ZelUiTheme_makeGroup(themes));
  const ZelHeld<ZelLayer> grouped(ZelUiThemeButton_render(group, rendered, nullptr, {0, 0}, 5, false, false));
  ASSERT_NE(grouped.get(), nullptr);
  EXPECT_NEAR(sizeOf(childrenOf(grouped)[0]).x, 0.51, 1e-5);
  // A button of no size draws nothing.
  const ZelHeld<ZelUiTheme> empty(ZelUiTheme_makeFromString(
      R"({"type":"ZelUiThemeButtonRounded","minimumWidth":0,"minimumHeight":0,"borderThickness":0,)"
      R"("labelPadding":{"x":0,"y":0}})"));
  EXPECT_EQ(ZelUiThemeButton_render(empty, rendered, nullptr, {0, 0}, 5, false, false), nullptr);
}

TEST_F(UiThemeRender, DrawingLeavesTheCallersThemeAsItWas) {
  const auto rendered = window();
  const ZelUiTheme unheld = ZelUiTheme_makeFromString(R"({"type":"ZelUiThemeButtonRounded"})");
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(unheld, rendered, nullptr, {0, 0}, 5, false, false));
  EXPECT_NE(button.get(), nullptr);
  EXPECT_EQ(ZelHeap_getReferenceCount(unheld), 0); // still alive, still the caller's to hold
  const ZelHeld<ZelUiTheme> release(unheld);
}

// A field of the app: 0.95 wide, centred, on a 1024 x 768 window at scale 1.
struct Field {
  ZelHeld<ZelLayer> layer;
  ZelHeld<ZelImageTextData> layout;
};
Field drawField(const char *text, const char *placeholder, bool hovered, bool active, int32_t cursor = 0,
                int32_t selectStart = 0, int32_t selectEnd = 0) {
  const ZelHeld<ZelText> t(ZelText_make(text)), p(ZelText_make(placeholder));
  ZelImageTextData layout = nullptr;
  Field f;
  f.layer = ZelHeld<ZelLayer>(ZelUiThemeTextField_render(nullptr, {1024, 768}, 1, t, p, 1, cursor, selectStart,
                                                         selectEnd, {0, 0.2f}, 0.95, 5, hovered, active, &layout));
  f.layout = ZelHeld<ZelImageTextData>(layout);
  return f;
}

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
    EXPECT_NEAR(ZelSceneObject_getTextFont(text).color.a, (hovered ? 0.8f : 0.7f) * 0.25f, 1e-6);
    ASSERT_NE(f.layout.get(), nullptr);
    EXPECT_EQ(f.layout.get()->characterCount, 19u);
  }
}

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
  if (!image)
    return {};
  const ZelRetainGuard hold(image);
  std::vector<unsigned char> bgra(4 * width * height);
  ZelGlContext_perform([&](ZelGlContext) {
    glBindTexture(GL_TEXTURE_2D, image->glTextureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  const unsigned char *p = &bgra[4 * ((height - 1 - y) * width + x)];
  return {p[2], p[1], p[0], p[3]};
}

TEST_F(UiThemeRender, AnIdleButtonIsFilledWithItsBackgroundGrey) {
  const auto rendered = window();
  // Centred, 0.26 units wide of 2: about 33 of 256 pixels; its middle lies in the background.
  const ZelHeld<ZelLayer> button(ZelUiThemeButton_render(nullptr, rendered, nullptr, {0, 0}, 5, false, false));
  const std::vector<int> middle = pixelOf(button, 256, 192, 128, 96);
  ASSERT_EQ(middle.size(), 4u);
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
  ZelSceneObject_setTranslation(f.layer, {0, 0, 0});
  EXPECT_EQ(pixelOf(f.layer, 256, 192, 170, 96), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(pixelOf(f.layer, 256, 192, 40, 96), (std::vector<int>{0, 0, 0, 0}));
}

} // namespace
