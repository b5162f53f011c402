// Modifier key: which modifier keys a keyboard or mouse listener requires. The values are
// the event-flag bits of Shift, Control, Option and Command shifted right by 16, plus none
// and any; they are not consecutive.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelModifierKey : uint32_t {
  ZelModifierKey_None = 0,
  ZelModifierKey_Shift = 2,
  ZelModifierKey_Control = 4,
  ZelModifierKey_Option = 8,
  ZelModifierKey_Command = 16,
  ZelModifierKey_Any = 0xffff,
} ZelModifierKey;

// The JSON strings "any", "command", "option", "control", "shift", "none" give their value;
// anything else, no object included, gives any (65535).
ZelModifierKey ZelModifierKey_makeFromJson(struct json_object *js);

// A new JSON string of the value's name; the empty string for any other value. The caller
// releases it.
struct json_object *ZelModifierKey_getJson(const ZelModifierKey value);

// A malloc'ed "None", "Shift", "Control", "Option", "Command", "Any", or the empty text for
// any other value; the caller frees it.
char *ZelModifierKey_getSummary(const ZelModifierKey value);

ZelModifierKey ZelModifierKey_makeFromString(const char *string);
// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelModifierKey_getString(const ZelModifierKey value);

// Plain values: these do nothing.
void ZelModifierKey_retain(const ZelModifierKey value);
void ZelModifierKey_release(const ZelModifierKey value);

// A new list (registered, no references yet) of any, command, option, control, shift, none.
ZelList_ZelModifierKey ZelModifierKey_getAllowedValues(void);

// --- Event flags ---
//
// Input code reads modifiers from one flags word in the layout the program was first written
// for: bit 16 Caps Lock, 17 Shift, 18 Control, 19 Option, 20 Command, 23 Function. The
// keyboard's platform door (platform/gui) builds it from the windowing system's state: Ctrl is
// Command, Alt is Option and Super (the Windows key) is Control.

// Whether flags satisfy the modifier key: any always; shift, control, option, command when
// that flag is set (others may be set too); none when none of Shift, Control, Option and
// Command is set (Caps Lock and Function do not count); false for any other value.
bool ZelModifierKey_doMacEventFlagsMatch(uint64_t flags, const ZelModifierKey modifierKey);

extern const char *const ZelModifierKey__moduleDetails;

#ifdef __cplusplus
}
#endif
