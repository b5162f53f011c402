/*
 * Binds each text case to its JSON name and display name in one constant table, then hands the
 * table and a list of permitted values to the macros at the end.
 */
#include "ZelTextCase.h"

#include "ZelList_ZelTextCase.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelTextCase,
                   R"({ "title" : "Text Case", "description" : "Describes text casing styles.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelTextCase" ] })");

namespace {

constexpr ZelEnumRow<ZelTextCase> rows[] = {
    {ZelTextCase_Lower, "lower", "Lowercase all"},
    {ZelTextCase_Upper, "upper", "Uppercase all"},
    {ZelTextCase_Word, "word", "Uppercase first letter of each word"},
    {ZelTextCase_Sentence, "sentence", "Uppercase first letter of each sentence"},
};
// Unknown names fall back to sentence case, the gentlest change.
constexpr ZelEnumTable table(rows, ZelTextCase_Sentence);
static_assert(table.isDense());

// Repeats the cases apart from the table, so a case added to rows needs adding here too.
constexpr ZelTextCase allowed[] = {ZelTextCase_Lower, ZelTextCase_Upper, ZelTextCase_Word, ZelTextCase_Sentence};

} // namespace

ZEL_ENUMERATION_FAMILY(ZelTextCase, table)
ZEL_ENUMERATION_ALLOWED_VALUES(ZelTextCase, allowed)
