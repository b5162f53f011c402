// The main thread's event loop, and the process's signal handling.
//
// One turn of the loop handles the platform's pending events (the application shell's, once it
// has made its application object and registered its pump) and then the blocks waiting on the
// main dispatch queue. Both only ever run on the main thread.
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include "ZelDispatch.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

// Installs the process's signal handlers: SIGINT and SIGTERM stop the composition in order
// (through the termination handler below), SIGPIPE is ignored so that a vanished peer gives an
// error instead of ending the process, SIGUSR1 logs what the process holds (ZelDiagnostics.h).
// Installing again does nothing.
void ZelEventLoop_installSignalHandlers(void);

// Keeps the system from putting the process to sleep while it runs in the background;
// Linux has no such thing, so this does nothing.
void ZelEventLoop_disableAppNap(void);

// One turn of the main thread's loop. mode 0 waits, without a time limit, until there is
// something to handle (or until ZelEventLoop_wake) and handles it; any other mode handles only
// what is pending.
// Main thread only.
void ZelEventLoop_processEvent(int mode);

// Ends the wait of a turn that is waiting, or makes the next turn return at once. Any thread.
void ZelEventLoop_wake(void);

// The queue attribute for work a person is waiting to see (drawing, rendering windows).
ZelDispatchQueueAttribute ZelEventLoop_getDispatchInteractiveAttribute(void);

// Registers the platform's event pump, run at each turn on the main thread: with wait true
// it may block until a platform event arrives or ZelEventLoop_wake is called. The application
// shell registers it when it has made its application object. Null unregisters it.
void ZelEventLoop_setPlatformEventPump(void (*pump)(bool wait));

// The handler that SIGINT and SIGTERM call, on a thread of the runtime core (never inside the
// signal handler itself). The runtime state registers itself while it is initialised.
// Replaces any earlier handler.
void ZelEventLoop_setTerminationHandler(void (*handler)(void *context), void *context);

// Unregisters the handler if it is still the one registered with this context.
void ZelEventLoop_clearTerminationHandler(void *context);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
