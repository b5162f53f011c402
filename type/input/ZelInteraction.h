// Interaction: what a pointing device is doing in a window at one moment (position, button
// state, where and when the current press began, quick clicks counted, and what just happened),
// in the scene coordinates widgets hit-test against.
#pragma once

#include <stdbool.h>

#include "ZelInteger.h"
#include "ZelInteractionType.h"
#include "ZelListTypes.h"
#include "ZelPoint2d.h"
#include "ZelUuid.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelInteraction {
  ZelUuid uuid;            // the input source the interaction belongs to
  ZelPoint2d position;     // current pointer position
  bool isPressed;          // whether the button is held
  ZelInteractionType type; // what the latest update found
  ZelPoint2d origin;       // the position at the latest press
  double timestamp;        // seconds on ZelLogGetTime's clock at the latest press; -1 before any
  ZelInteger clickCount;   // quick successive presses counted so far
} ZelInteraction;

// --- Updating ---

// Advances the interaction in place from the button state and the pointer position: a move, a
// press, a release or click, or the start, continuation or end of a drag. Returns whether
// anything changed. Not for use on one interaction from two threads at once.
bool ZelInteraction_update(const bool isPressed, ZelInteraction *interaction, const ZelPoint2d position);

// The longest time between two presses that still counts them as one multiple click: 0.5 s.
double ZelMouseUtility_getDoubleClickInterval(void);

// --- Type family ---

// Starts from a new interaction (a fresh random UUID, position (0, 0), not pressed, type none,
// origin (0, 0), timestamp -1, click count 0) and replaces each field whose member is present.
ZelInteraction ZelInteraction_makeFromJson(struct json_object *js);

// A new object {"uuid", "position", "isPressed", "type", "origin", "timestamp", "clickCount"};
// the caller releases it with json_object_put.
struct json_object *ZelInteraction_getJson(const ZelInteraction value);

// A malloc'ed HTML text of the type, position, pressed state and click count; the caller frees it.
char *ZelInteraction_getSummary(const ZelInteraction value);

ZelInteraction ZelInteraction_makeFromString(const char *string);

// The compact JSON text, malloc'ed; the caller frees it.
char *ZelInteraction_getString(const ZelInteraction value);

// Plain values: these do nothing.
void ZelInteraction_retain(const ZelInteraction value);
void ZelInteraction_release(const ZelInteraction value);

// Positions and origins equal by the 2D point rule, pressed states and types equal, timestamps
// equal by ZelReal_areEqual. The UUID and the click count are not compared.
bool ZelInteraction_areEqual(const ZelInteraction a, const ZelInteraction b);

// A strict weak order, so lists of interactions sort: by timestamp, then position (x, then y),
// then type, each compared exactly, with NaN after every number.
bool ZelInteraction_isLessThan(const ZelInteraction a, const ZelInteraction b);

extern const char *const ZelInteraction__moduleDetails;

#ifdef __cplusplus
}
#endif
