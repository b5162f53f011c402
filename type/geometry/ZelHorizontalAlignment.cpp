/*
 * Describes the horizontal alignments in one constant table that feeds the generated C functions;
 * ZelAnchor also reads and writes its horizontal half through them.
 */
#include "ZelHorizontalAlignment.h"

#include "ZelList_ZelHorizontalAlignment.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelHorizontalAlignment,
                   R"({ "title" : "Horizontal Alignment", "description" : "Horizontal alignment.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelHorizontalAlignment" ] })");

namespace {

// ZelAnchor_makeFromJson scans at most six lower-case letters per word, so a longer name here, or
// one with other characters, would not read back from an anchor string.
constexpr ZelEnumRow<ZelHorizontalAlignment> rows[] = {
    {ZelHorizontalAlignment_Left, "left", "Left"},
    {ZelHorizontalAlignment_Center, "center", "Center"},
    {ZelHorizontalAlignment_Right, "right", "Right"},
};
constexpr ZelEnumTable table(rows, ZelHorizontalAlignment_Left);
static_assert(table.isDense());

constexpr ZelHorizontalAlignment allowed[] = {ZelHorizontalAlignment_Left, ZelHorizontalAlignment_Center,
                                              ZelHorizontalAlignment_Right};

} // namespace

ZEL_ENUMERATION_FAMILY(ZelHorizontalAlignment, table)
ZEL_ENUMERATION_COMPARISONS(ZelHorizontalAlignment, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelHorizontalAlignment, allowed)
