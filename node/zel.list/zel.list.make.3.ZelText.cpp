/*
 * Builds a fresh list of three texts by appending them one after another, so index 1 holds item1
 * and index 3 holds item3.
 */
#include "zel.list.make.3.ZelText.h"

#include "ZelList_ZelText.h"

const char *zel_list_make_3_ZelText__moduleDetails = "{}";

extern "C" void zel_list_make_3_ZelText__nodeEvent(ZelText item1, bool, ZelText item2, bool, ZelText item3, bool,
                                                   ZelList_ZelText *list, bool *) {
  ZelList_ZelText made = ZelListCreate_ZelText();
  ZelListAppendValue_ZelText(made, item1);
  ZelListAppendValue_ZelText(made, item2);
  ZelListAppendValue_ZelText(made, item3);
  *list = made;
}
