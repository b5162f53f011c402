// The JSON readers of the GL-backed types on a real (surfaceless) context: an image, a mesh, a
// shader or a cubemap read from any text, written back and released.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <string>

#include "ZelCubemap.h"
#include "ZelHeap.h"
#include "ZelImage.h"
#include "ZelImageForms.h"
#include "ZelMesh.h"
#include "ZelShader.h"

namespace {

template <class T> void roundTrip(T value, char *(*getString)(T)) {
  if (!value)
    return;
  ZelRetain(value);
  free(getString(value));
  ZelRelease(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  // The first byte picks the reader; the rest is the text.
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  switch (data[0] % 4) {
  case 0:
    roundTrip(ZelImage_makeFromString(text.c_str()), ZelImage_getString);
    break;
  case 1:
    roundTrip(ZelMesh_makeFromString(text.c_str()), ZelMesh_getString);
    break;
  case 2:
    roundTrip(ZelShader_makeFromString(text.c_str()), ZelShader_getString);
    break;
  default:
    roundTrip(ZelCubemap_makeFromString(text.c_str()), ZelCubemap_getString);
    break;
  }
  return 0;
}
