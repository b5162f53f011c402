// The console window: a plain window of 400 x 600 points with a scrolling, fixed-pitch text
// to which lines are appended, and into which the user may type at its end only. While its
// triggers are enabled it reports each typed character, each word ended by white space and
// each line ended by a line break. Its Edit menu (Copy, Select All, Clear) is in its own menu
// bar. It has no close button. Every function runs on the main thread, and so do the triggers.
#pragma once

#include <functional>
#include <string>

struct ZelConsoleWindow;

// A new console window, shown, titled with the application's name. The caller owns it and
// frees it with ZelConsoleWindow_destroy.
ZelConsoleWindow *ZelConsoleWindow_make();
void ZelConsoleWindow_destroy(ZelConsoleWindow *window);

// Appends the text and a line break; keeps the end in view when it was in view. Text that
// isn't valid UTF-8 is logged and ignored.
void ZelConsoleWindow_appendLine(ZelConsoleWindow *window, const char *utf8);
// Deletes all the text.
void ZelConsoleWindow_clear(ZelConsoleWindow *window);
// Copies the selection, when there is one, to the clipboard.
void ZelConsoleWindow_copyText(ZelConsoleWindow *window);
void ZelConsoleWindow_selectAllText(ZelConsoleWindow *window);

using ZelConsoleTrigger = std::function<void(const std::string &utf8)>;
void ZelConsoleWindow_enableTriggers(ZelConsoleWindow *window, ZelConsoleTrigger typedLine, ZelConsoleTrigger typedWord,
                                     ZelConsoleTrigger typedCharacter);
void ZelConsoleWindow_disableTriggers(ZelConsoleWindow *window);

// Hides the window (it stays made until destroyed).
void ZelConsoleWindow_close(ZelConsoleWindow *window);

// The window's opacity (0 to 1); fadeTo animates it to target over seconds, then calls done.
// A new fade replaces a running one, whose done is not called.
void ZelConsoleWindow_setOpacity(ZelConsoleWindow *window, double opacity);
double ZelConsoleWindow_getOpacity(const ZelConsoleWindow *window);
void ZelConsoleWindow_fadeTo(ZelConsoleWindow *window, double target, double seconds, std::function<void()> done);
bool ZelConsoleWindow_isFullScreen(const ZelConsoleWindow *window);

// The window's text, and its toolkit widgets, for tests.
std::string ZelConsoleWindow_getText(const ZelConsoleWindow *window);
void *ZelConsoleWindow_getWidget(const ZelConsoleWindow *window);
void *ZelConsoleWindow_getTextWidget(const ZelConsoleWindow *window);
void *ZelConsoleWindow_getCopyAction(const ZelConsoleWindow *window);
