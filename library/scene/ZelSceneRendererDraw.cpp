// Drawing one item of a render list: its shader's uniforms (camera, viewport, lights), the depth,
// coverage, blend and culling state through the state cache, and the draw call.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ZelGlProgram.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"

namespace {

// The light array slots the shaders declare; further lights of a kind get no uniforms.
constexpr int lightSlots = 20;

// Blend factors and equations for one mode, with colour and alpha kept apart. An item sets all six
// values together, so none is left over from the mode before.
struct BlendRow {
  GLenum sourceRgb, destinationRgb, sourceAlpha, destinationAlpha, equationRgb, equationAlpha;
};

// The source factor GL_ONE expects colours already multiplied by alpha. Half-transparent red (0.5,
// 0, 0, 0.5) over white gives (1, 0.5, 0.5).
constexpr BlendRow normalBlend{GL_ONE,     GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD,
                               GL_FUNC_ADD};

// The blend state of a mode; modes without a row of their own draw with normal blending, so the
// look never depends on the item drawn before.
BlendRow blendRowOf(ZelBlendMode mode) {
  switch (mode) {
  case ZelBlendMode_Multiply:
    // Gives source * destination + destination * (1 - source alpha), so a fully transparent source
    // leaves the destination alone. A premultiplied 0.25 with alpha 0.5 over 0.8 gives 0.2 + 0.4 =
    // 0.6.
    return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
  case ZelBlendMode_DarkerComponents:
    // GL_MIN and GL_MAX ignore the blend factors, so the colour factors here and in the next case
    // have no effect; only the alpha factors count.
    return {GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_MIN, GL_FUNC_ADD};
  case ZelBlendMode_LighterComponents:
    return {GL_ZERO, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_MAX, GL_FUNC_ADD};
  case ZelBlendMode_LinearDodge:
    return {GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
  case ZelBlendMode_Subtract:
    // The reversed equation takes the source from the destination; GL_FUNC_SUBTRACT would do the
    // opposite. Alpha is still added.
    return {GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD};
  default:
    return normalBlend;
  }
}

// A light colour as the shaders take it: gamma-2.2 channels multiplied by alpha.
void linearColor(ZelColor c, float out[4]) {
  // Alpha itself stays linear: a channel of 0.5 with alpha 0.5 becomes about 0.218 * 0.5 = 0.109.
  out[0] = static_cast<float>(pow(c.r, 2.2) * c.a);
  out[1] = static_cast<float>(pow(c.g, 2.2) * c.a);
  out[2] = static_cast<float>(pow(c.b, 2.2) * c.a);
  out[3] = c.a;
}

// Sets the uniforms of the program by name, skipping those it lacks.
class Uniforms {
public:
  // The program given here serves only to look up locations. The glUniform calls write to
  // whichever program is in use, so it must be activated before any setter is called.
  explicit Uniforms(ZelGlProgram program) : m_program(program) {}
  GLint at(const char *name) const { return ZelGlProgram_getUniformLocation(m_program, name); }
  void matrix(const char *name, const float *m) const {
    if (GLint l = at(name); l >= 0)
      glUniformMatrix4fv(l, 1, GL_FALSE, m);
  }
  void integer(const char *name, int v) const {
    if (GLint l = at(name); l >= 0)
      glUniform1i(l, v);
  }
  void real(const char *name, float v) const {
    if (GLint l = at(name); l >= 0)
      glUniform1f(l, v);
  }
  void vec2(const char *name, float x, float y) const {
    if (GLint l = at(name); l >= 0)
      glUniform2f(l, x, y);
  }
  void vec3(const char *name, ZelPoint3d p) const {
    if (GLint l = at(name); l >= 0)
      glUniform3f(l, p.x, p.y, p.z);
  }
  void vec4(const char *name, const float *v) const {
    if (GLint l = at(name); l >= 0)
      glUniform4fv(l, 1, v);
  }

private:
  ZelGlProgram m_program;
};

// Sets the count and the per-light uniforms of one kind of light. The count is that of the
// slots filled, so a shader never reads past its array; more lights than slots log once.
void setLights(const Uniforms &u, const char *countName, const char *prefix, ZelList_ZelSceneObject lights, bool spot) {
  // A program without the count uniform doesn't use this kind of light, so the lists aren't walked
  // and no excess is logged.
  if (u.at(countName) < 0)
    return;
  const uint64_t count = ZelListGetCount_ZelSceneObject(lights);
  if (count > lightSlots) {
    // One flag serves both point and spot lights, so whichever kind exceeds the slots first takes
    // the only message.
    static std::once_flag once;
    std::call_once(once, [&] {
      ZEL_LOG("The scene has %llu lights of a kind; only the first %d are drawn.",
              static_cast<unsigned long long>(count), lightSlots);
    });
  }
  const int filled = count > lightSlots ? lightSlots : static_cast<int>(count);
  u.integer(countName, filled);
  // Exactly fits the longest name: "pointLights[" (12), two digits, "].brightness" (12) and the
  // terminator make 27. A longer prefix or suffix, or a third digit, needs a larger buffer.
  char name[27];
  const size_t prefixLength = strlen(prefix);
  // Copied without a terminator; each suffix written after it brings its own.
  memcpy(name, prefix, prefixLength);
  for (int i = 0; i < filled; ++i) {
    // The list counts from 1, the shader's array from 0.
    ZelSceneObject light = ZelListGetValue_ZelSceneObject(lights, static_cast<uint64_t>(i) + 1);
    char *suffix = name + prefixLength;
    float color[4];
    linearColor(ZelSceneObject_getLightColor(light), color);
    ZelSceneRenderer_addUniformSuffix(suffix, i, "].color");
    u.vec4(name, color);
    ZelSceneRenderer_addUniformSuffix(suffix, i, "].brightness");
    u.real(name, static_cast<float>(pow(ZelSceneObject_getLightBrightness(light), 2.2)));
    ZelSceneRenderer_addUniformSuffix(suffix, i, "].position");
    u.vec3(name, ZelSceneObject_getTranslation(light));
    if (spot) {
      ZelSceneRenderer_addUniformSuffix(suffix, i, "].direction");
      u.vec3(name, ZelTransform_getDirection(ZelSceneObject_getTransform(light)));
      ZelSceneRenderer_addUniformSuffix(suffix, i, "].cone");
      u.real(name, ZelSceneObject_getLightCone(light));
    }
    ZelSceneRenderer_addUniformSuffix(suffix, i, "].range");
    u.real(name, ZelSceneObject_getLightRange(light));
    ZelSceneRenderer_addUniformSuffix(suffix, i, "].sharpness");
    u.real(name, ZelSceneObject_getLightSharpness(light));
  }
}

} // namespace

// Writes the index in decimal and then the suffix with its terminator, so 7 and "].color" give
// "7].color". Holds for 0 to 99 only, and the buffer must have room for both. Calling it again at
// the same place replaces the earlier suffix.
void ZelSceneRenderer_addUniformSuffix(char *buffer, int index, const char *suffix) {
  if (index < 10) {
    *buffer++ = static_cast<char>('0' + index);
  } else {
    *buffer++ = static_cast<char>('0' + index / 10);
    *buffer++ = static_cast<char>('0' + index % 10);
  }
  strcpy(buffer, suffix);
}

// Draws the items in list order. A layer that is negative or has no flag in layersOutsideDamage is
// drawn normally.
void ZelSceneRenderer_drawSceneObjects(ZelSceneRenderer r, ZelGlContext context,
                                       std::vector<ZelSceneRenderer_TreeRenderState> &renderList) {
  const std::vector<bool> &outside = r->layersOutsideDamage;
  for (ZelSceneRenderer_TreeRenderState &state : renderList) {
    float modelview[16];
    // The calls below take a writable matrix; the copy keeps the list's own unchanged.
    memcpy(modelview, state.modelviewMatrix, sizeof modelview);
    if (state.layer >= 0 && static_cast<size_t>(state.layer) < outside.size() && outside[size_t(state.layer)]) {
      // Nothing of it reaches the scissor box: only what a frame does besides pixels.
      if (ZelShader shader =
              state.item->overrideShader ? state.item->overrideShader : ZelSceneObject_getShader(state.object))
        ZelSceneRenderer_prepareText(r, state.object, state.item.get(), shader, modelview);
      continue;
    }
    ZelSceneRenderer_drawSceneObject(state.object, state.item.get(), r->projectionMatrix, modelview, r, context);
  }
}

// Gives up quietly when the shader, the mesh or a billboard's texture is missing, and does so
// before activation. After a successful activation there is no early return, so the deactivation
// at the end always matches it.
void ZelSceneRenderer_drawSceneObject(ZelSceneObject object, ZelSceneRendererInternal_object *item,
                                      const float projectionMatrix[16], float modelviewMatrix[16], ZelSceneRenderer r,
                                      ZelGlContext context) {
  const bool billboard = ZelSceneObject_isRealSize(object) || item->text;
  ZelShader shader = item->overrideShader ? item->overrideShader : ZelSceneObject_getShader(object);
  if (!shader)
    return;
  // Comes before the mesh and texture are fetched, so that anything it changes on the object or
  // shader is what gets drawn.
  ZelSceneRenderer_prepareText(r, object, item, shader, modelviewMatrix);
  ZelMesh mesh = ZelSceneObject_getMesh(object);
  if (!mesh)
    return;
  ZelImage textureImage = ZelShader_getUniform_ZelImage(shader, "texture");
  // A billboard is sized from its image's pixels and scale factor, so it can't be placed without
  // one.
  if (billboard && !textureImage)
    return;

  const ZelMesh_ElementAssemblyMethod method = ZelMesh_getElementAssemblyMethod(mesh);
  const bool debug = ZelIsDebugEnabled();
  const int positionLocation = debug ? ZelSceneRenderer_debugPositionLocation(shader, method, context) : -1;
  ZelGlProgram program{};
  if (!ZelShader_activate(shader, method, context, &program)) {
    ZEL_LOG("Shader activation failed.");
    return;
  }
  const Uniforms u(program);
  const float w = static_cast<float>(r->viewportWidth), h = static_cast<float>(r->viewportHeight);
  u.matrix("projectionMatrix", projectionMatrix);
  u.integer("useFisheyeProjection", ZelSceneObject_getType(r->camera) == ZelSceneObjectSubType_FisheyeCamera);
  if (billboard) {
    float *positions = nullptr;
    ZelMesh_getCPUBuffers(mesh, nullptr, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
    float billboardMatrix[16];
    // Without positions in CPU memory, the first vertex is taken to be the lower-left corner of a
    // unit square centred on the origin.
    const ZelPoint2d firstVertex{positions ? positions[0] : -0.5f, positions ? positions[1] : -0.5f};
    // Of the modelview matrix only elements 12 and 13, the x and y translation, are passed on.
    ZelTransform_getBillboardMatrix(
        static_cast<int64_t>(textureImage->pixelsWide), static_cast<int64_t>(textureImage->pixelsHigh),
        textureImage->scaleFactor, ZelSceneObject_shouldPreservePhysicalSize(object), modelviewMatrix[12],
        modelviewMatrix[13], r->viewportWidth, r->viewportHeight, r->backingScaleFactor, firstVertex, billboardMatrix);
    u.matrix("modelviewMatrix", billboardMatrix);
  } else {
    u.matrix("modelviewMatrix", modelviewMatrix);
  }
  u.matrix("cameraMatrixInverse", r->cameraMatrixInverse);
  u.vec3("cameraPosition", ZelSceneObject_getTranslation(r->camera));
  u.real("aspectRatio", w / h);
  u.vec2("viewportSize", w, h);
  float ambient[4];
  linearColor(r->ambientColor, ambient);
  u.vec4("ambientColor", ambient);
  u.real("ambientBrightness", static_cast<float>(pow(r->ambientBrightness, 2.2)));
  setLights(u, "pointLightCount", "pointLights[", r->pointLights, false);
  setLights(u, "spotLightCount", "spotLights[", r->spotLights, true);

  const bool transparent = shader->transparent;
  // Transparent items leave the depth buffer alone, so they don't hide what is drawn behind them
  // later.
  r->glState.setDepthMask(!transparent);
  r->glState.setAlphaToCoverage(shader->alphaToCoverage);
  // Coverage is taken from the alpha first, then alpha becomes 1. Without this, edge samples would
  // be faded twice, by coverage and again by blending.
  r->glState.setAlphaToOne(shader->alphaToCoverage);
  const ZelBlendMode blendMode = ZelSceneObject_getBlendMode(object);
  // Turning the depth test off also stops depth writes in GL, so items with other blend modes
  // neither test nor change depth, whatever the mask says.
  r->glState.setDepthTest(blendMode == ZelBlendMode_Normal);
  const BlendRow row = blendRowOf(blendMode);
  r->glState.setBlendFunctions(row.sourceRgb, row.destinationRgb, row.sourceAlpha, row.destinationAlpha);
  r->glState.setBlendEquations(row.equationRgb, row.equationAlpha);

  // Must precede the bounds check and the draw. It also brings the element buffer, which is why
  // glDrawElements gets a null offset.
  glBindVertexArray(item->vertexArray);
  const GLenum mode = ZelMesh_getGlMode(mesh);
  unsigned int vertexCount = 0, elementCount = 0;
  unsigned long textureCoordinateOffset = 0, colorOffset = 0;
  ZelMesh_getGPUBuffers(mesh, &vertexCount, nullptr, nullptr, &textureCoordinateOffset, &colorOffset, &elementCount,
                        nullptr);
  // An offset of 0 counts as the attribute being absent.
  u.integer("hasTextureCoordinates", textureCoordinateOffset != 0);
  u.integer("hasVertexColors", colorOffset != 0);
  u.real("primitiveHalfSize", static_cast<float>(ZelMesh_getPrimitiveSize(mesh) * 0.5));

  const GLenum cull = ZelMesh_getFaceCullingGL(mesh);
  // Transparent items show both their faces, whatever the mesh asks for.
  const bool culling = cull != 0 && !transparent;
  r->glState.setFaceCulling(culling);
  // A mesh without culling yields 0, which isn't a valid face for GL, so the face is set only
  // while culling.
  if (culling)
    r->glState.setCullFace(cull);

  // Location 0 is checked too: it is where most shaders' positions are.
  if (debug && positionLocation >= 0) {
    ZEL_VGL(context);
    ZelSceneRenderer_checkDataBounds(context, mesh, positionLocation);
  }

  const auto n = static_cast<GLsizei>(ZelMesh_getCompleteElementCount(mesh));
  // A mesh with neither elements nor vertices draws nothing but still runs the cleanup below.
  if (!elementCount) {
    if (vertexCount)
      glDrawArrays(mode, 0, n);
  } else {
    glDrawElements(mode, n, GL_UNSIGNED_INT, nullptr);
  }
  // Unbinding keeps later element buffer bindings from being recorded in this item's vertex array.
  glBindVertexArray(0);
  ZelShader_deactivate(shader, method, context);
}
