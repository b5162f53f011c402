/*
 * One table pairs each modifier value with its JSON name and display text for the conversion
 * functions, and a separate match function tests an event's flags word against a required
 * modifier.
 */
#include "ZelModifierKey.h"

#include "ZelList_ZelModifierKey.h"
#include "ZelSparseEnumeration.h"

ZEL_MODULE_DETAILS(ZelModifierKey,
                   R"({ "title" : "Modifier Key", "description" : "The modifier keys a listener requires.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelModifierKey" ] })");

namespace {

constexpr ZelEnumRow<ZelModifierKey> rows[] = {
    {ZelModifierKey_None, "none", "None"},          {ZelModifierKey_Shift, "shift", "Shift"},
    {ZelModifierKey_Control, "control", "Control"}, {ZelModifierKey_Option, "option", "Option"},
    {ZelModifierKey_Command, "command", "Command"}, {ZelModifierKey_Any, "any", "Any"},
};
constexpr ZelSparseEnumeration table(rows, ZelModifierKey_Any);

constexpr ZelModifierKey allowed[] = {ZelModifierKey_Any,     ZelModifierKey_Command, ZelModifierKey_Option,
                                      ZelModifierKey_Control, ZelModifierKey_Shift,   ZelModifierKey_None};

} // namespace

ZEL_SPARSE_ENUMERATION_FAMILY(ZelModifierKey, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelModifierKey, allowed)

extern "C" bool ZelModifierKey_doMacEventFlagsMatch(uint64_t flags, const ZelModifierKey modifierKey) {
  switch (modifierKey) {
  case ZelModifierKey_Any:
    return true;
  case ZelModifierKey_Shift:
  case ZelModifierKey_Control:
  case ZelModifierKey_Option:
  case ZelModifierKey_Command:
    // Each value is its flag's bit after the shift: Shift and Control held give 0x60000 >> 16 = 6,
    // and 6 & 4 is nonzero, so Control matches.
    return (flags >> 16) & modifierKey;
  case ZelModifierKey_None:
    // None is 0 and could never match by a bitwise and, so it needs its own test; Caps Lock alone
    // leaves 1, outside the mask of 30.
    return ((flags >> 16) &
            (ZelModifierKey_Shift | ZelModifierKey_Control | ZelModifierKey_Option | ZelModifierKey_Command)) == 0;
  default:
    return false;
  }
}
