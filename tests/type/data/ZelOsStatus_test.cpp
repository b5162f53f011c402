/*
 * Checks the text for a status number, which takes one of three forms: a known message, a quoted
 * four-character code or the plain decimal number. Each text goes through ZelTest_take for the
 * comparison.
 */
#include "ZelOsStatus.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

TEST(ZelOsStatus, KnownCodesFourCharacterCodesAndDecimal) {
  // A known message wins over the character form: 560100710 has the printable bytes "!buf" and
  // still gives its message. Otherwise the four bytes are read from the highest down, so
  // 0x61626364 becomes 'abcd'. One unprintable byte is enough to fall back to decimal, as for -1,
  // whose bytes are all 0xff.
  const struct {
    int32_t status;
    const char *text;
  } cases[] = {
      {-43, "File not found"},
      {0, "(no error)"},
      {1011, "None available."},
      {560100710, "Not enough buffer space."},
      {1684369017, "The function call failed because because access been suspended by the system."},
      {-67012, ".DS_Store files cannot be a symlink "},
      {-10665, "The Rosetta environment was required not available"},
      {-6661, "At least one of the arguments passed in is not valid. Either out of range or the wrong type."},
      {1005, "1005"},
      {-67038, "-67038"},
      {0x61626364, "'abcd'"},
      {0x77687421, "'wht!'"},
      {0x20202020, "'    '"},
      {0x7f616263, "2137088611"}, // DEL is not printable
      {-1, "-1"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZelTest_take(ZelOsStatus_getText(c.status)), c.text) << c.status;
}

} // namespace
