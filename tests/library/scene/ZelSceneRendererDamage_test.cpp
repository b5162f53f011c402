// Partial frames make the same pixels as whole frames: the application's own widgets (three
// text fields, two buttons, drawn by their themes) go through a scripted run of changes, and
// every frame is rendered by a renderer that redraws only what changed and by one that draws
// whole frames; the surfaces they hand out must be equal byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZelGlContext.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelIoSurfacePool.h"
#include "ZelLayer.h"
#include "ZelLayerGeometry.h"
#include "ZelList_ZelLayer.h"
#include "ZelSceneRenderer.h"
#include "ZelSceneRendererDamage.h"
#include "ZelSurface.h"
#include "ZelTextTestSupport.h"
#include "ZelUiThemeClasses.h"
#include "ZelUiThemeRender.h"

namespace {

// The theme classes register as the program's start-up does.
class ThemeClasses : public ::testing::Environment {
public:
  void SetUp() override { ZelUiThemeClasses_register(); }
};
::testing::Environment *const themeClasses = ::testing::AddGlobalTestEnvironment(new ThemeClasses);

struct FieldState {
  std::string text;
  int cursor = 0, selectStart = 0, selectEnd = 0;
  bool hovered = false, active = false;
  bool operator==(const FieldState &) const = default;
};

struct ButtonState {
  bool hovered = false, pressed = false;
  bool operator==(const ButtonState &) const = default;
};

struct WindowState {
  FieldState fields[3];
  ButtonState buttons[2];
  unsigned int width = 1024, height = 768;
};

// The widgets' layers as the program keeps them: a widget draws a new layer only when its state
// changed; the others stay the same values.
class Widgets {
public:
  ~Widgets() {
    for (ZelLayer layer : m_layers)
      ZelRelease(layer);
    ZelRelease(m_under);
    ZelRelease(m_over);
  }

  // Layers that stay the same values in every root: one drawn before the widgets, one after.
  void surround(ZelLayer under, ZelLayer over) {
    ZelRetain(under);
    ZelRetain(over);
    ZelRelease(m_under);
    ZelRelease(m_over);
    m_under = under;
    m_over = over;
  }

  // The root of the state (a new reference the caller releases).
  ZelLayer root(const WindowState &state) {
    const bool resized = m_renew || state.width != m_drawn.width || state.height != m_drawn.height;
    m_renew = false;
    for (int i = 0; i < 3; ++i)
      if (resized || !m_layers[i] || !(state.fields[i] == m_drawn.fields[i]))
        replace(i, field(state, i));
    for (int i = 0; i < 2; ++i)
      if (resized || !m_layers[3 + i] || !(state.buttons[i] == m_drawn.buttons[i]))
        replace(3 + i, button(state, i));
    m_drawn = state;
    ZelList_ZelLayer list = ZelListCreate_ZelLayer();
    ZelRetainGuard holdList(list);
    if (m_under)
      ZelListAppendValue_ZelLayer(list, m_under);
    for (ZelLayer layer : m_layers)
      ZelListAppendValue_ZelLayer(list, layer);
    if (m_over)
      ZelListAppendValue_ZelLayer(list, m_over);
    ZelLayer group = ZelLayer_makeGroup(list, ZelTransform2d_makeIdentity());
    ZelRetain(group);
    return group;
  }

  ZelLayer layer(int index) const { return m_layers[index]; }

  // The next root has every widget draw itself anew, changed or not (as a key reaching all
  // fields makes them do).
  void renew() { m_renew = true; }

private:
  static ZelLayer field(const WindowState &state, int i) {
    const FieldState &f = state.fields[i];
    const ZelHeld<ZelText> text(ZelText_make(f.text.c_str())), placeholder(ZelText_make("Click to enter text"));
    ZelImageTextData layout = nullptr;
    ZelLayer layer =
        ZelUiThemeTextField_render(nullptr, ZelPoint2d{float(state.width), float(state.height)}, 1, text, placeholder,
                                   1, f.cursor, f.selectStart, f.selectEnd, ZelPoint2d{0, 0.2f - 0.1f * float(i)}, 0.95,
                                   ZelAnchor_makeCentered(), f.hovered, f.active, &layout);
    // The layout comes with no reference; the program keeps it, the test needs only the layer.
    const ZelHeld<ZelImageTextData> holdLayout(layout);
    return layer;
  }

  static ZelLayer button(const WindowState &state, int i) {
    ZelRenderedLayers window = ZelRenderedLayers_make(nullptr, state.width, state.height, 1, nullptr);
    ZelRetainGuard holdWindow(window);
    const ButtonState &b = state.buttons[i];
    const ZelHeld<ZelText> title(ZelText_make(i == 0 ? "Open" : "Save"));
    return ZelUiThemeButton_render(nullptr, window, title, ZelPoint2d{i == 0 ? -0.2f : 0.2f, -0.2f},
                                   ZelAnchor_makeCentered(), b.hovered, b.pressed);
  }

  void replace(int index, ZelLayer layer) {
    ZelRetain(layer);
    ZelRelease(m_layers[index]);
    m_layers[index] = layer;
  }

  ZelLayer m_layers[5] = {};
  ZelLayer m_under = nullptr, m_over = nullptr;
  WindowState m_drawn;
  bool m_renew = false;
};

// One retained renderer drawing either way.
class Renderer {
public:
  explicit Renderer(bool drawsDamageOnly) : m_renderer(ZelSceneRenderer_make(1)) {
    ZelRetain(m_renderer);
    ZelSceneRenderer_setDrawsDamageOnly(m_renderer, drawsDamageOnly);
  }
  ~Renderer() { ZelRelease(m_renderer); }
  Renderer(const Renderer &) = delete;
  Renderer &operator=(const Renderer &) = delete;
  operator ZelSceneRenderer() const { return m_renderer; }

private:
  ZelSceneRenderer m_renderer;
};

// The surface's bytes, as the window and a recording get them.
std::vector<unsigned char> bytesOf(ZelIoSurfacePoolEntry entry) {
  ZelSurface surface = ZelIoSurfacePool_getIOSurfaceRef(entry);
  std::vector<unsigned char> bytes;
  if (!surface || ZelSurface_lock(surface) != 0)
    return bytes;
  const auto *base = static_cast<const unsigned char *>(ZelSurface_getBaseAddress(surface));
  bytes.assign(base, base + size_t(ZelSurface_getBytesPerRow(surface)) * ZelSurface_getHeight(surface));
  ZelSurface_unlock(surface);
  return bytes;
}

// The script: each step changes the window's state as a person's action would.
std::vector<WindowState> script() {
  std::vector<WindowState> steps;
  WindowState s;
  steps.push_back(s);
  auto step = [&] { steps.push_back(s); };
  auto type = [&](int i, const std::string &characters) {
    for (char c : characters) {
      FieldState &f = s.fields[i];
      const int from = std::min(f.selectStart, f.selectEnd), to = std::max(f.selectStart, f.selectEnd);
      f.text.replace(size_t(from), size_t(to - from), 1, c);
      f.cursor = f.selectStart = f.selectEnd = from + 1;
      step();
    }
  };
  s.fields[0].hovered = true; // hover
  step();
  s.fields[0].active = true; // press into the field
  step();
  type(0, "Hello world");
  s.fields[0].selectStart = 0; // select all
  s.fields[0].selectEnd = s.fields[0].cursor = int(s.fields[0].text.size());
  step();
  s.fields[0].selectStart = 6; // a shorter selection
  step();
  type(0, "W");
  s.fields[0].hovered = false;
  s.buttons[0].hovered = true; // over "Open"
  step();
  s.buttons[0].pressed = true;
  step();
  s.buttons[0].pressed = false;
  step();
  s.buttons[0].hovered = false;
  s.fields[1].hovered = true;
  step();
  s.fields[0].active = false; // editing moves to the second field
  s.fields[1].active = true;
  step();
  type(1, "second text");
  s.fields[1].text.clear(); // the field emptied
  s.fields[1].cursor = s.fields[1].selectStart = s.fields[1].selectEnd = 0;
  step();
  s.width = 900; // the window resized
  s.height = 700;
  step();
  s.fields[1].active = false;
  s.fields[1].hovered = false;
  s.fields[2].hovered = s.fields[2].active = true;
  step();
  type(2, "third field");
  s.fields[2].selectStart = 1;
  s.fields[2].selectEnd = 4;
  step();
  s.fields[2].hovered = false;
  s.buttons[1].hovered = true; // over "Save"
  step();
  s.buttons[1].pressed = true;
  step();
  s.buttons[1].pressed = false;
  s.buttons[1].hovered = false;
  step();
  step(); // a refresh that changes nothing
  return steps;
}

class PartialFrames : public ::testing::TestWithParam<ZelMultisample> {};

TEST_P(PartialFrames, AreTheSameBytesAsWholeFramesThroughAScriptedRun) {
  const std::vector<WindowState> steps = script();
  ASSERT_GE(steps.size(), 51u); // the first frame and fifty changes
  Widgets widgets;
  Renderer partial(true), whole(false);
  int partialFrames = 0;
  unsigned int width = 0, height = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const WindowState &state = steps[i];
    if (state.width != width || state.height != height) {
      width = state.width;
      height = state.height;
      ZelSceneRenderer_regenerateProjectionMatrix(partial, width, height);
      ZelSceneRenderer_regenerateProjectionMatrix(whole, width, height);
    }
    ZelLayer root = widgets.root(state);
    ZelSceneRenderer_setRootSceneObject(partial, root);
    ZelSceneRenderer_setRootSceneObject(whole, root);
    ZelRelease(root);
    // Both surfaces are in use together, so each renderer keeps getting its own back.
    ZelIoSurfacePoolEntry a = ZelSceneRenderer_renderToIOSurface(partial, ZelImageColorDepth_8, GetParam(), false);
    ZelIoSurfacePoolEntry b = ZelSceneRenderer_renderToIOSurface(whole, ZelImageColorDepth_8, GetParam(), false);
    ASSERT_TRUE(a && b) << "step " << i;
    const std::vector<unsigned char> drawnPartly = bytesOf(a), drawnWhole = bytesOf(b);
    ASSERT_FALSE(drawnWhole.empty());
    EXPECT_TRUE(drawnPartly == drawnWhole) << "step " << i;
    const ZelSceneRendererRectangle redrawn = ZelSceneRenderer_getLastRedrawnRectangle(partial);
    if (static_cast<double>(redrawn.width) * redrawn.height < 0.5 * width * height)
      ++partialFrames;
    ZelIoSurfacePool_disuse(b, false);
    ZelIoSurfacePool_disuse(a, false);
  }
  // Only the first frame and the resize have to be whole.
  EXPECT_GE(partialFrames, int(steps.size()) - 2);
}

INSTANTIATE_TEST_SUITE_P(Multisampling, PartialFrames, ::testing::Values(ZelMultisample_4, ZelMultisample_Off));

TEST(PartialFrames, AOneFieldChangeRedrawsWithinThatFieldAndItsMargin) {
  WindowState state;
  Widgets widgets;
  Renderer renderer(true);
  ZelSceneRenderer_regenerateProjectionMatrix(renderer, state.width, state.height);
  auto draw = [&] {
    ZelLayer root = widgets.root(state);
    ZelSceneRenderer_setRootSceneObject(renderer, root);
    ZelRelease(root);
    ZelIoSurfacePoolEntry entry =
        ZelSceneRenderer_renderToIOSurface(renderer, ZelImageColorDepth_8, ZelMultisample_4, false);
    ZelIoSurfacePool_disuse(entry, false);
    return ZelSceneRenderer_getLastRedrawnRectangle(renderer);
  };
  const ZelSceneRendererRectangle first = draw();
  EXPECT_EQ(first.width, 1024);
  EXPECT_EQ(first.height, 768);

  state.fields[1].text = "typed";
  state.fields[1].cursor = state.fields[1].selectStart = state.fields[1].selectEnd = 5;
  const ZelSceneRendererRectangle redrawn = draw();

  // The field's bounds in pixels (x from -1 to 1 across the width, y up from the centre).
  const ZelRectangle bounds = ZelLayer_getBoundingRectangle(widgets.layer(1), 1024, 768, 1);
  const double unit = 1024 / 2.0, margin = ZelSceneRenderer_damageMargin(1) + 1;
  const double left = (bounds.center.x - bounds.size.x / 2 + 1) * unit - margin;
  const double right = (bounds.center.x + bounds.size.x / 2 + 1) * unit + margin;
  const double bottom = 768 / 2.0 + (bounds.center.y - bounds.size.y / 2) * unit - margin;
  const double top = 768 / 2.0 + (bounds.center.y + bounds.size.y / 2) * unit + margin;
  ASSERT_GT(redrawn.width, 0);
  ASSERT_GT(redrawn.height, 0);
  EXPECT_GE(redrawn.x, left);
  EXPECT_LE(redrawn.x + redrawn.width, right);
  EXPECT_GE(redrawn.y, bottom);
  EXPECT_LE(redrawn.y + redrawn.height, top);
  EXPECT_LT(redrawn.height, 768 / 4);
}

TEST(PartialFrames, WidgetsThatDrawThemselvesAnewUnchangedDamageNothing) {
  WindowState state;
  Widgets widgets;
  Renderer partial(true), whole(false);
  ZelSceneRenderer_regenerateProjectionMatrix(partial, state.width, state.height);
  ZelSceneRenderer_regenerateProjectionMatrix(whole, state.width, state.height);
  auto draw = [&](std::vector<unsigned char> *bytes) {
    ZelLayer root = widgets.root(state);
    ZelSceneRenderer_setRootSceneObject(partial, root);
    ZelSceneRenderer_setRootSceneObject(whole, root);
    ZelRelease(root);
    ZelIoSurfacePoolEntry a =
        ZelSceneRenderer_renderToIOSurface(partial, ZelImageColorDepth_8, ZelMultisample_4, false);
    ZelIoSurfacePoolEntry b = ZelSceneRenderer_renderToIOSurface(whole, ZelImageColorDepth_8, ZelMultisample_4, false);
    EXPECT_TRUE(a && b);
    *bytes = bytesOf(a);
    EXPECT_TRUE(*bytes == bytesOf(b));
    ZelIoSurfacePool_disuse(b, false);
    ZelIoSurfacePool_disuse(a, false);
    return ZelSceneRenderer_getLastRedrawnRectangle(partial);
  };
  std::vector<unsigned char> first, renewed, typed;
  draw(&first);
  const ZelLayer before = widgets.layer(0);
  widgets.renew();
  const ZelSceneRendererRectangle none = draw(&renewed);
  EXPECT_NE(widgets.layer(0), before); // new layers, the same drawing
  EXPECT_EQ(static_cast<long>(none.width) * none.height, 0);
  EXPECT_TRUE(renewed == first);

  // A key in the second field, every widget drawn anew: only that field is redrawn.
  state.fields[1].text = "k";
  state.fields[1].cursor = state.fields[1].selectStart = state.fields[1].selectEnd = 1;
  widgets.renew();
  const ZelSceneRendererRectangle redrawn = draw(&typed);
  EXPECT_GT(redrawn.width, 0);
  EXPECT_LT(redrawn.height, 768 / 4);
}

} // namespace

// Unchanged layers under and over a field being typed into (a panel behind every widget, a
// translucent strip across the field) reach its damaged rectangle: they are drawn there again,
// each in its place in the order, and the frames stay those of whole frames, whatever the
// text's extent.
TEST(PartialFrames, UnchangedLayersThatReachTheChangeAreRedrawnInOrder) {
  WindowState state;
  Widgets widgets;
  const ZelHeld<ZelLayer> panel(
      ZelLayer_makeColor(nullptr, ZelColor{0.2f, 0.3f, 0.4f, 1}, ZelPoint2d{0, 0.1f}, 0, 1.6, 0.5));
  const ZelHeld<ZelLayer> strip(
      ZelLayer_makeColor(nullptr, ZelColor{0.9f, 0.1f, 0.1f, 0.5f}, ZelPoint2d{-0.3f, 0.2f}, 0.3, 0.2, 0.3));
  widgets.surround(panel, strip);
  Renderer partial(true), whole(false);
  ZelSceneRenderer_regenerateProjectionMatrix(partial, state.width, state.height);
  ZelSceneRenderer_regenerateProjectionMatrix(whole, state.width, state.height);
  state.fields[0].active = true;
  // Short texts, one reaching above and below the line, one wider than the field.
  const std::string wide(140, 'w');
  for (const std::string &text : {std::string(), std::string("a"), std::string("ab"), std::string("\u00c4gypq|"), wide,
                                  std::string("ab"), std::string()}) {
    state.fields[0].text = text;
    state.fields[0].cursor = state.fields[0].selectStart = state.fields[0].selectEnd = int(text.size());
    widgets.renew(); // every widget draws itself anew, as a key makes them do
    ZelLayer root = widgets.root(state);
    ZelSceneRenderer_setRootSceneObject(partial, root);
    ZelSceneRenderer_setRootSceneObject(whole, root);
    ZelRelease(root);
    ZelIoSurfacePoolEntry a =
        ZelSceneRenderer_renderToIOSurface(partial, ZelImageColorDepth_8, ZelMultisample_4, false);
    ZelIoSurfacePoolEntry b = ZelSceneRenderer_renderToIOSurface(whole, ZelImageColorDepth_8, ZelMultisample_4, false);
    ASSERT_TRUE(a && b) << text;
    EXPECT_TRUE(bytesOf(a) == bytesOf(b)) << "after typing \"" << text << "\"";
    ZelIoSurfacePool_disuse(b, false);
    ZelIoSurfacePool_disuse(a, false);
  }
}
