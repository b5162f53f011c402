// Normalisation, splitting and path decoding of arbitrary URL text.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "ZelHeap.h"
#include "ZelUrl.h"

namespace {

// Frees a result that nobody holds yet: the retain gives it its one reference, and the release
// takes that away.
void dispose(ZelText text) {
  ZelRetain(text);
  ZelRelease(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  // The first byte picks the normalisation flags; the rest is the URL.
  unsigned int flags = data[0] & (ZelUrlNormalize_defaultHttp | ZelUrlNormalize_findApplication);
  std::string url(reinterpret_cast<const char *>(data + 1), size - 1);
  // This borrows the buffer of url, which therefore has to stay unchanged until the loop ends. The
  // readers stop at the first zero byte in it.
  const char *text = url.c_str();

  ZelUrl normalized = ZelUrl_normalize(text, flags);
  ZelRetain(normalized);
  // The raw text goes through the same calls as its normalised form, so the splitters also meet
  // input that normalisation would have changed. Only the normalised one is released afterwards.
  for (ZelUrl u : {static_cast<ZelUrl>(text), normalized}) {
    ZelText scheme, user, host, path, query, fragment;
    int64_t port;
    // The outputs start uninitialised and are read only when the call reports success.
    if (ZelUrl_getParts(u, &scheme, &user, &host, &port, &path, &query, &fragment))
      for (ZelText part : {scheme, user, host, path, query, fragment})
        dispose(part);
    ZelText filePath, folder, fileName, extension;
    if (ZelUrl_getFileParts(u, &filePath, &folder, &fileName, &extension))
      for (ZelText part : {filePath, folder, fileName, extension})
        dispose(part);
    dispose(ZelUrl_getPosixPath(u));
    dispose(ZelUrl_decodeRFC3986(u));
    dispose(ZelUrl_escapePosixPath(u));
    ZelUrl_isRelativePath(u);
    ZelUrl_urlContainsScheme(u);
  }
  ZelRelease(normalized);
  return 0;
}
