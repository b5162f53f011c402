/*
 * Builds a new list out of five separate layers.
 */
#include "zel.list.make.5.ZelLayer.h"

#include "ZelList_ZelLayer.h"

const char *zel_list_make_5_ZelLayer__moduleDetails = "{}";

extern "C" void zel_list_make_5_ZelLayer__nodeEvent(ZelLayer item1, bool, ZelLayer item2, bool, ZelLayer item3, bool,
                                                    ZelLayer item4, bool, ZelLayer item5, bool, ZelList_ZelLayer *list,
                                                    bool *) {
  ZelList_ZelLayer made = ZelListCreate_ZelLayer();
  // Array order is append order: item1 lands at index 1 and item5 at index 5, and a null item
  // still takes its place.
  for (ZelLayer item : {item1, item2, item3, item4, item5})
    ZelListAppendValue_ZelLayer(made, item);
  *list = made;
}
