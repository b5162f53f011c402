#include "ZelTextLineOffsets.h"

#include <private/qtextengine_p.h>

#include <algorithm>
#include <cstdint>

// QTextLine::cursorToX finds a position's x by adding up, glyph by glyph, everything left of
// it on its line: the items before its own in visual order, then its own item's glyphs up to
// it. Asked for every position, that is the line's length squared. The same sums come here
// from running totals: per item of the line, the glyph advances added up once; per item in
// visual order, the width of the items before it. Advances are whole 64ths of a pixel, so a
// difference of running totals is the very sum cursorToX makes, in any order; the totals are
// kept in 64 bits, where Qt's own 32 bits overflow for lines wider than 2^25 pixels.

namespace {

// A QFixed value as a pixel count, as QFixed::toReal gives it.
double toPixels(int64_t fixed) {
  return static_cast<double>(fixed) / 64.0;
}

} // namespace

std::vector<double> ZelTextLineOffsets_perPosition(const QTextLine &line) {
  const int from = line.textStart();
  const int count = std::max(line.textLength(), 0);
  std::vector<double> offsets(static_cast<std::size_t>(count) + 1, 0.0);
  for (int k = 0; k <= count; ++k)
    offsets[static_cast<std::size_t>(k)] = line.cursorToX(from + k) - line.x();
  return offsets;
}

std::vector<double> ZelTextLineOffsets_onePass(const QTextLayout &layout, const QTextLine &line) {
  const int from = line.textStart();
  const int count = line.textLength();
  // Itemizes, shapes the line's items and fills the character attributes, as any cursor
  // query does first.
  (void)line.cursorToX(from);
  QTextEngine *engine = layout.engine();
  if (count <= 0 || !engine || engine->visualCursorMovement() || !engine->layoutData ||
      engine->layoutData->items.isEmpty() || !engine->attributes())
    return ZelTextLineOffsets_perPosition(line);
  const QScriptLine &scriptLine = engine->lines[line.lineNumber()];
  const int lineEnd = scriptLine.from + scriptLine.length + scriptLine.trailingSpaces;
  if (scriptLine.from != from || lineEnd != from + count)
    return ZelTextLineOffsets_perPosition(line);

  const int firstItem = engine->findItem(from);
  const int lastItem = engine->findItem(lineEnd - 1);
  if (firstItem < 0 || lastItem < firstItem)
    return ZelTextLineOffsets_perPosition(line);
  const int itemCount = lastItem - firstItem + 1;
  for (int item = firstItem; item <= lastItem; ++item)
    if (!engine->layoutData->items[item].num_glyphs)
      engine->shape(item);
  const QScriptItemArray &items = engine->layoutData->items;

  // Per item: the running totals of its glyphs' advances (totals[g] = glyphs 0 to g - 1).
  std::vector<std::vector<int64_t>> totals(static_cast<std::size_t>(itemCount));
  for (int item = firstItem; item <= lastItem; ++item) {
    const QScriptItem &si = items[item];
    if (si.analysis.flags >= QScriptAnalysis::TabOrObject)
      continue;
    const QGlyphLayout glyphs = engine->shapedGlyphs(&si);
    std::vector<int64_t> &sum = totals[static_cast<std::size_t>(item - firstItem)];
    sum.resize(static_cast<std::size_t>(si.num_glyphs) + 1, 0);
    for (int g = 0; g < si.num_glyphs; ++g)
      sum[static_cast<std::size_t>(g) + 1] = sum[static_cast<std::size_t>(g)] + glyphs.effectiveAdvance(g).value();
  }
  auto glyphSum = [&](int item, int first, int end) -> int64_t { // glyphs first to end - 1
    if (end <= first)
      return 0;
    const std::vector<int64_t> &sum = totals[static_cast<std::size_t>(item - firstItem)];
    return sum[static_cast<std::size_t>(end)] - sum[static_cast<std::size_t>(first)];
  };

  // Per item: the x where it starts, the line's start plus the items before it in visual order.
  std::vector<int> visualOrder(static_cast<std::size_t>(itemCount));
  std::vector<quint8> levels(static_cast<std::size_t>(itemCount));
  for (int i = 0; i < itemCount; ++i)
    levels[static_cast<std::size_t>(i)] = static_cast<quint8>(items[firstItem + i].analysis.bidiLevel);
  QTextEngine::bidiReorder(itemCount, levels.data(), visualOrder.data());
  const int64_t lineStart =
      (scriptLine.x + engine->alignLine(scriptLine) - engine->leadingSpaceWidth(scriptLine)).value();
  std::vector<int64_t> itemStart(static_cast<std::size_t>(itemCount));
  int64_t x = lineStart;
  for (int i = 0; i < itemCount; ++i) {
    const int item = visualOrder[static_cast<std::size_t>(i)] + firstItem;
    itemStart[static_cast<std::size_t>(item - firstItem)] = x;
    const QScriptItem &si = items[item];
    if (si.analysis.flags >= QScriptAnalysis::TabOrObject) {
      x += si.width.value();
      continue;
    }
    const int itemLength = engine->length(item);
    const int start = std::max(from, si.position);
    const int end = std::min(lineEnd, si.position + itemLength);
    const unsigned short *clusters = engine->logClusters(&si);
    const int firstGlyph = clusters[start - si.position];
    const int lastGlyph = end == si.position + itemLength ? si.num_glyphs - 1 : clusters[end - si.position - 1];
    x += glyphSum(item, firstGlyph, lastGlyph + 1);
  }

  // A position inside a grapheme (a combining mark, the second half of a surrogate pair)
  // stands for the grapheme's end: `boundary` is the first boundary at or after from + k.
  const QCharAttributes *attributes = engine->attributes();
  int boundary = from;
  auto boundaryFrom = [&](int position) {
    boundary = std::max(boundary, position);
    while (boundary < lineEnd && !attributes[boundary].graphemeBoundary)
      ++boundary;
    return boundary;
  };

  const bool rightToLeft = engine->isRightToLeft();
  const bool wraps = engine->option.wrapMode() != QTextOption::NoWrap;
  const int64_t lineRight = (scriptLine.x + scriptLine.width).value();
  const double lineX = scriptLine.x.toReal();
  std::vector<double> offsets(static_cast<std::size_t>(count) + 1, 0.0);
  int current = firstItem;
  int lastPosition = -1;
  double lastOffset = 0;
  for (int k = 0; k <= count; ++k) {
    const int position = boundaryFrom(from + k);
    if (position == lastPosition) {
      offsets[static_cast<std::size_t>(k)] = lastOffset;
      continue;
    }
    // The item holding the position (at the line's end, the line's last character): positions
    // only grow, so the search goes on from the last one.
    const int holder = position == lineEnd ? position - 1 : position;
    while (current < lastItem && items[current + 1].position <= holder)
      ++current;
    int item = current;
    // Between two items of different directions, the position belongs to the one that runs
    // the paragraph's way (Qt compares the item's end by its glyph count).
    if (item >= 0 && items[item].analysis.bidiLevel % 2 != rightToLeft) {
      int neighbour = item;
      if (neighbour > 0 && items[item].position == position)
        --neighbour;
      else if (neighbour < items.size() - 1 && items[item].position + items[item].num_glyphs == position)
        ++neighbour;
      if (neighbour != item && items[item].analysis.bidiLevel != items[neighbour].analysis.bidiLevel)
        item = neighbour;
    }
    if (item < firstItem || item > lastItem) { // a neighbour on another line: rare, asked directly
      lastPosition = position;
      lastOffset = line.cursorToX(position) - line.x();
      offsets[static_cast<std::size_t>(k)] = lastOffset;
      continue;
    }
    int64_t at = lineStart;
    {
      const QScriptItem &si = items[item];
      const int itemLength = engine->length(item);
      const int pos = std::clamp(position - si.position, 0, itemLength);
      const unsigned short *clusters = engine->logClusters(&si);
      const int glyph = pos == itemLength ? si.num_glyphs : clusters[pos];
      const bool reverse = si.analysis.bidiLevel % 2;
      at = itemStart[static_cast<std::size_t>(item - firstItem)];
      if (si.analysis.flags >= QScriptAnalysis::TabOrObject) {
        if (pos == (reverse ? 0 : itemLength))
          at += si.width.value();
      } else {
        const int end = std::min(lineEnd, si.position + itemLength) - si.position;
        if (reverse) {
          const int glyphEnd = end == itemLength ? si.num_glyphs : clusters[end];
          at += glyphSum(item, glyph, glyphEnd);
          at -= engine->offsetInLigature(&si, pos, end, glyph).value();
        } else {
          const int glyphStart = clusters[std::max(from - si.position, 0)];
          at += glyphSum(item, glyphStart, glyph);
          at += engine->offsetInLigature(&si, pos, end, glyph).value();
        }
      }
    }
    if (wraps && at > lineRight)
      at = lineRight;
    if (wraps && at < 0)
      at = 0;
    lastPosition = position;
    lastOffset = toPixels(at) - lineX;
    offsets[static_cast<std::size_t>(k)] = lastOffset;
  }
  return offsets;
}
