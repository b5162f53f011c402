/*
 * Checks the lookups that turn GL constants into readable names and describe texture formats:
 * channels, alpha, bytes per pixel and the pixel type for uploads. These are answered from the
 * constants alone, so nothing here enters perform or needs a current context. Each test walks a
 * list of cases, and values outside the known ones have a defined answer too.
 */
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZelGlConstant.h"
#include "ZelGlTexture.h"

TEST(GlConstant, namesConstantsAsOurLogsSpellThem) {
  struct Case {
    unsigned int value;
    const char *name;
  };
  // The exact spelling matters, including suffixes such as _ARB and _EXT. A value without a known
  // name comes back as hexadecimal text.
  const Case cases[] = {
      {0x80E1, "GL_BGRA"},
      {0x80E0, "GL_BGR"},
      {0x0DE1, "GL_TEXTURE_2D"},
      {0x84F5, "GL_TEXTURE_RECTANGLE"},
      {0x881A, "GL_RGBA16F_ARB"},
      {0x8814, "GL_RGBA32F_ARB"},
      {0x8040, "GL_LUMINANCE8"},
      {0x8045, "GL_LUMINANCE8_ALPHA8"},
      {0x881F, "GL_LUMINANCE_ALPHA16F_ARB"},
      {0x81A5, "GL_DEPTH_COMPONENT16"},
      {0x8367, "GL_UNSIGNED_INT_8_8_8_8_REV"},
      {0x140B, "GL_HALF_FLOAT"},
      {0x0502, "GL_INVALID_OPERATION"},
      {0x8DD9, "GL_GEOMETRY_SHADER_EXT"},
      {0x83F3, "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT"},
      {0x12345, "0x12345"},
  };
  for (const Case &c : cases) {
    char *name = ZelGl_stringForConstant(c.value);
    EXPECT_STREQ(name, c.name);
    // Each call allocates its string and the caller owns it, so it is freed with free.
    free(name);
  }
}

TEST(GlTexture, formatFacts) {
  struct Case {
    unsigned int format;
    unsigned int channels;
    bool alpha;
  };
  // Luminance with alpha has two channels. Depth counts as one channel without alpha, and
  // compressed formats are described by the channels they decode to.
  const Case cases[] = {
      {GL_RGBA, 4, true},
      {GL_BGRA, 4, true},
      {0x881A, 4, true},
      {GL_RGB, 3, false},
      {GL_BGR, 3, false},
      {0x881B, 3, false},
      {GL_LUMINANCE8, 1, false},
      {GL_LUMINANCE, 1, false},
      {GL_LUMINANCE8_ALPHA8, 2, true},
      {GL_DEPTH_COMPONENT, 1, false},
      {GL_DEPTH_COMPONENT16, 1, false},
      {GL_R16, 1, false},
      {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 3, false},
      {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ZelGlTexture_getChannelCount(c.format), c.channels) << std::hex << c.format;
    EXPECT_EQ(ZelGlTexture_formatHasAlphaChannel(c.format), c.alpha) << std::hex << c.format;
  }
  // An unknown format counts as having no alpha.
  EXPECT_FALSE(ZelGlTexture_formatHasAlphaChannel(0x1234));
}

TEST(GlTexture, bytesPerPixelAndPixelTypes) {
  struct Case {
    unsigned int internalFormat, format, bytes;
  };
  // The width of a channel follows the internal format and the number of channels the pixel
  // format: 0x8814 with GL_BGRA is 4 channels of 4 bytes, so 16, while GL_RGBA8 with GL_RGB is 3
  // channels of 1 byte, so 3.
  const Case cases[] = {
      {GL_RGBA, GL_BGRA, 4},
      {GL_RGBA8, GL_RGB, 3},
      {0x881A, GL_BGRA, 8},
      {0x8814, GL_BGRA, 16},
      {GL_LUMINANCE8, GL_LUMINANCE, 1},
      {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, 2},
      {GL_RGBA16I, GL_BGRA, 8},
      {GL_R16, GL_RED, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ZelGlTexture_getBytesPerPixel(c.internalFormat, c.format), c.bytes) << std::hex << c.internalFormat;
  // GL_BGRA is passed as one packed 32-bit word per pixel and depth as 16-bit values; the other
  // two formats use single bytes.
  EXPECT_EQ(ZelGlTexture_getType(GL_BGRA), (unsigned int)GL_UNSIGNED_INT_8_8_8_8_REV);
  EXPECT_EQ(ZelGlTexture_getType(GL_RGB), (unsigned int)GL_UNSIGNED_BYTE);
  EXPECT_EQ(ZelGlTexture_getType(GL_LUMINANCE), (unsigned int)GL_UNSIGNED_BYTE);
  EXPECT_EQ(ZelGlTexture_getType(GL_DEPTH_COMPONENT), (unsigned int)GL_UNSIGNED_SHORT);
  // Without a context the answer is 0.
  EXPECT_EQ(ZelGlTexture_getMaximumTextureBytes(nullptr), 0u);
}
