/*
 * Describes the coordinate units in one constant table, from which the macros at the end generate
 * the C functions for JSON, text, comparison and the list of choices.
 */
#include "ZelCoordinateUnit.h"

#include "ZelList_ZelCoordinateUnit.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelCoordinateUnit,
                   R"({ "title" : "Coordinate Unit", "description" : "The unit a coordinate uses.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelCoordinateUnit" ] })");

namespace {

constexpr ZelEnumRow<ZelCoordinateUnit> rows[] = {
    {ZelCoordinateUnit_Points, "points", "Points"},
    {ZelCoordinateUnit_Pixels, "pixels", "Pixels"},
    {ZelCoordinateUnit_Zel, "zel", "Zel Coordinates"},
};
constexpr ZelEnumTable table(rows, ZelCoordinateUnit_Points);
// ZelEnumTable::rowOf uses the value as an index, so a row out of order would give another unit's
// name; this stops the build instead.
static_assert(table.isDense());

constexpr ZelCoordinateUnit allowed[] = {ZelCoordinateUnit_Points, ZelCoordinateUnit_Pixels, ZelCoordinateUnit_Zel};

} // namespace

ZEL_ENUMERATION_FAMILY(ZelCoordinateUnit, table)
ZEL_ENUMERATION_COMPARISONS(ZelCoordinateUnit, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelCoordinateUnit, allowed)
