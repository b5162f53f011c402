/*
 * Builds a list's HTML summary by asking the callback for one item text at a time until the items
 * run out or a limit is reached, then copies the result into malloc'ed memory for the caller.
 */
#include "ZelListSummary.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ZelGuard.h"
#include "ZelLog.h"

namespace {

bool isBlank(const char *text) {
  for (; *text; ++text)
    if (*text != ' ')
      return false;
  return true;
}

char *copyOut(const std::string &text) {
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (!copy) {
    ZEL_LOG("Out of memory for a list summary.");
    return nullptr;
  }
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

} // namespace

char *ZelListSummary_make(std::uint64_t count, const std::function<char *(std::uint64_t position)> &itemSummary) {
  if (count == 0)
    return copyOut("Empty list");

  std::string text = "List containing " + std::to_string(count) + (count == 1 ? " item: <ul>" : " items: <ul>");
  std::uint64_t totalBytes = 0;
  std::uint64_t position = 1;
  for (;; ++position) {
    ZelFreePtr<char> summary(itemSummary(position));
    const char *s = summary ? summary.get() : "";
    text += "<li>";
    text += isBlank(s) ? "&nbsp;" : s;
    text += "</li>";
    totalBytes += std::strlen(s);
    // Tested after the item is added, so the first item appears even if it alone exceeds 400
    // bytes.
    if (position == count || position + 1 > ZelListSummary_maximumItems || totalBytes > ZelListSummary_maximumBytes)
      break;
  }
  // position is now the last item shown: with 25 short items it stops at 20, and the ellipsis
  // follows.
  if (position < count)
    text += "<li>\u2026</li>";
  text += "</ul>";
  return copyOut(text);
}
