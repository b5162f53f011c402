/*
 * Normalises, splits, tests and escapes URLs, with extra care for file URLs. Normalising turns a
 * file URL into a plain path first, then handles it like typed text: scheme, home, absolute, web
 * or relative, resolving file paths on disk and escaping them again. Normalised file URLs have one
 * slash after the colon, a form that splitting has to rewrite before it can parse it. The helpers
 * work on C++ strings and views; the exported functions handle null and copy results into texts.
 * Results depend on the environment, the working directory and the files present at the time of
 * the call.
 */
#include "ZelUrl.h"

#include <http_parser.h>
#include <json-c/json.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "ZelApp.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelOsStatus.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelUrl, R"({ "title" : "URL", "description" : "Uniform Resource Locator.", )"
                           R"("keywords" : [ "link" ], "version" : "1.0.0", )"
                           R"("dependencies" : [ "CoreServices.framework", "ZelInteger", "ZelOsStatus", "ZelText", )"
                           R"("ZelUrlParser" ] })");

namespace {

constexpr std::string_view kFilePrefix = "file:";

// Status reported when the item a URL names doesn't exist (the "File not found" status).
constexpr int kFileNotFoundStatus = -43;

// Folder extensions that make a folder a package, shown and handled as one item.
constexpr std::string_view kPackageExtensions[] = {"app", "bundle", "framework", "plugin"};

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Passes a C string, so the text ends at the first zero byte of s.
ZelText makeText(const std::string &s) {
  return ZelText_make(s.c_str());
}

// access follows links, so a link whose target is gone counts as missing.
bool exists(const std::string &path) {
  return access(path.c_str(), F_OK) == 0;
}

bool isFolder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home() {
  const char *h = getenv("HOME");
  return h ? h : "";
}

// Joins a folder and a name without doubling the separator, so that a working directory of
// "/" gives "/name" (a "//name" would read back as the relative path "name").
std::string joinPath(const std::string &folder, std::string_view name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// realpath needs the whole path to exist; for a file yet to be created this gives nothing and
// callers choose a fallback.
std::optional<std::string> resolvedPath(const std::string &path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved))
    return std::nullopt;
  return std::string(resolved);
}

// A character that is not a hex digit counts as 0, so "%zz" decodes to a zero byte, which ends the
// decoded text.
int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return 0;
}

// "/" is left out so that separators survive. strchr also finds the terminating zero, so a zero
// byte counts as reserved. Bytes from 0x80 up are left to escapeUtf8.
bool isReservedInPath(unsigned char c) {
  return (c >= 0x01 && c <= 0x1F) || strchr("\"$&+,:;=?@# %", c) != nullptr;
}

// c must be unsigned: for 0xE9 the two indexes are 14 and 9, giving "%E9", where a negative char
// would index outside digits.
void appendEscaped(std::string &out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[c >> 4];
  out += digits[c & 0xF];
}

// Takes an unescaped path. "%" is itself escaped, so "50% a" becomes "50%25%20a" and decodes back
// to the same name; escaping twice would change it.
std::string escapePosixPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    if (isReservedInPath(c))
      appendEscaped(out, c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Leaves "%" and other ASCII alone, so it can run over text that is already escaped.
std::string escapeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x80)
      appendEscaped(out, c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter "A".
std::string decodePercentEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A "%" without two characters after it ends the text: "ab%4" gives "ab".
      if (text.size() - i < 3)
        break;
      c = static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    }
    if (c == '\0')
      break;
    out += c;
  }
  return out;
}

// Looks only at the form: a letter, then letters, digits, "+", "-" or ".", then a colon. At least
// two characters must precede the colon, so "C:/x" has no scheme.
bool containsScheme(std::string_view url) {
  if (url.empty() || !isalpha(static_cast<unsigned char>(url[0])))
    return false;
  size_t i = 1;
  while (i < url.size()) {
    unsigned char c = url[i];
    if (isalnum(c) || c == '+' || c == '-' || c == '.') {
      ++i;
      continue;
    }
    break;
  }
  return i >= 2 && i < url.size() && url[i] == ':';
}

// The desktop folder as the user's XDG settings name it, else ~/Desktop.
std::string desktopFolder() {
  std::string h = home();
  const char *configHome = getenv("XDG_CONFIG_HOME");
  std::string config = configHome && *configHome ? std::string(configHome) : h + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
    // The prefix test also ensures that line isn't empty, which back() requires.
    if (!startsWith(line, key) || line.back() != '"')
      continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Dropping the 5 characters of "$HOME" turns "$HOME/Desk" into "/Desk", which is appended to
    // the home folder. Other relative values are ignored and the search goes on.
    if (startsWith(value, "$HOME"))
      return h + value.substr(5);
    if (startsWith(value, "/"))
      return value;
  }
  return h + "/Desktop";
}

// The Resources folder beside the executable's folder, when there is one.
std::optional<std::string> resourcesFolder() {
  auto executable = resolvedPath("/proc/self/exe");
  if (!executable)
    return std::nullopt;
  std::string folder = executable->substr(0, executable->find_last_of('/'));
  // Resolving removes the ".." and fails when the folder doesn't exist.
  auto resources = resolvedPath(folder + "/../Resources");
  if (!resources || !isFolder(*resources))
    return std::nullopt;
  return resources;
}

// The per-user temporary folder, when the environment names one other than /tmp itself.
std::optional<std::string> userTemporaryFolder() {
  const char *tmp = getenv("TMPDIR");
  if (!tmp || tmp[0] != '/' || !isFolder(tmp))
    return std::nullopt;
  std::string folder = tmp;
  // Trailing slashes go first, so that "/tmp/" is recognised as /tmp and a caller can append
  // "/name" without doubling the slash.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder == "/tmp")
    return std::nullopt;
  return folder;
}

// The app's own setting comes first, then the process's directory, then "/" if that can't be read.
// "/" makes relativePath look for a Resources folder.
std::string workingDirectory() {
  const char *w = ZelGetWorkingDirectory();
  if (w && *w)
    return w;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? cwd : "/";
}

// Whether the path is a link that another user owns in a folder others can write to: it may
// have been put there to send a write elsewhere, so a path for writing doesn't follow it.
bool isForeignLinkInSharedFolder(const std::string &path) {
  struct stat link;
  // lstat examines the link itself, where stat would examine its target. Links owned by the
  // current user are followed as usual.
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == geteuid())
    return false;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH));
}

// Expects an unescaped path. One that can't be resolved, such as a new file's, is used as it
// stands.
std::string resolveEscapeAndPrefix(const std::string &path, unsigned int flags = 0) {
  if ((flags & ZelUrlNormalize_forWriting) && isForeignLinkInSharedFolder(path))
    return std::string(kFilePrefix) + escapePosixPath(path);
  return std::string(kFilePrefix) + escapePosixPath(resolvedPath(path).value_or(path));
}

std::string relativePath(std::string_view text, unsigned int flags) {
  std::string w = workingDirectory();
  std::string path;
  // From "/" or an app container the working directory says little about where files belong, so
  // reads go to Resources and writes to the desktop. From "/home/u", "a.png" is simply
  // "/home/u/a.png".
  if (w == "/" || w.find("/Library/Containers/") != std::string::npos) {
    if (auto resources = resourcesFolder()) {
      if (flags & ZelUrlNormalize_forWriting) {
        std::string desktop = desktopFolder();
        if (!isFolder(desktop))
          ZEL_LOG("Error: The desktop folder \"%s\", where \"%s\" is to be written, doesn't exist.", desktop.c_str(),
                  std::string(text).c_str());
        path = joinPath(desktop, text);
      } else {
        path = joinPath(*resources, text);
      }
    } else {
      path = joinPath(w, text);
    }
  } else {
    path = joinPath(w, text);
  }

  if ((flags & ZelUrlNormalize_findApplication) && !exists(path)) {
    // The loop doesn't stop at a match, so when several candidates exist the last one is kept.
    for (const std::string &candidate :
         {home() + "/Applications/" + std::string(text), "/Applications/" + std::string(text),
          "/System/Applications/" + std::string(text)})
      if (exists(candidate))
        path = candidate;
  }
  return resolveEscapeAndPrefix(path, flags);
}

std::string absolutePath(std::string path, unsigned int flags) {
  // With TMPDIR "/var/u", a missing "/tmp/a.png" becomes "/var/u/a.png"; substr(4) keeps the
  // slash. Paths for writing stay where the caller put them.
  if (!(flags & ZelUrlNormalize_forWriting) && startsWith(path, "/tmp/") && !exists(path))
    if (auto tmp = userTemporaryFolder())
      path = *tmp + path.substr(4);
  if ((flags & ZelUrlNormalize_findApplication) && startsWith(path, "/Applications/") && !exists(path) &&
      exists("/System" + path))
    path = "/System" + path;
  return resolveEscapeAndPrefix(path, flags);
}

// Whether a file URL's path holds "%2F": decoded, it would split one segment into two, which
// no file name can be, so such a URL names no file.
bool holdsEncodedSeparator(std::string_view path) {
  // "%252F" passes, since it decodes to the literal characters "%2F" and not to a separator.
  for (size_t i = path.find('%'); i != std::string_view::npos; i = path.find('%', i + 1))
    if (i + 2 < path.size() && path[i + 1] == '2' && (path[i + 2] == 'F' || path[i + 2] == 'f'))
      return true;
  return false;
}

// The normalised URL; nothing (logged) for a file URL whose path holds an encoded "/".
std::optional<std::string> normalize(std::string text, unsigned int flags) {
  if (startsWith(text, kFilePrefix)) {
    std::string_view rest = std::string_view(text).substr(kFilePrefix.size());
    if (startsWith(rest, "//"))
      rest.remove_prefix(2);
    // Must run before decoding, after which an encoded slash looks like a real one.
    if (holdsEncodedSeparator(rest)) {
      ZEL_LOG("Error: \"%.1024s\" names no file: an encoded \"/\" (%%2F) can't be part of a file name.", text.c_str());
      return std::nullopt;
    }
    text = decodePercentEscapes(rest);
  }

  std::string result;
  // Only spaces are escaped here; escaping "%" as well would encode existing escapes a second
  // time.
  if (containsScheme(text)) {
    for (char c : text) {
      if (c == ' ')
        result += "%20";
      else
        result += c;
    }
  } else if (startsWith(text, "~")) {
    result = resolveEscapeAndPrefix(home() + text.substr(1), flags);
  } else if (startsWith(text, "/")) {
    result = absolutePath(text, flags);
  } else if (flags & ZelUrlNormalize_defaultHttp) {
    result = "http://" + text;
  } else {
    result = relativePath(text, flags);
  }

  if (!result.empty() && result.back() == '/')
    result.pop_back();
  // escapePosixPath left bytes from 0x80 up as they were; they are escaped here for all branches
  // at once.
  return escapeUtf8(result);
}

// The decoded path of a file URL; nothing when the path holds an encoded "/".
std::optional<std::string> posixPath(std::string_view url) {
  // The URL must begin with the file prefix, which the callers check: substr throws when the text
  // is shorter than the offset.
  std::string_view rest = url.substr(kFilePrefix.size());
  if (startsWith(rest, "//"))
    rest.remove_prefix(2);
  if (holdsEncodedSeparator(rest))
    return std::nullopt;
  return decodePercentEscapes(rest);
}

struct UrlSpans {
  struct Span {
    size_t offset = 0;
    size_t length = 0;
    bool present = false;
  };
  Span fields[UF_MAX];
  // Set only when the URL states a port; defaults are filled in by ZelUrl_getParts.
  std::optional<uint16_t> port;
};

// Splits "scheme:///path?query#fragment", the hostless form that http-parser rejects, with the
// same rules for the bytes a URL may hold.
std::optional<UrlSpans> splitHostless(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || !containsScheme(url) || url.substr(colon, 4) != ":///")
    return std::nullopt;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F)
      return std::nullopt;

  UrlSpans spans;
  spans.fields[UF_SCHEMA] = {0, colon, true};
  size_t pathStart = colon + 3;
  size_t hash = url.find('#', pathStart);
  size_t pathAndQueryEnd = hash == std::string_view::npos ? url.size() : hash;
  size_t question = url.substr(0, pathAndQueryEnd).find('?', pathStart);
  size_t pathEnd = question == std::string_view::npos ? pathAndQueryEnd : question;
  spans.fields[UF_PATH] = {pathStart, pathEnd - pathStart, true};
  if (question != std::string_view::npos)
    spans.fields[UF_QUERY] = {question + 1, pathAndQueryEnd - question - 1, true};
  if (hash != std::string_view::npos)
    spans.fields[UF_FRAGMENT] = {hash + 1, url.size() - hash - 1, true};
  return spans;
}

std::optional<UrlSpans> split(std::string_view url) {
  // The parser's spans are 16-bit.
  if (url.size() > UINT16_MAX)
    return std::nullopt;
  struct http_parser_url parsed;
  http_parser_url_init(&parsed);
  // The 0 asks for ordinary URL parsing instead of the "host:port" form of a CONNECT request.
  if (http_parser_parse_url(url.data(), url.size(), 0, &parsed) == 0) {
    UrlSpans spans;
    for (int f = 0; f < UF_MAX; ++f)
      if (parsed.field_set & (1 << f))
        spans.fields[f] = {parsed.field_data[f].off, parsed.field_data[f].len, true};
    if (parsed.field_set & (1 << UF_PORT))
      spans.port = parsed.port;
    return spans;
  }
  return splitHostless(url);
}

// Callers pass null for parts they don't want; an absent part is set to null, an empty one to an
// empty text.
void setPart(ZelText *out, std::string_view url, const UrlSpans::Span &span) {
  if (!out)
    return;
  *out = span.present ? makeText(std::string(url.substr(span.offset, span.length))) : nullptr;
}

// Each input character is handled once, so the "&" of an inserted entity isn't escaped again:
// "a<b&c" gives "a&lt;b&amp;c".
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// A URL as a URL parser accepts it: printable ASCII only, and "%" followed by two hex digits.
bool isValidUrlText(std::string_view url) {
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = url[i];
    // The range test comes first and rejects zero bytes, which strchr would otherwise match as its
    // terminator.
    if (c <= 0x20 || c >= 0x7F || strchr("\"<>\\^`{|}", c))
      return false;
    if (c == '%' && (i + 2 >= url.size() || !isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                     !isxdigit(static_cast<unsigned char>(url[i + 2]))))
      return false;
  }
  return true;
}

} // namespace

extern "C" {

ZelUrl ZelUrl_makeFromJson(struct json_object *js) {
  // json-c reports the null type for a null object, so that case gives the empty URL and not null.
  const char *string = json_object_get_type(js) == json_type_string ? json_object_get_string(js) : "";
  char *url = strdup(string);
  ZelRegister(url, free);
  return url;
}

struct json_object *ZelUrl_getJson(const ZelUrl value) {
  return json_object_new_string(value ? value : "");
}

char *ZelUrl_getSummary(const ZelUrl value) {
  if (!value)
    return strdup("");
  // Shortened before escaping, so the cut can't fall inside an entity such as "&amp;".
  ZelText truncated = ZelText_truncateWithEllipsis(value, 1024, 1);
  // The truncation may hand back its input, which this function doesn't own.
  std::optional<ZelRetainGuard> guard;
  if (truncated != value)
    guard.emplace(truncated);
  return strdup(escapeHtml(truncated ? truncated : "").c_str());
}

ZelUrl ZelUrl_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelUrl_makeFromJson);
}

char *ZelUrl_getString(const ZelUrl value) {
  return ZelTypeFamily_getString(ZelUrl_getJson, value);
}

void ZelUrl_retain(const ZelUrl value) {
  ZelRetain(value);
}

void ZelUrl_release(const ZelUrl value) {
  ZelRelease(value);
}

bool ZelUrl_areEqual(const ZelUrl a, const ZelUrl b) {
  return ZelText_areEqual(a, b);
}

bool ZelUrl_isLessThan(const ZelUrl a, const ZelUrl b) {
  return ZelText_isLessThan(a, b);
}

ZelUrl ZelUrl_normalize(const ZelUrl url, unsigned int flags) {
  if (!url)
    return nullptr;
  std::optional<std::string> normalized = normalize(url, flags);
  return normalized ? makeText(*normalized) : nullptr;
}

// On false the outputs are left untouched. Each output may be null.
bool ZelUrl_getParts(const ZelUrl url, ZelText *scheme, ZelText *user, ZelText *host, int64_t *port, ZelText *path,
                     ZelText *query, ZelText *fragment) {
  if (!url || !*url)
    return false;
  std::string_view text = url;
  std::optional<UrlSpans> spans = split(text);
  // Declared out here because text may become a view of it, and the parts are copied from that
  // view at the end.
  std::string rewritten;
  if (!spans) {
    // Reached only when splitting failed, for example because the data is longer than the 16-bit
    // limit; just the scheme is reported.
    if (startsWith(text, "data:")) {
      if (scheme)
        *scheme = makeText("data");
      for (ZelText *part : {user, host, path, query, fragment})
        if (part)
          *part = nullptr;
      if (port)
        *port = 0;
      return true;
    }
    if (startsWith(text, "file:/") && text.size() >= 7 && text[6] != '/') {
      rewritten = "file://" + std::string(text.substr(kFilePrefix.size()));
      text = rewritten;
      spans = split(text);
    }
    if (!spans)
      return false;
  }

  setPart(scheme, text, spans->fields[UF_SCHEMA]);
  setPart(user, text, spans->fields[UF_USERINFO]);
  setPart(host, text, spans->fields[UF_HOST]);
  setPart(path, text, spans->fields[UF_PATH]);
  setPart(query, text, spans->fields[UF_QUERY]);
  setPart(fragment, text, spans->fields[UF_FRAGMENT]);
  if (port) {
    std::string_view schemeText;
    if (spans->fields[UF_SCHEMA].present)
      schemeText = text.substr(spans->fields[UF_SCHEMA].offset, spans->fields[UF_SCHEMA].length);
    // A stated port wins; otherwise http gives 80, https 443 and other schemes 0.
    if (spans->port)
      *port = *spans->port;
    else if (schemeText == "http")
      *port = 80;
    else if (schemeText == "https")
      *port = 443;
    else
      *port = 0;
  }
  return true;
}

bool ZelUrl_getFileParts(const ZelUrl url, ZelText *path, ZelText *folder, ZelText *fileName, ZelText *extension) {
  if (!url || !startsWith(url, kFilePrefix) || !path || !folder || !fileName || !extension)
    return false;
  std::optional<std::string> decoded = posixPath(url);
  if (!decoded)
    return false;
  const std::string &posix = *decoded;
  std::optional<std::string> name;
  size_t slash = posix.rfind('/');
  if (slash == std::string::npos) {
    *folder = nullptr;
    name = posix;
  } else {
    *folder = makeText(posix.substr(0, slash + 1));
    // A path ending in "/" has no name, which yields an empty file name and a null extension.
    if (slash + 1 < posix.size())
      name = posix.substr(slash + 1);
  }
  size_t dot = name ? name->rfind('.') : std::string::npos;
  if (dot == std::string::npos) {
    *fileName = makeText(name.value_or(""));
    *extension = nullptr;
  } else {
    *fileName = makeText(name->substr(0, dot));
    *extension = makeText(name->substr(dot + 1));
  }
  *path = makeText(posix);
  return true;
}

ZelText ZelUrl_getPosixPath(const ZelUrl url) {
  if (!url || !startsWith(url, kFilePrefix))
    return nullptr;
  std::optional<std::string> path = posixPath(url);
  return path ? makeText(*path) : nullptr;
}

bool ZelUrl_isRelativePath(const ZelUrl url) {
  if (!url || !*url || containsScheme(url))
    return false;
  return url[0] != '~' && url[0] != '/';
}

bool ZelUrl_urlContainsScheme(const char *url) {
  return url && containsScheme(url);
}

bool ZelUrl_isBundle(const ZelUrl url) {
  if (!url || !startsWith(url, kFilePrefix))
    return false;
  // The URL must already be escaped; one with a raw space or non-ASCII byte is refused.
  if (!isValidUrlText(url)) {
    ZEL_LOG("Error: Couldn't check '%s': Invalid URL.", url);
    return false;
  }
  std::optional<std::string> decoded = posixPath(url);
  if (!decoded)
    return false;
  std::string path = *decoded;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    char *status = ZelOsStatus_getText(kFileNotFoundStatus);
    ZEL_LOG("Error: Couldn't check '%s': %s", url, status ? status : "");
    free(status);
    return false;
  }
  if (!S_ISDIR(st.st_mode))
    return false;
  // Without this, "/x/My.app/" would have its last slash after the dot and not count as a package.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a parent folder, as in "/My.app/Contents".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return false;
  std::string extension = path.substr(dot + 1);
  for (char &c : extension)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (std::string_view package : kPackageExtensions)
    if (extension == package)
      return true;
  return false;
}

// With the list "png", "jpg", "a.JPG" stays as it is, while "a.gif" becomes "a.gif.png". A missing
// or empty list gives an unchanged copy.
ZelUrl ZelUrl_appendFileExtension(const ZelUrl url, struct json_object *extensions) {
  if (!url)
    return nullptr;
  std::string text = url;
  if (json_object_get_type(extensions) != json_type_array || json_object_array_length(extensions) == 0)
    return makeText(text);
  size_t dot = text.rfind('.');
  if (dot != std::string::npos) {
    std::string extension = text.substr(dot + 1);
    // Only the URL's extension is lowered, so list entries match only when written in lower case.
    for (char &c : extension)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    size_t count = json_object_array_length(extensions);
    for (size_t i = 0; i < count; ++i) {
      struct json_object *item = json_object_array_get_idx(extensions, i);
      if (json_object_get_type(item) == json_type_string && extension == json_object_get_string(item))
        return makeText(text);
    }
  }
  // The first entry is the default extension; if it isn't a string, nothing is appended.
  struct json_object *first = json_object_array_get_idx(extensions, 0);
  if (json_object_get_type(first) != json_type_string)
    return makeText(text);
  return makeText(text + "." + json_object_get_string(first));
}

ZelText ZelUrl_escapePosixPath(const ZelText path) {
  return path ? makeText(escapePosixPath(path)) : nullptr;
}

ZelText ZelUrl_escapeUTF8(const ZelText text) {
  return text ? makeText(escapeUtf8(text)) : nullptr;
}

ZelText ZelUrl_decodeRFC3986(const ZelText text) {
  return text ? makeText(decodePercentEscapes(text)) : nullptr;
}

} // extern "C"

std::string ZelUrl_getDesktopFolder() {
  return desktopFolder();
}
