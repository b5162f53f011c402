// Text case: which case change to apply to a text.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelListTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef enum ZelTextCase : uint32_t {
  ZelTextCase_Lower = 0,
  ZelTextCase_Upper = 1,
  ZelTextCase_Word = 2,
  ZelTextCase_Sentence = 3,
} ZelTextCase;

// The JSON strings "lower", "upper", "word" and "sentence" give their values; anything else
// gives sentence (3), the fallback of this type.
ZelTextCase ZelTextCase_makeFromJson(struct json_object *js);

// A new JSON string of the value's name (the fallback's name outside the table); the caller
// releases it with json_object_put.
struct json_object *ZelTextCase_getJson(const ZelTextCase value);

// A malloc'ed display name (the fallback's outside the table); the caller frees it.
char *ZelTextCase_getSummary(const ZelTextCase value);

// makeFromJson of the parsed text, so a quoted name gives its value.
ZelTextCase ZelTextCase_makeFromString(const char *string);

// The quoted JSON name, malloc'ed; the caller frees it.
char *ZelTextCase_getString(const ZelTextCase value);

// Plain values: these do nothing.
void ZelTextCase_retain(const ZelTextCase value);
void ZelTextCase_release(const ZelTextCase value);

// A new list (registered, no references yet) of lower, upper, word, sentence.
ZelList_ZelTextCase ZelTextCase_getAllowedValues(void);

extern const char *const ZelTextCase__moduleDetails;

#ifdef __cplusplus
}
#endif
