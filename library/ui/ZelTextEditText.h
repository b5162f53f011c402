// Text-edit text: the text-editing engine's view of the owner's text slot. Positions count
// UTF-16 units (as the text's length does); the character at a position is read from the
// text's code points, so the two agree for text inside the Basic Multilingual Plane, which is
// all the engine ever inserts. Every edit makes a new text, stores it in the slot retained and
// releases the old one. An absent text counts as empty.
#pragma once

#include <cstdint>
#include <vector>

#include "ZelText.h"

class ZelTextEditText {
public:
  // slot is borrowed and must outlive this object.
  explicit ZelTextEditText(ZelText *slot);

  ZelTextEditText(const ZelTextEditText &) = delete;
  ZelTextEditText &operator=(const ZelTextEditText &) = delete;

  // The length in UTF-16 units.
  int32_t length() const { return m_length; }
  // The code point at a position, or -1 outside the text.
  int64_t charAt(int32_t index) const;
  // Inserts count characters before position, each reduced to its low 16 bits.
  void insert(int32_t position, const uint64_t *characters, int32_t count);
  // Removes count units at position.
  void remove(int32_t position, int32_t count);

  ZelText text() const { return *m_slot; }

private:
  void store(ZelText text, int64_t expectedLength);
  void refresh();

  ZelText *m_slot;
  std::vector<uint32_t> m_codePoints;
  int32_t m_length = 0;
};
