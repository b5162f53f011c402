// Partial frames: the damaged rectangle between the root drawn last and the new one, and the
// render that redraws only it into the kept colour storage and the surface.
//
// Why the pixels are the same as a whole frame's: a frame is the clear and then every item in
// order, and each pixel depends only on the fragments that land on it. Two roots that differ
// only in some layers (compared by pointer, as values don't change once made, or by what they
// draw, for a layer made anew without a change; within a changed group that draws the same
// itself, child by child) give the same pixels wherever neither the old nor the new version of
// a changed layer reaches: there the same objects draw in the same order. Inside the damaged
// rectangle the render clears and draws, scissored, every item that can reach it, in the order
// of a whole frame; outside it the kept pixels are already the new frame's.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "ZelFont.h"
#include "ZelLayerGeometry.h"
#include "ZelLog.h"
#include "ZelMesh.h"
#include "ZelSceneRendererInternal.h"

namespace {

// The axis-aligned pixel box of points, grown point by point.
struct PixelBox {
  double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
  bool empty() const { return left > right || bottom > top; }
  void add(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
};

// Saves the scissor test and box, and puts them back.
class ScissorScope {
public:
  ScissorScope() : m_enabled(glIsEnabled(GL_SCISSOR_TEST)) { glGetIntegerv(GL_SCISSOR_BOX, m_box); }
  ~ScissorScope() {
    glScissor(m_box[0], m_box[1], m_box[2], m_box[3]);
    if (m_enabled)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
  }
  ScissorScope(const ScissorScope &) = delete;
  ScissorScope &operator=(const ScissorScope &) = delete;

private:
  GLboolean m_enabled;
  GLint m_box[4];
};

// Whether a world matrix keeps its object in the z = 0 plane, as layers are (a 2D transform
// with any scale): only then do the bounds measured in the plane bound what is drawn.
bool isPlanar(const float m[16]) {
  constexpr float e = 1e-6f;
  return std::fabs(m[2]) < e && std::fabs(m[6]) < e && std::fabs(m[8]) < e && std::fabs(m[9]) < e &&
         std::fabs(m[14]) < e && std::fabs(m[3]) < e && std::fabs(m[7]) < e && std::fabs(m[11]) < e;
}

// Whether a mesh lies in the unit quad of z = 0, the shape the layer bounds measure.
bool isUnitQuad(ZelMesh mesh) {
  unsigned int count = 0;
  float *positions = nullptr;
  ZelMesh_getCPUBuffers(mesh, &count, &positions, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!positions)
    return false;
  for (unsigned int i = 0; i < count; ++i) {
    const float *p = positions + 3 * i;
    if (std::fabs(p[0]) > 0.5f + 1e-6f || std::fabs(p[1]) > 0.5f + 1e-6f || p[2] != 0)
      return false;
  }
  return true;
}

// The kinds a layer tree is made of; cameras, lights and the rest change the whole frame.
bool isLayerKind(ZelSceneObjectSubType type) {
  return type == ZelSceneObjectSubType_Empty || type == ZelSceneObjectSubType_Group ||
         type == ZelSceneObjectSubType_Mesh || type == ZelSceneObjectSubType_Text;
}

// Whether the tree draws only what the layer bounds measure: planar quads and texts, no
// cameras or lights (which change the whole frame).
bool hasLayerBounds(ZelSceneObject object, const float parent[16]) {
  if (!object)
    return true;
  float own[16], world[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(object), own);
  ZelTransform_multiplyMatrices4x4(own, parent, world);
  const ZelSceneObjectSubType type = ZelSceneObject_getType(object);
  if (!isLayerKind(type))
    return false;
  ZelMesh mesh = ZelSceneObject_getMesh(object);
  if (mesh && ZelSceneObject_getShader(object)) {
    if (!isPlanar(world))
      return false;
    if (type != ZelSceneObjectSubType_Text && !isUnitQuad(mesh))
      return false;
  }
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(object);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  ZelSceneObject *child = ZelListGetData_ZelSceneObject(children);
  for (uint64_t i = 0; i < count; ++i)
    if (!hasLayerBounds(child[i], world))
      return false;
  return true;
}

// Whether two texts have the same bytes (both null, or both present and equal).
bool sameBytes(ZelText a, ZelText b) {
  return a == b || (a && b && strcmp(a, b) == 0);
}

bool sameFloats(const float *a, const float *b, size_t count) {
  return a == b || (a && b && memcmp(a, b, count * sizeof(float)) == 0);
}

bool sameFont(const ZelFont &a, const ZelFont &b) {
  return sameBytes(a.fontName, b.fontName) && a.pointSize == b.pointSize && a.underline == b.underline &&
         memcmp(&a.color, &b.color, sizeof a.color) == 0 && a.alignment == b.alignment &&
         a.characterSpacing == b.characterSpacing && a.lineSpacing == b.lineSpacing;
}

// Meshes with the same vertices, elements and assembly (read through their CPU buffers).
bool sameMesh(ZelMesh a, ZelMesh b) {
  if (a == b)
    return true;
  if (!a || !b || a->elementAssemblyMethod != b->elementAssemblyMethod || a->primitiveSize != b->primitiveSize ||
      a->faceCulling != b->faceCulling)
    return false;
  unsigned int countA = 0, countB = 0, elementsA = 0, elementsB = 0;
  float *positionsA = nullptr, *normalsA = nullptr, *coordinatesA = nullptr, *colorsA = nullptr;
  float *positionsB = nullptr, *normalsB = nullptr, *coordinatesB = nullptr, *colorsB = nullptr;
  unsigned int *elementA = nullptr, *elementB = nullptr;
  ZelMesh_getCPUBuffers(a, &countA, &positionsA, &normalsA, &coordinatesA, &colorsA, &elementsA, &elementA);
  ZelMesh_getCPUBuffers(b, &countB, &positionsB, &normalsB, &coordinatesB, &colorsB, &elementsB, &elementB);
  if (countA != countB || elementsA != elementsB || !positionsA || !positionsB)
    return false;
  if ((!normalsA != !normalsB) || (!coordinatesA != !coordinatesB) || (!colorsA != !colorsB) ||
      (!elementA != !elementB))
    return false;
  return sameFloats(positionsA, positionsB, 3 * size_t(countA)) && sameFloats(normalsA, normalsB, 3 * size_t(countA)) &&
         sameFloats(coordinatesA, coordinatesB, 2 * size_t(countA)) &&
         sameFloats(colorsA, colorsB, 4 * size_t(countA)) &&
         (elementA == elementB || memcmp(elementA, elementB, elementsA * sizeof(unsigned int)) == 0);
}

bool sameProgram(const ZelShaderProgram &a, const ZelShaderProgram &b) {
  return sameBytes(a.vertexSource, b.vertexSource) && sameBytes(a.geometrySource, b.geometrySource) &&
         sameBytes(a.fragmentSource, b.fragmentSource) &&
         a.expectedOutputPrimitiveCount == b.expectedOutputPrimitiveCount &&
         a.mayChangeOutputPrimitiveCount == b.mayChangeOutputPrimitiveCount;
}

// Shaders with the same sources and uniforms: images and lists by pointer, matrices by value,
// everything else by its bytes.
bool sameShader(ZelShader a, ZelShader b) {
  if (a == b)
    return true;
  if (!a || !b || !sameBytes(a->name, b->name) || a->objectScale != b->objectScale ||
      a->transparent != b->transparent || a->alphaToCoverage != b->alphaToCoverage ||
      a->uniformsCount != b->uniformsCount || !sameProgram(a->pointProgram, b->pointProgram) ||
      !sameProgram(a->lineProgram, b->lineProgram) || !sameProgram(a->triangleProgram, b->triangleProgram))
    return false;
  for (uint32_t i = 0; i < a->uniformsCount; ++i) {
    const ZelShaderUniform &u = a->uniforms[i], &v = b->uniforms[i];
    if (!sameBytes(u.name, v.name) || !sameBytes(u.type, v.type))
      return false;
    size_t matrix = 0;
    if (u.type && strcmp(u.type, "mat2") == 0)
      matrix = 4;
    else if (u.type && strcmp(u.type, "mat3") == 0)
      matrix = 9;
    else if (u.type && strcmp(u.type, "mat4") == 0)
      matrix = 16;
    if (matrix ? !sameFloats(static_cast<const float *>(u.value.pointer), static_cast<const float *>(v.value.pointer),
                             matrix)
               : memcmp(u.value.bytes, v.value.bytes, sizeof u.value.bytes) != 0)
      return false;
  }
  return true;
}

// Whether two objects draw the same themselves (their children aside): the same kind, with
// equal transforms, meshes, shaders and texts. Both present and not the same pointer.
bool drawsTheSameItself(ZelSceneObject a, ZelSceneObject b) {
  const ZelSceneObjectSubType type = ZelSceneObject_getType(a);
  if (type != ZelSceneObject_getType(b))
    return false;
  if (!isLayerKind(type))
    return false;
  float matrixA[16], matrixB[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(a), matrixA);
  ZelTransform_getMatrix(ZelSceneObject_getTransform(b), matrixB);
  if (memcmp(matrixA, matrixB, sizeof matrixA) != 0 || ZelSceneObject_getId(a) != ZelSceneObject_getId(b) ||
      !sameBytes(ZelSceneObject_getName(a), ZelSceneObject_getName(b)) ||
      ZelSceneObject_isRealSize(a) != ZelSceneObject_isRealSize(b) ||
      ZelSceneObject_shouldPreservePhysicalSize(a) != ZelSceneObject_shouldPreservePhysicalSize(b) ||
      ZelSceneObject_getBlendMode(a) != ZelSceneObject_getBlendMode(b) ||
      !sameMesh(ZelSceneObject_getMesh(a), ZelSceneObject_getMesh(b)) ||
      !sameShader(ZelSceneObject_getShader(a), ZelSceneObject_getShader(b)))
    return false;
  if (type == ZelSceneObjectSubType_Text) {
    const float wrapA = ZelSceneObject_getTextWrapWidth(a), wrapB = ZelSceneObject_getTextWrapWidth(b);
    if (!sameBytes(ZelSceneObject_getText(a), ZelSceneObject_getText(b)) ||
        !sameFont(ZelSceneObject_getTextFont(a), ZelSceneObject_getTextFont(b)) ||
        ZelSceneObject_shouldTextScaleWithScene(a) != ZelSceneObject_shouldTextScaleWithScene(b) ||
        memcmp(&wrapA, &wrapB, sizeof wrapA) != 0)
      return false;
  }
  return true;
}

// Whether two layers draw the same pixels: the same tree of objects that draw the same
// themselves. A field that draws itself anew without a change gives such a layer; it damages
// nothing. Cameras and lights compare by pointer only.
bool drawsTheSame(ZelSceneObject a, ZelSceneObject b) {
  if (a == b)
    return true;
  if (!a || !b || !drawsTheSameItself(a, b))
    return false;
  ZelList_ZelSceneObject childrenA = ZelSceneObject_getChildObjects(a);
  ZelList_ZelSceneObject childrenB = ZelSceneObject_getChildObjects(b);
  const uint64_t count = ZelListGetCount_ZelSceneObject(childrenA);
  if (count != ZelListGetCount_ZelSceneObject(childrenB))
    return false;
  ZelSceneObject *childA = ZelListGetData_ZelSceneObject(childrenA);
  ZelSceneObject *childB = ZelListGetData_ZelSceneObject(childrenB);
  for (uint64_t i = 0; i < count; ++i)
    if (!drawsTheSame(childA[i], childB[i]))
      return false;
  return true;
}

// Column-major 4 x 4 times (x, y, 0, 1).
void project(const float m[16], double x, double y, double out[4]) {
  for (int i = 0; i < 4; ++i)
    out[i] = m[i] * x + m[4 + i] * y + m[12 + i];
}

// Adds the pixels a top-level layer covers (in the root's frame, root matrix given) to the box.
// False when they can't be bounded.
bool addLayer(ZelSceneRenderer r, ZelSceneObject layer, const float rootMatrix[16], const float viewProjection[16],
              PixelBox *box) {
  if (!hasLayerBounds(layer, rootMatrix))
    return false;
  const ZelRectangle bounds = ZelLayer_getBoundingRectangleWithSceneObject(
      layer, static_cast<int64_t>(r->viewportWidth), static_cast<int64_t>(r->viewportHeight), r->backingScaleFactor);
  if (std::isnan(bounds.center.x) || std::isnan(bounds.center.y))
    return true; // draws nothing
  const ZelRectangle world = ZelTransform_transformRectangle(rootMatrix, bounds);
  const double halfWidth = 0.5 * world.size.x, halfHeight = 0.5 * world.size.y;
  for (int corner = 0; corner < 4; ++corner) {
    const double x = world.center.x + (corner & 1 ? halfWidth : -halfWidth);
    const double y = world.center.y + (corner & 2 ? halfHeight : -halfHeight);
    double clip[4];
    project(viewProjection, x, y, clip);
    if (!(clip[3] > 1e-9) || !std::isfinite(clip[0]) || !std::isfinite(clip[1]))
      return false;
    box->add((clip[0] / clip[3] + 1) * 0.5 * r->viewportWidth, (clip[1] / clip[3] + 1) * 0.5 * r->viewportHeight);
  }
  return true;
}

bool addChildChanges(ZelSceneRenderer r, ZelList_ZelSceneObject before, ZelList_ZelSceneObject after,
                     const float parent[16], const float viewProjection[16], PixelBox *box);

// Adds what differs between two versions of an object (in the same parent, world matrix
// given) to the box: when both draw the same themselves, only what differs among their
// children, else both versions whole. False when something can't be bounded.
bool addChange(ZelSceneRenderer r, ZelSceneObject before, ZelSceneObject after, const float parent[16],
               const float viewProjection[16], PixelBox *box) {
  if (drawsTheSame(before, after))
    return true;
  if (before && after && drawsTheSameItself(before, after)) {
    float own[16], world[16];
    ZelTransform_getMatrix(ZelSceneObject_getTransform(after), own);
    ZelTransform_multiplyMatrices4x4(own, parent, world);
    return addChildChanges(r, ZelSceneObject_getChildObjects(before), ZelSceneObject_getChildObjects(after), world,
                           viewProjection, box);
  }
  return (!before || addLayer(r, before, parent, viewProjection, box)) &&
         (!after || addLayer(r, after, parent, viewProjection, box));
}

// Adds what differs between two lists of children to the box. The children both lists begin
// and end with, drawing the same, match; in between, lists of one length are compared child by
// child, others damage where each of their children lies. Outside the box every pixel then has
// the same objects drawn on it in the same order.
bool addChildChanges(ZelSceneRenderer r, ZelList_ZelSceneObject before, ZelList_ZelSceneObject after,
                     const float parent[16], const float viewProjection[16], PixelBox *box) {
  const uint64_t beforeCount = ZelListGetCount_ZelSceneObject(before);
  const uint64_t afterCount = ZelListGetCount_ZelSceneObject(after);
  ZelSceneObject *b = ZelListGetData_ZelSceneObject(before);
  ZelSceneObject *a = ZelListGetData_ZelSceneObject(after);
  const uint64_t shorter = std::min(beforeCount, afterCount);
  uint64_t first = 0, last = 0;
  while (first < shorter && drawsTheSame(b[first], a[first]))
    ++first;
  while (last < shorter - first && drawsTheSame(b[beforeCount - 1 - last], a[afterCount - 1 - last]))
    ++last;
  const uint64_t beforeEnd = beforeCount - last, afterEnd = afterCount - last;
  if (beforeEnd - first == afterEnd - first) {
    for (uint64_t i = first; i < beforeEnd; ++i)
      if (!addChange(r, b[i], a[i], parent, viewProjection, box))
        return false;
    return true;
  }
  for (uint64_t i = first; i < beforeEnd; ++i)
    if (!addLayer(r, b[i], parent, viewProjection, box))
      return false;
  for (uint64_t i = first; i < afterEnd; ++i)
    if (!addLayer(r, a[i], parent, viewProjection, box))
      return false;
  return true;
}

// The damaged rectangle between the drawn root and the pending one, clipped to the viewport;
// false when the change is not confined to layers that can be bounded. Lock held.
bool findDamage(ZelSceneRenderer r, ZelSceneObject drawn, ZelSceneObject next, ZelSceneRendererRectangle *damage) {
  *damage = ZelSceneRendererRectangle{0, 0, 0, 0};
  if (!drawn || !next || ZelSceneObject_getType(drawn) != ZelSceneObjectSubType_Group ||
      ZelSceneObject_getType(next) != ZelSceneObjectSubType_Group)
    return false;
  if ((ZelSceneObject_getMesh(drawn) && ZelSceneObject_getShader(drawn)) ||
      (ZelSceneObject_getMesh(next) && ZelSceneObject_getShader(next)))
    return false;
  float drawnMatrix[16], nextMatrix[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(drawn), drawnMatrix);
  ZelTransform_getMatrix(ZelSceneObject_getTransform(next), nextMatrix);
  if (memcmp(drawnMatrix, nextMatrix, sizeof drawnMatrix) != 0 || !isPlanar(nextMatrix))
    return false;
  float viewProjection[16];
  ZelTransform_multiplyMatrices4x4(r->cameraMatrixInverse, r->projectionMatrix, viewProjection);

  PixelBox box;
  if (!addChildChanges(r, ZelSceneObject_getChildObjects(drawn), ZelSceneObject_getChildObjects(next), nextMatrix,
                       viewProjection, &box))
    return false;
  if (box.empty())
    return true;
  const double margin = ZelSceneRenderer_damageMargin(r->backingScaleFactor);
  const double w = r->viewportWidth, h = r->viewportHeight;
  const double left = std::clamp(std::floor(box.left - margin), 0.0, w);
  const double right = std::clamp(std::ceil(box.right + margin), 0.0, w);
  const double bottom = std::clamp(std::floor(box.bottom - margin), 0.0, h);
  const double top = std::clamp(std::ceil(box.top + margin), 0.0, h);
  if (right > left && top > bottom)
    *damage = ZelSceneRendererRectangle{static_cast<int>(left), static_cast<int>(bottom),
                                        static_cast<int>(right - left), static_cast<int>(top - bottom)};
  return true;
}

bool isEmpty(const ZelSceneRendererRectangle &rectangle) {
  return rectangle.width <= 0 || rectangle.height <= 0;
}

// Which of the current root's top-level layers can't reach the damaged rectangle: those whose
// bounds, widened by the margin (and a pixel more), lie wholly beside it, and all of them when
// nothing is damaged. A layer whose bounds can't be measured counts as reaching it. Lock held.
std::vector<bool> layersOutside(ZelSceneRenderer r, const ZelSceneRendererRectangle &damage) {
  ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(r->currentRoot);
  const uint64_t count = ZelListGetCount_ZelSceneObject(children);
  std::vector<bool> outside(count, true);
  if (isEmpty(damage))
    return outside;
  float rootMatrix[16], viewProjection[16];
  ZelTransform_getMatrix(ZelSceneObject_getTransform(r->currentRoot), rootMatrix);
  ZelTransform_multiplyMatrices4x4(r->cameraMatrixInverse, r->projectionMatrix, viewProjection);
  const double reach = ZelSceneRenderer_damageMargin(r->backingScaleFactor) + 1;
  ZelSceneObject *child = ZelListGetData_ZelSceneObject(children);
  for (uint64_t i = 0; i < count; ++i) {
    PixelBox box;
    if (!addLayer(r, child[i], rootMatrix, viewProjection, &box)) {
      outside[i] = false;
      continue;
    }
    if (box.empty())
      continue; // draws nothing
    outside[i] = box.right + reach < damage.x || box.left - reach > damage.x + damage.width ||
                 box.top + reach < damage.y || box.bottom - reach > damage.y + damage.height;
  }
  return outside;
}

// The damage is worth its own path only while it is a small part of the frame.
constexpr double largestPartialShare = 0.5;

} // namespace

extern "C" {

int ZelSceneRenderer_damageMargin(float backingScaleFactor) {
  const float scale = backingScaleFactor < 1 ? 1 : backingScaleFactor;
  return static_cast<int>(std::ceil(4 * scale));
}

void ZelSceneRenderer_setDrawsDamageOnly(ZelSceneRenderer r, bool drawsDamageOnly) {
  if (!r)
    return;
  std::lock_guard hold(r->lock);
  r->drawsDamageOnly = drawsDamageOnly;
}

ZelSceneRendererRectangle ZelSceneRenderer_getLastRedrawnRectangle(ZelSceneRenderer r) {
  if (!r)
    return ZelSceneRendererRectangle{0, 0, 0, 0};
  std::lock_guard hold(r->lock);
  return r->lastRedrawn;
}

} // extern "C"

void ZelSceneRenderer_keepFrame(ZelSceneRenderer r, unsigned int width, unsigned int height, int samples,
                                GLenum internalFormat, bool depth) {
  ZelSceneRendererKeptFrame &kept = r->kept;
  kept.valid = !depth && r->currentValid && ZelSceneObject_getType(r->camera) != ZelSceneObjectSubType_FisheyeCamera;
  kept.root = r->currentRoot;
  kept.width = width;
  kept.height = height;
  kept.samples = samples;
  kept.internalFormat = internalFormat;
  memcpy(kept.projectionMatrix, r->projectionMatrix, sizeof kept.projectionMatrix);
  memcpy(kept.cameraMatrixInverse, r->cameraMatrixInverse, sizeof kept.cameraMatrixInverse);
  kept.surfaceUse = 0;
  r->lastRedrawn = ZelSceneRendererRectangle{0, 0, static_cast<int>(width), static_cast<int>(height)};
}

bool ZelSceneRenderer_renderDamage(ZelSceneRenderer r, ZelGlContext context, ZelIoSurfacePoolEntry entry,
                                   GLuint texture, GLenum internalFormat, ZelMultisample multisample) {
  std::lock_guard hold(r->lock);
  const ZelSceneRendererKeptFrame &kept = r->kept;
  const unsigned int w = r->viewportWidth, h = r->viewportHeight;
  if (!r->drawsDamageOnly || !kept.valid || !r->currentValid || kept.root != r->currentRoot || kept.width != w ||
      kept.height != h || kept.internalFormat != internalFormat)
    return false;
  const int samples = ZelSceneRenderer_samplesFor(multisample, context);
  if (samples != kept.samples)
    return false;
  const bool multisampled = samples > 1;
  if (multisampled && !(r->storage == ZelSceneRendererInternal::Storage{w, h, samples, internalFormat, false}))
    return false;
  // The surface's texture still holds the kept frame when its use before this one was ours.
  const bool sameSurface = kept.surfaceUse != 0 && ZelIoSurfacePool_getPreviousUse(entry) == kept.surfaceUse;
  if (!multisampled && !sameSurface)
    return false;

  ZelSceneRendererRectangle damage{0, 0, 0, 0};
  if (r->pendingValid && r->sceneChanged && !findDamage(r, r->currentRoot, r->pendingRoot, &damage))
    return false;
  if (static_cast<double>(damage.width) * damage.height > largestPartialShare * w * h)
    return false;

  ZelSceneRendererGlStateScope scope;
  // The camera and projection of the new root must be those the kept frame was drawn through.
  if (r->sceneChanged)
    ZelSceneRenderer_uploadSceneObjects(r, context);
  ZelSceneRenderer_regenerateProjectionMatrixInternal(r);
  if (memcmp(kept.projectionMatrix, r->projectionMatrix, sizeof kept.projectionMatrix) != 0 ||
      memcmp(kept.cameraMatrixInverse, r->cameraMatrixInverse, sizeof kept.cameraMatrixInverse) != 0 ||
      ZelSceneObject_getType(r->camera) == ZelSceneObjectSubType_FisheyeCamera)
    return false;

  ScissorScope scissor;
  glBindFramebuffer(GL_FRAMEBUFFER, r->framebuffers[0]);
  if (multisampled) {
    glBindRenderbuffer(GL_RENDERBUFFER, r->renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->renderbuffers[0]);
  } else {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  glClearDepth(1);
  glDepthRange(0, 1);
  glDepthFunc(GL_LESS);
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glClearColor(0, 0, 0, 0);
  // Nothing changed: the frame still does everything but drawing (its texts are looked up in
  // the cache, the debug checks run), into an empty scissor box.
  glEnable(GL_SCISSOR_TEST);
  glScissor(damage.x, damage.y, std::max(damage.width, 0), std::max(damage.height, 0));
  if (!isEmpty(damage))
    glClear(GL_COLOR_BUFFER_BIT);
  // With the debug checks on, every item draws, as in a whole frame, so they all get checked.
  if (!ZelIsDebugEnabled())
    r->layersOutsideDamage = layersOutside(r, damage);
  ZelSceneRenderer_draw(r, context);
  r->layersOutsideDamage.clear();
  glDisable(GL_SCISSOR_TEST);

  // The surface's texture gets the damaged part, or all of it when it holds another frame.
  const ZelSceneRendererRectangle whole{0, 0, static_cast<int>(w), static_cast<int>(h)};
  const ZelSceneRendererRectangle changed = sameSurface ? damage : whole;
  if (multisampled) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r->framebuffers[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r->framebuffers[0]);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    if (!isEmpty(changed)) {
      const GLint x0 = changed.x, y0 = changed.y, x1 = changed.x + changed.width, y1 = changed.y + changed.height;
      glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  if (sameSurface)
    ZelIoSurfacePool_setChangedRectangle(entry, static_cast<unsigned int>(damage.x),
                                         static_cast<unsigned int>(damage.y), static_cast<unsigned int>(damage.width),
                                         static_cast<unsigned int>(damage.height));
  r->kept.root = r->currentRoot;
  r->lastRedrawn = damage;
  return true;
}
