/*
 * Turns a URL into a malloc'ed, zero-terminated buffer by one of three routes.
 * ZelUrlFetch_fetchWithLimits picks the route: a data: URL is decoded here, a URL that yields a
 * local path is read as a file, and what is left goes to libcurl. Each route fills an Accumulator,
 * which enforces the length bound, and ends by handing its buffer to the caller. Until that last
 * step the buffer has an owner in the route itself, so an early return frees it and leaves the
 * out-parameters untouched.
 */
#include "ZelUrlFetch.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "ZelBase64.h"
#include "ZelGuard.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelTypeFamily.h"
#include "ZelUrl.h"
#include "ZelUrlFetchCurl.h"

ZEL_MODULE_DETAILS(ZelUrlFetch,
                   R"({ "title" : "ZelUrlFetch", )"
                   R"("dependencies" : [ "ZelBase64", "ZelText", "ZelUrl", "curl", "crypto", "ssl", "z" ] })");

namespace {

constexpr const char *kUserAgent = "Zel/2.2.0 (https://brisquel.invalid/)";
constexpr const char *kLatin1Name = "ISO Latin 1";

using Buffer = ZelFreePtr<char>;

// A growing, zero-terminated byte buffer.
class Accumulator {
public:
  explicit Accumulator(uint64_t maximumLength) : m_maximumLength(maximumLength) {}

  bool append(const void *bytes, size_t count) {
    // Written as a subtraction because m_size + count could wrap; this relies on m_size never
    // passing the bound. With a bound of 10 and 8 bytes held, 2 more fit and 3 are refused.
    if (count > m_maximumLength - m_size) {
      ZEL_LOG("Error: The content is larger than %llu bytes.", static_cast<unsigned long long>(m_maximumLength));
      return false;
    }
    // The extra byte is for the closing zero. When realloc fails, the old block is still valid and
    // still owned by m_buffer.
    char *grown = static_cast<char *>(realloc(m_buffer.get(), m_size + count + 1));
    if (!grown) {
      ZEL_LOG("Error: realloc() returned NULL (out of memory?).");
      return false;
    }
    // realloc took the old block: the buffer lets go of it without freeing it.
    (void)m_buffer.release();
    m_buffer.reset(grown);
    memcpy(grown + m_size, bytes, count);
    m_size += count;
    grown[m_size] = 0;
    return true;
  }

  // Takes the size unchecked: the caller must pass a zero-terminated buffer whose size is within
  // the bound, or the subtraction in append would wrap.
  void replace(Buffer buffer, uint64_t size) {
    m_buffer = std::move(buffer);
    m_size = size;
  }

  const char *data() const { return m_buffer.get(); }
  uint64_t size() const { return m_size; }
  bool isEmpty() const { return !m_buffer || m_size == 0; }

  // Hands the buffer over to the caller; an empty accumulator gives a buffer of one zero byte.
  bool handOver(void **data, uint64_t *dataLength) {
    // There is no buffer when append was never called, as for an empty file.
    if (!m_buffer) {
      m_buffer.reset(static_cast<char *>(calloc(1, 1)));
      if (!m_buffer)
        return false;
    }
    *dataLength = m_size;
    *data = m_buffer.release();
    m_size = 0;
    return true;
  }

private:
  uint64_t m_maximumLength;
  Buffer m_buffer;
  uint64_t m_size = 0;
};

// libcurl treats a return value other than the length it passed as an error and ends the transfer,
// so returning 0 when append refuses makes easyPerform fail.
size_t writeCallback(char *bytes, size_t size, size_t count, void *userData) {
  auto *accumulator = static_cast<Accumulator *>(userData);
  size_t length = size * count;
  return accumulator->append(bytes, length) ? length : 0;
}

bool fetchDataUrl(std::string_view url, uint64_t maximumLength, void **data, uint64_t *dataLength) {
  size_t comma = url.find(',', 5);
  if (comma == std::string_view::npos)
    return false;
  size_t headerLength = comma + 1;
  // The shortest Base64 header, "data:;base64,", has its comma at index 12 and so a headerLength
  // of 13. The first test keeps the seven characters before the comma from reaching back into
  // "data:". The match is case-sensitive.
  bool isBase64 = headerLength > 12 && url.substr(comma - 7, 7) == ";base64";
  // Percent-decoding comes first for both forms, so Base64 text may itself carry escapes such as
  // %2B or %3D.
  ZelText decoded = ZelUrl_decodeRFC3986(std::string(url.substr(comma + 1)).c_str());
  ZelRetainGuard decodedGuard(decoded);
  if (!decoded)
    return false;

  Accumulator result(maximumLength);
  if (isBase64) {
    uint64_t size = 0;
    Buffer bytes(reinterpret_cast<char *>(ZelBase64_decode(decoded, &size)));
    if (!bytes)
      return false;
    if (!result.append(bytes.get(), size))
      return false;
  } else if (!result.append(decoded, strlen(decoded))) {
    return false;
  }
  return result.handOver(data, dataLength);
}

// Reads a regular file whole. The size from stat is only a first guess: files such as those of
// /proc report 0 but have content, and a file may grow while it's read.
bool fetchFile(const char *path, uint64_t maximumLength, void **data, uint64_t *dataLength) {
  // Opened without blocking, so that a named pipe without a writer can't hold the thread; only
  // regular files are read.
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    ZEL_LOG("Error: Could not read file \"%s\"", path);
    return false;
  }
  // From here the FILE owns the descriptor and fclose closes it; only when fdopen fails must it be
  // closed by hand.
  ZelUniquePtr<FILE, fclose> file(fdopen(descriptor, "rb"));
  if (!file) {
    close(descriptor);
    ZEL_LOG("Error: Could not read file \"%s\"", path);
    return false;
  }
  struct stat st;
  // Asked of the open descriptor rather than the path, so the answer is about the very file that
  // gets read.
  if (fstat(descriptor, &st) != 0) {
    ZEL_LOG("Error: Could not read all the data from file \"%s\": %s", path, strerror(errno));
    return false;
  }
  // A directory opens for reading without an error, so it has to be turned away here.
  if (!S_ISREG(st.st_mode)) {
    ZEL_LOG("Error: Could not read all the data from file \"%s\": %s", path,
            strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    return false;
  }
  // Non-blocking mode was needed only for the open; the reads go back to blocking.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // A file that holds more than it reports passes this test and is stopped by append instead.
  if (static_cast<uint64_t>(st.st_size) > maximumLength) {
    ZEL_LOG("Error: Could not read all the data from file \"%s\": %s", path, strerror(EFBIG));
    return false;
  }

  Accumulator result(maximumLength);
  std::unique_ptr<char[]> block(new char[64 * 1024]);
  size_t count;
  while ((count = fread(block.get(), 1, 64 * 1024, file.get())) > 0)
    if (!result.append(block.get(), count))
      return false;
  // fread gives 0 both at the end of the file and on an error; ferror tells a complete read from a
  // broken one.
  if (ferror(file.get())) {
    ZEL_LOG("Error: Could not read all the data from file \"%s\": %s", path, strerror(errno));
    return false;
  }
  return result.handOver(data, dataLength);
}

// Replaces the bytes, read as ISO Latin 1, with their UTF-8 form.
void convertLatin1ToUtf8(Accumulator &response, uint64_t maximumLength) {
  // A byte of 0x80 or more takes two bytes in UTF-8, so counting them gives the exact new size:
  // "caf" followed by 0xE9 is 4 bytes and becomes 5.
  uint64_t highBytes = 0;
  for (uint64_t i = 0; i < response.size(); ++i)
    highBytes += static_cast<unsigned char>(response.data()[i]) >= 0x80;
  uint64_t size = response.size() + highBytes;
  // Beyond the bound (or without memory) the bytes stay as they came.
  Buffer converted(size <= maximumLength ? static_cast<char *>(malloc(size + 1)) : nullptr);
  if (!converted) {
    ZEL_LOG("Error: Couldn't convert response from %s to UTF-8.", kLatin1Name);
    return;
  }
  char *out = converted.get();
  for (uint64_t i = 0; i < response.size(); ++i) {
    // Unsigned, so that high bytes don't compare as negative. 0xE9 takes the two-byte branch: 0xC0
    // | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
    unsigned char c = response.data()[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  *out = 0;
  response.replace(std::move(converted), size);
  if (ZelIsDebugEnabled())
    ZEL_LOG("Converted response from %s to UTF-8.", kLatin1Name);
}

// Compares the whole header value, ignoring case. "text/html; charset=utf-8" doesn't match, nor
// does a value with other spacing or a further parameter, and such bodies are passed on
// unconverted.
bool isLatin1Html(const char *contentType) {
  return strcasecmp(contentType, "text/html; charset=iso-8859-1") == 0 || strcasecmp(contentType, "text/html") == 0;
}

bool fetchNetwork(const char *url, const ZelUrlFetchLimits &limits, void **data, uint64_t *dataLength) {
  // libcurl is loaded with the first network fetch.
  std::string missing;
  const ZelUrlFetchCurl *api = ZelUrlFetchCurl_get(&missing);
  if (!api) {
    ZEL_LOG("Error: cURL couldn't be loaded: %s", missing.c_str());
    return false;
  }
  auto cleanup = [api](CURL *handle) { api->easyCleanup(handle); };
  std::unique_ptr<CURL, decltype(cleanup)> curl(api->easyInit(), cleanup);
  if (!curl) {
    ZEL_LOG("Error: cURL initialization failed.");
    return false;
  }

  Accumulator response(limits.maximumLength);
  CURL *c = curl.get();
  // Keeps libcurl from using signals, which act on the whole process and so don't suit fetches on
  // several threads.
  api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easySetopt(c, CURLOPT_URL, url);
  api->easySetopt(c, CURLOPT_USERAGENT, kUserAgent);
  // Only the web protocols: a URL from a port value must not reach any other protocol handler.
  api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have a list of their own, so that a server can't send the fetch on to, say, a file:
  // URL.
  api->easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api->easySetopt(c, CURLOPT_MAXREDIRS, limits.maximumRedirects);
  api->easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name as well.
  api->easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // A server that never answers, or stops sending, must not hold the fetching thread forever.
  api->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMilliseconds);
  api->easySetopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  api->easySetopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
  // A Content-Length beyond the bound fails before any of the body is read.
  api->easySetopt(c, CURLOPT_MAXFILESIZE_LARGE,
                  static_cast<curl_off_t>(std::min<uint64_t>(limits.maximumLength, INT64_MAX)));
  // append bounds the body again as it arrives, since a response may come without a
  // Content-Length.
  api->easySetopt(c, CURLOPT_WRITEFUNCTION, writeCallback);
  api->easySetopt(c, CURLOPT_WRITEDATA, &response);
  if (ZelIsDebugEnabled())
    ZEL_LOG("GET %s", url);

  CURLcode result = api->easyPerform(c);
  if (result != CURLE_OK) {
    ZEL_LOG("Error: cURL request failed: %s (%d)", api->easyStrerror(result), static_cast<int>(result));
    return false;
  }

  long status = 0;
  api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // libcurl reports CURLE_OK for an HTTP error too, so the status needs its own check. After
  // redirects it is the status of the last response.
  if (status >= 400) {
    ZEL_LOG("Error: The server answered \"%s\" with HTTP status %ld.", url, status);
    return false;
  }

  if (ZelIsDebugEnabled())
    ZEL_LOG("Received %zu bytes.", static_cast<size_t>(response.size()));
  // An empty body is a failure here, whereas an empty file succeeds with a buffer of one zero
  // byte.
  if (response.isEmpty())
    return false;

  // The text belongs to the curl handle: it is not freed here and must be used before the handle
  // is cleaned up. It is null when the server sent no Content-Type, and the bytes then stay as
  // they came.
  char *contentType = nullptr;
  if (api->easyGetinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType) {
    if (ZelIsDebugEnabled())
      ZEL_LOG("Content-Type: %s", contentType);
    if (isLatin1Html(contentType))
      convertLatin1ToUtf8(response, limits.maximumLength);
  }
  return response.handOver(data, dataLength);
}

} // namespace

bool ZelUrlFetch_fetchWithLimits(const char *url, const ZelUrlFetchLimits &limits, void **data, uint64_t *dataLength) {
  if (!url || !*url || !data || !dataLength)
    return false;
  std::string_view text = url;
  // Tested on the text as given, before normalisation, and in lower case only.
  if (text.substr(0, 5) == "data:")
    return fetchDataUrl(text, limits.maximumLength, data, dataLength);

  ZelUrl normalized = ZelUrl_normalize(url, 0);
  ZelRetainGuard normalizedGuard(normalized);
  ZelText path = ZelUrl_getPosixPath(normalized);
  ZelRetainGuard pathGuard(path);
  if (path)
    return fetchFile(path, limits.maximumLength, data, dataLength);
  if (!normalized)
    return false;
  return fetchNetwork(normalized, limits, data, dataLength);
}

bool ZelUrl_fetch(const char *url, void **data, uint64_t *dataLength) {
  return ZelUrlFetch_fetchWithLimits(url, ZelUrlFetchLimits{}, data, dataLength);
}
