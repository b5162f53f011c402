/*
 * Puts names to pixel-format attribute numbers and renderer ids for diagnostic text. Two constant
 * tables are searched from the front: attribute numbers are matched exactly, renderer ids after
 * masking. The text functions return a fresh string from ZelText_format whether or not a name was
 * found, so the caller frees the result the same way. The difference log walks its own ordered
 * list of attributes, reads each from both formats and names it through the same table.
 */
#include "ZelCglPixelFormat.h"

#include <iterator>

#include "ZelLog.h"
#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelCglPixelFormat,
                   R"({ "title" : "CGL Pixel Format", "description" : "Names of pixel-format )"
                   R"(attributes and renderers, for diagnostics.", "keywords" : [ ], "version" : "1.0.0" })");

namespace {

struct Attribute {
  uint32_t value;
  const char *name;
};

// The platform's pixel-format attribute numbers and constant names.
constexpr Attribute attributes[] = {
    {1, "kCGLPFAAllRenderers"},
    {3, "kCGLPFATripleBuffer"},
    {5, "kCGLPFADoubleBuffer"},
    {6, "kCGLPFAStereo"},
    {7, "kCGLPFAAuxBuffers"},
    {8, "kCGLPFAColorSize"},
    {11, "kCGLPFAAlphaSize"},
    {12, "kCGLPFADepthSize"},
    {13, "kCGLPFAStencilSize"},
    {14, "kCGLPFAAccumSize"},
    {51, "kCGLPFAMinimumPolicy"},
    {52, "kCGLPFAMaximumPolicy"},
    {53, "kCGLPFAOffScreen"},
    {54, "kCGLPFAFullScreen"},
    {55, "kCGLPFASampleBuffers"},
    {56, "kCGLPFASamples"},
    {57, "kCGLPFAAuxDepthStencil"},
    {58, "kCGLPFAColorFloat"},
    {59, "kCGLPFAMultisample"},
    {60, "kCGLPFASupersample"},
    {61, "kCGLPFASampleAlpha"},
    {70, "kCGLPFARendererID"},
    {71, "kCGLPFASingleRenderer"},
    {72, "kCGLPFANoRecovery"},
    {73, "kCGLPFAAccelerated"},
    {74, "kCGLPFAClosestPolicy"},
    {75, "kCGLPFARobust"},
    {76, "kCGLPFABackingStore"},
    {77, "kCGLPFABackingVolatile"},
    {78, "kCGLPFAMPSafe"},
    {80, "kCGLPFAWindow"},
    {81, "kCGLPFAMultiScreen"},
    {83, "kCGLPFACompliant"},
    {84, "kCGLPFADisplayMask"},
    {90, "kCGLPFAPBuffer"},
    {91, "kCGLPFARemotePBuffer"},
    {96, "kCGLPFAAllowOfflineRenderers"},
    {97, "kCGLPFAAcceleratedCompute"},
    {99, "kCGLPFAOpenGLProfile"},
    {101, "kCGLPFASupportsAutomaticGraphicsSwitching"},
    {128, "kCGLPFAVirtualScreenCount"},
};

// The order in which differences are logged (every attribute but the virtual screen count).
constexpr uint32_t diffOrder[] = {1,  3,  5,  8,  11, 12,  13, 51, 52, 55, 56, 58, 59, 60, 61, 70, 72, 73, 74, 76,
                                  77, 84, 96, 97, 99, 101, 7,  14, 57, 6,  53, 80, 83, 90, 91, 71, 75, 78, 81, 54};
// Compares counts only: 41 names, 40 in the order. A new attribute has to go into both tables, and
// a repeated or mistyped number would still pass.
static_assert(std::size(diffOrder) == std::size(attributes) - 1);

// Returns a borrowed literal, or null for an unlisted number. The difference log prints the result
// with %s unchecked, so each number in diffOrder must also be in the attributes table.
const char *nameOf(uint32_t value) {
  for (const Attribute &attribute : attributes)
    if (attribute.value == value)
      return attribute.name;
  return nullptr;
}

struct Renderer {
  // Holds no bits outside 0xFE7F00; an entry with any would never match a masked id.
  uint32_t maskedId;
  const char *name;
};

constexpr Renderer renderers[] = {
    {0x20400, "Apple Software Renderer (GenericFloat)"},
    {0x20600, "Apple Software Renderer (AppleSW)"},
    {0x21000, "ATI Rage 128"},
    {0x21200, "ATI Radeon"},
    {0x21400, "ATI Rage Pro"},
    {0x21600, "ATI Radeon 8500"},
    {0x21800, "ATI Radeon 9700"},
    {0x21900, "ATI Radeon X1xxx"},
    {0x21A00, "ATI Radeon HD 2xxx/4xxx"},
    {0x21B00, "ATI Radeon HD 5xxx/6xxx"},
    {0x21C00, "ATI Radeon HD 7xxx"},
    {0x21D00, "AMD Radeon X5000"},
    {0x21E00, "AMD Radeon X6000"},
    {0x22000, "NVIDIA GeForce 2MX/4MX"},
    {0x22200, "NVIDIA GeForce 3/4Ti"},
    {0x22400, "NVIDIA GeForce 5xxx/6xxx/7xxx or Quadro FX 4500"},
    {0x22600, "NVIDIA GeForce 8xxx/9xxx/1xx/2xx/3xx or Quadro 4800"},
    {0x22700, "NVIDIA GeForce 6xx or Quadro 4000/K5000"},
    {0x23000, "VTBladeXP2"},
    {0x24000, "Intel GMA 950"},
    {0x24200, "Intel X3100"},
    {0x24300, "Intel HD 3000"},
    {0x24400, "Intel HD 4000"},
    {0x24500, "Intel HD 5000 (Iris)"},
    {0x40000, "Mesa 3DFX"},
};

} // namespace

extern "C" {

char *ZelCglPixelFormat_getAttributeText(uint32_t attribute) {
  if (const char *name = nameOf(attribute))
    return ZelText_format("%s", name);
  // The cast suits %d, so a number above 0x7FFFFFFF prints as negative: 0xFFFFFFFF gives "unknown
  // (-1)".
  return ZelText_format("unknown (%d)", static_cast<int>(attribute));
}

void ZelCglPixelFormat_logDiff(ZelGlPixelFormat pixelFormatA, ZelGlPixelFormat pixelFormatB) {
  ZEL_LOG("CGLPixelFormat differences:");
  bool anyDifference = false;
  for (uint32_t attribute : diffOrder) {
    int a = 0, b = 0;
    int error = ZelGlPixelFormat_describe(pixelFormatA, 0, attribute, &a);
    // The second format is read only if the first read succeeded, so error keeps the first
    // failure.
    if (error == ZelGlPixelFormat_NoError)
      error = ZelGlPixelFormat_describe(pixelFormatB, 0, attribute, &b);
    if (error != ZelGlPixelFormat_NoError) {
      ZEL_LOG("\tError retrieving PFA %s: %s", nameOf(attribute), ZelGlPixelFormat_getErrorString(error));
      // A failed read is logged but doesn't count as a difference.
      continue;
    }
    if (a != b) {
      ZEL_LOG("\t%30s: %d vs %d", nameOf(attribute), a, b);
      anyDifference = true;
    }
  }
  if (!anyDifference)
    ZEL_LOG("\t(none)");
}

char *ZelCglRenderer_getText(int32_t rendererID) {
  // Drops the top byte, bits 15 and 16 and the low byte, so ids differing only there share a name:
  // 0x01022604 becomes 0x22600, listed as GeForce 8xxx. An id of -1 masks to 0xFE7F00, which is
  // reported as unknown.
  const uint32_t masked = static_cast<uint32_t>(rendererID) & 0xFE7F00;
  for (const Renderer &renderer : renderers)
    if (renderer.maskedId == masked)
      return ZelText_format("%s", renderer.name);
  return ZelText_format("unknown (0x%x)", masked);
}

} // extern "C"
