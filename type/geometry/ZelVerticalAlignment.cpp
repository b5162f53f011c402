/*
 * Feeds the shared type-family macros with a three-row table of names and a list of values to
 * offer, from which they define the functions the header declares.
 */
#include "ZelVerticalAlignment.h"

#include "ZelList_ZelVerticalAlignment.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelVerticalAlignment,
                   R"({ "title" : "Vertical Alignment", "description" : "Vertical alignment.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelVerticalAlignment" ] })");

namespace {

constexpr ZelEnumRow<ZelVerticalAlignment> rows[] = {
    {ZelVerticalAlignment_Top, "top", "Top"},
    {ZelVerticalAlignment_Center, "center", "Center"},
    {ZelVerticalAlignment_Bottom, "bottom", "Bottom"},
};
// Top is the fallback: a value such as 3 has no row, so its name and summary are Top's.
constexpr ZelEnumTable table(rows, ZelVerticalAlignment_Top);
static_assert(table.isDense());

constexpr ZelVerticalAlignment allowed[] = {ZelVerticalAlignment_Top, ZelVerticalAlignment_Center,
                                            ZelVerticalAlignment_Bottom};

} // namespace

ZEL_ENUMERATION_FAMILY(ZelVerticalAlignment, table)
ZEL_ENUMERATION_COMPARISONS(ZelVerticalAlignment, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelVerticalAlignment, allowed)
