// The fisheye camera's projection and its vignette: black whose alpha rises from an inner to an
// outer radius around the frame's centre, distances in units of the frame's width.
//
//   +------------------------------+        r = distance from the centre / frame width
//   |   .      outer (alpha 1)  .  |        alpha = smoothstep(inner, outer, r)
//   |      .   inner (alpha 0).    |        inner = radius x sharpness
//   |          (   clear   )       |        outer = radius x (2 - sharpness)
//   |      .                 .     |        radius = vignette width / 2, in 0..2
//   +------------------------------+

#include <cstring>

#include "ZelGlProgram.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"

namespace {

// The y coordinate is scaled about 0.5 by height / width, so distances are in frame widths on both
// axes: in a 1600x900 frame a corner lies at sqrt(0.5² + 0.28125²), about 0.574. The colour stays
// black and only alpha varies, so premultiplied "over" blending multiplies the frame beneath by 1
// - alpha.
const char *const vignetteFragment =
    "#version 120\nuniform vec2 viewportSize; uniform float innerRadius; uniform float outerRadius; varying vec2 "
    "fragmentTextureCoordinate; varying vec4 fragmentVertexColor; void main(void) { fragmentVertexColor; vec2 "
    "circleCoordinate = fragmentTextureCoordinate; circleCoordinate.y = (circleCoordinate.y - .5) * "
    "viewportSize.y/viewportSize.x + .5; float dist = distance(circleCoordinate, vec2(.5, .5)); gl_FragColor = "
    "vec4(0., 0., 0., smoothstep(innerRadius, outerRadius, dist)); }";

// The smallest step kept between the two radii.
constexpr float minimumEdgeWidth = 1e-6f;

} // namespace

void ZelSceneRenderer_vignetteRadii(float vignetteWidth, float vignetteSharpness, float *innerRadius,
                                    float *outerRadius) {
  float radius = vignetteWidth * 0.5f;
  // Written as a negated test so that NaN becomes 0 too; a plain radius < 0 would let it through
  // to the shader.
  if (!(radius > 0))
    radius = 0;
  if (radius > 2)
    radius = 2;
  float sharpness = vignetteSharpness;
  if (!(sharpness > 0))
    sharpness = 0;
  if (sharpness > 1)
    sharpness = 1;
  // A width of 1 with sharpness 0.5 gives radius 0.5, inner 0.25 and outer 0.75; lower sharpness
  // widens the band evenly on both sides of the radius.
  const float inner = radius * sharpness;
  float outer = radius * (2 - sharpness);
  // Sharpness 1 or radius 0 makes the edges equal. Even at the largest inner radius, 2, floats are
  // about 2.4e-7 apart, so the added step is not rounded away.
  if (!(outer > inner))
    outer = inner + minimumEdgeWidth;
  *innerRadius = inner;
  *outerRadius = outer;
}

void ZelSceneRenderer_initVignette(ZelSceneRenderer r, ZelGlContext context) {
  r->vignetteShader = ZelShader_make("Fisheye Vignette Shader");
  ZelRetain(r->vignetteShader);
  ZelShader_addSource(r->vignetteShader, ZelMesh_IndividualTriangles, "", nullptr, vignetteFragment);
  // Two units a side matches clip space, which runs from -1 to 1, because the draw uses identity
  // projection and camera matrices.
  r->vignetteQuad = ZelSceneObject_makeQuad(r->vignetteShader, ZelPoint3d{0, 0, 0}, ZelPoint3d{0, 0, 0}, 2, 2);
  ZelSceneObject_retain(r->vignetteQuad);
  r->vignetteQuadItem = std::make_unique<ZelSceneRendererInternal_object>();
  ZelSceneRenderer_uploadSceneObject(r, r->vignetteQuad, r->vignetteQuadItem.get(), context, false);
}

// The projection is parallel: w stays 1, so x and y are only scaled. A 180 degree field of view
// gives p[0] = 1, 90 degrees gives 2. Depth maps z = -n to -1 and z = -f to 1, so n and f must
// differ and the field of view must not be 0.
void ZelSceneRenderer_generateFisheyeProjectionMatrix(ZelSceneRenderer r, ZelSceneObject camera, float aspectRatio) {
  const float s = ZelSceneObject_getCameraFieldOfView(camera) / 180;
  const float n = ZelSceneObject_getCameraDistanceMin(camera), f = ZelSceneObject_getCameraDistanceMax(camera);
  float *p = r->projectionMatrix;
  memset(p, 0, 16 * sizeof(float));
  p[0] = 1 / s;
  p[5] = aspectRatio / s;
  p[10] = -2 / (f - n);
  p[14] = -(f + n) / (f - n);
  p[15] = 1;
}

// Relies on the caller having restored the reset GL state: with no depth test the quad covers the
// scene whatever depths it left.
void ZelSceneRenderer_drawVignette(ZelSceneRenderer r, ZelGlContext context) {
  float quadMatrix[16], identity[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(r->vignetteQuad), quadMatrix);
  ZelTransform_getMatrix(ZelTransform_makeIdentity(), identity);
  float inner, outer;
  ZelSceneRenderer_vignetteRadii(ZelSceneObject_getCameraVignetteWidth(r->camera),
                                 ZelSceneObject_getCameraVignetteSharpness(r->camera), &inner, &outer);
  ZelShader_setUniform_ZelReal(r->vignetteShader, "innerRadius", inner);
  ZelShader_setUniform_ZelReal(r->vignetteShader, "outerRadius", outer);
  ZelGlProgram program{};
  // Activation precedes the glUniform calls below, which write to the current program. On failure
  // nothing is bound yet, so the frame simply goes without its vignette.
  if (!ZelShader_activate(r->vignetteShader, ZelMesh_IndividualTriangles, context, &program)) {
    ZEL_LOG("Shader activation failed.");
    return;
  }
  auto set = [&](const char *name, const float *m) {
    if (GLint l = ZelGlProgram_getUniformLocation(program, name); l >= 0)
      glUniformMatrix4fv(l, 1, GL_FALSE, m);
  };
  set("projectionMatrix", identity);
  set("cameraMatrixInverse", identity);
  set("modelviewMatrix", quadMatrix);
  if (GLint l = ZelGlProgram_getUniformLocation(program, "useFisheyeProjection"); l >= 0)
    glUniform1i(l, 0);
  if (GLint l = ZelGlProgram_getUniformLocation(program, "viewportSize"); l >= 0)
    glUniform2f(l, static_cast<float>(r->viewportWidth), static_cast<float>(r->viewportHeight));
  ZelMesh mesh = ZelSceneObject_getMesh(r->vignetteQuad);
  unsigned int elementCount = 0;
  ZelMesh_getGPUBuffers(mesh, nullptr, nullptr, nullptr, nullptr, nullptr, &elementCount, nullptr);
  // The vertex array supplies the index buffer, so the null pointer in the draw call is an offset
  // of 0 into it.
  glBindVertexArray(r->vignetteQuadItem->vertexArray);
  glDrawElements(ZelMesh_getGlMode(mesh), static_cast<GLsizei>(elementCount), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ZelShader_deactivate(r->vignetteShader, ZelMesh_IndividualTriangles, context);
}
