/*
 * Checks the texts given for CGL attribute numbers and renderer ids, with known and unknown
 * values.
 */
#include "ZelCglPixelFormat.h"

#include <gtest/gtest.h>

#include "ZelTestSupport.h"

#include <cstdlib>
#include <string>

namespace {} // namespace

TEST(CglPixelFormatNames, attributesByNumber) {
  struct Case {
    uint32_t attribute;
    const char *text;
  };
  // Numbers without a name, such as 2, come back inside the text instead of failing.
  for (const Case &c : {Case{1, "kCGLPFAAllRenderers"}, Case{5, "kCGLPFADoubleBuffer"}, Case{56, "kCGLPFASamples"},
                        Case{99, "kCGLPFAOpenGLProfile"}, Case{101, "kCGLPFASupportsAutomaticGraphicsSwitching"},
                        Case{128, "kCGLPFAVirtualScreenCount"}, Case{2, "unknown (2)"}, Case{1000, "unknown (1000)"}})
    EXPECT_EQ(ZelTest_take(ZelCglPixelFormat_getAttributeText(c.attribute)), c.text);
}

TEST(CglPixelFormatNames, rendererFamiliesIgnoreTheMaskedBits) {
  struct Case {
    int32_t id;
    const char *text;
  };
  // 0x24400 and 0x24480 differ only in the low byte and share a name. An unknown id is shown
  // masked: 0x12345 loses 0x45 below and 0x10000 above, leaving 0x2300.
  for (const Case &c :
       {Case{0x24400, "Intel HD 4000"}, Case{0x24480, "Intel HD 4000"}, Case{0x21A02, "ATI Radeon HD 2xxx/4xxx"},
        Case{0x20400, "Apple Software Renderer (GenericFloat)"}, Case{0x40000, "Mesa 3DFX"},
        Case{0x12345, "unknown (0x2300)"}})
    EXPECT_EQ(ZelTest_take(ZelCglRenderer_getText(c.id)), c.text) << std::hex << c.id;
}
