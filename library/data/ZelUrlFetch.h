// URL fetching: reads the whole content of a data: URL, a local file or an http(s) URL into
// memory.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The module's metadata, a JSON text.
extern const char *const ZelUrlFetch__moduleDetails;

// Reads the content of url into a new malloc'ed buffer that the caller owns and frees.
// data: URLs are decoded (Base64 when the header ends ";base64"), local paths and file: URLs
// are read whole, http and https URLs are fetched (connect and stall time-outs, a capped
// number of redirects, TLS verification on; a 4xx or 5xx status is a failure). HTML declared
// as ISO Latin 1, or with no charset, is converted to UTF-8. libcurl is loaded and initialised
// at the first http(s) fetch (ZelUrlFetchCurl); when it can't be, such fetches fail (logged).
// Content longer than 2^32 - 1 bytes is refused (logged), as is content that finds no memory.
// On true, *data holds the bytes followed by one zero byte that *dataLength does not count.
// On false (logged, except for a null or empty URL and a data: URL without a comma) the
// out-parameters are not to be used.
bool ZelUrl_fetch(const char *url, void **data, uint64_t *dataLength);

#ifdef __cplusplus
}

// The bounds of a fetch.
struct ZelUrlFetchLimits {
  // How long to wait for the server to accept the connection.
  long connectTimeoutMilliseconds = 30 * 1000;
  // A transfer slower than lowSpeedBytesPerSecond for this long (a stall included) is given
  // up: a server trickling bytes can't hold the thread, and a big file on a slow link still
  // arrives.
  long stallTimeoutSeconds = 30;
  long lowSpeedBytesPerSecond = 1024;
  // How many redirects to follow; one more is a failed fetch.
  long maximumRedirects = 10;
  // The most bytes a fetch gives (the length is a 32-bit count): a longer content fails,
  // refused before reading where its size is known (a file's size, a Content-Length).
  uint64_t maximumLength = UINT32_MAX;
};

// ZelUrl_fetch with the given bounds in place of the defaults (tests use short ones).
bool ZelUrlFetch_fetchWithLimits(const char *url, const ZelUrlFetchLimits &limits, void **data, uint64_t *dataLength);
#endif
