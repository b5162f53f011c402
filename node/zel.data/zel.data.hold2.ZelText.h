// Hold Value: keeps a text until the next update.
#pragma once

#include "ZelText.h"

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const char *zel_data_hold2_ZelText__moduleDetails;

// With an update event *heldValue becomes value; otherwise it keeps its previous value.
void zel_data_hold2_ZelText__nodeEvent(bool updateEvent, ZelText value, bool valueEvent, ZelText *heldValue);

#ifdef __cplusplus
}
#endif
