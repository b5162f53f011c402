// Key codes at the keyboard's door: which physical key an X key event names, as the virtual
// key code that the program's keys are numbered after (ZelKey: A is 0, Return 36, Up arrow
// 126), from the Linux input-event code of the key (the X keycode minus 8). The modifier row
// maps by position and meaning: Ctrl is the Command key (left 55, right 54), Alt the Option
// key, Super (the Windows key) the Control key. The Function key (63) has no Linux code.
#pragma once

#include <cstdint>

// The code of no key.
constexpr uint16_t ZelGuiKeyCodes_none = 0xffff;

// The virtual key code of an input-event code; ZelGuiKeyCodes_none for codes of keys the
// program does not know, and for 0.
uint16_t ZelGuiKeyCodes_getKeyCodeForEvdevCode(uint32_t evdevCode);

// The input-event code of a virtual key code; 0 for codes without a Linux key (Function) and
// for codes that name no key.
uint32_t ZelGuiKeyCodes_getEvdevCode(uint16_t keyCode);

// Whether what the key types comes from the keyboard layout (letters, digits, punctuation,
// the keypad's digits and signs, the JIS keys) rather than being fixed (Return, the arrows,
// Keypad Enter, Keypad Clear...) or nothing (the modifier keys).
bool ZelGuiKeyCodes_typesFromLayout(uint16_t keyCode);
