/*
 * Calls the given function directly, on the caller's thread, and returns only after it does; a
 * null function makes the call do nothing.
 */
#include "zel.event.spinOffEvent2.h"

const char *zel_event_spinOffEvent2__moduleDetails =
    "{\"title\":\"Spin Off Event\","
    "\"keywords\":[\"scatter\",\"fork\",\"spawn\",\"thread\",\"multithread\",\"multicore\",\"parallel\","
    "\"concurrent\",\"asynchronous\",\"background\"],"
    "\"version\":\"1.0.0\",\"node\":{\"exampleCompositions\":[\"SpinOffWork.brisquel\"]}}";

extern "C" void zel_event_spinOffEvent2__nodeEvent(bool, void (*spunOff)(void)) {
  if (spunOff)
    spunOff();
}
