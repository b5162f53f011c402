/*
 * Decodes a 16-bit code into three characters and looks them up in a constant table of company
 * names. The table's form and order are checked during compilation, so the lookup itself does no
 * checking.
 */
#include "ZelPnpId.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelPnpId, R"({ "title" : "Plug and Play IDs", "dependencies" : [ "ZelText" ] })");

namespace {

struct Row {
  char letters[3];
  const char *name;

  // Taking an array of exactly four chars makes an id literal of another length fail to compile;
  // the terminator is dropped.
  constexpr Row(const char (&id)[4], const char *company) : letters{id[0], id[1], id[2]}, name(company) {}

  constexpr bool isWellFormed() const {
    for (char c : letters)
      if (c < '!' || c > '~')
        return false;
    return name != nullptr;
  }
};

constexpr bool lettersLess(const char *a, const char *b) {
  return std::lexicographical_compare(a, a + 3, b, b + 3);
}

// The registry's rows, sorted by their letters when the table was written, so a lookup is
// one binary search.
constexpr Row rows[] = {
#include "ZelPnpIdTable.inc"
};
constexpr std::size_t rowCount = sizeof(rows) / sizeof(rows[0]);

constexpr bool isValidTable() {
  for (std::size_t i = 0; i < rowCount; ++i) {
    if (!rows[i].isWellFormed())
      return false;
    // Strict order also rejects a repeated id, since equal neighbours are not less.
    if (i > 0 && !lettersLess(rows[i - 1].letters, rows[i].letters))
      return false;
  }
  return rowCount > 0;
}
static_assert(isValidTable(), "the Plug and Play id table has a malformed, repeated or unsorted id");

} // namespace

extern "C" char *ZelPnpId_getString(uint16_t code) {
  // For example, 0x0443 splits into 1, 2 and 3, which become "ABC".
  const char letters[3] = {static_cast<char>(0x40 + ((code >> 10) & 0x1f)),
                           static_cast<char>(0x40 + ((code >> 5) & 0x1f)), static_cast<char>(0x40 + (code & 0x1f))};
  const Row *found = std::lower_bound(std::begin(rows), std::end(rows), letters,
                                      [](const Row &row, const char *key) { return lettersLess(row.letters, key); });
  // The search yields the first row not less than the key, which may be a different id or the end.
  if (found != std::end(rows) && std::equal(letters, letters + 3, found->letters))
    return ZelTypeFamily_copy(found->name);
  return ZelText_format("%c%c%c", letters[0], letters[1], letters[2]);
}
