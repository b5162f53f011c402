/*
 * Splits a text at a separator by copying the array that ZelText_split returns into a list, part
 * by part.
 */
#include "zel.text.split.ZelText.h"

#include "ZelList_ZelText.h"

#include <cstdlib>

const char *zel_text_split_ZelText__moduleDetails =
    "{\"title\":\"Split Text\","
    "\"keywords\":[\"tokenize\",\"explode\",\"part\",\"piece\",\"word\",\"line\",\"delimiter\",\"csv\","
    "\"substring\",\"string\",\"String Components\"],"
    "\"version\":\"1.0.0\","
    "\"genericTypes\":{\"ZelText\":{\"defaultType\":\"ZelText\",\"compatibleTypes\":[\"ZelText\"]}},"
    "\"node\":{\"exampleCompositions\":[]}}";

extern "C" void zel_text_split_ZelText__nodeEvent(ZelText text, ZelText separator, ZelBoolean includeEmptyParts,
                                                  ZelList_ZelText *splitTexts) {
  uint64_t count = 0;
  ZelText *parts = ZelText_split(text, separator, includeEmptyParts != 0, &count);
  ZelList_ZelText list = ZelListCreate_ZelText();
  // A null array skips the loop, so the output is still a list, though an empty one.
  if (parts) {
    for (uint64_t i = 0; i < count; ++i)
      ZelListAppendValue_ZelText(list, parts[i]);
    // This frees the array alone; the texts it pointed to are in the list now.
    free(parts);
  }
  *splitTexts = list;
}
