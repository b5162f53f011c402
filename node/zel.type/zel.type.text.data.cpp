/*
 * Converts a text to data, writing the output only when the text is not null.
 */
#include "zel.type.text.data.h"

const char *zel_type_text_data__moduleDetails =
    "{\"title\":\"Convert Text to Data\",\"keywords\":[],\"version\":\"1.0.0\","
    "\"node\":{\"exampleCompositions\":[\"SaveTextFile.brisquel\"]}}";

extern "C" void zel_type_text_data__nodeEvent(ZelText text, ZelData *data) {
  if (text)
    *data = ZelData_makeFromText(text);
}
