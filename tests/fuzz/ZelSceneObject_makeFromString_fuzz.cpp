// Arbitrary text through makeFromString, then back out as JSON, summary and a walk, the object
// held and let go as a holder would: no step may crash or leak, whatever the input (addresses
// in "mesh" and "shader" included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelSceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  ZelSceneObject object = ZelSceneObject_makeFromString(text.c_str());
  ZelSceneObject_retain(object);
  free(ZelSceneObject_getString(object));
  free(ZelSceneObject_getSummary(object));
  (void)ZelSceneObject_bounds(object);
  ZelSceneObject_release(object);
  return 0;
}
