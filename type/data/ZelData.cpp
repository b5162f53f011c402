/*
 * Wraps malloc'ed byte buffers in small records and converts them to and from C strings and Base64
 * JSON. Buffers taken from a caller, copied from text or decoded from JSON pass through one helper
 * that registers them with the heap; retain and release then act on the shared buffer. A null data
 * pointer marks the empty value, which is distinct from a registered buffer of size 0.
 */
#include "ZelData.h"

#include "ZelBase64.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ZEL_MODULE_DETAILS(ZelData, R"({ "title" : "Binary Data", "description" : "A blob of 8-bit binary data.", )"
                            R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelBase64", "ZelText" ] })");

namespace {

// Expects a non-null malloc'ed buffer, since free is its deallocator; the callers test for null
// first.
ZelData registered(int64_t size, void *buffer) {
  void *value_data = buffer;
  ZelRegisterF(value_data, free, __FILE__, __LINE__, __func__, "value.data");
  return ZelData{size, value_data};
}

} // namespace

extern "C" ZelData ZelData_make(const int64_t size, void *buffer) {
  if (!buffer)
    return ZelData{0, nullptr};
  return registered(size, buffer);
}

extern "C" ZelData ZelData_makeFromText(const char *text) {
  if (!text) {
    ZEL_LOG("Can't make data from a null text.");
    return ZelData{0, nullptr};
  }
  const size_t length = strlen(text);
  // One spare byte keeps malloc from being asked for 0 bytes (which may give null).
  void *buffer = malloc(length + 1);
  if (!buffer)
    return ZelData{0, nullptr};
  memcpy(buffer, text, length);
  return registered(static_cast<int64_t>(length), buffer);
}

extern "C" char *ZelData_copyToString(const ZelData data) {
  // Clamped before the cast: a size of -1 would otherwise become a huge size_t.
  const size_t size = data.data && data.size > 0 ? static_cast<size_t>(data.size) : 0;
  char *out = static_cast<char *>(malloc(size + 1));
  if (!out)
    return nullptr;
  if (size)
    memcpy(out, data.data, size);
  // Zero bytes inside the data are kept, so strlen of the result may be less than size.
  out[size] = 0;
  return out;
}

extern "C" ZelData ZelData_makeFromJson(json_object *js) {
  if (!js || json_object_get_type(js) != json_type_string)
    return ZelData{0, nullptr};
  uint64_t size = 0;
  unsigned char *bytes = ZelBase64_decode(json_object_get_string(js), &size);
  // An empty JSON string still decodes to a non-null buffer, so null here means a failed
  // allocation, not missing bytes.
  if (!bytes)
    return ZelData{0, nullptr};
  return registered(static_cast<int64_t>(size), bytes);
}

extern "C" json_object *ZelData_getJson(const ZelData value) {
  if (!value.data)
    return nullptr;
  char *text = ZelBase64_encode(value.size > 0 ? static_cast<uint64_t>(value.size) : 0, value.data);
  if (!text)
    return nullptr;
  // json-c copies the text, so it can be freed at once.
  json_object *js = json_object_new_string(text);
  free(text);
  return js;
}

extern "C" char *ZelData_getSummary(const ZelData value) {
  if (!value.data)
    return ZelTypeFamily_copy("no data");
  return ZelText_format("%lld byte%s of data", static_cast<long long>(value.size), value.size == 1 ? "" : "s");
}

extern "C" ZelData ZelData_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelData_makeFromJson);
}

extern "C" char *ZelData_getString(const ZelData value) {
  return ZelTypeFamily_getString(ZelData_getJson, value);
}

extern "C" void ZelData_retain(const ZelData value) {
  ZelRetain(value.data);
}

extern "C" void ZelData_release(const ZelData value) {
  ZelRelease(value.data);
}

extern "C" bool ZelData_areEqual(const ZelData a, const ZelData b) {
  if (a.size != b.size)
    return false;
  if (a.data && b.data)
    return a.size <= 0 || memcmp(a.data, b.data, static_cast<size_t>(a.size)) == 0;
  return !a.data && !b.data;
}

extern "C" bool ZelData_isLessThan(const ZelData a, const ZelData b) {
  // Two values without a buffer give false both ways, which keeps the order strict for sorting.
  if (!a.data || !b.data)
    return a.data && !b.data;
  // With {1, 2} and {1, 2, 3}, common is 2, the bytes tie, and 2 < 3 puts the shorter one first.
  const int64_t common = std::max<int64_t>(0, std::min(a.size, b.size));
  if (const int c = memcmp(a.data, b.data, static_cast<size_t>(common)))
    return c < 0;
  return a.size < b.size;
}
