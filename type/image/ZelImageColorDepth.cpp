/*
 * Converts an image's bits per channel between a small enum value, its JSON name, its readable
 * summary and the GL internal format that stores it. The enum value doubles as the index into one
 * table of names and bit counts, which the JSON and summary writers share; the JSON reader
 * compares names itself. The string forms are built on the JSON forms through ZelTypeFamily, so a
 * change to the names reaches both.
 */
#include "ZelImageColorDepth.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

#include "ZelGlConstant.h"
#include "ZelList_ZelImageColorDepth.h"
#include "ZelLog.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelImageColorDepth,
                   R"({ "title" : "Image Color Depth", "description" : "The number of bits per channel of an image.", )"
                   R"("keywords" : [ ], "version" : "1.0.0", "dependencies" : [ "ZelList_ZelImageColorDepth" ] })");

namespace {

struct Row {
  const char *jsonName;
  int bits;
};

// Values outside the table write "" and 0 bits rather than falling back to 8 bits, so a bad
// value shows as bad.
constexpr Row rows[] = {{"8bpc", 8}, {"16bpc", 16}, {"32bpc", 32}};
// Every read of the table is checked against this count first. The value is the index, so a depth
// added to the enum needs its row at the same position.
constexpr uint32_t rowCount = sizeof rows / sizeof rows[0];

const char *jsonNameOf(ZelImageColorDepth value) {
  return value < rowCount ? rows[value].jsonName : "";
}

constexpr ZelImageColorDepth allowed[] = {ZelImageColorDepth_8, ZelImageColorDepth_16, ZelImageColorDepth_32};

} // namespace

extern "C" {

ZelImageColorDepth ZelImageColorDepth_makeFromJson(json_object *js) {
  // A null or non-string value becomes an empty name, so strcmp has a string to read and the call
  // ends at the default.
  const char *name = js && json_object_get_type(js) == json_type_string ? json_object_get_string(js) : "";
  // "8bpc" is the default, so only the deeper names are looked for.
  if (strcmp(name, "16bpc") == 0)
    return ZelImageColorDepth_16;
  if (strcmp(name, "32bpc") == 0)
    return ZelImageColorDepth_32;
  return ZelImageColorDepth_8;
}

json_object *ZelImageColorDepth_getJson(const ZelImageColorDepth value) {
  return json_object_new_string(jsonNameOf(value));
}

char *ZelImageColorDepth_getSummary(const ZelImageColorDepth value) {
  return ZelText_format("%d bits per channel", value < rowCount ? rows[value].bits : 0);
}

ZelImageColorDepth ZelImageColorDepth_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelImageColorDepth_makeFromJson);
}

char *ZelImageColorDepth_getString(const ZelImageColorDepth value) {
  return ZelTypeFamily_getString(ZelImageColorDepth_getJson, value);
}

void ZelImageColorDepth_retain(const ZelImageColorDepth) {}
void ZelImageColorDepth_release(const ZelImageColorDepth) {}

} // extern "C"

ZEL_ENUMERATION_ALLOWED_VALUES(ZelImageColorDepth, allowed)

extern "C" unsigned int ZelImageColorDepth_getGlInternalFormat(unsigned int baseFormat, ZelImageColorDepth colorDepth) {
  // Column 0 is 8 bits, 1 half floats, 2 floats; any other depth counts as 8 bits.
  const int column = colorDepth == ZelImageColorDepth_16 ? 1 : colorDepth == ZelImageColorDepth_32 ? 2 : 0;
  // The tables are indexed by column, so GL_RGB at the half-float depth takes entry 1,
  // GL_RGB16F_ARB.
  static constexpr unsigned int rgb[] = {GL_RGB, GL_RGB16F_ARB, GL_RGB32F_ARB};
  static constexpr unsigned int rgba[] = {GL_RGBA, GL_RGBA16F_ARB, GL_RGBA32F_ARB};
  static constexpr unsigned int luminance[] = {GL_LUMINANCE8, GL_LUMINANCE16F_ARB, GL_LUMINANCE32F_ARB};
  static constexpr unsigned int luminanceAlpha[] = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA16F_ARB,
                                                    GL_LUMINANCE_ALPHA32F_ARB};
  switch (baseFormat) {
  // Channel order describes the pixels being uploaded, not how the texture stores them, so GL_BGR
  // shares the GL_RGB row.
  case GL_RGB:
  case GL_BGR:
  case GL_YCBCR_422_APPLE:
    return rgb[column];
  case GL_RGBA:
  case GL_BGRA:
    return rgba[column];
  case GL_LUMINANCE:
    return luminance[column];
  case GL_LUMINANCE_ALPHA:
    return luminanceAlpha[column];
  default: {
    // The name is an allocated string, so it is freed once logged.
    char *name = ZelGl_stringForConstant(baseFormat);
    ZEL_LOG("Error: Unknown baseFormat %x (%s)", baseFormat, name);
    free(name);
    return GL_RGB;
  }
  }
}
