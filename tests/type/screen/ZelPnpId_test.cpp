/*
 * Checks how a 16-bit display maker code becomes text: the registered name if there is one,
 * otherwise its three letters. The caller owns the returned string and must free it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZelPnpId.h"

namespace {

std::string take(char *s) {
  std::string out = s ? s : "(null)";
  free(s);
  return out;
}

} // namespace

// Bits 14 to 0 hold three 5-bit letters, each added to '@'. For 0x10AC they are 4, 5 and 12,
// giving D, E, L; 0 gives '@' itself.
TEST(ZelPnpId, codesGiveTheRegisteredNameOrTheirLetters) {
  struct Case {
    uint16_t code;
    const char *name;
  };
  const Case cases[] = {
      {0x10AC, "Dell Inc."},                      // D E L
      {0x90AC, "Dell Inc."},                      // bit 15 is not read
      {0x0421, "Avolites Ltd"},                   // A A A
      {0x0000, "@@@"},          {0x6F9D, "[\\]"}, // 27 28 29
      {0x7BFF, "^__"},                            // 30 31 31
      {0x4758, "QZX"},                            // unregistered letters come back as they are
      {0x294A, "JJJ"},          {0x0F36, "Cyviz AS"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(take(ZelPnpId_getString(c.code)), c.name) << std::hex << c.code;
}

TEST(ZelPnpId, everyCallGivesAFreshText) {
  char *first = ZelPnpId_getString(0x10AC);
  char *second = ZelPnpId_getString(0x10AC);
  EXPECT_NE(first, second);
  // Freeing one result must leave the other readable, so no buffer is shared between calls.
  free(first);
  EXPECT_STREQ(second, "Dell Inc.");
  free(second);
  char *letters = ZelPnpId_getString(0);
  free(letters);
  EXPECT_EQ(take(ZelPnpId_getString(0)), "@@@");
}
