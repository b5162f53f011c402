// The make-text-field node: node events with hand-made rendered layers, and keys typed into a
// window of the offscreen platform (the node listens to every window when its rendered layers
// have none). What it fires: the value when a session ends or the value is set, the layer
// whenever the field must be drawn anew. Last, keys typed while events arrive from four
// threads.
#include "zel.ui.make.text.h"

#include "ZelUiNodeTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"
#include "ZelTestSupport.h"

namespace {

using Value = std::optional<std::string>; // none for an absent text

// What the node fired, in order. Keys fire from the field's queue, events from the caller.
struct Fired {
  std::mutex lock;
  std::vector<Value> values;
  std::vector<std::string> order; // "value" and "layer"
  size_t layers = 0;
  ZelHeld<ZelLayer> lastLayer;
};
Fired *fired = nullptr;

void updatedLayer(ZelLayer layer) {
  std::lock_guard<std::mutex> guard(fired->lock);
  fired->lastLayer = ZelHeld<ZelLayer>(layer);
  ++fired->layers;
  fired->order.emplace_back("layer");
}

void updatedValue(ZelText value) {
  std::lock_guard<std::mutex> guard(fired->lock);
  fired->values.push_back(value ? Value(value) : std::nullopt);
  fired->order.emplace_back("value");
}

// The text that a layer's "Text" child shows.
std::string shownBy(ZelLayer layer) {
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
  for (uint64_t i = 1; i <= ZelListGetCount_ZelSceneObject(children); ++i) {
    ZelSceneObject child = ZelListGetValue_ZelSceneObject(children, i);
    if (const ZelText name = ZelSceneObject_getName(child); name && std::string(name) == "Text")
      return ZelSceneObject_getText(child) ? ZelSceneObject_getText(child) : "";
  }
  return "(no text child)";
}

// One node instance between trigger start and stop, its field 0.8 wide at the origin.
class TextFieldNode {
public:
  TextFieldNode() : m_instance(zel_ui_make_text__nodeInstanceInit()) {
    ZelRetain(m_instance);
    fired = &m_fired;
    zel_ui_make_text__nodeInstanceTriggerStart(&m_instance, nullptr, updatedLayer, updatedValue);
  }
  ~TextFieldNode() {
    stop();
    zel_ui_make_text__nodeInstanceFini(&m_instance);
    ZelRelease(m_instance);
    fired = nullptr;
  }

  void stop() {
    if (std::exchange(m_started, false))
      zel_ui_make_text__nodeInstanceTriggerStop(&m_instance, updatedLayer);
  }

  // An event through the renderedLayers port with the interactions over the last layer fired.
  void interact(std::initializer_list<ZelInteraction> interactions) { event(interactions, nullptr, false); }
  void clickInside() { interact({ZelUiTest_interaction(ZelInteractionType_Click, 0, 0)}); }
  void clickElsewhere() { interact({ZelUiTest_interaction(ZelInteractionType_Click, 0, 0.7f)}); }
  // An event through the setValue port.
  void setValue(const char *value) { event({}, value, true); }
  // An event through another port (none of the inputs change): it waits for the keys typed
  // before it, which the field's queue handles in order.
  void settle() { event({}, nullptr, false, false); }

  void event(std::initializer_list<ZelInteraction> interactions, const char *value, bool setValueEvent,
             bool renderedLayersEvent = true) {
    ZelHeld<ZelLayer> layer;
    {
      std::lock_guard<std::mutex> guard(m_fired.lock);
      layer = ZelHeld<ZelLayer>(m_fired.lastLayer.get());
    }
    const ZelHeld<ZelRenderedLayers> rendered(ZelUiTest_renderedLayers(layer, interactions));
    const ZelHeld<ZelText> v(value ? ZelText_make(value) : nullptr);
    zel_ui_make_text__nodeInstanceEvent(&m_instance, rendered, renderedLayersEvent, v, setValueEvent, m_placeholder, 5,
                                        ZelPoint2d{0, 0}, 0.8, nullptr, updatedLayer, updatedValue);
  }

  void setPlaceholder(const char *text) { m_placeholder = ZelHeld<ZelText>(ZelText_make(text)); }

  // One key typed into the window (main thread): pressed and released, with its text.
  void type(const char *text) {
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(text));
    QCoreApplication::sendEvent(&m_window, &down);
    QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString::fromUtf8(text));
    QCoreApplication::sendEvent(&m_window, &up);
  }

  std::vector<Value> values() {
    std::lock_guard<std::mutex> guard(m_fired.lock);
    return m_fired.values;
  }
  size_t layers() {
    std::lock_guard<std::mutex> guard(m_fired.lock);
    return m_fired.layers;
  }
  std::vector<std::string> order() {
    std::lock_guard<std::mutex> guard(m_fired.lock);
    return m_fired.order;
  }
  std::string shown() {
    std::lock_guard<std::mutex> guard(m_fired.lock);
    return shownBy(m_fired.lastLayer);
  }

private:
  Fired m_fired;
  void *m_instance;
  bool m_started = true;
  ZelHeld<ZelText> m_placeholder{ZelText_make("Click to enter text")};
  QWindow m_window;
};

using MakeTextField = ZelUiWidgetTest;

TEST_F(MakeTextField, TheFirstEventAppliesTheValueInputThenDrawsTheField) {
  struct Case {
    const char *setValue;
    std::vector<Value> values;
    std::vector<std::string> order;
    const char *shown;
  };
  const Case cases[] = {
      {nullptr, {}, {"layer"}, "Click to enter text"},
      {"", {}, {"layer"}, "Click to enter text"},
      {"alpha", {"alpha"}, {"value", "layer"}, "alpha"},
      // One line: "⏎" in place of the break, in the value fired as well.
      {"two\nlines", {"two\u23celines"}, {"value", "layer"}, "two\u23celines"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setValue ? c.setValue : "(none)");
    TextFieldNode node;
    // The first event comes through another port: the value input still applies.
    node.event({}, c.setValue, false);
    EXPECT_EQ(node.values(), c.values);
    EXPECT_EQ(node.order(), c.order);
    EXPECT_EQ(node.shown(), c.shown);
  }
}

TEST_F(MakeTextField, TypingInASessionFiresTheValueWhenAClickElsewhereEndsIt) {
  TextFieldNode node;
  node.settle();
  node.clickInside();
  node.type("o");
  node.type("k");
  node.settle();
  EXPECT_TRUE(node.values().empty());
  EXPECT_EQ(node.shown(), "ok");
  node.clickElsewhere();
  EXPECT_EQ(node.values(), std::vector<Value>{"ok"});
  // A session that changes nothing fires nothing more.
  node.clickInside();
  node.clickElsewhere();
  EXPECT_EQ(node.values(), std::vector<Value>{"ok"});
}

TEST_F(MakeTextField, ReturnEndsTheSessionOfTheOneLineField) {
  TextFieldNode node;
  node.settle();
  node.clickInside();
  node.type("a");
  node.type("\r");
  node.settle();
  EXPECT_EQ(node.values(), std::vector<Value>{"a"});
  EXPECT_EQ(node.shown(), "a");
  // The session is over: keys no longer reach the text.
  node.type("b");
  node.settle();
  EXPECT_EQ(node.shown(), "a");
}

TEST_F(MakeTextField, ATextChangedToEmptyFiresNoneNotTheEmptyText) {
  TextFieldNode node;
  node.setValue("abc");
  node.clickInside();
  for (int i = 0; i < 3; ++i)
    node.type("\b");
  node.clickElsewhere();
  EXPECT_EQ(node.values(), (std::vector<Value>{"abc", std::nullopt}));
  EXPECT_EQ(node.shown(), "Click to enter text");
}

TEST_F(MakeTextField, SettingAValueFiresItOnceAndAnEmptyValueAsNone) {
  TextFieldNode node;
  node.setValue("abc");
  const size_t layers = node.layers();
  node.setValue("abc");
  EXPECT_EQ(node.values(), std::vector<Value>{"abc"});
  EXPECT_EQ(node.layers(), layers);
  node.setValue("abd");
  node.setValue("");
  EXPECT_EQ(node.values(), (std::vector<Value>{"abc", "abd", std::nullopt}));
  EXPECT_EQ(node.shown(), "Click to enter text");
  // None and the empty text are the same value of an empty field.
  node.setValue(nullptr);
  EXPECT_EQ(node.values().size(), 3u);
}

TEST_F(MakeTextField, AKeyWhileInactiveStillFiresALayer) {
  TextFieldNode node;
  node.setValue("abc");
  const size_t layers = node.layers();
  node.type("x");
  node.settle();
  EXPECT_EQ(node.layers(), layers + 1);
  EXPECT_EQ(node.shown(), "abc");
  EXPECT_EQ(node.values(), std::vector<Value>{"abc"});
}

TEST_F(MakeTextField, APlaceholderWithALineBreakShowsTheReturnSymbol) {
  TextFieldNode node;
  node.setPlaceholder("Type\nhere");
  node.settle();
  EXPECT_EQ(node.shown(), "Type\u23cehere");
}

TEST_F(MakeTextField, KeysAfterTriggerStopReachNothing) {
  TextFieldNode node;
  node.settle();
  node.clickInside();
  const size_t layers = node.layers();
  node.stop();
  node.type("z");
  ZelEventLoop_processEvent(1);
  node.settle();
  EXPECT_EQ(node.layers(), layers);
  EXPECT_TRUE(node.values().empty());
}

// The composition runs a node's events on whichever of its threads is free, one at a time (it
// claims the node); the main thread types keys meanwhile. Every key fires one layer, so the
// node fires at least as many layers as keys.
TEST_F(MakeTextField, KeysTypedWhileEventsArriveFromFourThreads) {
  TextFieldNode node;
  node.settle();
  constexpr int threads = 4, eventsPerThread = 40, keys = 200;
  std::mutex claim; // the composition's claim on the node
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int e = 0; e < eventsPerThread; ++e) {
        std::lock_guard<std::mutex> guard(claim);
        switch ((e + t) % 4) {
        case 0:
          node.clickInside();
          break;
        case 1:
          node.interact({ZelUiTest_interaction(ZelInteractionType_Drag, 0.1f, 0)});
          break;
        case 2:
          node.clickElsewhere();
          break;
        default:
          node.setValue(e % 8 == 3 ? "set" : "other");
          break;
        }
      }
      ++finished;
      ZelEventLoop_wake();
    });
  const char *letters[] = {"a", "b", "\b", "c", "\r"};
  for (int k = 0; k < keys; ++k) {
    node.type(letters[k % 5]);
    ZelEventLoop_processEvent(1);
  }
  // Turn the main loop while the events finish, should one of them need the main thread.
  EXPECT_TRUE(ZelTest_turnLoopUntil([&] { return finished.load() == threads; }, 120));
  for (std::thread &w : workers)
    w.join();
  node.settle();
  EXPECT_GE(node.layers(), static_cast<size_t>(keys));
  for (const Value &v : node.values()) {
    if (v) {
      EXPECT_EQ(v->find_first_not_of("abcsetohr"), std::string::npos) << *v;
    }
  }
}

} // namespace
