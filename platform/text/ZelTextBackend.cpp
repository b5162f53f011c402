#include "ZelTextBackend.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "ZelLog.h"
#include "ZelTextFontResolver.h"
#include "ZelTextLineOffsets.h"

// Qt's own resolution for fonts laid out without a paint device (points to pixels).
int qt_defaultDpiY();

namespace {

// QTextLayout ignores "\n"; the line separator has the same UTF-16 length and breaks the line.
constexpr char16_t lineSeparator = 0x2028;

bool isWhitespace(QChar c) {
  return c == QChar(u' ') || c == QChar(u'\t') || c == QChar(lineSeparator);
}

// Logs once per font name whose installed font did not come out as resolved.
void checkFontMatched(const QFont &font, const ZelTextResolvedFont &resolved) {
  static std::mutex mutex;
  static std::set<std::string> *checked = new std::set<std::string>; // lives until exit
  std::lock_guard<std::mutex> lock(mutex);
  if (!checked->insert(resolved.postScriptName).second)
    return;
  const QFontInfo info(font);
  if (info.family() != QString::fromStdString(resolved.family))
    ZEL_LOG("Font \"%s\" came out as family \"%s\" instead of \"%s\"", resolved.postScriptName.c_str(),
            info.family().toUtf8().constData(), resolved.family.c_str());
}

QFont makeFont(const ZelTextStyle &style) {
  const ZelTextResolvedFont resolved = ZelTextFontResolver_resolve(style.fontName.c_str());
  QFont font(QString::fromStdString(resolved.family));
  if (!resolved.style.empty())
    font.setStyleName(QString::fromStdString(resolved.style));
  // Sized through points at Qt's own resolution, because only point sizes may be fractional;
  // a layout made with a paint device would drop the letter spacing, so none is used.
  font.setPointSizeF(std::max(style.pixelSize, 1e-3) * 72.0 / qt_defaultDpiY());
  // Hinting moves advances by fractions of a pixel; the layout needs the design advances.
  font.setHintingPreference(QFont::PreferNoHinting);
  // The extra spacing replaces pair kerning altogether, as the layout's callers expect.
  font.setKerning(false);
  font.setLetterSpacing(QFont::AbsoluteSpacing, style.kern);
  font.setUnderline(style.underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  if (style.pixelSize >= 1) // below a pixel Qt reports no family at all
    checkFontMatched(font, resolved);
  return font;
}

bool haveApplication() {
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return true;
  ZEL_LOG("Texts can't be laid out before the application object exists (ZelApp_init)");
  return false;
}

} // namespace

struct ZelTextLayout::Implementation {
  QString text;
  QFont font;
  QTextLayout layout;
  std::vector<ZelTextLine> lines;
  ZelTextFontMetrics metrics;
};

namespace {

// Offsets of a line from a layout of its units on their own, without a width: Qt clamps the
// offsets of spaces hanging past a wrap to the line's width.
std::vector<double> unconstrainedOffsets(const QString &text, const QFont &font, uint32_t start, uint32_t length,
                                         ZelTextOffsets method) {
  QTextLayout single(text.mid(start, length), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  single.setTextOption(option);
  single.beginLayout();
  QTextLine line = single.createLine();
  std::vector<double> offsets(length + 1, 0.0);
  if (line.isValid()) {
    line.setLineWidth(std::numeric_limits<float>::max());
    offsets = method == ZelTextOffsets::OnePass ? ZelTextLineOffsets_onePass(single, line)
                                                : ZelTextLineOffsets_perPosition(line);
    offsets.resize(length + 1, offsets.empty() ? 0.0 : offsets.back());
  }
  single.endLayout();
  return offsets;
}

// The outline bounds of glyphs, per font file, size and glyph. Loading an outline runs the
// font's hinting program, by far the costliest step of a layout, and texts repeat few glyphs.
class GlyphBoundsCache {
public:
  // The bounds of each of the glyphs of one font, in order. A font that can't give outlines
  // (Qt makes no usable raw font at tiny pixel sizes) gives empty boxes.
  std::vector<QRectF> bounds(const QRawFont &raw, const QList<quint32> &glyphs) {
    std::vector<QRectF> boxes(static_cast<std::size_t>(glyphs.size()));
    if (!raw.isValid() || !(raw.pixelSize() > 0))
      return boxes;
    // A run repeats few glyphs: each is looked up (or loaded) once.
    std::unordered_map<quint32, QRectF> run;
    for (quint32 glyph : glyphs)
      run.try_emplace(glyph);
    Key key{raw.familyName(), raw.styleName(), raw.pixelSize(), 0};
    std::vector<quint32> missing;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (auto &[glyph, box] : run) {
        key.glyph = glyph;
        if (auto found = m_bounds.find(key); found != m_bounds.end())
          box = found->second;
        else
          missing.push_back(glyph);
      }
    }
    // Outside the lock. QRawFont::boundingRect is rounded to whole pixels; the outline is exact.
    for (quint32 glyph : missing)
      run[glyph] = raw.pathForGlyph(glyph).boundingRect();
    if (!missing.empty()) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_bounds.size() + missing.size() >= maximumEntries)
        m_bounds.clear();
      for (quint32 glyph : missing) {
        key.glyph = glyph;
        m_bounds.emplace(key, run[glyph]);
      }
    }
    for (qsizetype g = 0; g < glyphs.size(); ++g)
      boxes[static_cast<std::size_t>(g)] = run[glyphs[g]];
    return boxes;
  }

private:
  static constexpr std::size_t maximumEntries = 1 << 16;
  struct Key {
    QString family, style;
    qreal pixelSize;
    quint32 glyph;
    bool operator<(const Key &o) const {
      return std::tie(family, style, pixelSize, glyph) < std::tie(o.family, o.style, o.pixelSize, o.glyph);
    }
  };
  std::mutex m_mutex;
  std::map<Key, QRectF> m_bounds;
};

GlyphBoundsCache &glyphBounds() {
  static auto *cache = new GlyphBoundsCache; // lives until exit
  return *cache;
}

void measureInk(const QTextLine &line, ZelTextLine &out) {
  QRectF ink;
  const double baseline = line.y() + line.ascent();
  for (const QGlyphRun &run : line.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const std::vector<QRectF> boxes = glyphBounds().bounds(run.rawFont(), glyphs);
    for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
      const QRectF &box = boxes[static_cast<std::size_t>(g)];
      if (box.isEmpty())
        continue;
      ink |= box.translated(positions[g].x() - line.x(), positions[g].y() - baseline);
    }
  }
  out.inkX = ink.x();
  out.inkY = ink.y();
  out.inkWidth = ink.width();
  out.inkHeight = ink.height();
}

} // namespace

std::unique_ptr<ZelTextLayout> ZelTextLayout::make(const char *utf8, const ZelTextStyle &style, double wrapWidth,
                                                   ZelTextOffsets method) {
  auto implementation = std::make_unique<Implementation>();
  if (utf8 && *utf8 && haveApplication()) {
    QString text = QString::fromUtf8(utf8);
    // fromUtf8 replaces malformed bytes; such a text is not laid out.
    if (text.toUtf8() == QByteArray(utf8)) {
      implementation->text = text;
      text.replace(QChar(u'\n'), QChar(lineSeparator));
      implementation->font = makeFont(style);
      const QFontMetricsF fm(implementation->font);
      implementation->metrics = {fm.ascent(), fm.descent(), fm.leading()};

      QTextLayout &layout = implementation->layout;
      layout.setText(text);
      layout.setFont(implementation->font);
      // Keeps the shaped glyphs past endLayout: the offsets, the ink and the drawing read them.
      layout.setCacheEnabled(true);
      QTextOption option;
      const bool wraps = std::isfinite(wrapWidth);
      option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
          break;
        line.setLineWidth(wraps ? std::max(wrapWidth, 0.0) : std::numeric_limits<float>::max());
      }
      layout.endLayout();

      const int count = layout.lineCount();
      for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        ZelTextLine out;
        out.start = static_cast<uint32_t>(line.textStart());
        out.length = static_cast<uint32_t>(line.textLength());
        // Qt ends a text that ends in a separator with an empty line of its own.
        if (i == count - 1 && i > 0 && out.length == 0)
          break;
        const uint32_t end = out.start + out.length;
        const bool endsWithBreak = out.length && text.at(end - 1) == QChar(lineSeparator);
        const bool hangs = wraps && !endsWithBreak && out.length && isWhitespace(text.at(end - 1));
        if (hangs) {
          out.offsets = unconstrainedOffsets(text, implementation->font, out.start, out.length, method);
        } else {
          out.offsets = method == ZelTextOffsets::OnePass ? ZelTextLineOffsets_onePass(layout, line)
                                                          : ZelTextLineOffsets_perPosition(line);
          out.offsets.resize(out.length + 1, out.offsets.empty() ? 0.0 : out.offsets.back());
        }
        if (endsWithBreak)
          out.offsets[out.length] = out.offsets[out.length - 1];
        uint32_t lastInk = out.length;
        while (lastInk > 0 && isWhitespace(text.at(out.start + lastInk - 1)))
          --lastInk;
        out.trailingWhitespaceWidth = out.offsets[out.length] - out.offsets[lastInk];
        measureInk(line, out);
        implementation->lines.push_back(std::move(out));
      }
    }
  }
  return std::unique_ptr<ZelTextLayout>(new ZelTextLayout(std::move(implementation)));
}

ZelTextLayout::ZelTextLayout(std::unique_ptr<Implementation> implementation)
    : m_implementation(std::move(implementation)) {}

ZelTextLayout::~ZelTextLayout() = default;

const std::vector<ZelTextLine> &ZelTextLayout::lines() const {
  return m_implementation->lines;
}

ZelTextFontMetrics ZelTextLayout::metrics() const {
  return m_implementation->metrics;
}

uint32_t ZelTextLayout::length() const {
  return static_cast<uint32_t>(m_implementation->text.size());
}

void ZelTextLayout::draw(void *pixels, int width, int height, int bytesPerRow, const ZelTextTransform &transform,
                         const std::vector<Point> &origins, const float color[4]) const {
  if (!pixels || width <= 0 || height <= 0 || bytesPerRow < width * 4 || m_implementation->lines.empty())
    return;
  QImage image(static_cast<uchar *>(pixels), width, height, bytesPerRow, QImage::Format_RGBA8888_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // From y-up drawing coordinates (origin at the bottom-left) to the image's rows.
  const QTransform toImage(1, 0, 0, -1, 0, height);
  const QTransform text(transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
  QColor pen;
  pen.setRgbF(color[0], color[1], color[2], color[3]);
  painter.setPen(pen);
  const QTextLayout &layout = m_implementation->layout;
  const std::size_t count = std::min(origins.size(), m_implementation->lines.size());
  for (std::size_t i = 0; i < count; ++i) {
    const QTextLine line = layout.lineAt(static_cast<int>(i));
    // Glyph positions are relative to the layout; move line i's origin to origins[i].
    QTransform place;
    place.translate(origins[i].x - line.x(), origins[i].y - (line.y() + line.ascent()));
    painter.setTransform(place * text * toImage);
    for (const QGlyphRun &run : line.glyphRuns())
      painter.drawGlyphRun(QPointF(0, 0), run);
  }
}

ZelTextFontMetrics ZelTextBackend_getFontMetrics(const ZelTextStyle &style) {
  if (!haveApplication())
    return {};
  const QFontMetricsF fm(makeFont(style));
  return {fm.ascent(), fm.descent(), fm.leading()};
}
