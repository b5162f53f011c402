// Arbitrary text through the theme reader, then back out as JSON and summary, compared with a
// default theme and held and let go as a holder would: no step may crash or leak, whatever the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZelUiTheme.h"
#include "ZelUiThemeClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool registered = (ZelUiThemeClasses_register(), true);
  (void)registered;
  const std::string text(reinterpret_cast<const char *>(data), size);
  const ZelUiTheme theme = ZelUiTheme_makeFromString(text.c_str());
  ZelUiTheme_retain(theme);
  free(ZelUiTheme_getString(theme));
  free(ZelUiTheme_getSummary(theme));
  const ZelUiTheme button = ZelUiTheme_getSpecificTheme(theme, "ZelUiThemeButton");
  ZelUiTheme_retain(button);
  (void)ZelUiTheme_isLessThan(theme, button);
  (void)ZelUiTheme_areEqual(button, theme);
  ZelUiTheme_release(button);
  ZelUiTheme_release(theme);
  return 0;
}
