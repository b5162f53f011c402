// The clipboard: text set comes back unchanged, non-ASCII included, and setting the empty
// text keeps what the clipboard held.
#include "ZelClipboard.h"
#include "ZelHeap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string contents() {
  ZelText text = ZelClipboard_getContents();
  ZelRetainGuard hold(text);
  return text ? text : "<null>";
}

TEST(Clipboard, textComesBackUnchanged) {
  ZelClipboard_setText("h\u00e9llo \u2713 \U0001F600");
  EXPECT_EQ(contents(), "h\u00e9llo \u2713 \U0001F600");
}

TEST(Clipboard, settingTheEmptyTextKeepsTheOldText) {
  ZelClipboard_setText("kept");
  ZelClipboard_setText("");
  ZelClipboard_setText(nullptr);
  EXPECT_EQ(contents(), "kept");
}

} // namespace
