// Whether the cursor the X server shows is the application's own, for the resizing test: a
// window manager shows its own resize cursor over a window's frame, whose hot spot differs from
// the one of the cursor the application's content shows.
//
// Built from XFixes cursor notifications on the root window: each change of the shown cursor
// (not each mouse event) reads the new cursor's hot spot once and caches it; the hot spot shown
// while the pointer was last over a graphics window's content is the application's own. Asking
// costs no round trip. Qt-free header.
//
// Where it can't be known, it answers false (not resizing): without an X server or without the
// XFixes extension (other Qt platforms), before the pointer has shown the application's cursor
// once, and with a window manager that keeps the application's cursor over its frame (the
// hot spots then never differ).
#pragma once

// Main thread: starts watching (once; later calls do nothing).
void ZelGuiCursorWatch_start();

// Any thread: the shown cursor's hot spot differs from the application's own.
bool ZelGuiCursorWatch_isShowingForeignCursor();
