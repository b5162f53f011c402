// The x of every cursor position of a laid-out line, relative to the line's own x: what
// QTextLine::cursorToX gives for each position (leading edge), position by position.
//
// Internal to the text stand-in (it includes Qt's layout header).
#pragma once

#include <QTextLayout>

#include <vector>

// The offsets of positions line.textStart() to line.textStart() + line.textLength() (one
// more value than the line has units), from one pass over the line's glyphs: time and memory
// grow with the line's length. Equal, value for value, to ZelTextLineOffsets_perPosition.
std::vector<double> ZelTextLineOffsets_onePass(const QTextLayout &layout, const QTextLine &line);

// The same, by asking QTextLine::cursorToX for each position on its own; each answer costs
// time in the line's length, so a long line costs its length squared. Kept to check the
// one-pass way against, and for the layouts that one doesn't cover (visual cursor movement).
std::vector<double> ZelTextLineOffsets_perPosition(const QTextLine &line);
