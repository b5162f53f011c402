#include <gtest/gtest.h>

#include "ZelSceneRendererInternal.h"

namespace {

TEST(SceneRendererVignette, radiiFollowWidthAndSharpnessWithinTheirRanges) {
  const struct {
    float width, sharpness, inner, outer;
  } cases[] = {
      {1, 0.5f, 0.25f, 0.75f}, // half the width, split by the sharpness
      {1, 0, 0, 1},            // the softest falloff
      {4, 0.5f, 1, 3},         // width 4 gives radius 2
      {10, 0.5f, 1, 3},        // and no more
      {1, 2, 0.5f, 0.5f},      // sharpness above 1 counts as 1: a hard edge
      {-1, 0.5f, 0, 0},        // a negative width counts as 0
      {1, -1, 0, 1},           // a negative sharpness counts as 0
  };
  for (const auto &c : cases) {
    float inner = -1, outer = -1;
    ZelSceneRenderer_vignetteRadii(c.width, c.sharpness, &inner, &outer);
    EXPECT_FLOAT_EQ(inner, c.inner) << c.width << " " << c.sharpness;
    EXPECT_NEAR(outer, c.outer, 1e-5) << c.width << " " << c.sharpness;
    EXPECT_GT(outer, inner) << "smoothstep needs the outer edge above the inner one";
  }
}

} // namespace
