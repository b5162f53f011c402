// The summary of a list: the short HTML text that port telemetry shows, built from the
// summaries of the first items. Shared by every list type.
#pragma once

#include <cstdint>
#include <functional>

// The most items a summary shows, and the byte total of item summaries after which it
// shows no more.
inline constexpr std::uint64_t ZelListSummary_maximumItems = 20;
inline constexpr std::uint64_t ZelListSummary_maximumBytes = 400;

// "Empty list" for a count of 0; otherwise "List containing N item(s): <ul>", one "<li>…</li>"
// per shown item, "<li>…</li>" with an ellipsis when items were left out, and "</ul>".
// itemSummary(position) gives the malloc'ed summary of the item at a 1-based position (null
// counts as empty); it is called only for the items shown (at most 20), and each result is
// freed here. Returns a malloc'ed text the caller frees; null only when out of memory.
char *ZelListSummary_make(std::uint64_t count, const std::function<char *(std::uint64_t position)> &itemSummary);
