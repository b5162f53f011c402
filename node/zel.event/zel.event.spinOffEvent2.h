// Spin Off Event: starts a new event from within an event.
#pragma once

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_event_spinOffEvent2__moduleDetails;

// Fires spunOff, whatever the event flag.
void zel_event_spinOffEvent2__nodeEvent(bool fireEvent, void (*spunOff)(void));

#ifdef __cplusplus
}
#endif
