/*
 * One table pairs each mouse button with its JSON name and display text, and the macros at the end
 * build the conversions and the list of allowed values on it.
 */
#include "ZelMouseButton.h"

#include "ZelList_ZelMouseButton.h"
#include "ZelSparseEnumeration.h"

ZEL_MODULE_DETAILS(ZelMouseButton,
                   R"({ "title" : "Mouse Button", "description" : "A button of the mouse.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelMouseButton" ] })");

namespace {

constexpr ZelEnumRow<ZelMouseButton> rows[] = {
    {ZelMouseButton_Left, "left", "Left"},
    {ZelMouseButton_Middle, "middle", "Middle"},
    {ZelMouseButton_Right, "right", "Right"},
    {ZelMouseButton_Any, "any", "Any"},
};
// The fallback is left, not any, so an unrecognised name selects a single button.
constexpr ZelSparseEnumeration table(rows, ZelMouseButton_Left);

constexpr ZelMouseButton allowed[] = {ZelMouseButton_Left, ZelMouseButton_Middle, ZelMouseButton_Right,
                                      ZelMouseButton_Any};

} // namespace

ZEL_SPARSE_ENUMERATION_FAMILY(ZelMouseButton, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelMouseButton, allowed)
