/*
 * Draws small scenes through the scene renderer and checks the colours, depth values, GL state and
 * shared surface that come out. A scene is built from placed quads, shapes, cameras and lights,
 * set as the root of a renderer that already has a viewport, and drawn; the textures are then
 * copied into plain byte buffers, where single pixels are compared. A new root takes effect only
 * with the next frame, so the order of setting, drawing and asking matters. Expected positions
 * come from the default view, in which the frame's width spans x from -1 to 1 at z = 0. Direct GL
 * calls run inside ZelGlContext_perform, which supplies the context they need.
 */
#include "ZelSceneRenderer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneRendererInternal.h"
#include "ZelSurface.h"

namespace {

const ZelColor red{1, 0, 0, 1};
const ZelColor blue{0, 0, 1, 1};
// Grey reads back as about 128, in the middle of the range, so a blend over it can show both
// brighter and darker results.
const ZelColor grey{0.5f, 0.5f, 0.5f, 1};

// One retained renderer with a viewport.
class Renderer {
public:
  // The scale of 1 makes viewport units equal pixels. The viewport is set here, so a test can set
  // a root and draw at once.
  Renderer(unsigned int width, unsigned int height) : m_renderer(ZelSceneRenderer_make(1)) {
    ZelRetain(m_renderer);
    ZelSceneRenderer_regenerateProjectionMatrix(m_renderer, width, height);
  }
  ~Renderer() { ZelRelease(m_renderer); }
  // A copy would release the same reference a second time in its destructor.
  Renderer(const Renderer &) = delete;
  Renderer &operator=(const Renderer &) = delete;
  // Lets a test pass the guard straight to the ZelSceneRenderer functions. The handle is only
  // borrowed and must not outlive the guard.
  operator ZelSceneRenderer() const { return m_renderer; }

private:
  ZelSceneRenderer m_renderer;
};

// The frame's pixels as BGRA bytes, rows bottom first.
struct Frame {
  unsigned int width = 0, height = 0;
  // Four bytes a pixel in a colour frame, but a single depth byte a pixel in a depth frame, so
  // at() fits colour frames only.
  std::vector<unsigned char> bgra;
  // Stays false when no image came back. The buffer is then empty, so tests check this before they
  // read pixels.
  bool ok = false;
  // Red, green, blue, alpha of the pixel at column x, row y counted from the top.
  std::vector<int> at(unsigned int x, unsigned int y) const {
    // Turns the row around, since GL delivers the bottom row first. In a 16 by 8 frame, (8, 4) is
    // stored row 3 and starts at byte 4 * (3 * 16 + 8) = 224. Nothing checks the range: x and y
    // must lie inside the frame.
    const unsigned char *p = &bgra[4 * ((height - 1 - y) * width + x)];
    return {p[2], p[1], p[0], p[3]};
  }
};

// Draws one frame and copies its pixels out of GL while the images are still held, so the result
// stays valid after the textures go back. A depth frame is filled only if depth was asked for as
// well.
Frame render(ZelSceneRenderer renderer, ZelMultisample multisample = ZelMultisample_Off, bool depth = false,
             bool invertDepth = false, Frame *depthFrame = nullptr) {
  ZelImage image = nullptr, depthImage = nullptr;
  // A null pointer in place of the address of depthImage asks for a frame without a depth buffer,
  // in which the order of the tree decides what is in front.
  ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, multisample, depth ? &depthImage : nullptr,
                                 invertDepth);
  Frame frame;
  if (!image)
    return frame;
  // Both references last until the function returns, which keeps the textures alive during the
  // reads below. Without depth, depthImage is still null here.
  ZelRetainGuard hold(image), holdDepth(depthImage);
  frame.width = static_cast<unsigned int>(image->pixelsWide);
  frame.height = static_cast<unsigned int>(image->pixelsHigh);
  frame.bgra.resize(4 * frame.width * frame.height);
  ZelGlContext_perform([&](ZelGlContext) {
    glBindTexture(GL_TEXTURE_2D, image->glTextureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, frame.bgra.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  frame.ok = true;
  if (depthFrame) {
    depthFrame->ok = depthImage != nullptr;
    if (depthImage) {
      depthFrame->width = frame.width;
      depthFrame->height = frame.height;
      // GL pads each row to 4 bytes by default, so one byte a pixel fills this buffer exactly only
      // when the width is a multiple of 4, as with the 32 columns used by the depth test.
      depthFrame->bgra.resize(frame.width * frame.height);
      ZelGlContext_perform([&](ZelGlContext) {
        glBindTexture(GL_TEXTURE_2D, depthImage->glTextureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, depthFrame->bgra.data());
        glBindTexture(GL_TEXTURE_2D, 0);
      });
    }
  }
  return frame;
}

// The quad mesh is one unit wide, so the scale given here is also its size in scene units. The
// rotation is in radians about the z axis.
ZelTransform placed(float x, float y, float z, float width, float height, float rotationZ = 0) {
  return ZelTransform_makeEuler(ZelPoint3d{x, y, z}, ZelPoint3d{0, 0, rotationZ}, ZelPoint3d{width, height, 1});
}

ZelSceneObject colorQuad(ZelColor color, ZelTransform transform) {
  return ZelSceneObject_makeMesh(ZelMesh_makeQuad(), ZelShader_makeUnlitColorShader(color), transform);
}

// The order of the children is the drawing order when there is no depth buffer. The group's
// identity transform leaves their own placements unchanged.
ZelSceneObject groupOf(std::initializer_list<ZelSceneObject> children) {
  ZelList_ZelSceneObject list = ZelListCreate_ZelSceneObject();
  for (ZelSceneObject child : children)
    ZelListAppendValue_ZelSceneObject(list, child);
  return ZelSceneObject_makeGroup(list, ZelTransform_makeIdentity());
}

void expectPixel(const Frame &f, unsigned int x, unsigned int y, std::vector<int> rgba, int tolerance = 2) {
  const std::vector<int> got = f.at(x, y);
  // Checks that do not stop the test let one run report all four channels of a wrong pixel.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], rgba[i], tolerance) << "pixel (" << x << ", " << y << ") channel " << i;
}

TEST(SceneRenderer, noRootClearsToTransparentAndReportsNoRoot) {
  Renderer renderer(16, 8);
  // Starts as true, so the check below passes only if the call itself writes false.
  bool valid = true;
  EXPECT_EQ(ZelSceneRenderer_getRootSceneObject(renderer, &valid), nullptr);
  EXPECT_FALSE(valid);
  const Frame frame = render(renderer);
  ASSERT_TRUE(frame.ok);
  EXPECT_EQ(frame.width, 16u);
  EXPECT_EQ(frame.height, 8u);
  // Cleared pixels involve no rounding, hence a tolerance of 0.
  expectPixel(frame, 8, 4, {0, 0, 0, 0}, 0);

  ZelSceneObject root = colorQuad(red, placed(0, 0, 0, 2, 2));
  ZelSceneRenderer_setRootSceneObject(renderer, root);
  EXPECT_EQ(ZelSceneRenderer_getRootSceneObject(renderer, &valid), nullptr); // not before the next frame
  EXPECT_FALSE(valid);
  // This frame takes over the root set above; only then do the getter and its valid flag report
  // it.
  render(renderer);
  EXPECT_EQ(ZelSceneRenderer_getRootSceneObject(renderer, &valid), root);
  EXPECT_TRUE(valid);
}

TEST(SceneRenderer, aFullQuadFillsTheFrameThroughTheDefaultCamera) {
  Renderer renderer(64, 48);
  ZelSceneRenderer_setRootSceneObject(renderer, colorQuad(red, placed(0, 0, 0, 2, 2)));
  const Frame frame = render(renderer);
  ASSERT_TRUE(frame.ok);
  // Corners, edge middles and centre. At 32 pixels a unit the 48 rows show y from -0.75 to 0.75,
  // so a quad of side 2 runs past the top and bottom and just meets the left and right edges.
  for (unsigned int y : {0u, 24u, 47u})
    for (unsigned int x : {0u, 32u, 63u})
      expectPixel(frame, x, y, {255, 0, 0, 255});
}

TEST(SceneRenderer, aQuadLandsWhereItsProjectionPutsIt) {
  // A quad 0.5 wide centred at x = 0.5 covers columns 40 to 56 of 64 under both projections
  // (the perspective camera at z = 1 with a 90° field sees x in -1..1 at z = 0).
  for (bool orthographic : {false, true}) {
    Renderer renderer(64, 32);
    ZelSceneObject quad = colorQuad(red, placed(0.5f, 0, 0, 0.5f, 0.5f));
    ZelSceneObject root = quad;
    // A camera 2 units wide maps x from -1 to 1 onto the 64 columns, as the default camera does at
    // z = 0, so one set of expected pixels serves both passes.
    if (orthographic)
      root = groupOf(
          {ZelSceneObject_makeOrthographicCamera(ZelText_make("flat"), placed(0, 0, 1, 1, 1), 2, 0.1f, 10), quad});
    ZelSceneRenderer_setRootSceneObject(renderer, root);
    const Frame frame = render(renderer);
    ASSERT_TRUE(frame.ok);
    expectPixel(frame, 48, 16, {255, 0, 0, 255});
    expectPixel(frame, 41, 16, {255, 0, 0, 255});
    // The quad's height of 0.5 is 16 rows at 32 pixels a unit, rows 8 to 23, so row 9 is inside
    // and row 5 is outside. The width alone sets the scale; the frame's lower height does not
    // shrink the quad.
    expectPixel(frame, 55, 9, {255, 0, 0, 255});
    expectPixel(frame, 38, 16, {0, 0, 0, 0});
    expectPixel(frame, 58, 16, {0, 0, 0, 0});
    expectPixel(frame, 48, 5, {0, 0, 0, 0});
    expectPixel(frame, 20, 16, {0, 0, 0, 0});
  }
}

TEST(SceneRenderer, circleAndRoundedRectangleFillHalfTheirQuad) {
  Renderer renderer(64, 64);
  // Quads 1 unit wide (16 pixels); object scale 0.5, so each shape spans 8 pixels.
  ZelSceneObject circle =
      ZelSceneObject_makeMesh(ZelMesh_makeQuad(), ZelShader_makeUnlitCircleShader(red, 1), placed(-0.5f, 0, 0, 1, 1));
  ZelSceneObject rounded = ZelSceneObject_makeMesh(
      ZelMesh_makeQuad(), ZelShader_makeUnlitRoundedRectangleShader(blue, 1, 0.5, 1), placed(0.5f, 0, 0, 1, 1));
  ZelSceneRenderer_setRootSceneObject(renderer, groupOf({circle, rounded}));
  const Frame frame = render(renderer);
  ASSERT_TRUE(frame.ok);
  // Circle centred at column 16, row 32, radius 8 pixels.
  expectPixel(frame, 16, 32, {255, 0, 0, 255}, 4);
  // Column 22 is 6 pixels from the centre, within the radius of 8; column 26 is 10 pixels away and
  // stays clear.
  expectPixel(frame, 22, 32, {255, 0, 0, 255}, 4);
  expectPixel(frame, 26, 32, {0, 0, 0, 0}, 4);
  // Seven pixels off in both directions is about 9.9 from the centre: beyond the circle, though a
  // square of the same width would cover it.
  expectPixel(frame, 23, 25, {0, 0, 0, 0}, 4); // the corner of its quad's middle half is outside
  // Rounded rectangle centred at column 48: edges at 40 and 56, corners rounded.
  expectPixel(frame, 48, 32, {0, 0, 255, 255}, 4);
  expectPixel(frame, 42, 32, {0, 0, 255, 255}, 4);
  expectPixel(frame, 38, 32, {0, 0, 0, 0}, 4);
  // The top-left pixel of the shape's 16 by 16 box, which only the rounding of the corner leaves
  // clear.
  expectPixel(frame, 40, 24, {0, 0, 0, 0}, 4);
}

TEST(SceneRenderer, blendModesOverAKnownBackground) {
  struct Case {
    const char *what;
    ZelBlendMode mode;
    ZelColor top;
    std::vector<int> expected;
  };
  // Results over grey 128. Half-transparent red gives 0.5 * 255 + 0.5 * 128, about 191, in red and
  // 0.5 * 128 = 64 elsewhere. Additive red stops at 255 and leaves the other channels at 128.
  // Subtracting 0.25 from 0.5 leaves 0.25, or 64. Alpha stays 255 in each row because the
  // background is opaque.
  const Case cases[] = {
      {"normal", ZelBlendMode_Normal, red, {255, 0, 0, 255}},
      {"normal, half transparent", ZelBlendMode_Normal, ZelColor{1, 0, 0, 0.5f}, {191, 64, 64, 255}},
      {"additive", ZelBlendMode_LinearDodge, red, {255, 128, 128, 255}},
      {"multiply", ZelBlendMode_Multiply, red, {128, 0, 0, 255}},
      {"subtract", ZelBlendMode_Subtract, ZelColor{0.25f, 0.25f, 0.25f, 1}, {64, 64, 64, 255}},
      {"a mode without a row blends normally", ZelBlendMode_Overlay, red, {255, 0, 0, 255}},
  };
  for (const Case &c : cases) {
    Renderer renderer(16, 16);
    ZelSceneObject top = colorQuad(c.top, placed(0, 0, 0, 2, 2));
    ZelSceneObject_setBlendMode(top, c.mode);
    // Both quads lie at z = 0 and no depth is asked for, so being second in the list is what puts
    // the tested quad on top.
    ZelSceneRenderer_setRootSceneObject(renderer, groupOf({colorQuad(grey, placed(0, 0, 0, 2, 2)), top}));
    const Frame frame = render(renderer);
    ASSERT_TRUE(frame.ok) << c.what;
    SCOPED_TRACE(c.what);
    // Grey is 127.5 before rounding, so results built on it can be off by a step or more; 3 leaves
    // room for that.
    expectPixel(frame, 8, 8, c.expected, 3);
  }
}

// The number of pixels along row y whose red channel is neither 0 nor 255.
int intermediatePixels(const Frame &frame) {
  int count = 0;
  for (unsigned int y = 0; y < frame.height; ++y)
    for (unsigned int x = 0; x < frame.width; ++x) {
      const int r = frame.at(x, y)[0];
      // Adds 1 for values from 9 to 246, over the whole frame. The margin at both ends keeps small
      // rounding errors near empty and full from counting as smoothed pixels.
      count += r > 8 && r < 247;
    }
  return count;
}

TEST(SceneRenderer, multisamplingSmoothsADiagonalEdge) {
  Renderer renderer(32, 32);
  // A turn of a seventh of pi, about 26 degrees, keeps the edges off rows, columns and exact
  // diagonals, so they cut through many pixels.
  ZelSceneRenderer_setRootSceneObject(renderer, colorQuad(red, placed(0, 0, 0, 1, 1, static_cast<float>(M_PI / 7))));
  const Frame single = render(renderer, ZelMultisample_Off);
  const Frame four = render(renderer, ZelMultisample_4);
  const Frame tooMany = render(renderer, ZelMultisample_8); // lowered to the context's maximum
  // Needed before counting: a failed frame has no pixels and would count 0, which the check for
  // the single-sample frame accepts.
  ASSERT_TRUE(single.ok && four.ok && tooMany.ok);
  EXPECT_EQ(intermediatePixels(single), 0);
  // The quad's sides are 16 pixels each, so its outline is about 64 pixels long and more than 20
  // partly covered pixels is a modest demand.
  EXPECT_GT(intermediatePixels(four), 20);
  EXPECT_GT(intermediatePixels(tooMany), 20);
  expectPixel(four, 16, 16, {255, 0, 0, 255});
}

TEST(SceneRenderer, depthKeepsTheNearerQuadWhateverTheTreeOrder) {
  Renderer renderer(32, 32);
  // Red nearer (z 0) first in the tree, blue farther (z -0.5) after it, overlapping in the middle.
  ZelSceneRenderer_setRootSceneObject(
      renderer, groupOf({colorQuad(red, placed(0, 0, 0, 1, 1)), colorQuad(blue, placed(0, 0, -0.5f, 2, 2))}));
  const Frame flat = render(renderer);
  expectPixel(flat, 16, 16, {0, 0, 255, 255}); // no depth: tree order, blue drawn last
  Frame depthFrame;
  const Frame deep = render(renderer, ZelMultisample_Off, true, false, &depthFrame);
  expectPixel(deep, 16, 16, {255, 0, 0, 255});
  // From the camera at z = 1 the blue quad is 1.5 away, so its half width is 16 / 1.5, about 10.7
  // pixels, and it starts near column 5. Red starts at column 8, so column 6 shows blue alone.
  expectPixel(deep, 6, 16, {0, 0, 255, 255});
  ASSERT_TRUE(depthFrame.ok);
  const Frame deep4 = render(renderer, ZelMultisample_4, true);
  expectPixel(deep4, 16, 16, {255, 0, 0, 255});

  Frame inverted;
  render(renderer, ZelMultisample_Off, true, true, &inverted);
  ASSERT_TRUE(inverted.ok);
  // Depth has one byte a pixel, so the index is row * 32 + column without the factor 4. The centre
  // holds the red quad; (2, 2) lies outside both quads and holds the cleared depth.
  EXPECT_GT(inverted.bgra[16 * 32 + 16], inverted.bgra[2 * 32 + 2]); // nearer is larger
}

TEST(SceneRenderer, aFrameLeavesTheContextAsItFoundIt) {
  Renderer renderer(16, 16);
  ZelSceneObject multiplied = colorQuad(red, placed(0, 0, 0, 1, 1));
  ZelSceneObject_setBlendMode(multiplied, ZelBlendMode_Subtract);
  // Two blend modes in one frame, drawn below with multisampling and depth, give the renderer more
  // state to change and put back.
  ZelSceneRenderer_setRootSceneObject(renderer, groupOf({colorQuad(blue, placed(0, 0, 0, 2, 2)), multiplied}));
  ZelGlContext_perform([&](ZelGlContext) {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Front culling, the blend functions, GL_MAX and GL_LEQUAL all differ from GL's defaults, so a
    // frame that merely reset the state to the defaults would fail the checks below.
    glCullFace(GL_FRONT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_MAX, GL_FUNC_ADD);
    glDepthFunc(GL_LEQUAL);
    glViewport(1, 2, 3, 4);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    // The helper enters ZelGlContext_perform again from inside this callback. Staying in the outer
    // callback means the state is set and checked in one context, with no other work in between.
    render(renderer, ZelMultisample_4, true);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    // GL_VIEWPORT writes four values, so the array must have room for them; the other queries
    // write only the first.
    GLint value[4] = {};
    glGetIntegerv(GL_CULL_FACE_MODE, value);
    EXPECT_EQ(value[0], GL_FRONT);
    glGetIntegerv(GL_BLEND_SRC_RGB, value);
    EXPECT_EQ(value[0], GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST_RGB, value);
    EXPECT_EQ(value[0], GL_ZERO);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, value);
    EXPECT_EQ(value[0], GL_MAX);
    glGetIntegerv(GL_DEPTH_FUNC, value);
    EXPECT_EQ(value[0], GL_LEQUAL);
    glGetIntegerv(GL_VIEWPORT, value);
    // Element 2 is the width of the viewport set to (1, 2, 3, 4) above; the renderer's own is 16
    // wide.
    EXPECT_EQ(value[2], 3);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, value);
    // Zero means that the renderer's framebuffer is no longer bound.
    EXPECT_EQ(value[0], 0);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    // Back to GL's defaults for the other tests of this process.
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glDepthFunc(GL_LESS);
    glClearColor(0, 0, 0, 0);
  });
}

TEST(SceneRenderer, aFrameIntoASharedMemorySurfaceReadsBackById) {
  Renderer renderer(8, 4);
  ZelSceneRenderer_setRootSceneObject(renderer, colorQuad(red, placed(0, 0, 0, 2, 2)));
  ZelIoSurfacePoolEntry entry =
      ZelSceneRenderer_renderToIOSurface(renderer, ZelImageColorDepth_8, ZelMultisample_4, true);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ZelIoSurfacePool_getWidth(entry), 8);
  // Read before the entry is given up on the next line; from there on the test knows the surface
  // only by this number.
  const uint32_t id = ZelIoSurfacePool_getId(entry);
  ZelIoSurfacePool_disuse(entry, true); // hands it on: the pixels go into the surface
  ZelSurface surface = ZelSurface_lookup(id);
  ASSERT_NE(surface, nullptr);
  // The pixels are read only between lock and unlock, and the address is fetched after the lock.
  ZelSurface_lock(surface);
  const auto *pixels = static_cast<const unsigned char *>(ZelSurface_getBaseAddress(surface));
  // The first pixel is enough, as the quad covers the whole frame and the row order makes no
  // difference.
  EXPECT_EQ(pixels[0], 0);   // blue
  EXPECT_EQ(pixels[2], 255); // red
  EXPECT_EQ(pixels[3], 255); // alpha
  ZelSurface_unlock(surface);
  // Comes after the last read and before the release, while the test still holds its reference to
  // the surface.
  ZelIoSurfacePool_signal(surface);
  ZelSurface_release(surface);
}

TEST(SceneRenderer, renderersMadeAndReleasedReuseTheirTextures) {
  unsigned int firstName = 0;
  // The hundred rounds must give everything back each time: a texture still held from an earlier
  // round could not be handed out again under the same name.
  for (int i = 0; i < 100; ++i) {
    ZelSceneRenderer renderer = ZelSceneRenderer_make(1);
    ZelRetain(renderer);
    ZelSceneRenderer_regenerateProjectionMatrix(renderer, 8, 8);
    ZelSceneRenderer_setRootSceneObject(renderer, colorQuad(red, placed(0, 0, 0, 2, 2)));
    ZelImage image = nullptr, depth = nullptr;
    ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, ZelMultisample_4, &depth, false);
    ASSERT_NE(image, nullptr);
    if (i == 0)
      firstName = image->glTextureName;
    EXPECT_EQ(image->glTextureName, firstName) << i; // the pool gives the same texture back
    ZelRetain(image);
    ZelRelease(image);
    // The depth image is let go like the colour image, before the renderer itself, so nothing from
    // this round is held when the next one starts.
    ZelRetain(depth);
    ZelRelease(depth);
    ZelRelease(renderer);
  }
}

TEST(SceneRenderer, cameraNameChoosesTheCameraOrFallsBack) {
  // Two orthographic cameras of different widths: the quad looks half as wide through "wide".
  ZelSceneObject narrow =
      ZelSceneObject_makeOrthographicCamera(ZelText_make("narrow"), placed(0, 0, 1, 1, 1), 2, 0.1f, 10);
  // Twice the width halves the scale: the quad covers columns 8 to 23 of 32 through the narrow
  // camera, but only 12 to 19 through this one.
  ZelSceneObject wide = ZelSceneObject_makeOrthographicCamera(ZelText_make("wide"), placed(0, 0, 1, 1, 1), 4, 0.1f, 10);
  ZelSceneObject root = groupOf({narrow, wide, colorQuad(red, placed(0, 0, 0, 1, 1))});
  // Keeps the tree alive between rounds; otherwise the release of the first round's renderer could
  // drop the last reference while later rounds still need the root.
  ZelRetainGuard holdRoot(root);
  const struct {
    const char *name;
    bool edgeRed; // column 20 of 32 is inside the quad only through the narrow camera
  } cases[] = {{nullptr, true}, {"wide", false}, {"narrow", true}, {"none of them", true}};
  for (const auto &c : cases) {
    Renderer renderer(32, 32);
    ZelSceneRenderer_setRootSceneObject(renderer, root);
    ZelSceneRenderer_setCameraName(renderer, c.name ? ZelText_make(c.name) : nullptr, false);
    render(renderer); // takes the root
    // The renderer now holds both the root and the camera name, so the projection can be rebuilt
    // from the chosen camera before the frame that is checked.
    ZelSceneRenderer_regenerateProjectionMatrix(renderer, 32, 32);
    const Frame frame = render(renderer);
    SCOPED_TRACE(c.name ? c.name : "(null)");
    expectPixel(frame, 16, 16, {255, 0, 0, 255});
    // The default view is as wide as the narrow camera's, so a red pixel here rules out the wide
    // camera but does not tell those two apart.
    expectPixel(frame, 20, 16, c.edgeRed ? std::vector<int>{255, 0, 0, 255} : std::vector<int>{0, 0, 0, 0});
  }
}

TEST(SceneRenderer, aFisheyeFrameDarkensTowardsItsEdges) {
  Renderer renderer(32, 32);
  ZelSceneObject camera = ZelSceneObject_makeFisheyeCamera(ZelText_make("fish"), placed(0, 0, 1, 1, 1), 180, 1, 0.5);
  // The quad lies behind z = 0 and is 8 units wide, so it fills the middle of the fisheye view
  // with opaque red and the falloff starts from a known colour.
  ZelSceneRenderer_setRootSceneObject(renderer, groupOf({camera, colorQuad(red, placed(0, 0, -1, 8, 8))}));
  const Frame frame = render(renderer);
  ASSERT_TRUE(frame.ok);
  // Radii 0.25 and 0.75 of the width around the centre.
  expectPixel(frame, 16, 16, {255, 0, 0, 255}, 3);
  const std::vector<int> corner = frame.at(0, 0); // 0.69 of the width out: nearly opaque black
  EXPECT_EQ(corner[0], 0);
  EXPECT_GT(corner[3], 230);
  const std::vector<int> between = frame.at(16, 3); // 0.41 of the width out: partly dark
  // A smooth step from 0.25 to 0.75 gives about 0.24 at 0.41, so an alpha near 61 is expected. The
  // wide bounds only rule out a pixel that is still clear or already fully dark.
  EXPECT_GT(between[3], 10);
  EXPECT_LT(between[3], 245);
}

TEST(SceneRenderer, lightsBeyondTheShadersSlotsAreLeftOutAndNotCounted) {
  // A shader that shows the point-light count in red and the last slot's brightness in green.
  ZelShader shader = ZelShader_make("Light Probe");
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, "", nullptr,
                      "#version 120\nstruct Light { vec4 color; float brightness; vec3 position; float range; float "
                      "sharpness; };\nuniform Light pointLights[20];\nuniform int pointLightCount;\nvoid main() { "
                      "gl_FragColor = vec4(float(pointLightCount) / 255., pointLights[19].brightness, "
                      "pointLights[0].range / 255., 1.); }\n");
  ZelList_ZelSceneObject children = ZelListCreate_ZelSceneObject();
  ZelListAppendValue_ZelSceneObject(children,
                                    ZelSceneObject_makeMesh(ZelMesh_makeQuad(), shader, placed(0, 0, 0, 2, 2)));
  // Five lights more than the shader's 20 slots, all alike, so it makes no difference which ones
  // are left out.
  for (int i = 0; i < 25; ++i)
    ZelListAppendValue_ZelSceneObject(children, ZelSceneObject_makePointLight(red, 1, ZelPoint3d{0, 0, 1}, 3, 0.5f));
  Renderer renderer(8, 8);
  ZelSceneRenderer_setRootSceneObject(renderer, ZelSceneObject_makeGroup(children, ZelTransform_makeIdentity()));
  const Frame frame = render(renderer);
  ASSERT_TRUE(frame.ok);
  // Red 20 is the count of filled slots and would be 25 if the extra lights were counted. Green
  // 255 is brightness 1 in slot 19, the last one, and blue 3 is the range of the first light. A
  // tolerance of 1 keeps 20 and 25 apart.
  expectPixel(frame, 4, 4, {20, 255, 3, 255}, 1);
}

TEST(SceneRenderer, lightUniformNamesCarryTheIndexInOneOrTwoDigits) {
  const struct {
    int index;
    const char *suffix, *name;
  } cases[] = {{0, "].color", "pointLights[0].color"},
               {9, "].range", "pointLights[9].range"},
               {10, "].cone", "pointLights[10].cone"},
               {19, "].sharpness", "pointLights[19].sharpness"}};
  for (const auto &c : cases) {
    // The prefix is 12 characters long, so the suffix is written from name + 12, over the
    // terminator. The size of 27 just holds the longest name of this light struct,
    // pointLights[19].brightness, with 26 characters and the terminator.
    char name[27] = "pointLights[";
    ZelSceneRenderer_addUniformSuffix(name + 12, c.index, c.suffix);
    EXPECT_STREQ(name, c.name);
  }
}

} // namespace
