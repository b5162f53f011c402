/*
 * Rewrites a chord by a linear search through a fixed table: the four chord modifiers are cut out
 * of the flags, compared exactly with a row and replaced by the row's own, while other flag bits
 * carry over.
 */
#include "ZelGuiKeyChords.h"

namespace {

constexpr uint32_t shift = 1u << 17, control = 1u << 18, option = 1u << 19, command = 1u << 20;
constexpr uint32_t modifierMask = shift | control | option | command;

// Virtual key codes.
constexpr uint16_t backspace = 0x33, home = 0x73, forwardDelete = 0x75, end = 0x77, leftArrow = 0x7B, rightArrow = 0x7C,
                   downArrow = 0x7D, upArrow = 0x7E;

struct ChordRow {
  uint32_t modifiers; // exactly these held (Caps Lock and Function aside)
  uint16_t keyCode;
  uint32_t mappedModifiers;
  uint16_t mappedKeyCode;
};

// Each pair of modifiers and key occurs once, so the order of the rows does not matter; a second
// row for the same pair would never be reached.
constexpr ChordRow rows[] = {
    {command, leftArrow, option, leftArrow},
    {command, rightArrow, option, rightArrow},
    {command | shift, leftArrow, option | shift, leftArrow},
    {command | shift, rightArrow, option | shift, rightArrow},
    {command, backspace, option, backspace},
    {command, forwardDelete, option, forwardDelete},
    {command | shift, backspace, option, backspace},
    {command | shift, forwardDelete, option, forwardDelete},
    {command, home, command, upArrow},
    {command, end, command, downArrow},
    {command | shift, home, command | shift, upArrow},
    {command | shift, end, command | shift, downArrow},
};

} // namespace

ZelGuiKeyChord ZelGuiKeyChords_map(ZelGuiKeyChord pressed) {
  // Ctrl+Shift+BackSpace with Caps Lock has flags 0x130000: held is 0x120000, and the result is
  // 0x10000 | 0x80000 = 0x90000.
  const uint32_t held = pressed.flags & modifierMask;
  for (const ChordRow &row : rows)
    if (row.keyCode == pressed.keyCode && row.modifiers == held)
      return {row.mappedKeyCode, (pressed.flags & ~modifierMask) | row.mappedModifiers};
  return pressed;
}
