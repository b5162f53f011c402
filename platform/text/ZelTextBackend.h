// Line layout, font metrics and drawing of texts: what the text images and the text-layout
// record need from a text engine, over Qt's text layout. No Qt type shows through.
//
// Units are pixels. Indices count UTF-16 units of the text as given. Layout coordinates are
// y-down with each line's origin on its baseline at its left edge.
//
// Needs the application object (ZelApp_init) to exist; without it the layout is empty and
// logged. Layouts may be made, read and drawn on any thread; one layout is used by one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How a text is shaped.
struct ZelTextStyle {
  std::string fontName; // PostScript name; empty: the default font (see ZelTextFontResolver.h)
  double pixelSize = 0; // the font's size in pixels (point size x backing scale)
  bool underline = false;
  double kern = 0; // pixels added after every glyph; pair kerning is always off
};

struct ZelTextFontMetrics {
  double ascent = 0;
  double descent = 0;
  double leading = 0;
};

// One laid-out line.
struct ZelTextLine {
  uint32_t start = 0;  // first UTF-16 unit of the line
  uint32_t length = 0; // its units, a hard line break ("\n") ending it included
  // The x of each index from start to start + length (length + 1 values) relative to the
  // line's origin: offsets[k + 1] - offsets[k] is unit start + k's advance. A line break
  // has no advance; spaces hanging past a wrap keep their full advance.
  std::vector<double> offsets;
  // The union of the line's glyph outlines relative to its origin (y-down); all 0 when the
  // line draws nothing.
  double inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
  double trailingWhitespaceWidth = 0; // advance of the spaces (and break) that end the line
};

// An affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct ZelTextTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// How a layout finds the offsets of its lines' positions. Both give the same values; one pass
// costs time in the line's length, asking position by position its length squared (kept to
// check the first against).
enum class ZelTextOffsets { OnePass, PerPosition };

class ZelTextLayout {
public:
  // Lays the UTF-8 text out in lines no wider than wrapWidth (words wrap, a word longer than
  // the width breaks anywhere; +infinity: no wrapping). "\n" ends a line; a final "\n" gives
  // no empty line of its own. Invalid UTF-8 or an empty text give a layout without lines.
  static std::unique_ptr<ZelTextLayout> make(const char *utf8, const ZelTextStyle &style, double wrapWidth,
                                             ZelTextOffsets offsets = ZelTextOffsets::OnePass);
  ~ZelTextLayout();
  ZelTextLayout(const ZelTextLayout &) = delete;
  ZelTextLayout &operator=(const ZelTextLayout &) = delete;

  const std::vector<ZelTextLine> &lines() const;
  ZelTextFontMetrics metrics() const;
  uint32_t length() const; // UTF-16 units of the text

  // Draws every line into a premultiplied RGBA image of 8 bits per channel (rows top first,
  // bytesPerRow each) in the colour rgba (0 to 1, not premultiplied). Drawing coordinates
  // have y up from the image's bottom-left corner; line i's origin lies at `transform`
  // applied to origins[i], and its glyphs are drawn y-down in the transformed space, so an
  // untransformed text lies upside down in the picture (it reads upright once the rows are
  // taken bottom first, as GL takes them). origins holds one point per line; missing ones
  // are not drawn.
  struct Point {
    double x = 0, y = 0;
  };
  void draw(void *pixels, int width, int height, int bytesPerRow, const ZelTextTransform &transform,
            const std::vector<Point> &origins, const float color[4]) const;

  struct Implementation;

private:
  explicit ZelTextLayout(std::unique_ptr<Implementation> implementation);
  std::unique_ptr<Implementation> m_implementation;
};

// The metrics of a font at a style's name and size.
ZelTextFontMetrics ZelTextBackend_getFontMetrics(const ZelTextStyle &style);
