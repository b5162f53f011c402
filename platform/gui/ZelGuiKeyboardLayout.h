// Keyboard layout: what each key types under a keyboard layout, with dead keys composed by
// the locale's compose table (libxkbcommon). A layout comes from the X server's current
// keymap, or from layout names (RMLVO: "us", "intl") so that tests need no X server.
//
// Keys are X keycodes (the Linux input-event code plus 8); modifiers are an X core state
// word (ShiftMask 1, LockMask 2, ControlMask 4, Mod1 8 Alt, Mod2 16 Num Lock, Mod4 64 Super,
// Mod5 128 level 3; the group in bits 13 and 14). Ctrl with a letter types the letter's
// control character (Ctrl+C 3, Ctrl+V 22). Not thread-safe: use one layout from one thread
// (the main thread, in the program).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

class ZelGuiKeyboardLayout {
public:
  // What a key press typed.
  struct Typed {
    // The UTF-8 text typed; empty while a dead key waits for the next key, or for keys that
    // type nothing.
    std::string text;
    // The key's keysym at that state (0 when none).
    uint32_t keysym = 0;
  };

  // A pending dead-key sequence, carried from one key press to the next. Owned by the caller
  // (one per listener); it may outlive its layout (it holds the compose table).
  class ComposeState {
  public:
    ~ComposeState();
    ComposeState(const ComposeState &) = delete;
    ComposeState &operator=(const ComposeState &) = delete;
    // Forgets a pending dead key.
    void reset();

  private:
    friend class ZelGuiKeyboardLayout;
    explicit ComposeState(struct xkb_compose_state *state) : m_state(state) {}
    struct xkb_compose_state *m_state;
  };

  // The layout of the names (rules "evdev", model "pc105"); the compose table of the locale
  // (such as "en_US.UTF-8"; empty: no dead keys). Null when xkbcommon rejects the names.
  static std::unique_ptr<ZelGuiKeyboardLayout> makeFromNames(const char *layout, const char *variant,
                                                             const std::string &composeLocale);

  // The current keymap of the X server behind the connection, with the compose table of the
  // locale. Null when the server has no keyboard extension.
  static std::unique_ptr<ZelGuiKeyboardLayout> makeFromX11(xcb_connection_t *connection,
                                                           const std::string &composeLocale);

  // The locale that the environment names for character handling: LC_ALL, else LC_CTYPE,
  // else LANG, else "C". The process locale cannot tell, since it is reset to "C" once the
  // application object exists.
  static std::string environmentLocale();

  ~ZelGuiKeyboardLayout();
  ZelGuiKeyboardLayout(const ZelGuiKeyboardLayout &) = delete;
  ZelGuiKeyboardLayout &operator=(const ZelGuiKeyboardLayout &) = delete;

  // A new empty compose state for this layout; null when the layout has no compose table.
  std::unique_ptr<ComposeState> makeComposeState() const;

  // The keysym of the key at the state.
  uint32_t keysym(uint32_t keycode, uint32_t xState) const;

  // What pressing the key at the state types, going through the compose state when given (a
  // dead key gives an empty text and waits in it; the next key gives the composed text or,
  // when the sequence does not exist, nothing). No limit on the length of the text.
  Typed type(uint32_t keycode, uint32_t xState, ComposeState *compose) const;

  struct Impl;

private:
  explicit ZelGuiKeyboardLayout(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};
