/*
 * Answers what a key types by driving libxkbcommon with X state words. Both factories fill an Impl
 * in the same order: context, keymap, state, compose table, modifier indices. Each lookup first
 * overwrites the layout's single xkb state through apply(), so nothing carries over between
 * lookups except what the caller keeps in a ComposeState. type() then feeds the keysym to that
 * compose state, if there is one, and falls back to the key's plain text when no sequence is
 * involved.
 */
#include "ZelGuiKeyboardLayout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "ZelLog.h"

namespace {

// Each deleter gives back the one reference its pointer owns; unique_ptr does not call it for
// null.
struct ContextDeleter {
  void operator()(xkb_context *c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap *k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
  void operator()(xkb_state *s) const { xkb_state_unref(s); }
};
struct ComposeTableDeleter {
  void operator()(xkb_compose_table *t) const { xkb_compose_table_unref(t); }
};

using Context = std::unique_ptr<xkb_context, ContextDeleter>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;
using State = std::unique_ptr<xkb_state, StateDeleter>;
using ComposeTable = std::unique_ptr<xkb_compose_table, ComposeTableDeleter>;

// X core state bits.
constexpr uint32_t lockMask = 2, controlMask = 4, mod2Mask = 16;

// Null is a valid outcome, not a failure of the layout: the factories go on without dead keys. An
// empty locale asks for that and is not logged.
ComposeTable composeTableOf(xkb_context *context, const std::string &locale) {
  if (locale.empty())
    return nullptr;
  ComposeTable table(xkb_compose_table_new_from_locale(context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
  if (!table)
    ZEL_LOG("No compose table for the locale \"%s\": dead keys type nothing", locale.c_str());
  return table;
}

std::string utf8OfCompose(xkb_compose_state *compose) {
  // The first call only measures; the length it returns leaves out the terminating null.
  int length = xkb_compose_state_get_utf8(compose, nullptr, 0);
  if (length <= 0)
    return {};
  std::string text(static_cast<size_t>(length), '\0');
  // The size passed must include the terminating null, which lands on the string's own terminator.
  // For "é" the length is 2 and the size 3; passing 2 would cut the text short.
  xkb_compose_state_get_utf8(compose, text.data(), text.size() + 1);
  return text;
}

} // namespace

// Lookups are const but still change the xkb state behind the pointer, which is why one layout
// cannot serve two threads at once.
struct ZelGuiKeyboardLayout::Impl {
  Context context;
  Keymap keymap;
  State state;
  ComposeTable composeTable;
  // The keymap's index of each X modifier bit, in bit order (Shift, Lock, Control, Mod1..Mod5).
  xkb_mod_index_t modifierIndex[8]{};

  // Needs the keymap, and must run before the first apply(). Indices are looked up by name because
  // a keymap may number its modifiers differently from X; a name it lacks gives XKB_MOD_INVALID.
  void findModifiers() {
    static const char *const names[8] = {
        XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};
    for (int i = 0; i < 8; ++i)
      modifierIndex[i] = xkb_keymap_mod_get_index(keymap.get(), names[i]);
  }

  // Puts the X state into the xkb state: the modifier bits as depressed modifiers (Lock and
  // Num Lock as locked ones, as X reports them), the group as the locked group.
  void apply(uint32_t xState) const {
    xkb_mod_mask_t depressed = 0, locked = 0;
    for (int i = 0; i < 8; ++i) {
      // An invalid index has to be skipped before the shift below, which would be undefined for so
      // large a count.
      if (!(xState & (1u << i)) || modifierIndex[i] == XKB_MOD_INVALID)
        continue;
      xkb_mod_mask_t bit = xkb_mod_mask_t(1) << modifierIndex[i];
      if ((1u << i) == lockMask || (1u << i) == mod2Mask)
        locked |= bit;
      else
        depressed |= bit;
    }
    // State 0x2010 has bit 13 set, giving group 1 (the second layout), and bit 4 set, giving Num
    // Lock as a locked modifier.
    xkb_layout_index_t group = (xState >> 13) & 3;
    // Replaces all parts of the state, so modifiers from an earlier lookup do not linger. The
    // zeros are the latched modifiers and the depressed and latched groups.
    xkb_state_update_mask(state.get(), depressed, 0, locked, 0, 0, group);
  }
};

ZelGuiKeyboardLayout::ZelGuiKeyboardLayout(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ZelGuiKeyboardLayout::~ZelGuiKeyboardLayout() = default;

ZelGuiKeyboardLayout::ComposeState::~ComposeState() {
  xkb_compose_state_unref(m_state);
}

void ZelGuiKeyboardLayout::ComposeState::reset() {
  xkb_compose_state_reset(m_state);
}

std::unique_ptr<ZelGuiKeyboardLayout> ZelGuiKeyboardLayout::makeFromNames(const char *layout, const char *variant,
                                                                          const std::string &composeLocale) {
  auto impl = std::make_unique<Impl>();
  impl->context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!impl->context)
    return nullptr;
  // The null last field is the options, which leaves them to libxkbcommon's defaults.
  xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
  impl->keymap.reset(xkb_keymap_new_from_names(impl->context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!impl->keymap) {
    ZEL_LOG("No keyboard layout \"%s\" (variant \"%s\")", layout ? layout : "", variant ? variant : "");
    return nullptr;
  }
  impl->state.reset(xkb_state_new(impl->keymap.get()));
  impl->composeTable = composeTableOf(impl->context.get(), composeLocale);
  impl->findModifiers();
  // The constructor is private, so std::make_unique cannot be used here.
  return std::unique_ptr<ZelGuiKeyboardLayout>(new ZelGuiKeyboardLayout(std::move(impl)));
}

std::unique_ptr<ZelGuiKeyboardLayout> ZelGuiKeyboardLayout::makeFromX11(xcb_connection_t *connection,
                                                                        const std::string &composeLocale) {
  if (!connection)
    return nullptr;
  // The extension must be set up on the connection before the device and keymap requests below.
  if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    ZEL_LOG("The X server offers no keyboard extension: keys type nothing");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  // A negative device id means that the core keyboard could not be found.
  if (!impl->context || device < 0)
    return nullptr;
  // This is a snapshot: when the server's keymap changes later, a new layout has to be made.
  impl->keymap.reset(
      xkb_x11_keymap_new_from_device(impl->context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!impl->keymap) {
    ZEL_LOG("Could not read the X server's keymap: keys type nothing");
    return nullptr;
  }
  // A blank state is enough, since apply() sets the modifiers and group before each lookup.
  impl->state.reset(xkb_state_new(impl->keymap.get()));
  impl->composeTable = composeTableOf(impl->context.get(), composeLocale);
  impl->findModifiers();
  return std::unique_ptr<ZelGuiKeyboardLayout>(new ZelGuiKeyboardLayout(std::move(impl)));
}

std::string ZelGuiKeyboardLayout::environmentLocale() {
  // A variable that is set but empty counts as unset: with LC_ALL="" and LANG="en_US.UTF-8", and
  // no LC_CTYPE, the result is "en_US.UTF-8".
  for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char *value = getenv(name); value && *value)
      return value;
  return "C";
}

std::unique_ptr<ZelGuiKeyboardLayout::ComposeState> ZelGuiKeyboardLayout::makeComposeState() const {
  if (!m_impl->composeTable)
    return nullptr;
  xkb_compose_state *state = xkb_compose_state_new(m_impl->composeTable.get(), XKB_COMPOSE_STATE_NO_FLAGS);
  if (!state)
    return nullptr;
  return std::unique_ptr<ComposeState>(new ComposeState(state));
}

// Leaves compose states alone, so asking for a keysym does not advance a waiting dead key.
uint32_t ZelGuiKeyboardLayout::keysym(uint32_t keycode, uint32_t xState) const {
  m_impl->apply(xState);
  return xkb_state_key_get_one_sym(m_impl->state.get(), keycode);
}

ZelGuiKeyboardLayout::Typed ZelGuiKeyboardLayout::type(uint32_t keycode, uint32_t xState, ComposeState *compose) const {
  Typed typed;
  m_impl->apply(xState);
  typed.keysym = xkb_state_key_get_one_sym(m_impl->state.get(), keycode);
  // Control characters skip composing: Ctrl+letter is a command, not a letter to accent.
  bool control = (xState & controlMask) != 0;
  // The feed comes last so that it happens only if the other tests pass: a Ctrl chord leaves a
  // waiting dead key as it was. Modifier keysyms such as Shift are ignored by the feed, so
  // pressing Shift between a dead key and its letter keeps the sequence.
  if (compose && !control && typed.keysym != XKB_KEY_NoSymbol &&
      xkb_compose_state_feed(compose->m_state, typed.keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose->m_state)) {
    case XKB_COMPOSE_COMPOSING:
      // The text stays empty while the sequence waits: a dead acute returns here, and a following
      // "e" reaches the next case and types "é" if the locale's table has that pair.
      return typed;
    case XKB_COMPOSE_COMPOSED:
      // The text must be read before the reset, which discards it.
      typed.text = utf8OfCompose(compose->m_state);
      compose->reset();
      return typed;
    case XKB_COMPOSE_CANCELLED:
      // The key that broke the sequence is swallowed together with the dead key; the reset lets
      // the next key start afresh.
      compose->reset();
      return typed;
    case XKB_COMPOSE_NOTHING:
      // The key belongs to no sequence, so it types its plain text below.
      break;
    }
  }
  // Uses the state applied above, and libxkbcommon turns Ctrl+letter into its control character
  // here: Ctrl+C has length 1 and gives character 3. A length of 0 leaves the text empty, as for
  // arrows or modifier keys.
  int length = xkb_state_key_get_utf8(m_impl->state.get(), keycode, nullptr, 0);
  if (length > 0) {
    typed.text.assign(static_cast<size_t>(length), '\0');
    xkb_state_key_get_utf8(m_impl->state.get(), keycode, typed.text.data(), typed.text.size() + 1);
  }
  return typed;
}
