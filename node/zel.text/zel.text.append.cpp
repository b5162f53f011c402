/*
 * Joins the texts of a list, leaving the work to ZelText_appendWithSeparator.
 */
#include "zel.text.append.h"

const char *zel_text_append__moduleDetails =
    "{\"title\":\"Append Texts\","
    "\"keywords\":[\"concatenate\",\"strcat\",\"combine\",\"join\",\"merge\",\"string\"],"
    "\"version\":\"1.2.0\",\"node\":{\"exampleCompositions\":[\"JoinLines.brisquel\"]}}";

// Any nonzero includeEmptyParts counts as true, not just 1.
extern "C" void zel_text_append__nodeEvent(ZelList_ZelText texts, ZelText separator, ZelBoolean includeEmptyParts,
                                           ZelText *compositeText) {
  *compositeText = ZelText_appendWithSeparator(texts, separator, includeEmptyParts != 0);
}
