/*
 * Turns a requested font name into an installed font through fontconfig, remembering each answer.
 * A name first passes through the substitution table, then an exact PostScript-name search; if
 * that finds nothing, the same search runs for the default name, and failing that a generic family
 * is used. Lookups share one map under one mutex, which stays held during the fontconfig query, so
 * threads asking for the same new name cause one search.
 */
#include "ZelTextFontResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>

#include "ZelDispatch.h"
#include "ZelLog.h"

namespace {

constexpr const char *defaultPostScriptName = "DejaVuSans";

// Names of fonts that Linux does not ship, and what stands in for each.
struct Substitution {
  const char *requested;
  const char *installed;
};
constexpr Substitution substitutions[] = {
    {"Avenir-Medium", "Lato-Medium"},
    {"Helvetica", "LiberationSans"},
    {"Monaco", "DejaVuSansMono"},
};

struct PatternDeleter {
  void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet *s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
  void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

std::string stringOf(FcPattern *pattern, const char *object) {
  FcChar8 *value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
    return {};
  // The string belongs to the pattern, so it is copied before the pattern is destroyed.
  return reinterpret_cast<const char *>(value);
}

// The installed font whose PostScript name is exactly this one, if any.
bool findByPostScriptName(const std::string &postScriptName, ZelTextResolvedFont &out) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern)
    return false;
  FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(postScriptName.c_str()));
  // The argument list is variadic and ends at a null pointer; the cast makes sure a pointer is
  // passed, not an integer.
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FILE, static_cast<char *>(nullptr)));
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!fonts)
    return false;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern *font = fonts->fonts[i];
    // Fontconfig can match strings without regard to case, so the name is compared again byte for
    // byte.
    if (stringOf(font, FC_POSTSCRIPT_NAME) != postScriptName)
      continue;
    out.postScriptName = postScriptName;
    out.family = stringOf(font, FC_FAMILY);
    out.style = stringOf(font, FC_STYLE);
    out.file = stringOf(font, FC_FILE);
    return !out.family.empty();
  }
  return false;
}

std::mutex resolvedMutex;
std::map<std::string, ZelTextResolvedFont> &resolvedFonts() {
  static auto *fonts = new std::map<std::string, ZelTextResolvedFont>; // lives until exit
  return *fonts;
}

} // namespace

std::string ZelTextFontResolver_substitute(const char *fontName) {
  if (!fontName || !*fontName)
    return defaultPostScriptName;
  for (const Substitution &s : substitutions)
    if (std::string(fontName) == s.requested)
      return s.installed;
  return fontName;
}

ZelTextResolvedFont ZelTextFontResolver_resolve(const char *fontName) {
  const std::string key = fontName ? fontName : "";
  std::lock_guard<std::mutex> lock(resolvedMutex);
  auto &fonts = resolvedFonts();
  if (auto found = fonts.find(key); found != fonts.end())
    return found->second;

  ZelTextResolvedFont font;
  // A substituted name still counts as exact: "Monaco" finds DejaVuSansMono and gives true if that
  // is installed.
  font.exact = findByPostScriptName(ZelTextFontResolver_substitute(fontName), font);
  if (!font.exact) {
    if (!findByPostScriptName(defaultPostScriptName, font)) {
      ZEL_LOG("No font named \"%s\" nor the default font \"%s\" is installed; using the platform's default",
              key.c_str(), defaultPostScriptName);
      font.family = "sans-serif";
    } else if (!key.empty()) {
      ZEL_LOG("No installed font is named \"%s\"; using \"%s\"", key.c_str(), defaultPostScriptName);
    }
  }
  // Fallbacks are kept too, so a missing name is logged once, and a font installed later goes
  // unnoticed until restart.
  fonts.emplace(key, font);
  return font;
}

extern "C" void ZelTextFontResolver_prepare(void) {
  static std::once_flag once;
  // FcInit does nothing if the configuration is already loaded, so an earlier lookup is harmless.
  std::call_once(once, [] { ZelDispatch_asyncF(ZelDispatch_getGlobalQueue(0), nullptr, [](void *) { FcInit(); }); });
}
