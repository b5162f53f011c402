// Text-edit clipboard: where the text-editing engine copies to and pastes from. The text
// field hands the engine the system clipboard; tests hand it a double.
#pragma once

#include "ZelText.h"

class ZelTextEditClipboard {
public:
  virtual ~ZelTextEditClipboard() = default;

  // The clipboard's text: a new text (not yet retained) the caller retains to keep; the
  // empty text when the clipboard holds none.
  virtual ZelText contents() const = 0;
  // Puts a non-empty text (borrowed) on the clipboard; the empty text leaves it as it was.
  virtual void setText(ZelText text) const = 0;
};
