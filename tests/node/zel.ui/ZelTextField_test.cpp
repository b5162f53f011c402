// The text field driven by hand-made rendered layers and typed keys (no window): sessions
// begun and ended by clicks and keys, the validators, copy, and what its layer shows.
#include "ZelTextField.h"

#include "ZelUiNodeTestSupport.h"

#include <string>
#include <vector>

#include "ZelClipboard.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"
#include "ZelTextEditKeys.h"

namespace {

constexpr uint64_t noModifiers = ZelModifierKey_None, command = ZelModifierKey_Command;

// The one-character text a key types.
std::string keyText(uint32_t code) {
  return std::string(1, static_cast<char>(code));
}

// A field of `lines` lines, 0.8 wide and centred at the origin, with the texts its sessions
// ended with; each update shows the field's last layer with the interactions.
class Field {
public:
  explicit Field(int64_t lines = 1) : m_field(ZelTextField_make(lines, this)) {
    ZelTextField_setLayerWidth(m_field, 0.8);
    ZelTextField_setSessionEndedCallback(m_field, [](void *context, ZelText text) {
      static_cast<Field *>(context)->ended.emplace_back(text ? text : "");
    });
    // The window's size first, so the layer is drawn for it.
    update({});
  }

  bool update(std::initializer_list<ZelInteraction> interactions) {
    m_layer = ZelHeld<ZelLayer>(ZelTextField_createTextLayer(m_field));
    const ZelHeld<ZelRenderedLayers> rendered(ZelUiTest_renderedLayers(m_layer, interactions));
    return ZelTextField_onRenderedLayers(m_field, rendered);
  }
  bool click(float x, float y, int64_t count = 1) {
    return update({ZelUiTest_interaction(ZelInteractionType_Click, x, y, count)});
  }
  bool clickInside() { return click(0, 0); }
  bool clickElsewhere() { return click(0, 0.7f); }

  void type(const std::string &text, uint64_t modifiers = noModifiers) {
    const ZelHeld<ZelText> typed(ZelText_make(text.c_str()));
    ZelTextField_onTypedCharacter(m_field, typed, modifiers);
  }

  std::string text() const { return ZelHeld<ZelText>(ZelTextField_getText(m_field)).get(); }
  bool active() const { return ZelTextField_isActive(m_field); }

  // What the layer's "Text" child shows, as drawn now.
  std::string shown() {
    const ZelHeld<ZelLayer> layer(ZelTextField_createTextLayer(m_field));
    ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(layer);
    for (uint64_t i = 1; i <= ZelListGetCount_ZelSceneObject(children); ++i) {
      ZelSceneObject child = ZelListGetValue_ZelSceneObject(children, i);
      if (const ZelText name = ZelSceneObject_getName(child); name && std::string(name) == "Text")
        return ZelSceneObject_getText(child) ? ZelSceneObject_getText(child) : "";
    }
    return "(no text child)";
  }

  ZelTextField get() const { return m_field; }

  std::vector<std::string> ended;

private:
  ZelHeld<ZelTextField> m_field;
  ZelHeld<ZelLayer> m_layer;
};

using TextField = ZelUiWidgetTest;

TEST_F(TextField, AClickInsideBeginsASessionAndAClickElsewhereEndsItWithTheText) {
  Field f;
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.clickInside());
  EXPECT_TRUE(f.active());
  EXPECT_TRUE(f.ended.empty());
  f.type("h");
  f.type("i");
  EXPECT_EQ(f.text(), "hi");
  EXPECT_TRUE(f.clickElsewhere());
  EXPECT_FALSE(f.active());
  EXPECT_EQ(f.ended, std::vector<std::string>{"hi"});
  // A second click elsewhere ends nothing more.
  f.clickElsewhere();
  EXPECT_EQ(f.ended.size(), 1u);
}

TEST_F(TextField, KeysOutsideASessionAreIgnored) {
  Field f;
  f.type("a");
  EXPECT_EQ(f.text(), "");
  f.clickInside();
  f.clickElsewhere();
  f.type("b");
  EXPECT_EQ(f.text(), "");
}

TEST_F(TextField, APressOutsideEndsTheSessionAsAClickDoes) {
  Field f;
  f.clickInside();
  f.type("x");
  f.update({ZelUiTest_interaction(ZelInteractionType_Press, 0.9f, -0.9f)});
  EXPECT_FALSE(f.active());
  EXPECT_EQ(f.ended, std::vector<std::string>{"x"});
}

TEST_F(TextField, KeysThatEndASessionInsertNothing) {
  struct Case {
    const char *what;
    int64_t lines;
    std::string key;
    uint64_t modifiers;
    bool ends;
    const char *text; // after the key
  };
  const Case cases[] = {
      {"Return in a one-line field", 1, keyText(ZelTextEditCode_Return), noModifiers, true, "ab"},
      {"Return with a modifier in a one-line field", 1, keyText(ZelTextEditCode_Return), ZelModifierKey_Shift, true,
       "ab"},
      {"Tab in a one-line field", 1, keyText(ZelTextEditCode_Tab), noModifiers, true, "ab"},
      {"Escape", 1, keyText(ZelTextEditCode_Escape), noModifiers, true, "ab"},
      {"Escape in a two-line field", 2, keyText(ZelTextEditCode_Escape), command, true, "ab"},
      {"Enter (code 3 alone)", 1, keyText(ZelTextEditCode_KeypadEnter), noModifiers, true, "ab"},
      {"Enter in a two-line field", 2, keyText(ZelTextEditCode_KeypadEnter), noModifiers, true, "ab"},
      {"code 3 with Command copies instead", 1, keyText(ZelTextEditCode_CommandC), command, false, "ab"},
      {"Return in a two-line field breaks the line", 2, keyText(ZelTextEditCode_Return), noModifiers, false, "ab\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Field f(c.lines);
    f.clickInside();
    f.type("a");
    f.type("b");
    f.type(c.key, c.modifiers);
    EXPECT_EQ(f.active(), !c.ends);
    EXPECT_EQ(f.text(), c.text);
    EXPECT_EQ(f.ended, c.ends ? std::vector<std::string>{"ab"} : std::vector<std::string>{});
  }
}

TEST_F(TextField, OneKeyIsExactlyOneCodePoint) {
  struct Case {
    const char *what;
    const char *typed;
    const char *text;
  };
  const Case cases[] = {
      {"a letter", "a", "a"},
      {"a letter outside ASCII", "\u00e9", "\u00e9"},
      // The editing engine holds the Basic Multilingual Plane only: an emoji is one key, but
      // it is dropped rather than stored as its low 16 bits (U+F600).
      {"an emoji", "\U0001F600", ""},
      {"two letters at once", "ab", ""},
      {"a letter and a combining mark", "e\u0301", ""},
      {"nothing", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    f.clickInside();
    f.type(c.typed);
    EXPECT_EQ(f.text(), c.text);
    EXPECT_TRUE(f.active());
  }
}

TEST_F(TextField, CommandCCopiesTheSelectionAndKeepsTheSession) {
  Field f;
  f.clickInside();
  for (const char *key : {"c", "o", "p", "y"})
    f.type(key);
  f.clickElsewhere();
  ZelClipboard_setText("before");
  // The caret in the word, then a double click selects it.
  f.clickInside();
  f.click(0, 0, 2);
  f.type(keyText(ZelTextEditCode_CommandC), command);
  EXPECT_TRUE(f.active());
  EXPECT_EQ(f.text(), "copy");
  EXPECT_STREQ(ZelHeld<ZelText>(ZelClipboard_getContents()).get(), "copy");
  f.type(keyText(ZelTextEditCode_KeypadEnter));
  EXPECT_FALSE(f.active());
}

// The character validator: refuses digits, and records where each key goes.
std::vector<uint16_t> askedPositions;
bool noDigits(ZelText, uint32_t codePoint, uint16_t position) {
  askedPositions.push_back(position);
  return codePoint < '0' || codePoint > '9';
}

TEST_F(TextField, TheCharacterValidatorDropsRefusedKeys) {
  askedPositions.clear();
  Field f;
  ZelTextField_setValidateCharInputCallback(f.get(), noDigits);
  f.clickInside();
  for (const char *key : {"a", "1", "b", "2"})
    f.type(key);
  EXPECT_EQ(f.text(), "ab");
  EXPECT_EQ(askedPositions, (std::vector<uint16_t>{0, 1, 1, 2}));
  // Control keys are not asked about.
  f.type(keyText(ZelTextEditCode_Backspace));
  EXPECT_EQ(f.text(), "a");
  EXPECT_EQ(askedPositions.size(), 4u);
}

// The text validator: trims to three characters, empties "clear", leaves anything else.
bool trimmed(void *, ZelText text, ZelText *replacement) {
  const std::string t = text ? text : "";
  if (t == "clear") {
    *replacement = nullptr;
    return true;
  }
  if (t.size() <= 3)
    return false;
  *replacement = ZelText_make(t.substr(0, 3).c_str());
  return true;
}

TEST_F(TextField, TheTextValidatorRunsBeforeTheSessionEnds) {
  struct Case {
    const char *typed;
    const char *ended;
  };
  for (const Case c : {Case{"abcdef", "abc"}, Case{"ab", "ab"}, Case{"clear", ""}}) {
    SCOPED_TRACE(c.typed);
    Field f;
    ZelTextField_setValidateTextInputCallback(f.get(), trimmed);
    f.clickInside();
    for (const char *p = c.typed; *p; ++p)
      f.type(std::string(1, *p).c_str());
    f.type(keyText(ZelTextEditCode_Return));
    EXPECT_EQ(f.text(), c.ended);
    ASSERT_EQ(f.ended.size(), 1u);
    EXPECT_EQ(f.ended[0], c.ended);
  }
}

TEST_F(TextField, ThePlaceholderShowsOnlyWhileEmptyAndInactive) {
  Field f;
  const ZelHeld<ZelText> placeholder(ZelText_make("Click to enter text"));
  ZelTextField_setPlaceholderText(f.get(), placeholder);
  f.update({});
  EXPECT_EQ(f.shown(), "Click to enter text");
  f.clickInside();
  EXPECT_NE(f.shown(), "Click to enter text");
  f.type("t");
  EXPECT_EQ(f.shown(), "t");
  f.clickElsewhere();
  EXPECT_EQ(f.shown(), "t");
  const ZelHeld<ZelText> none(ZelText_make(""));
  ZelTextField_setText(f.get(), none);
  EXPECT_EQ(f.shown(), "Click to enter text");
}

TEST_F(TextField, HoveringRedrawsAndASetTextKeepsItsFirstLines) {
  Field f;
  EXPECT_TRUE(f.update({ZelUiTest_interaction(ZelInteractionType_Move, 0, 0)}));
  EXPECT_FALSE(f.update({ZelUiTest_interaction(ZelInteractionType_Move, 0.01f, 0)}));
  EXPECT_TRUE(f.update({ZelUiTest_interaction(ZelInteractionType_Move, 0, 0.7f)}));
  EXPECT_FALSE(f.active());

  const ZelHeld<ZelText> threeLines(ZelText_make("one\ntwo\nthree"));
  ZelTextField_setText(f.get(), threeLines);
  EXPECT_EQ(f.text(), "one");
  Field two(2);
  ZelTextField_setText(two.get(), threeLines);
  EXPECT_EQ(two.text(), "one\ntwo");
}

TEST_F(TextField, ClicksAndDragsSelectWhatCommandXCuts) {
  // The text starts at the field's left edge and ends before its centre: a click near the
  // left edge puts the caret after the first letter.
  constexpr float nearLeft = -0.39f, right = 0.3f;
  struct Case {
    const char *what;
    std::vector<ZelInteraction> selecting; // after a single click near the left edge
    const char *left;                      // after the cut
  };
  const Case cases[] = {
      {"a double click selects the word",
       {ZelUiTest_interaction(ZelInteractionType_Click, nearLeft, 0, 2)},
       " three four"},
      {"a triple click selects the line", {ZelUiTest_interaction(ZelInteractionType_Click, nearLeft, 0, 3)}, ""},
      {"a drag past the text's end selects from the caret to the end",
       {ZelUiTest_interaction(ZelInteractionType_Drag, right, 0)},
       "t"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    const ZelHeld<ZelText> text(ZelText_make("two three four"));
    ZelTextField_setText(f.get(), text);
    f.click(nearLeft, 0);
    for (const ZelInteraction &i : c.selecting)
      EXPECT_TRUE(f.update({i}));
    f.type(keyText(ZelTextEditCode_CommandX), command);
    EXPECT_EQ(f.text(), c.left);
    EXPECT_TRUE(f.active());
  }
}

} // namespace
