#include "ZelGlTestSupport.h"
#include "ZelImageText.h"
#include "ZelImageTextCache.h"
#include "ZelTextTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZelHeap.h"
#include "ZelImageSize.h"

namespace {

std::atomic<double> fakeNow{1000};
double fakeClock() {
  return fakeNow.load();
}

// Font names are heap texts: the cache's keys hold a reference to them.
ZelText heapText(const char *text) {
  ZelText t = ZelText_make(text);
  ZelRetain(t);
  return t;
}

ZelFont lato(double pointSize, ZelHorizontalAlignment alignment = ZelHorizontalAlignment_Left) {
  static const ZelText name = heapText("Avenir-Medium");
  return ZelFont_make(name, pointSize, false, ZelColor{1, 1, 1, 1}, alignment, 1, 1);
}

// Each test starts with no cache and a clock that only the test moves; such a cache has no
// timer, the test runs the eviction passes.
class ZelImageTextCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakeNow = 1000;
    ZelImageTextCache_setClock(fakeClock);
  }
  void TearDown() override {
    ZelImageTextCache_fini();
    ZelImageTextCache_setClock(nullptr);
  }
};

struct Ink {
  long left = -1, right = -1, bottom = -1, top = -1; // columns; rows counted from the bottom
};

// The box of pixels with alpha above half, in the rows [fromRow, toRow) counted from the bottom.
Ink inkOf(ZelImage image, unsigned long fromRow = 0, unsigned long toRow = ~0ul) {
  Ink ink;
  const unsigned char *bytes = ZelImage_getBuffer(image, GL_RGBA);
  if (!bytes)
    return ink;
  for (unsigned long y = fromRow; y < std::min(toRow, image->pixelsHigh); ++y)
    for (unsigned long x = 0; x < image->pixelsWide; ++x) {
      if (bytes[(y * image->pixelsWide + x) * 4 + 3] < 128)
        continue;
      const long lx = static_cast<long>(x), ly = static_cast<long>(y);
      if (ink.left < 0 || lx < ink.left)
        ink.left = lx;
      ink.right = std::max(ink.right, lx);
      if (ink.bottom < 0 || ly < ink.bottom)
        ink.bottom = ly;
      ink.top = std::max(ink.top, ly);
    }
  return ink;
}

TEST_F(ZelImageTextCacheTest, NothingToDrawGivesNullAndLeavesCornersAlone) {
  ZelPoint2d corners[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  EXPECT_EQ(ZelImage_makeText("", lato(24), corners, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText(nullptr, lato(24), corners, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a\xff", lato(24), corners, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a", lato(0), corners, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a", lato(24), corners, 1, 0, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a", lato(24), corners, 1, 1, NAN, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a", lato(24), corners, NAN, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImage_makeText("a", lato(24), corners, 1, 1, 0, NAN), nullptr);
  ZelFont nanSpacing = lato(24);
  nanSpacing.lineSpacing = NAN;
  EXPECT_EQ(ZelImage_makeText("a", nanSpacing, corners, 1, 1, 0, INFINITY), nullptr);
  for (const ZelPoint2d &c : corners) {
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, 7);
  }
  EXPECT_EQ(ZelImageTextCache_getCount(), 0u);
}

TEST_F(ZelImageTextCacheTest, ImageIsTheLayoutsSizeWithInkWhereTheCornersSay) {
  const ZelFont font = lato(24);
  ZelPoint2d corners[4];
  ZelImage image = ZelImage_makeText("Click", font, corners, 1, 1, 0, INFINITY);
  ASSERT_NE(image, nullptr);
  ZelImageTextData record = ZelImage_getTextImageData("Click", font, 1, 1, 0, false);
  ZelRetainGuard holdRecord(record);
  EXPECT_EQ(image->pixelsWide, static_cast<unsigned long>(record->width));
  EXPECT_EQ(image->pixelsHigh, static_cast<unsigned long>(record->height));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, record->transformedCorners[i].x);
    EXPECT_FLOAT_EQ(corners[i].y, record->transformedCorners[i].y);
  }
  // Unrotated, the text's box runs from (0, 0) to the far corner, a pixel in from the left;
  // shown bottom row first, its top edge is the image's top edge.
  const Ink ink = inkOf(image);
  ASSERT_GE(ink.left, 0);
  EXPECT_NEAR(ink.left, 1 + record->lineImageLefts[0], 1.0);
  EXPECT_LE(ink.right, 1 + corners[2].x);
  const double top = static_cast<double>(image->pixelsHigh);
  const ZelTextFontMetrics m = ZelTextBackend_getFontMetrics(ZelTextStyle{"Avenir-Medium", 24, false, 0});
  // "C" and "l" rise to about 0.72 em, below the ascent of 0.8 em.
  EXPECT_NEAR(ink.top, top - 1 - (m.ascent - 0.725 * 24), 1.5);
  EXPECT_GE(ink.bottom, top - corners[2].y - 1);
  // Premultiplied white: colour equals alpha.
  const ZelTestPixel p =
      ZelTest_pixel(image, static_cast<unsigned long>(ink.left + 1), static_cast<unsigned long>(ink.top - 3));
  EXPECT_EQ(p.r, p.a);
}

TEST_F(ZelImageTextCacheTest, AlignmentPlacesEachLinesInk) {
  const char *text = "ab\nlonger line";
  ZelImage right = ZelImage_makeText(text, lato(24, ZelHorizontalAlignment_Right), nullptr, 1, 1, 0, INFINITY);
  ZelImage center = ZelImage_makeText(text, lato(24, ZelHorizontalAlignment_Center), nullptr, 1, 1, 0, INFINITY);
  ZelImageTextData record = ZelImage_getTextImageData(text, lato(24), 1, 1, 0, false);
  ZelRetainGuard holdRecord(record);
  // Line 0 fills the rows of the top line height, line 1 those below it.
  const auto h = right->pixelsHigh;
  const auto lh = static_cast<unsigned long>(record->lineHeight);
  const Ink r0 = inkOf(right, h - lh, h), r1 = inkOf(right, h - 2 * lh, h - lh);
  EXPECT_NEAR(r0.right, r1.right, 1.5);
  EXPECT_GT(r0.left, r1.left + 20);
  const Ink c0 = inkOf(center, h - lh, h), c1 = inkOf(center, h - 2 * lh, h - lh);
  EXPECT_NEAR((c0.left + c0.right) / 2.0, (c1.left + c1.right) / 2.0, 1.5);
}

TEST_F(ZelImageTextCacheTest, SameTextTwiceIsTheSameImage) {
  ZelPoint2d first[4], second[4];
  ZelImage a = ZelImage_makeText("Click to enter text", lato(24), first, 2, 1, 0, INFINITY);
  fakeNow = fakeNow + 0.5;
  ZelImage b = ZelImage_makeText("Click to enter text", lato(24), second, 2, 1, 0, INFINITY);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
  }
  EXPECT_EQ(ZelImageTextCache_getCount(), 1u);
}

TEST_F(ZelImageTextCacheTest, EveryPartOfTheKeyMakesADifferentImage) {
  const ZelFont base = lato(24);
  ZelImage original = ZelImage_makeText("Key", base, nullptr, 1, 1, 0, INFINITY);
  ASSERT_NE(original, nullptr);
  struct Variant {
    const char *what;
    ZelFont font;
    float s, v, r, w;
  };
  auto with = [&](auto change) {
    ZelFont f = base;
    change(f);
    return f;
  };
  const Variant variants[] = {
      {"name", with([](ZelFont &f) {
         static const ZelText helvetica = heapText("Helvetica");
         f.fontName = helvetica;
       }),
       1, 1, 0, INFINITY},
      {"point size", with([](ZelFont &f) { f.pointSize = 24.000001; }), 1, 1, 0, INFINITY},
      {"underline", with([](ZelFont &f) { f.underline = true; }), 1, 1, 0, INFINITY},
      {"colour", with([](ZelFont &f) { f.color.g = 0.5f; }), 1, 1, 0, INFINITY},
      {"alignment", with([](ZelFont &f) { f.alignment = ZelHorizontalAlignment_Right; }), 1, 1, 0, INFINITY},
      {"character spacing", with([](ZelFont &f) { f.characterSpacing = 1.5; }), 1, 1, 0, INFINITY},
      {"line spacing", with([](ZelFont &f) { f.lineSpacing = 2; }), 1, 1, 0, INFINITY},
      {"backing scale", base, 2, 1, 0, INFINITY},
      {"vertical scale", base, 1, 0.5f, 0, INFINITY},
      {"rotation", base, 1, 1, 0.1f, INFINITY},
      {"wrap width", base, 1, 1, 0, 0.5f},
  };
  for (const Variant &v : variants) {
    SCOPED_TRACE(v.what);
    ZelImage other = ZelImage_makeText("Key", v.font, nullptr, v.s, v.v, v.r, v.w);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, original);
  }
  EXPECT_EQ(ZelImageTextCache_getCount(), 1u + std::size(variants));
}

TEST_F(ZelImageTextCacheTest, UnusedForOverASecondIsDroppedAndTheImageOutlivesOnePass) {
  ZelImage image = ZelImage_makeText("Evicted", lato(24), nullptr, 1, 1, 0, INFINITY);
  ASSERT_NE(image, nullptr);
  ZelImage other = ZelImage_makeText("Kept", lato(24), nullptr, 1, 1, 0, INFINITY);
  ASSERT_NE(other, nullptr);

  fakeNow = fakeNow + 0.9;
  ZelImageTextCache_cleanup(nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 2u);
  EXPECT_EQ(ZelImage_makeText("Kept", lato(24), nullptr, 1, 1, 0, INFINITY), other); // used again

  fakeNow = fakeNow + 0.2; // "Evicted" unused for 1.1 s, "Kept" for 0.2 s
  ZelImageTextCache_cleanup(nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 1u);
  EXPECT_EQ(ZelHeap_getReferenceCount(image), 1); // out of the cache, not yet released
  EXPECT_EQ(ZelImage_makeText("Kept", lato(24), nullptr, 1, 1, 0, INFINITY), other);

  // Drawn again while the old one waits for release: a new image.
  ZelImage again = ZelImage_makeText("Evicted", lato(24), nullptr, 1, 1, 0, INFINITY);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 2u);
  ZelRetainGuard holdOld(image); // so that the next pass can be seen to let go of its reference
  fakeNow = fakeNow + 0.5;
  ZelImageTextCache_cleanup(nullptr);
  EXPECT_EQ(ZelHeap_getReferenceCount(image), 1);
}

TEST_F(ZelImageTextCacheTest, MeasuresTextsThroughTheirImages) {
  const ZelRectangle r = ZelImage_getTextRectangle("Click", lato(24), 1, 1, 0, INFINITY);
  ZelImageTextData record = ZelImage_getTextImageData("Click", lato(24), 1, 1, 0, false);
  ZelRetainGuard holdRecord(record);
  EXPECT_FLOAT_EQ(r.center.x, 0);
  EXPECT_FLOAT_EQ(r.size.x, record->transformedBounds.size.x);
  EXPECT_FLOAT_EQ(r.size.y, record->transformedBounds.size.y);
  const ZelRectangle none = ZelImage_getTextRectangle("", lato(24), 1, 1, 0, INFINITY);
  EXPECT_FLOAT_EQ(none.size.x, 0);

  const double dw = ZelGraphicsWindowDefaultWidth;
  const ZelPoint2d size = ZelImageText_getTextSize("Click", lato(24), ZelPoint2d{static_cast<float>(dw), 768}, 1);
  EXPECT_FLOAT_EQ(size.x, static_cast<float>(2 * r.size.x / dw));
  EXPECT_NEAR(size.y / size.x, r.size.y / r.size.x, 1e-5);
  const ZelPoint2d empty = ZelImageText_getTextSize("", lato(24), ZelPoint2d{1024, 768}, 1);
  EXPECT_EQ(empty.x, 0);
  EXPECT_EQ(empty.y, 0);
}

// A text wider or taller than the largest texture gives no image and says how large it would
// be; its layout still holds every character.
TEST_F(ZelImageTextCacheTest, TextLargerThanTheLargestTextureGivesNoImage) {
  const unsigned long largest = ZelImageSize_getMaximum();
  std::string wide, tall;
  while (wide.size() * 10 < largest) // an "m" of Lato at 24 points is about 20 pixels wide
    wide += "mmmmmmmmmm";
  while (tall.size() < largest / 10)
    tall += "a\n";
  const struct {
    const char *name;
    const std::string &text;
  } cases[] = {{"wide", wide}, {"tall", tall}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ZelPoint2d corners[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    testing::internal::CaptureStderr();
    ZelImage image = ZelImage_makeText(c.text.c_str(), lato(24), corners, 1, 1, 0, INFINITY);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(image, nullptr);
    EXPECT_NE(log.find("larger than the largest texture"), std::string::npos) << log;
    EXPECT_EQ(corners[0].x, 7);
    // Asked again, the answer comes from the cache: no second layout, no second log line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZelImage_makeText(c.text.c_str(), lato(24), corners, 1, 1, 0, INFINITY), nullptr);
    EXPECT_EQ(ZelImage_getTextRectangle(c.text.c_str(), lato(24), 1, 1, 0, INFINITY).size.x, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("larger than the largest texture"), std::string::npos);
    EXPECT_EQ(corners[0].x, 7);
    // Unused for over a second, the answer goes like an image.
    fakeNow = fakeNow + 1.5;
    ZelImageTextCache_cleanup(nullptr);
    EXPECT_EQ(ZelImageTextCache_getCount(), 0u);

    ZelImageTextData record = ZelImage_getTextImageData(c.text.c_str(), lato(24), 1, 1, 0, false);
    ASSERT_NE(record, nullptr);
    ZelRetainGuard holdRecord(record);
    EXPECT_EQ(record->characterCount, c.text.size());
    EXPECT_TRUE(record->width > largest || record->height > largest);
  }
}

TEST_F(ZelImageTextCacheTest, ManyThreadsAskingAtOnceShareOneImagePerText) {
  const char *texts[] = {"one", "two", "three", "four", "five"};
  constexpr int threads = 8, rounds = 20;
  std::vector<std::vector<ZelImage>> seen(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i)
        seen[t].push_back(ZelImage_makeText(texts[(t + i) % 5], lato(24), nullptr, 1, 1, 0, INFINITY));
    });
  for (std::thread &w : workers)
    w.join();
  EXPECT_EQ(ZelImageTextCache_getCount(), 5u);
  for (int t = 0; t < threads; ++t)
    for (int i = 0; i < rounds; ++i)
      EXPECT_EQ(seen[t][i], ZelImage_makeText(texts[(t + i) % 5], lato(24), nullptr, 1, 1, 0, INFINITY));
}

TEST_F(ZelImageTextCacheTest, TheCacheCanBeMadeAgainAfterItsEnd) {
  ASSERT_NE(ZelImage_makeText("before", lato(24), nullptr, 1, 1, 0, INFINITY), nullptr);
  ZelImageTextCache_fini();
  EXPECT_EQ(ZelImageTextCache_getCount(), 0u);
  ZelImageTextCache_fini(); // nothing left to end
  ASSERT_NE(ZelImage_makeText("after", lato(24), nullptr, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 1u);
}

// Every field of two records, arrays element by element.
void expectSameRecord(ZelImageTextData a, ZelImageTextData b) {
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->width, b->width);
  EXPECT_EQ(a->height, b->height);
  EXPECT_EQ(a->lineHeight, b->lineHeight);
  EXPECT_EQ(0, memcmp(&a->bounds, &b->bounds, sizeof a->bounds));
  EXPECT_EQ(0, memcmp(&a->transformedBounds, &b->transformedBounds, sizeof a->transformedBounds));
  EXPECT_EQ(0, memcmp(a->transformedCorners, b->transformedCorners, sizeof a->transformedCorners));
  ASSERT_EQ(a->lineCount, b->lineCount);
  ASSERT_EQ(a->characterCount, b->characterCount);
  EXPECT_EQ(a->horizontalAlignment, b->horizontalAlignment);
  EXPECT_EQ(a->anchor, b->anchor);
  for (uint32_t i = 0; i < a->lineCount; ++i) {
    EXPECT_EQ(a->lineCharacterCounts[i], b->lineCharacterCounts[i]) << "line " << i;
    EXPECT_EQ(0, memcmp(&a->lineBounds[i], &b->lineBounds[i], sizeof a->lineBounds[i])) << "line " << i;
    EXPECT_EQ(a->lineImageWidths[i], b->lineImageWidths[i]) << "line " << i;
    EXPECT_EQ(a->lineImageLefts[i], b->lineImageLefts[i]) << "line " << i;
  }
  for (uint32_t k = 0; k < a->characterCount; ++k)
    EXPECT_EQ(a->characterAdvances[k], b->characterAdvances[k]) << "unit " << k;
}

// A record laid out on its own, without the cache (no reference yet, as a measure gives it).
ZelImageTextData freshRecord(ZelText text, ZelFont font, double s, double v, double r, bool trailing) {
  ZelImageTextData record = ZelImageTextData_make();
  EXPECT_NE(ZelImageText_createLines(text, font, s, v, r, INFINITY, trailing, record, nullptr), nullptr);
  return record;
}

// A measure served from the lines the cache keeps answers as a layout of its own does, for the
// first measure, a second one, and one after the text was drawn; and the measure and the image
// of one key share one layout (the images stay as many as before).
TEST_F(ZelImageTextCacheTest, KeptLinesGiveTheSameRecordAsAFreshLayout) {
  struct Case {
    const char *text;
    ZelFont font;
    double s, v, r;
    bool trailing, drawnFirst;
  } cases[] = {
      {"Click to enter text", lato(24), 1, 1, 0, true, false},
      {"Click to enter text  ", lato(24), 1, 1, 0, false, true},
      {"two\nlines\n", lato(18, ZelHorizontalAlignment_Right), 2, 1, 0, true, false},
      {"a\xcc\x81\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d fi ffl \xe2\x8f\x8e", lato(30, ZelHorizontalAlignment_Center), 2, 0.5,
       0.3, false, true},
      {"mmmm mmmm", ZelFont_make(nullptr, 12, true, ZelColor{1, 0, 0, 1}, ZelHorizontalAlignment_Left, 2, 1.5), 1, 1, 0,
       true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ZelImageTextCache_fini();
    ZelImageTextCache_init(); // as the first text image does
    if (c.drawnFirst) {
      ASSERT_NE(ZelImage_makeText(c.text, c.font, nullptr, static_cast<float>(c.s), static_cast<float>(c.v),
                                  static_cast<float>(c.r), INFINITY),
                nullptr);
    }
    ZelImageTextData fresh = freshRecord(c.text, c.font, c.s, c.v, c.r, c.trailing);
    ZelRetainGuard holdFresh(fresh);
    for (int round = 0; round < 2; ++round) {
      ZelImageTextData kept = ZelImage_getTextImageData(c.text, c.font, c.s, c.v, c.r, c.trailing);
      ZelRetainGuard holdKept(kept);
      expectSameRecord(kept, fresh);
    }
    EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 1u);
    ASSERT_NE(ZelImage_makeText(c.text, c.font, nullptr, static_cast<float>(c.s), static_cast<float>(c.v),
                                static_cast<float>(c.r), INFINITY),
              nullptr);
    EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 1u); // the image was drawn from the same lines
    EXPECT_EQ(ZelImageTextCache_getCount(), 1u);
    // The records are the caller's: converting one changes no later measure.
    ZelImageTextData converted = ZelImage_getTextImageData(c.text, c.font, c.s, c.v, c.r, c.trailing);
    ZelRetainGuard holdConverted(converted);
    ZelImageTextData_convertToZelCoordinates(converted, 1024, c.s);
    ZelImageTextData later = ZelImage_getTextImageData(c.text, c.font, c.s, c.v, c.r, c.trailing);
    ZelRetainGuard holdLater(later);
    expectSameRecord(later, fresh);
  }
}

// Keys the image would not make, and any key before the cache exists, are laid out on their
// own, nothing kept.
TEST_F(ZelImageTextCacheTest, NumbersNoImageKeyHoldsAreLaidOutWithoutKeeping) {
  // Before any text image: no cache, nothing kept, the same answers.
  ZelImageTextData before = ZelImage_getTextImageData("Click", lato(24), 1, 1, 0, false);
  ZelRetainGuard holdBefore(before);
  EXPECT_EQ(ZelImageTextCache_getLayout("Click", lato(24), 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 0u);
  ZelImageTextData freshBefore = freshRecord("Click", lato(24), 1, 1, 0, false);
  ZelRetainGuard holdFreshBefore(freshBefore);
  expectSameRecord(before, freshBefore);

  ZelImageTextCache_init();
  const double notAFloat = 1.1; // differs from its float
  for (double s : {notAFloat, 1.0}) {
    ZelImageTextData record = ZelImage_getTextImageData("Click", lato(24), s, s == 1.0 ? 1e-6 : 1, 0, false);
    ZelRetainGuard hold(record);
    ASSERT_NE(record, nullptr);
    ZelImageTextData fresh = freshRecord("Click", lato(24), s, s == 1.0 ? 1e-6 : 1, 0, false);
    ZelRetainGuard holdFresh(fresh);
    expectSameRecord(record, fresh);
  }
  EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 0u);
}

// Kept lines leave with the images' rule (unused for more than a second, at a pass; all at the
// end), and are freed then unless a holder still has them.
TEST_F(ZelImageTextCacheTest, KeptLinesAreReleasedWhenUnusedForOverASecondAndAtTheEnd) {
  ZelImageTextCache_init();
  std::weak_ptr<const ZelTextLayout> dropped = ZelImageTextCache_getLayout("Dropped", lato(24), 1, 1, 0, INFINITY);
  std::shared_ptr<const ZelTextLayout> held = ZelImageTextCache_getLayout("Held", lato(24), 1, 1, 0, INFINITY);
  std::weak_ptr<const ZelTextLayout> used = ZelImageTextCache_getLayout("Used", lato(24), 1, 1, 0, INFINITY);
  ASSERT_FALSE(dropped.expired());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 3u);

  fakeNow = fakeNow + 0.9;
  ZelImageTextCache_cleanup(nullptr);
  EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 3u);
  ZelImageTextData record = ZelImage_getTextImageData("Used", lato(24), 1, 1, 0, false); // refreshes it
  ZelRetainGuard holdRecord(record);
  EXPECT_EQ(ZelImageTextCache_getLayout("Used", lato(24), 1, 1, 0, INFINITY), used.lock());

  fakeNow = fakeNow + 0.2;
  ZelImageTextCache_cleanup(nullptr);
  EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 1u);
  EXPECT_TRUE(dropped.expired());
  EXPECT_FALSE(used.expired());
  ASSERT_NE(held, nullptr); // out of the cache, still drawable by its holder
  EXPECT_EQ(held->lines().size(), 1u);
  EXPECT_NE(ZelImageTextCache_getLayout("Held", lato(24), 1, 1, 0, INFINITY), held); // laid out anew

  ZelImageTextCache_fini();
  EXPECT_TRUE(used.expired());
  EXPECT_EQ(ZelImageTextCache_getLayoutCount(), 0u);
}

// The real clock and timer: an unused entry goes within three seconds (a pass a second, with
// a second of leeway); the wait allows much more on a loaded machine.
TEST(ZelImageTextCacheTimer, DropsAnEntryUnusedForOverASecond) {
  ZelImageTextCache_fini();
  ZelImageTextCache_setClock(nullptr);
  ASSERT_NE(ZelImage_makeText("Dropped by the timer", lato(24), nullptr, 1, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(ZelImageTextCache_getCount(), 1u);
  for (int i = 0; i < 600 && ZelImageTextCache_getCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ZelImageTextCache_getCount(), 0u);
  ZelImageTextCache_fini();
}

// A cache that goes without fini (as at process exit, or made afresh by preinit) releases its
// timer, whose cancel handler runs later on a worker: it must touch nothing the cache owned
// (under the address sanitizer, a handler that signals the cache's freed semaphore fails here
// or at exit).
TEST(ZelImageTextCacheTimer, ACacheDroppedWithoutItsEndLeavesNothingForItsTimer) {
  ZelImageTextCache_fini();
  ZelImageTextCache_setClock(nullptr);
  for (int i = 0; i < 20; ++i) {
    ASSERT_NE(ZelImage_makeText("Made and dropped", lato(24), nullptr, 1, 1, 0, INFINITY), nullptr);
    ZelImageTextCache_preinit();
  }
  ZelImageTextCache_fini();
}

} // namespace
