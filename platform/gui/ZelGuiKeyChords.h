// The Linux desktop's caret and deletion chords, mapped onto the editing keys of the program's
// keyboard (where Option moves and deletes by word and Command goes to the text's ends):
//
//   Ctrl+Left, Ctrl+Right          -> Option+Left, Option+Right (by word)
//   Ctrl+BackSpace, Ctrl+Delete    -> Option+Delete, Option+Forward Delete (a word)
//   Ctrl+Home, Ctrl+End            -> Command+Up, Command+Down (the text's start and end)
//
// Ctrl is the Command key here. Shift with a move stays (it extends the selection) and is
// dropped from a deletion. Any other chord (Home, End, Ctrl+A, Alt+Left, Ctrl+Alt+Left...) is
// left as it is.
#pragma once

#include <cstdint>

// A key and the modifier flags held (event-flag bits: 16 Caps Lock, 17 Shift, 18 Control,
// 19 Option, 20 Command, 23 Function).
struct ZelGuiKeyChord {
  uint16_t keyCode;
  uint32_t flags;

  bool operator==(const ZelGuiKeyChord &) const = default;
};

// The chord the editing keys understand for the chord pressed; the chord itself when no row
// maps it. Caps Lock and Function pass through.
ZelGuiKeyChord ZelGuiKeyChords_map(ZelGuiKeyChord pressed);
