/*
 * Looks up one text of a list by its 1-based index.
 */
#include "zel.list.get.ZelText.h"

#include "ZelList_ZelText.h"

const char *zel_list_get_ZelText__moduleDetails =
    "{\"title\":\"Get Item from List\","
    "\"keywords\":[\"pick\",\"select\",\"choose\",\"element\",\"member\",\"index\"],"
    "\"version\":\"1.0.1\",\"node\":{\"exampleCompositions\":[\"PickLine.brisquel\"]}}";

// A negative which becomes 0 first, since -1 converted to unsigned would be a huge index past the
// end.
extern "C" void zel_list_get_ZelText__nodeEvent(ZelList_ZelText list, ZelInteger which, ZelText *item) {
  *item = ZelListGetValue_ZelText(list, which < 0 ? 0 : static_cast<unsigned long long>(which));
}
