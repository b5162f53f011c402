// The scene renderer's debug checks: the vertex state of each item drawn and the context's
// renderer between frames. Debug output is read once per process, so it is switched on before
// anything asks.
#include "ZelSceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZelCglPixelFormat.h"
#include "ZelGlContext.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"

namespace {

// The lambda runs while this program's globals are initialised, before main starts the tests, so
// the variable is set before SetUp first asks. The last argument of setenv overwrites a value
// already in the environment.
const bool debugOn = [] {
  setenv("BRISQUEL_DEBUG", "1", 1);
  return true;
}();

// Renders one frame of root and gives what it logged.
std::string renderLogging(ZelSceneRenderer renderer, ZelSceneObject root) {
  // A null root leaves the renderer's present root in place, so a caller can draw a second frame
  // of the same scene.
  if (root)
    ZelSceneRenderer_setRootSceneObject(renderer, root);
  testing::internal::CaptureStderr();
  ZelImage image = nullptr;
  ZelSceneRenderer_renderToImage(renderer, &image, ZelImageColorDepth_8, ZelMultisample_Off, nullptr, false);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(image, nullptr);
  ZelRetain(image);
  ZelRelease(image);
  return log;
}

class RendererDebug : public ::testing::Test {
protected:
  void SetUp() override {
    // Without this check the tests that expect no error would pass on an empty log whenever debug
    // output was off.
    ASSERT_TRUE(debugOn && ZelIsDebugEnabled());
    renderer = ZelSceneRenderer_make(1);
    ZelRetain(renderer);
    ZelSceneRenderer_regenerateProjectionMatrix(renderer, 16, 16);
  }
  void TearDown() override { ZelRelease(renderer); }
  ZelSceneRenderer renderer = nullptr;
};

ZelSceneObject meshObject(ZelMesh mesh) {
  return ZelSceneObject_makeMesh(mesh, ZelShader_makeUnlitColorShader(ZelColor{1, 0, 0, 1}),
                                 ZelTransform_makeIdentity());
}

// A triangle of three vertices (positions only) whose elements are given.
ZelMesh triangle(unsigned int a, unsigned int b, unsigned int c) {
  auto *positions = static_cast<float *>(malloc(9 * sizeof(float)));
  const float corners[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
  memcpy(positions, corners, sizeof corners);
  auto *elements = static_cast<unsigned int *>(malloc(3 * sizeof(unsigned int)));
  elements[0] = a;
  elements[1] = b;
  elements[2] = c;
  // The first 3 counts vertices, the second counts elements. The null pointers stand for the
  // vertex data left out.
  return ZelMesh_makeFromCPUBuffers(3, positions, nullptr, nullptr, nullptr, 3, elements, ZelMesh_IndividualTriangles);
}

TEST_F(RendererDebug, SoundVertexStateLogsNoError) {
  std::string log = renderLogging(renderer, meshObject(ZelMesh_makeQuad()));
  EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
  log = renderLogging(renderer, meshObject(triangle(0, 1, 2)));
  EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

TEST_F(RendererDebug, AnElementBeyondTheVerticesIsReported) {
  // Three vertices allow elements 0 to 2, so 40 reaches past the end of the buffer while the start
  // of the read stays valid. Hence one message is expected and the other is not.
  std::string log = renderLogging(renderer, meshObject(triangle(0, 1, 40)));
  EXPECT_NE(log.find("Error: end > combinedBufferSize"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error: start"), std::string::npos) << log;
}

TEST_F(RendererDebug, ARendererChangeIsLoggedOnceAndRecorded) {
  // The id leaves the callback through a captured reference, which relies on perform running the
  // callback before it returns.
  const int current = [] {
    int id = 0;
    ZelGlContext_perform([&](ZelGlContext context) { id = ZelGlContext_getCurrentRendererId(context); });
    return id;
  }();
  // One more than the current id differs from it whatever it is, so the next frame sees a change
  // without a second graphics device.
  renderer->glRendererId = current + 1;
  std::string log = renderLogging(renderer, meshObject(ZelMesh_makeQuad()));
  // The caller owns this text and frees it below, after the comparison.
  char *name = ZelCglRenderer_getText(current);
  EXPECT_NE(log.find(std::string("'s renderer changed to ") + name), std::string::npos) << log;
  free(name);
  EXPECT_EQ(renderer->glRendererId, current);
  // The frame before recorded the current id, so this one finds no difference to report.
  log = renderLogging(renderer, nullptr);
  EXPECT_EQ(log.find("renderer changed"), std::string::npos) << log;
}

} // namespace
