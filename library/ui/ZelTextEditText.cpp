/*
 * Edits the text in the owner's slot and keeps a decoded copy of it for reading single characters.
 * Insertions and removals build a new text and pass it to store with the length it must have;
 * store either puts it in the slot and decodes it again, or leaves slot and copy unchanged.
 */
#include "ZelTextEditText.h"

#include <algorithm>

#include "ZelGuard.h"
#include "ZelLog.h"

ZelTextEditText::ZelTextEditText(ZelText *slot) : m_slot(slot) {
  refresh();
}

void ZelTextEditText::refresh() {
  m_length = static_cast<int32_t>(ZelText_length(*m_slot));
  uint64_t count = 0;
  ZelFreePtr<uint32_t> values(ZelText_getUtf32Values(*m_slot, &count));
  m_codePoints.assign(values.get(), values.get() + (values ? count : 0));
}

int64_t ZelTextEditText::charAt(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_codePoints.size())
    return -1;
  return m_codePoints[static_cast<size_t>(index)];
}

void ZelTextEditText::store(ZelText text, int64_t expectedLength) {
  // A cut or an insertion inside a surrogate pair gives the empty text, and a character whose
  // low 16 bits are 0 ends the text early: keep what was there rather than lose the text.
  if (static_cast<int64_t>(ZelText_length(text)) != expectedLength) {
    ZelHeld<ZelText> discarded(text);
    ZEL_LOG("The edit would split or cut short the text; the text is kept as it was.");
    return;
  }
  // Retaining before releasing keeps the object alive even if both are the same text.
  ZelText_retain(text);
  ZelText_release(*m_slot);
  *m_slot = text;
  refresh();
}

void ZelTextEditText::insert(int32_t position, const uint64_t *characters, int32_t count) {
  if (count <= 0)
    return;
  std::vector<uint32_t> units(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    units[static_cast<size_t>(i)] = static_cast<uint32_t>(characters[i] & 0xffff);
  ZelHeld<ZelText> inserted(ZelText_makeFromUtf32(units.data(), units.size()));
  // Positions here start at 0, while the text functions are given position + 1.
  store(ZelText_insert(*m_slot, position + 1, inserted),
        static_cast<int64_t>(m_length) + static_cast<int64_t>(ZelText_length(inserted)));
}

void ZelTextEditText::remove(int32_t position, int32_t count) {
  if (count <= 0)
    return;
  // Clamped so that only units that exist are counted: with length 5, removing 10 at 3 gives start
  // 3, end 5 and an expected length of 3.
  const int64_t start = std::clamp<int64_t>(position, 0, m_length);
  const int64_t end = std::clamp<int64_t>(static_cast<int64_t>(position) + count, 0, m_length);
  store(ZelText_removeAt(*m_slot, position + 1, count), m_length - (end - start));
}
