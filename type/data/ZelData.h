// Binary data: a block of bytes passed by value as a record that shares one heap-registered
// buffer. Its JSON form is Base64 text.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;

// The record without a buffer (data null, size 0) is the empty value. Copies of the record
// share the buffer; the buffer is malloc'ed and registered with the heap (deallocator free).
typedef struct ZelData {
  int64_t size;
  void *data;
} ZelData;

// Takes over a malloc'ed buffer of size bytes: registers it with the heap (no references yet)
// when it isn't null. A null buffer gives the empty value whatever the size.
ZelData ZelData_make(const int64_t size, void *buffer);

// New data holding a copy of the text's bytes without its terminating zero (no references
// yet). A null text gives the empty value (logged).
ZelData ZelData_makeFromText(const char *text);

// A malloc'ed NUL-terminated string of the data's bytes followed by a zero byte, not
// registered; the caller frees it. The empty value gives the empty string.
char *ZelData_copyToString(const ZelData data);

// --- Type family ---

// A JSON string is Base64-decoded into a new registered buffer (even when it holds no bytes);
// anything else gives the empty value.
ZelData ZelData_makeFromJson(struct json_object *js);

// A new JSON string of the Base64 text of the bytes; the empty value gives no object (JSON
// null). The caller releases it.
struct json_object *ZelData_getJson(const ZelData value);

// A malloc'ed "%lld byte(s) of data", or "no data" without a buffer; the caller frees it.
char *ZelData_getSummary(const ZelData value);

// makeFromJson of the parsed text; text that is not JSON gives the empty value.
ZelData ZelData_makeFromString(const char *string);

// The quoted Base64 text (each "/" written "\/"), or "null"; malloc'ed, the caller frees it.
char *ZelData_getString(const ZelData value);

// ZelRetain / ZelRelease of the buffer; the empty value is ignored.
void ZelData_retain(const ZelData value);
void ZelData_release(const ZelData value);

// Equal sizes and, with both buffers, equal bytes; a value without a buffer equals only
// another one without.
bool ZelData_areEqual(const ZelData a, const ZelData b);

// Byte-wise unsigned order, a shorter prefix first; values without a buffer sort last.
bool ZelData_isLessThan(const ZelData a, const ZelData b);

extern const char *const ZelData__moduleDetails;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The heap buffer a data record holds, so that ZelHeld<ZelData> retains and releases it.
inline const void *ZelHeapPointer(const ZelData &value) {
  return value.data;
}
#endif
