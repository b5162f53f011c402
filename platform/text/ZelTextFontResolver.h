// Font resolution: the one place that turns the font names the program uses (PostScript
// names such as "Avenir-Medium") into an installed font, through fontconfig.
//
// Names that Linux lacks map to installed fonts first: "Avenir-Medium" to Lato Medium,
// "Helvetica" to Liberation Sans, "Monaco" to DejaVu Sans Mono; a null or empty name means
// DejaVu Sans. Every name is then looked up by its exact PostScript name, so a font that
// fontconfig would merely substitute is never taken for the one asked for; a name that no
// installed font carries falls back to the default font.
#pragma once

#include <string>

struct ZelTextResolvedFont {
  std::string postScriptName; // the PostScript name of the font found
  std::string family;         // its first family name, as Qt's font database knows it
  std::string style;          // its first style name
  std::string file;           // the font file
  bool exact;                 // false when the name was unknown and the default stands in
};

// The installed font for a name (null or empty: the default). Results are kept per name for
// the life of the process, so each name costs one fontconfig query. Safe on any thread.
ZelTextResolvedFont ZelTextFontResolver_resolve(const char *fontName);

// The PostScript name a name is looked up by after the substitution table ("Avenir-Medium"
// gives "Lato-Medium"; null or empty gives "DejaVuSans"; other names are unchanged).
std::string ZelTextFontResolver_substitute(const char *fontName);

// Starts reading fontconfig's configuration and font caches on a worker and returns at once, so
// that the first font lookup (ours or Qt's, on any thread) finds them read. The process's start
// calls it by name; only the first call does anything.
extern "C" __attribute__((visibility("default"))) void ZelTextFontResolver_prepare(void);
