/*
 * Converts data to text; a negative size counts as 0, because as an unsigned long it would be a
 * huge length.
 */
#include "zel.type.data.text.h"

const char *zel_type_data_text__moduleDetails =
    "{\"title\":\"Convert Data to Text\",\"keywords\":[],\"version\":\"1.0.0\","
    "\"node\":{\"exampleCompositions\":[\"OpenTextFile.brisquel\"]}}";

extern "C" void zel_type_data_text__nodeEvent(ZelData data, ZelText *text) {
  *text = ZelText_makeFromData(data.data, static_cast<unsigned long>(data.size > 0 ? data.size : 0));
}
