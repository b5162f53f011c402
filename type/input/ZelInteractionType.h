// Interaction type: what the latest update of a pointer interaction found.
#pragma once

#include <stdbool.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelInteractionType {
  ZelInteractionType_None = 0,
  ZelInteractionType_Move = 1,
  ZelInteractionType_Press = 2,
  ZelInteractionType_Release = 3,
  ZelInteractionType_Click = 4,
  ZelInteractionType_DragStart = 5,
  ZelInteractionType_Drag = 6,
  ZelInteractionType_DragFinish = 7,
  ZelInteractionType_Canceled = 8,
} ZelInteractionType;

// A JSON string naming a value ("none", "move", "press", "release", "click", "dragStart",
// "drag", "dragFinish", "canceled"); anything else gives none.
ZelInteractionType ZelInteractionType_makeFromJson(struct json_object *js);

// A new JSON string of the value's name ("none" outside the table); the caller releases it.
struct json_object *ZelInteractionType_getJson(const ZelInteractionType value);

// A malloc'ed display name ("None", "Move", ..., "DragFinish", "Canceled"); a value outside the
// table gives the empty text. The caller frees it.
char *ZelInteractionType_getSummary(const ZelInteractionType value);

ZelInteractionType ZelInteractionType_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelInteractionType_getString(const ZelInteractionType value);

// Plain values: these do nothing.
void ZelInteractionType_retain(const ZelInteractionType value);
void ZelInteractionType_release(const ZelInteractionType value);

// Numeric equality.
bool ZelInteractionType_areEqual(const ZelInteractionType a, const ZelInteractionType b);

// A new list (registered, no references yet) of the nine values in order.
ZelList_ZelInteractionType ZelInteractionType_getAllowedValues(void);

extern const char *const ZelInteractionType__moduleDetails;

#ifdef __cplusplus
}
#endif
