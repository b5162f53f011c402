// The clipboard's plain text: the X clipboard selection (not the primary selection), through
// the toolkit, on the main thread. The application must exist.
#pragma once

#include <string>

// The clipboard's text as UTF-8; empty when it holds no text. Main thread only.
std::string ZelGuiKeyboardClipboard_getText();

// Replaces the clipboard's contents with the text. Main thread only.
void ZelGuiKeyboardClipboard_setText(const std::string &text);
