#include "ZelKeyboard.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ZelApp.h"
#include "ZelGuiKeyDoor.h"
#include "ZelGuiKeyboardMonitor.h"
#include "ZelHeap.h"

namespace {

// Event flag bits of the modifier keys.
constexpr uint32_t flagCapsLock = 1u << 16, flagShift = 1u << 17, flagControl = 1u << 18, flagOption = 1u << 19,
                   flagCommand = 1u << 20, flagFunction = 1u << 23;

constexpr uint16_t noKeyCode = 0xffff;

// Virtual key codes of the modifier keys (54 is the right Command key, which has no ZelKey).
constexpr uint16_t codeRightCommand = 0x36;

// The event flag a modifier key sets; 0 for other keys.
uint32_t flagOfModifierCode(uint16_t code) {
  switch (ZelKey_makeFromMacVirtualKeyCode(code)) {
  case ZelKey_CapsLock:
    return flagCapsLock;
  case ZelKey_Shift:
  case ZelKey_RightShift:
    return flagShift;
  case ZelKey_Control:
  case ZelKey_RightControl:
    return flagControl;
  case ZelKey_Option:
  case ZelKey_RightOption:
    return flagOption;
  case ZelKey_Command:
    return flagCommand;
  case ZelKey_Function:
    return flagFunction;
  default:
    return code == codeRightCommand ? flagCommand : 0;
  }
}

// Decodes one code point of UTF-8 at i, advancing i past it; a malformed byte counts as one
// character U+FFFD.
uint32_t nextCodePoint(const std::string &text, size_t &i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 4;
  if (extra == 4 || i + extra >= text.size() + (extra == 0)) {
    ++i;
    return 0xFFFD;
  }
  uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += 1 + extra;
  return c;
}

bool isNewline(uint32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode's White_Space characters, newlines included.
bool isWhitespaceOrNewline(uint32_t c) {
  return c == 0x09 || isNewline(c) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Removes the last code point of a UTF-8 text, if any.
void dropLastCharacter(std::string &text) {
  if (text.empty())
    return;
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.erase(end);
}

// Calls a callback with a new text that lives at least for the call.
template <typename Callback, typename... Rest>
void deliver(const Callback &callback, const std::string &text, Rest... rest) {
  if (!callback)
    return;
  ZelText value = ZelText_make(text.c_str());
  ZelRetainGuard hold(value);
  callback(value, rest...);
}

// One-off translations of ZelKey (key summaries) through the X server's layout, on the main
// thread. No dead keys: a dead key types nothing here.
char *translateWithServerLayout(uint16_t keyCode, uint32_t modifierFlags, uint32_t *) {
  ZelKey key = ZelKey_makeFromMacVirtualKeyCode(keyCode);
  if (key == ZelKey_Any)
    return nullptr;
  if (uint32_t fixed = ZelKey_getFixedCharacter(key))
    return strdup(std::string(1, static_cast<char>(fixed)).c_str());
  if (!ZelKey_followsLayout(key))
    return nullptr;
  std::optional<std::string> text;
  ZelApp_executeOnMainThread([&] { text = ZelGuiKeyboardMonitor::typeWithServerLayout(keyCode, modifierFlags); });
  return text ? strdup(text->c_str()) : nullptr;
}

// Key summaries follow the X server's layout once a keyboard exists and there is one;
// otherwise they keep the built-in US table.
void installServerTranslator() {
  static std::once_flag once;
  std::call_once(once, [] {
    bool hasLayout = false;
    ZelApp_executeOnMainThread([&] { hasLayout = ZelGuiKeyboardMonitor::hasServerLayout(); });
    if (hasLayout)
      ZelKey_setTranslator(translateWithServerLayout);
  });
}

} // namespace

struct ZelKeyboard {
  enum class Mode { None, Typing, Buttons };

  Mode mode = Mode::None;
  std::unique_ptr<ZelGuiKeyboardMonitor> monitor;
  ZelWindowReference window = nullptr;

  // Typing.
  ZelKeyboardTypedTextBlock typedLine, typedWord;
  ZelKeyboardTypedCharacterBlock typedCharacter;
  std::string word, line;
  // A dead key waiting for the next key, for this listener alone.
  ZelGuiDeadKeyState deadKeyState;

  // Buttons.
  ZelKeyboardKeyChange pressed = nullptr, released = nullptr;
  ZelKey key = ZelKey_Any;
  ZelModifierKey modifierKey = ZelModifierKey_Any;
  bool repeatWhenHeld = false;

  // Every modifier key held, by virtual key code (left and right apart).
  uint32_t heldModifiers[2]{};

  void hold(uint16_t code, bool down) {
    if (code >= 64)
      return;
    uint32_t &word = heldModifiers[code / 32];
    word = down ? (word | (1u << (code % 32))) : (word & ~(1u << (code % 32)));
  }
  bool isHeld(uint16_t code) const { return code < 64 && (heldModifiers[code / 32] & (1u << (code % 32))); }

  void clear() {
    monitor.reset();
    mode = Mode::None;
    typedLine = nullptr;
    typedWord = nullptr;
    typedCharacter = nullptr;
    word.clear();
    line.clear();
    deadKeyState.reset();
    pressed = released = nullptr;
  }

  // Replaces any earlier listening, on the main thread where the events arrive.
  void start(Mode newMode, ZelWindowReference newWindow, const std::function<void()> &setUp) {
    ZelApp_executeOnMainThread([&] {
      clear();
      mode = newMode;
      window = newWindow;
      setUp();
      monitor = std::make_unique<ZelGuiKeyboardMonitor>(
          deadKeyState, [this](const ZelGuiKeyEvent &event) { ZelKeyboard_handleKeyEvent(this, event); });
    });
  }

  // Whether a modifier key with the flag is held (after the event).
  bool isAnyHeldWithFlag(uint32_t flag) const {
    for (uint16_t code = 0x36; code <= 0x3F; ++code)
      if (flagOfModifierCode(code) == flag && isHeld(code))
        return true;
    return false;
  }

  bool isForThisWindow(const ZelGuiKeyEvent &event) const {
    // A content view is never in a full-screen mode of its own here: only the window's keys.
    return !window || event.nativeWindow == ZelWindowReference_getNativeWindow(window);
  }

  // What the key typed, or nothing: a key that types the same on every layout types its fixed
  // character; the others what the layout typed for them.
  static std::string charactersOf(const ZelGuiKeyEvent &event) {
    if (event.keyCode == noKeyCode)
      return event.characters;
    ZelKey zelKey = ZelKey_makeFromMacVirtualKeyCode(event.keyCode);
    if (zelKey != ZelKey_Any && !ZelKey_followsLayout(zelKey)) {
      uint32_t fixed = ZelKey_getFixedCharacter(zelKey);
      return fixed ? std::string(1, static_cast<char>(fixed)) : std::string();
    }
    if (uint32_t fixed = ZelKey_getFixedCharacter(zelKey))
      return std::string(1, static_cast<char>(fixed));
    return event.characters;
  }

  void handleTyping(const ZelGuiKeyEvent &event) {
    if (!event.isPress || !isForThisWindow(event))
      return;
    std::string characters = charactersOf(event);
    if (characters.empty())
      return;
    auto mods = static_cast<ZelModifierKey>(((event.flags >> 17) & 0xF) * 2);
    for (size_t i = 0; i < characters.size();) {
      size_t start = i;
      uint32_t c = nextCodePoint(characters, i);
      std::string character = characters.substr(start, i - start);
      deliver(typedCharacter, character, mods);
      if (mode != Mode::Typing)
        return; // a callback stopped the listener
      if (isWhitespaceOrNewline(c)) {
        if (!word.empty())
          deliver(typedWord, word);
        word.clear();
      } else if (c == 0x08) {
        dropLastCharacter(word);
      } else {
        word += character;
      }
      if (isNewline(c)) {
        deliver(typedLine, line);
        line.clear();
      } else if (c == 0x08) {
        dropLastCharacter(line);
      } else {
        line += character;
      }
      if (mode != Mode::Typing)
        return;
    }
  }

  void handleButton(const ZelGuiKeyEvent &event) {
    uint16_t code = event.keyCode;
    uint32_t modifierFlag = flagOfModifierCode(code);
    bool isFlagsChange = modifierFlag != 0;
    // Caps Lock changes the flags when it locks or unlocks, which its press does.
    if (isFlagsChange && modifierFlag == flagCapsLock && !event.isPress)
      return;
    bool down = modifierFlag == flagCapsLock ? !(event.flags & flagCapsLock) : event.isPress;
    if (isFlagsChange)
      hold(code, down);
    if (!isForThisWindow(event))
      return;
    bool isKeyDown = !isFlagsChange && event.isPress;
    bool notRepeat = isFlagsChange || !event.isAutoRepeat;
    if (!ZelKey_doesMacVirtualKeyCodeMatch(code, key) || !(notRepeat || repeatWhenHeld))
      return;
    // The flags after the change. The listener's own modifier does not count in the modifier
    // test, so that each side presses and releases on its own while the other is held.
    uint32_t flags = event.flags;
    if (isFlagsChange) {
      bool set = modifierFlag == flagCapsLock ? down : isAnyHeldWithFlag(modifierFlag);
      flags = (flags & ~modifierFlag) | (set ? modifierFlag : 0);
      if (key != ZelKey_Any)
        flags &= ~modifierFlag;
    }
    bool modifierDown = isFlagsChange && key != ZelKey_Any && down;
    if (!ZelModifierKey_doMacEventFlagsMatch(flags, modifierKey) && !modifierDown)
      return;
    ZelKeyboardKeyChange change = isKeyDown || modifierDown ? pressed : released;
    if (change)
      change();
  }
};

extern "C" ZelKeyboard *ZelKeyboard_make(void) {
  ZelApp_init(true);
  installServerTranslator();
  auto *keyboard = new ZelKeyboard;
  ZelRegister(keyboard, [](void *k) {
    auto *keyboard = static_cast<ZelKeyboard *>(k);
    ZelApp_executeOnMainThread([keyboard] { keyboard->clear(); });
    delete keyboard;
  });
  return keyboard;
}

extern "C" void ZelKeyboard_startListeningForTypingWithCallback(ZelKeyboard *keyboard,
                                                                ZelKeyboardTypedTextBlock typedLine,
                                                                ZelKeyboardTypedTextBlock typedWord,
                                                                ZelKeyboardTypedCharacterBlock typedCharacter,
                                                                ZelWindowReference window) {
  if (!keyboard)
    return;
  keyboard->start(ZelKeyboard::Mode::Typing, window, [&] {
    keyboard->typedLine = std::move(typedLine);
    keyboard->typedWord = std::move(typedWord);
    keyboard->typedCharacter = std::move(typedCharacter);
  });
}

extern "C" void ZelKeyboard_startListeningForTyping(ZelKeyboard *keyboard, ZelKeyboardTypedText typedLine,
                                                    ZelKeyboardTypedText typedWord, ZelKeyboardTypedText typedCharacter,
                                                    ZelWindowReference window) {
  ZelKeyboardTypedTextBlock line, word;
  ZelKeyboardTypedCharacterBlock character;
  if (typedLine)
    line = typedLine;
  if (typedWord)
    word = typedWord;
  if (typedCharacter)
    character = [typedCharacter](ZelText text, ZelModifierKey) { typedCharacter(text); };
  ZelKeyboard_startListeningForTypingWithCallback(keyboard, line, word, character, window);
}

extern "C" void ZelKeyboard_startListeningForButtons(ZelKeyboard *keyboard, ZelKeyboardKeyChange pressed,
                                                     ZelKeyboardKeyChange released, ZelWindowReference window,
                                                     ZelKey key, ZelModifierKey modifierKey, bool repeatWhenHeld) {
  if (!keyboard)
    return;
  keyboard->start(ZelKeyboard::Mode::Buttons, window, [&] {
    keyboard->pressed = pressed;
    keyboard->released = released;
    keyboard->key = key;
    keyboard->modifierKey = modifierKey;
    keyboard->repeatWhenHeld = repeatWhenHeld;
  });
}

extern "C" void ZelKeyboard_stopListening(ZelKeyboard *keyboard) {
  if (keyboard)
    ZelApp_executeOnMainThread([keyboard] { keyboard->clear(); });
}

void ZelKeyboard_handleKeyEvent(ZelKeyboard *keyboard, const ZelGuiKeyEvent &event) {
  if (!keyboard)
    return;
  if (keyboard->mode == ZelKeyboard::Mode::Typing)
    keyboard->handleTyping(event);
  else if (keyboard->mode == ZelKeyboard::Mode::Buttons)
    keyboard->handleButton(event);
}
