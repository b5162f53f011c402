// The application shell: the one application object, work on the main thread, the
// application's name, where its frameworks lie, its working directory, callbacks for the end of
// the composition, and window constants.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the application object (on the main thread, waiting for it when called from another
// thread) and sets the process locale back to "C" right after, since the value types format
// and parse numbers in "C". Later calls do nothing. presentsWindows is true for callers that
// will show windows, listen to the mouse or keyboard, and false for screens and dialogs;
// both get the same application.
void ZelApp_init(bool presentsWindows);

// Runs block(context) on the main thread and returns after it has run. On the main thread it
// runs at once. From another thread it waits for the main thread's event loop to run it, so
// the main thread must not be waiting for the caller.
void ZelApp_executeOnMainThread(void (*block)(void *context), void *context);

// The application's name, a new malloc'ed UTF-8 text that the caller frees.
char *ZelApp_getName(void);

// The folder that holds the product's main framework (Zel.framework, with the licence
// notices): the folder of this library. Borrowed, valid for the process's life; "" when unknown.
const char *ZelGetFrameworkPath(void);

// The folder that holds the runner framework; "" since a program on its own has none.
// Borrowed.
const char *ZelGetRunnerFrameworkPath(void);

// The composition's working directory as an absolute path (the runtime's, else the process's
// current directory), read once at the first call. Borrowed, valid for the process's life.
const char *ZelGetWorkingDirectory(void);

// Registers a function (without arguments) that runs once when the composition finishes,
// through the runtime's zelAddCompositionFiniCallback. Without a runtime it is logged and
// dropped.
void ZelAddCompositionFiniCallback(void (*callback)(void));

// The duration of a window's fade-in and fade-out, in seconds.
extern const double ZelApp_windowFadeSeconds;

// The default width of a graphics window's content area, in points; also the scale between
// pixels and composition units (2 units span this width times the backing scale).
extern const int32_t ZelGraphicsWindowDefaultWidth;

#ifdef __cplusplus
}

#include <functional>

// ZelApp_executeOnMainThread for C++ callers.
void ZelApp_executeOnMainThread(const std::function<void()> &block);
#endif

#pragma GCC visibility pop
