// The make-action-button node driven by hand-made rendered layers: which sequences of
// interactions fire pressed, and when the button is drawn anew.
#include "zel.ui.make.button.h"

#include "ZelUiNodeTestSupport.h"

#include <string>
#include <vector>

#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"

namespace {

// What the node fired, in order: "pressed" and "layer".
struct Fired {
  std::vector<std::string> order;
  // The layer the node drew last. The next update hands it back as the rendered one, so the
  // interactions meet the button as it was last drawn.
  ZelHeld<ZelLayer> lastLayer;
};
// The node takes plain functions as callbacks, so they find the current Button's record here.
// There is one pointer, so only one Button may exist at a time.
Fired *fired = nullptr;

void updatedLayer(ZelLayer layer) {
  fired->lastLayer = ZelHeld<ZelLayer>(layer);
  fired->order.emplace_back("layer");
}

void pressed() {
  fired->order.emplace_back("pressed");
}

// A "Save" button at the origin in the default theme (0.26 x 0.09); each update shows its last
// layer with the interactions.
class Button {
public:
  Button() : m_instance(zel_ui_make_button__nodeInstanceInit()) {
    ZelRetain(m_instance);
    // Must be set before the first update, whose callback writes through it. That update draws the
    // first layer, and its "layer" entry is then cleared so that a test sees only what its own
    // updates fired.
    fired = &m_fired;
    update({});
    m_fired.order.clear();
  }
  ~Button() {
    zel_ui_make_button__nodeInstanceFini(&m_instance);
    ZelRelease(m_instance);
    fired = nullptr;
  }

  void update(const std::vector<ZelInteraction> &interactions) {
    ZelList_ZelInteraction list = ZelListCreate_ZelInteraction();
    ZelHeld<ZelList_ZelInteraction> held(list);
    for (const ZelInteraction &i : interactions)
      ZelListAppendValue_ZelInteraction(list, i);
    // An update without interactions passes null, not an empty list.
    const ZelHeld<ZelRenderedLayers> rendered(
        ZelRenderedLayers_make(m_fired.lastLayer.get(), 1024, 768, 1, interactions.empty() ? nullptr : list));
    // The callbacks run during this call, so order() is complete as soon as update returns.
    zel_ui_make_button__nodeInstanceEvent(&m_instance, rendered, m_label, 5, ZelPoint2d{0, 0}, nullptr, updatedLayer,
                                          pressed);
  }

  int presses() const {
    int n = 0;
    for (const std::string &f : m_fired.order)
      n += f == "pressed";
    return n;
  }
  const std::vector<std::string> &order() const { return m_fired.order; }

  // The label's opacity in the last layer: 0.7 idle, 1 hovered or pressed.
  float labelAlpha() const {
    // The label is taken to be the last child, and list positions start at 1, so the count is also
    // its position. With no children the result is -1, which no expected opacity matches.
    ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(m_fired.lastLayer);
    const uint64_t count = ZelListGetCount_ZelSceneObject(children);
    return count ? ZelSceneObject_getTextFont(ZelListGetValue_ZelSceneObject(children, count)).color.a : -1;
  }

private:
  Fired m_fired;
  void *m_instance;
  ZelHeld<ZelText> m_label{ZelText_make("Save")};
};

// 0.01 lies within the button's 0.26 x 0.09 at the origin; 0.6 is farther out than its whole width
// or height.
ZelInteraction at(ZelInteractionType type, bool inside) {
  return inside ? ZelUiTest_interaction(type, 0.01f, 0.01f) : ZelUiTest_interaction(type, 0.6f, 0.6f);
}
constexpr bool in = true, out = false;
constexpr ZelInteractionType Move = ZelInteractionType_Move, Press = ZelInteractionType_Press,
                             Release = ZelInteractionType_Release, Click = ZelInteractionType_Click,
                             DragStart = ZelInteractionType_DragStart, Drag = ZelInteractionType_Drag,
                             DragFinish = ZelInteractionType_DragFinish, Canceled = ZelInteractionType_Canceled;

using MakeButton = ZelUiWidgetTest;

TEST_F(MakeButton, InteractionSequences) {
  struct Case {
    const char *what;
    // One inner list for each update, its interactions in the order they are handed over.
    std::vector<std::vector<ZelInteraction>> updates;
    std::vector<std::string> order; // what the updates fired, in order
  };
  // Within one update "pressed" comes before "layer", and the layer is drawn at most once: a press
  // and a release together give one "layer", not two. A "layer" without "pressed" can come from
  // the pointer entering alone, as when a press outside is released inside. After a release
  // outside, the later release inside redraws for the same reason but does not fire.
  const Case cases[] = {
      {"press and release inside fire once, drawn pressed and then not",
       {{at(Press, in)}, {at(Release, in)}},
       {"layer", "pressed", "layer"}},
      {"press inside, release outside fire nothing",
       {{at(Press, in)}, {at(Drag, out)}, {at(Release, out)}},
       {"layer", "layer", "layer"}},
      {"a release outside disarms: a later release inside fires nothing",
       {{at(Press, in)}, {at(Release, out)}, {at(Release, in)}},
       {"layer", "layer", "layer"}},
      {"press outside, release inside fire nothing", {{at(Press, out)}, {at(Release, in)}}, {"layer"}},
      {"a release and a click in one update fire once",
       {{at(Press, in)}, {at(Release, in), at(Click, in)}},
       {"layer", "pressed", "layer"}},
      {"press and release in one update fire once", {{at(Press, in), at(Release, in)}}, {"pressed", "layer"}},
      {"a drag that starts and finishes inside fires once",
       {{at(DragStart, in)}, {at(Drag, in)}, {at(DragFinish, in)}},
       {"layer", "pressed", "layer"}},
      {"a cancelled press fires nothing", {{at(Press, in)}, {at(Canceled, in)}, {at(Release, in)}}, {"layer", "layer"}},
      {"moving in and out redraws; moving within does not",
       {{at(Move, in)}, {at(Move, in)}, {at(Move, out)}, {at(Move, out)}},
       {"layer", "layer"}},
      {"an update with no interaction fires nothing", {{}, {}}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new button for each case, so a press left armed by one case cannot fire in the next.
    Button button;
    for (const auto &update : c.updates)
      button.update(update);
    EXPECT_EQ(button.order(), c.order);
  }
}

TEST_F(MakeButton, HoveringAndPressingChangeHowItIsDrawn) {
  Button button;
  EXPECT_NEAR(button.labelAlpha(), 0.7f, 1e-6);
  button.update({at(Move, in)});
  EXPECT_NEAR(button.labelAlpha(), 1, 1e-6);
  button.update({at(Move, out)});
  EXPECT_NEAR(button.labelAlpha(), 0.7f, 1e-6);
  // Pressed and dragged off, it stays drawn pressed until the release.
  button.update({at(Press, in)});
  // The pointer has left, so only the held press keeps the opacity at 1. The release outside ends
  // that, which brings back 0.7 without firing pressed.
  button.update({at(Drag, out)});
  EXPECT_NEAR(button.labelAlpha(), 1, 1e-6);
  button.update({at(Release, out)});
  EXPECT_NEAR(button.labelAlpha(), 0.7f, 1e-6);
  EXPECT_EQ(button.presses(), 0);
}

} // namespace
