// Display refresh: fires a graphics window's requested-frame trigger once per refresh of the
// primary screen, with the time in seconds since the first refresh the record saw (counting on
// across disabling and enabling again). A frame-timer thread stands in for the display's
// refresh signal: it ticks at the primary screen's refresh rate, and each tick carries its
// scheduled time, so the times are whole refresh periods.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelDisplayRefreshRecord *ZelDisplayRefresh;

// A new record (registered with the heap, not retained): no timer, no triggers. context is
// handed to the trigger with context. Disable it before its last reference goes.
ZelDisplayRefresh ZelDisplayRefresh_make(void *context);

// Stores the triggers (either may be null) and starts the frame timer. Enabling a running
// record stops its timer first, so one record never has two. With both triggers null nothing
// listens: the record counts as running, but no timer ticks, so it never wakes the process.
void ZelDisplayRefresh_enableTriggers(ZelDisplayRefresh refresh, void (*requestedFrame)(double seconds),
                                      void (*requestedFrameWithContext)(void *context, double seconds));

// Stops the frame timer and returns once it has stopped (at once without one). Any thread;
// from inside a trigger the timer stops after that trigger returns.
void ZelDisplayRefresh_disableTriggers(ZelDisplayRefresh refresh);

// Whether the record is enabled (its frame timer runs, or would with a trigger).
bool ZelDisplayRefresh_isRunning(ZelDisplayRefresh refresh);

#ifdef __cplusplus
}

#include <functional>

// Where the timer's rate comes from (refreshes per second; called on the thread that enables);
// the toolkit's primary-screen rate by default. Tests set their own, or null for the default.
void ZelDisplayRefresh_setRateSource(std::function<double()> source);
#endif
