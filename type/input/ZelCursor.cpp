/*
 * Builds the cursor's conversions and its list of values from one table of names, with none as the
 * fallback, and adds a test for whether a cursor is set.
 */
#include "ZelCursor.h"

#include "ZelList_ZelCursor.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelCursor, R"({ "title" : "Cursor", "description" : "A mouse cursor.", )"
                              R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelCursor" ] })");

namespace {

constexpr ZelEnumRow<ZelCursor> rows[] = {
    {ZelCursor_None, "none", "No cursor"},
    {ZelCursor_Pointer, "pointer", "Pointer"},
    {ZelCursor_Crosshair, "crosshair", "Crosshair"},
    {ZelCursor_HandOpen, "hand-open", "Hand (open)"},
    {ZelCursor_HandClosed, "hand-closed", "Hand (closed)"},
    {ZelCursor_IBeam, "i-beam", "I-beam"},
    {ZelCursor_Circle, "circle", "Circle"},
};
constexpr ZelEnumTable table(rows, ZelCursor_None);
// Values double as row positions, so a new cursor's row must sit at the index equal to its value.
static_assert(table.isDense());

constexpr ZelCursor allowed[] = {ZelCursor_None,       ZelCursor_Pointer, ZelCursor_Crosshair, ZelCursor_HandOpen,
                                 ZelCursor_HandClosed, ZelCursor_IBeam,   ZelCursor_Circle};

} // namespace

ZEL_ENUMERATION_FAMILY(ZelCursor, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelCursor, allowed)

bool ZelCursor_isPopulated(const ZelCursor value) {
  // Only 0 is unpopulated: 9 passes, even though its JSON name is "none".
  return value != ZelCursor_None;
}
