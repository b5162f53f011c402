/*
 * Keeps no state of its own: the held text lives between calls in the caller's *heldValue.
 */
#include "zel.data.hold2.ZelText.h"

const char *zel_data_hold2_ZelText__moduleDetails =
    "{\"title\":\"Hold Value\","
    "\"keywords\":[\"store\",\"retain\",\"keep\",\"sample\",\"preserve\",\"feedback\",\"loop\",\"control flow\","
    "\"block\",\"wall\"],"
    "\"version\":\"3.0.0\",\"node\":{\"exampleCompositions\":[\"HoldText.brisquel\"]}}";

extern "C" void zel_data_hold2_ZelText__nodeEvent(bool updateEvent, ZelText value, bool, ZelText *heldValue) {
  // Assigns the pointer alone; nothing is retained or released here.
  if (updateEvent)
    *heldValue = value;
}
