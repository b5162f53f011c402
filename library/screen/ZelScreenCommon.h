// Screen common: the attached displays as screen values. Makes realised screens from display
// ids, with a readable name built from the display's EDID; lists the online displays; picks
// the active, primary and secondary one; realises selectors; finds the toolkit's screen object
// of a selector; and reports changes of the display configuration to registered triggers,
// one report a quarter of a second after the last notice of a burst.
//
// The displays are read through a ZelScreenSource (the toolkit's, unless a test sets its own).
// Every function may be called from any thread.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelList_ZelScreen.h"
#include "ZelScreen.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Realised screens ---

// A realised screen of a display id (kind match-id): its bounds relative to the primary
// display, its DPI (72 times the whole pixels per point; 72 when the width is 0) and its name.
// The name is a new registered text with no reference yet; an id the source does not list
// gives a realised value with that id, the empty name and zero bounds.
ZelScreen ZelScreen_makeFromCGDirectDisplay(uint32_t display);

// The realised screen of a toolkit screen object (opaque here); an unknown one gives the
// realised value of id 0.
ZelScreen ZelScreen_makeFromNSScreen(void *screen);

// A new list (registered, no references yet) of the online displays, realised, in the
// system's order, at most 256. When the displays cannot be read, logs
// "Error: Couldn't get display info: …" and gives the empty list.
ZelList_ZelScreen ZelScreen_getList(void);

// The realised screen of the display with the active window (the primary's without one).
ZelScreen ZelScreen_getActive(void);

// The realised screen of the primary display.
ZelScreen ZelScreen_getPrimary(void);

// The realised screen of the second online display. With fewer than two, a placeholder: kind
// match-name, id -1, display mask -1, a null name, not realised. When the displays cannot be
// read, logs as ZelScreen_getList does and gives the primary.
ZelScreen ZelScreen_getSecondary(void);

// Realises a selector into *realised: a realised value is copied (its name a new copy); active,
// primary and secondary give ZelScreen_getActive / getPrimary / getSecondary; match-id and
// match-name the first listed display with that id, or whose name contains the selector's
// name (a null name matches every display), with a new copy of its name. False, leaving
// *realised untouched, when no display matches or the kind is unknown.
bool ZelScreen_realize(ZelScreen screen, ZelScreen *realised);

// The toolkit's screen object (opaque here, borrowed) of the display a selector or realised
// value names, or null when none.
void *ZelScreen_getNSScreen(ZelScreen screen);

// --- Display-change notification ---

// The number of users of display-change notification; changed only atomically.
extern int32_t ZelScreen_useCount;

// Start and stop display-change notification, counted: the first use starts the source's
// notices, the last disuse stops them. A disuse without a use logs
// "Error: Unbalanced ZelScreen_use() / _disuse() calls." and changes nothing.
void ZelScreen_use(void);
void ZelScreen_disuse(void);

// A screen-change trigger: takes the new display list, borrowed for the call (it retains the
// list to keep it).
typedef void (*ZelScreenDevicesChangedTrigger)(ZelList_ZelScreen screens);

// Adds a trigger, then calls it once with the current list, on the trigger set's queue (never
// beside a report). Adding one twice keeps one.
void ZelScreen_addDevicesChangedTriggers(ZelScreenDevicesChangedTrigger trigger);

// Removes a trigger; an absent one is ignored.
void ZelScreen_removeDevicesChangedTriggers(ZelScreenDevicesChangedTrigger trigger);

// A notice of a configuration change of a display. Flags of exactly 1 (a change begins) are
// ignored; any other notice (re)arms the report: 250 ms after the last notice, every trigger
// is called with the display list of that moment. With debugging on, logs the display, the
// flags and the name of each flag set. The context is not read.
void ZelScreen_reconfigurationCallback(uint32_t display, uint32_t flags, void *context);

// Builds the screen-change trigger set; the start-up table calls it before main, and the
// functions above call it when it has not run (later calls do nothing). The set is destroyed
// at exit, once a pending report has been cancelled.
void ZelScreenCommon_init(void);

extern const char *const ZelScreenCommon__moduleDetails;

#ifdef __cplusplus
}

class ZelScreenSource;

// Replaces the display source (tests); null restores the toolkit's. Returns the previous one.
// Set it while no other thread uses this module.
ZelScreenSource *ZelScreenCommon_setSource(ZelScreenSource *source);
#endif
