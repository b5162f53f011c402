/*
 * Reads index 1 of a list, as list indexes start at 1, and passes on whatever the list gives for
 * it.
 */
#include "zel.list.get.first.ZelText.h"

#include "ZelList_ZelText.h"

const char *zel_list_get_first_ZelText__moduleDetails =
    "{\"title\":\"Get First Item in List\","
    "\"keywords\":[\"pick\",\"select\",\"choose\",\"element\",\"member\",\"front\",\"beginning\"],"
    "\"version\":\"1.0.0\",\"node\":{\"exampleCompositions\":[]}}";

extern "C" void zel_list_get_first_ZelText__nodeEvent(ZelList_ZelText list, ZelText *firstItem) {
  *firstItem = ZelListGetValue_ZelText(list, 1);
}
