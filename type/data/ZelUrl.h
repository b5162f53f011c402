// URL: a text naming a resource as the user gave it (a full URL, an absolute, home-relative or
// relative path), with normalisation into a full URL, splitting into parts and path escaping.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ZelText.h"

#ifdef __cplusplus
extern "C" {
#endif

// The module's metadata, a JSON text.
extern const char *const ZelUrl__moduleDetails;

struct json_object;

// A text holding a URL or a path; the representation of ZelText, so the null URL is valid and
// distinct from the empty URL.
typedef const char *ZelUrl;

// Flags of ZelUrl_normalize, combined as a bit set.
enum ZelUrlNormalizeFlags {
  // The URL names a file about to be written: relative names of a stand-alone launch go to the
  // desktop folder, and an absolute path under /tmp is kept as given.
  ZelUrlNormalize_forWriting = 1,
  // Text with no scheme that is not a path is taken as a web address ("http://" is prefixed).
  ZelUrlNormalize_defaultHttp = 2,
  // Paths that name nothing are also looked up among the application folders.
  ZelUrlNormalize_findApplication = 4,
};

// --- Type family ---

// A JSON string gives a new registered copy; anything else (none included) gives a new
// registered empty URL, never the null URL. Count 0: the caller retains what it keeps.
ZelUrl ZelUrl_makeFromJson(struct json_object *js);

// A new JSON string the caller releases with json_object_put; the null URL gives "".
struct json_object *ZelUrl_getJson(const ZelUrl value);

// A malloc'ed summary the caller frees: the URL cut to 1024 UTF-16 units with an ellipsis,
// HTML-escaped because summaries are shown as HTML.
char *ZelUrl_getSummary(const ZelUrl value);

// ZelUrl_makeFromJson of the parsed JSON text (so text that is not JSON gives the empty URL).
ZelUrl ZelUrl_makeFromString(const char *string);

// The JSON text, a malloc'ed string the caller frees.
char *ZelUrl_getString(const ZelUrl value);

// The heap's retain and release; null is ignored.
void ZelUrl_retain(const ZelUrl value);
void ZelUrl_release(const ZelUrl value);

// Text equality and ordering (those of ZelText).
bool ZelUrl_areEqual(const ZelUrl a, const ZelUrl b);
bool ZelUrl_isLessThan(const ZelUrl a, const ZelUrl b);

// --- Normalisation ---

// A new text (count 0) holding the full URL: schemes kept with spaces written %20; "~",
// absolute and relative paths resolved, escaped and prefixed "file:" (one slash); never
// ending in "/"; bytes of 0x80 and above percent-escaped. flags combines ZelUrlNormalizeFlags.
// Null for the null URL, and for a file: URL whose path holds "%2F" (logged): decoding never
// gives a path segment a separator, so such a URL names no file to read or write.
ZelUrl ZelUrl_normalize(const ZelUrl url, unsigned int flags);

// --- Parts ---

// Splits a URL. Each out-parameter may be null; text parts receive new texts (count 0) or null
// where the URL has no such part; port is the explicit port, else 80 for http, 443 for https,
// else 0. False (nothing written) for a null or empty URL or one that can't be split.
bool ZelUrl_getParts(const ZelUrl url, ZelText *scheme, ZelText *user, ZelText *host, int64_t *port, ZelText *path,
                     ZelText *query, ZelText *fragment);

// Splits a file: URL's POSIX path into the folder (through the last "/"), the file name before
// its last "." and the extension after it. All four out-parameters are required; each receives
// a new text (count 0) or null. False (nothing written) for a null, empty or non-file URL, or
// one whose path holds "%2F".
bool ZelUrl_getFileParts(const ZelUrl url, ZelText *path, ZelText *folder, ZelText *fileName, ZelText *extension);

// The decoded POSIX path of a file: URL as a new text (count 0); null for anything else, and
// for a path holding "%2F" (no file name holds a "/").
ZelText ZelUrl_getPosixPath(const ZelUrl url);

// Whether the text is a relative path: not null or empty, no scheme, not starting "~" or "/".
bool ZelUrl_isRelativePath(const ZelUrl url);

// Whether the text starts with a scheme: an ASCII letter, one or more letters, digits, "+",
// "-" or ".", then ":" ("c:" is not a scheme).
bool ZelUrl_urlContainsScheme(const char *url);

// Whether a file: URL names a package (a folder whose name ends in a bundle extension).
// Logs when the URL is invalid or names nothing.
bool ZelUrl_isBundle(const ZelUrl url);

// A new text (count 0): a copy of the URL when its extension (ASCII-lowercased) is one of the
// JSON array's strings, else the URL, ".", and the array's first string. Null for a null URL;
// a copy of the URL when the array holds no string.
ZelUrl ZelUrl_appendFileExtension(const ZelUrl url, struct json_object *extensions);

// --- Escaping ---

// Reserved bytes (0x01-0x1F, the double quote, $ & + , : ; = ? @ #, space, %) written "%XX";
// every other byte copied. A new text (count 0); null for null.
ZelText ZelUrl_escapePosixPath(const ZelText path);

// Bytes of 0x80 and above written "%XX"; others copied. A new text (count 0); null for null.
ZelText ZelUrl_escapeUTF8(const ZelText text);

// "%XX" decoded (a non-hex digit counts 0); a "%" with fewer than two characters after it ends
// the text, and so does a decoded zero byte. A new text (count 0); null for null.
ZelText ZelUrl_decodeRFC3986(const ZelText text);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>

// The user's desktop folder: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs), else ~/Desktop. It may not exist.
std::string ZelUrl_getDesktopFolder();
#endif
