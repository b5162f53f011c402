// UUID: 16 bytes passed by value, written in JSON as an array of its byte values.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

typedef struct ZelUuid {
  uint8_t bytes[16];
} ZelUuid;

// A new random UUID from the system's generator.
ZelUuid ZelUuid_make(void);

// Byte i is the low 8 bits of array element i read as a 64-bit integer (missing elements
// count 0); anything but an array gives 16 zero bytes.
ZelUuid ZelUuid_makeFromJson(struct json_object *js);

// A new JSON array of the 16 bytes as integers 0-255; the caller releases it.
struct json_object *ZelUuid_getJson(const ZelUuid value);

// A malloc'ed lower-case 8-4-4-4-12 hexadecimal text; the caller frees it.
char *ZelUuid_getSummary(const ZelUuid value);

// makeFromJson of the parsed text; text that is not JSON gives 16 zero bytes.
ZelUuid ZelUuid_makeFromString(const char *string);

// The compact JSON array text, malloc'ed; the caller frees it.
char *ZelUuid_getString(const ZelUuid value);

// Plain values: these do nothing.
void ZelUuid_retain(const ZelUuid value);
void ZelUuid_release(const ZelUuid value);

extern const char *const ZelUuid__moduleDetails;

#ifdef __cplusplus
}
#endif
