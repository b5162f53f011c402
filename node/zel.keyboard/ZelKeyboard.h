// Keyboard listener: turns the key events of the application's windows into typed characters,
// words and lines, or into presses and releases of one chosen key.
//
// Keys and modifiers follow the program's one reading of a Linux keyboard: Ctrl is the
// Command key, Alt the Option key, Super (the Windows key) the Control key. So Ctrl+letter
// types the letter's control character (Ctrl+C 3, Ctrl+V 22, with modifiers 16), and
// Super+letter the capital letter (modifiers 4). Keys that type no character on any layout
// type fixed ones: the arrows 28 to 31 (left, right, up, down), Home 1, End 4, Backspace 8,
// Tab 9, Return 13, keypad Enter 3, Escape 27, Delete (forward) 127.
//
// Characters come from the X server's current keyboard layout, followed when it changes,
// with dead keys composed by the compose table of the locale that the environment names
// (LC_ALL, LC_CTYPE or LANG), each listener with its own dead-key state. A key the keyboard
// table does not know (a spare keycode that a tool or an input method has remapped for a
// moment) types the text the toolkit delivered. The Linux caret and deletion chords arrive
// as the keys the text field knows: Ctrl+Left/Right as Option+Left/Right, Ctrl+BackSpace and
// Ctrl+Delete as Option+Delete and Option+Forward Delete, Ctrl+Home/End as Command+Up/Down.
//
// Callbacks run on the main thread and get texts with no reference (retain what you keep).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelKey.h"
#include "ZelModifierKey.h"
#include "ZelText.h"
#include "ZelWindowReference.h"

#ifdef __cplusplus
#include <functional>

extern "C" {
#endif

typedef struct ZelKeyboard ZelKeyboard;

// A new listener, registered with the heap with no reference yet (the caller retains it);
// sets up the application first. Its last release stops it.
ZelKeyboard *ZelKeyboard_make(void);

// Plain callbacks of the typing listener; any may be null.
typedef void (*ZelKeyboardTypedText)(ZelText text);

// Listens for typing: each character typed (a whole code point, as UTF-8) goes to
// typedCharacter; each word (ended by whitespace or a newline, never empty) to typedWord;
// each line (ended by a newline, possibly empty) to typedLine. A backspace (8) deletes the
// last character of the word and line being typed (and still reaches typedCharacter). With a
// window, only keys of that window count. Starting again replaces the earlier listening.
void ZelKeyboard_startListeningForTyping(ZelKeyboard *keyboard, ZelKeyboardTypedText typedLine,
                                         ZelKeyboardTypedText typedWord, ZelKeyboardTypedText typedCharacter,
                                         ZelWindowReference window);

// Plain callbacks of the key listener.
typedef void (*ZelKeyboardKeyChange)(void);

// Listens for one key (any for every key) held with the modifier keys (any for whatever is
// held): pressed when it goes down, released when it comes up. A modifier key presses when it
// goes down and releases when it comes up, each side (left, right) on its own, and its own
// modifier does not count in the modifier test. Auto-repeated presses count only with
// repeatWhenHeld.
void ZelKeyboard_startListeningForButtons(ZelKeyboard *keyboard, ZelKeyboardKeyChange pressed,
                                          ZelKeyboardKeyChange released, ZelWindowReference window, ZelKey key,
                                          ZelModifierKey modifierKey, bool repeatWhenHeld);

// Stops listening and drops the word and line being typed. Callable on any thread, the main
// thread included; no callback runs after it returns.
void ZelKeyboard_stopListening(ZelKeyboard *keyboard);

#ifdef __cplusplus
}

// The typing listener with closures: typedCharacter also gets the modifier keys held (the
// sum of shift 2, control 4, option 8, command 16).
using ZelKeyboardTypedTextBlock = std::function<void(ZelText text)>;
using ZelKeyboardTypedCharacterBlock = std::function<void(ZelText character, ZelModifierKey modifiers)>;
extern "C" void ZelKeyboard_startListeningForTypingWithCallback(ZelKeyboard *keyboard,
                                                                ZelKeyboardTypedTextBlock typedLine,
                                                                ZelKeyboardTypedTextBlock typedWord,
                                                                ZelKeyboardTypedCharacterBlock typedCharacter,
                                                                ZelWindowReference window);

struct ZelGuiKeyEvent;

// Handles one key event as the keyboard monitor delivers it, translated at the keyboard's door
// (ZelGuiKeyDoor.h). Main thread. Tests hand it events they translated with a layout of their
// own, without an X server.
void ZelKeyboard_handleKeyEvent(ZelKeyboard *keyboard, const ZelGuiKeyEvent &event);
#endif
