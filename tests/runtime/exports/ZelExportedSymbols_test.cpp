// The built program, and the libraries it loads, export every symbol that the runtime core and
// the application shell look up by name (the composition's entry points, the exported data,
// each node class's module details, the shell's ZelApp_init): the probe preloaded into the
// program looks each one up there with dlsym.
#include "ZelTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ZelExportedSymbols, TheProgramExportsEverySymbolLookedUpByName) {
  if (!BRISQUEL_HAS_COMPOSITION)
    GTEST_SKIP() << "the program has no composition yet";
  // The probe comes before the sanitizer's runtime in the library list; the sanitizer build
  // would refuse that order.
  const std::string command = std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + ZEL_SYMBOL_PROBE +
                              " " + BRISQUEL_PROGRAM + " 2>&1";
  std::optional<std::string> out = ZelTest_runCommand(command);
  ASSERT_TRUE(out.has_value()) << "some symbol is missing (or the program didn't start): " << command;
  EXPECT_NE(out->find("checked: "), std::string::npos) << *out;
  EXPECT_NE(out->find(", missing: 0\n"), std::string::npos) << *out;
  EXPECT_NE(out->find("node classes: 18\n"), std::string::npos) << *out;
}

} // namespace
