// Keys of the text-editing engine and the text field: the code points that the keyboard
// listener delivers for keys that type no text of their own, and the control characters that
// Command with a letter types (Command-A arrives as 1, Command-Z as 26). A letter typed with
// Control arrives as its capital letter (Control-A as 65).
#pragma once

#include <stdint.h>

typedef enum ZelTextEditCode : uint32_t {
  // Keys, as the keyboard listener delivers them.
  ZelTextEditCode_Home = 1,
  ZelTextEditCode_KeypadEnter = 3,
  ZelTextEditCode_End = 4,
  ZelTextEditCode_Backspace = 8,
  ZelTextEditCode_Tab = 9,
  ZelTextEditCode_LineFeed = 10,
  ZelTextEditCode_Return = 13,
  ZelTextEditCode_Escape = 27,
  ZelTextEditCode_LeftArrow = 28,
  ZelTextEditCode_RightArrow = 29,
  ZelTextEditCode_UpArrow = 30,
  ZelTextEditCode_DownArrow = 31,
  ZelTextEditCode_ForwardDelete = 127,

  // The first code point that is typed as text rather than being a control character.
  ZelTextEditCode_FirstPrintable = 32,

  // Command with a letter: the letter's control character.
  ZelTextEditCode_CommandA = 1,
  ZelTextEditCode_CommandC = 3,
  ZelTextEditCode_CommandV = 22,
  ZelTextEditCode_CommandX = 24,
  ZelTextEditCode_CommandY = 25,
  ZelTextEditCode_CommandZ = 26,

  // Control with a letter: the capital letter.
  ZelTextEditCode_ControlA = 'A',
  ZelTextEditCode_ControlE = 'E',
} ZelTextEditCode;
