// The scene renderer's long-lived state: making and destroying it, handing it roots, choosing
// the camera and computing the projection, and turning a new root into render lists.
#include "ZelSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"
#include "ZelTypeFamily.h"

namespace {

// Zeroes all sixteen floats and then sets the diagonal, indices 0, 5, 10 and 15, so the result is
// the same in row-major or column-major order.
void identity(float m[16]) {
  memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1;
}

// A range test: it relies on the enum keeping the camera kinds next to each other, from
// perspective to fisheye. A kind placed between them would count as a camera too.
bool isCamera(ZelSceneObjectSubType type) {
  return type >= ZelSceneObjectSubType_PerspectiveCamera && type <= ZelSceneObjectSubType_FisheyeCamera;
}

// Empties both render lists and deletes the cached vertex arrays. Inside perform.
void cleanupRenderLists(ZelSceneRenderer r) {
  r->opaqueList.clear();
  r->transparentList.clear();
  // The vertex arrays belong to this map and not to the render list entries, so each is deleted
  // once even when several objects share a mesh and shader.
  for (const auto &entry : r->vertexArrays)
    glDeleteVertexArrays(1, &entry.second);
  r->vertexArrays.clear();
}

// Lets go of the current root, its render lists and its lights. Inside perform.
void releaseCurrentRoot(ZelSceneRenderer r) {
  // The lists and the cache go first, while the root still holds its objects: the cache keys are
  // bare mesh and shader pointers, and an entry left behind could match a new mesh at a reused
  // address.
  cleanupRenderLists(r);
  ZelSceneObject_release(r->currentRoot);
  ZelList_ZelSceneObject_release(r->pointLights);
  ZelList_ZelSceneObject_release(r->spotLights);
  r->currentRoot = nullptr;
  r->pointLights = r->spotLights = nullptr;
  r->currentValid = false;
}

// Runs through ZelRegister when the last reference goes. The inner block ends before the delete
// because the lock is a member: the guard has to unlock it while the renderer still exists.
void destroy(void *pointer) {
  auto *r = static_cast<ZelSceneRenderer>(pointer);
  {
    std::lock_guard hold(r->lock);
    ZelSceneObject_release(r->pendingRoot);
    ZelGlContext_perform([r](ZelGlContext) {
      // Without a prepared root there are no lists, lights or cached vertex arrays to let go of.
      if (r->currentValid)
        releaseCurrentRoot(r);
      // The vignette's vertex array is deleted separately because cleanupRenderLists reaches only
      // those in the cache map.
      if (r->vignetteQuadItem && r->vignetteQuadItem->vertexArray)
        glDeleteVertexArrays(1, &r->vignetteQuadItem->vertexArray);
      r->vignetteQuadItem.reset();
      glDeleteRenderbuffers(2, r->renderbuffers);
      glDeleteFramebuffers(2, r->framebuffers);
    });
    ZelRelease(r->textShader);
    ZelRelease(r->cameraName);
    ZelSceneObject_release(r->camera);
    ZelRelease(r->vignetteShader);
    ZelSceneObject_release(r->vignetteQuad);
  }
  delete r;
}

// Replaces the held camera.
void setCamera(ZelSceneRenderer r, ZelSceneObject camera) {
  // Retaining before releasing keeps the object alive when the camera passed in is the one already
  // held and the renderer has its last reference.
  ZelSceneObject_retain(camera);
  ZelSceneObject_release(r->camera);
  r->camera = camera;
}

// Measures to the object's origin, the translation in elements 12 to 14 of its world matrix, not
// to its nearest surface. An origin at (3, 4, 0) seen from a camera at (0, 0, 0) gives 5.
float distanceFromCamera(const ZelSceneRenderer_TreeRenderState &item, const ZelPoint3d &camera) {
  const double dx = item.modelviewMatrix[12] - camera.x, dy = item.modelviewMatrix[13] - camera.y,
               dz = item.modelviewMatrix[14] - camera.z;
  return static_cast<float>(sqrt(dx * dx + dy * dy + dz * dz));
}

// One entry of the preparation's work list: an object, its record and its parent's world matrix.
struct PendingItem {
  ZelSceneObject object;
  std::unique_ptr<ZelSceneRendererInternal_object> item;
  // A copy and not a pointer, since the state it comes from is moved into a render list or
  // destroyed before this entry is taken up.
  float parentMatrix[16];
  int64_t layer = -1; // the root's child it lies in (-1: the root)
};

} // namespace

ZEL_MODULE_DETAILS(ZelSceneRenderer, "{ \"title\" : \"ZelSceneRenderer\", \"dependencies\" : [ \"ZelBoolean\", "
                                     "\"ZelImage\", \"ZelImageColorDepth\", \"ZelImageText\", \"ZelSceneObject\", "
                                     "\"ZelSceneText\", \"ZelText\", \"ZelList_ZelSceneObject\", \"ZelGlContext\" ] }");

// Searches the prepared root, not the pending one, so a root just handed in has no say until
// uploadSceneObjects makes it current. The result is borrowed from the tree until setCamera
// retains it.
void ZelSceneRenderer_findCameraOrDefault(ZelSceneRenderer r) {
  ZelSceneObject camera = nullptr;
  if (r->currentValid) {
    // The second search, without the chosen name, runs only when a name was set and the first
    // search found nothing.
    if (!ZelSceneObject_findCamera(r->currentRoot, r->cameraName, &camera) && ZelText_isPopulated(r->cameraName))
      ZelSceneObject_findCamera(r->currentRoot, "", &camera);
  }
  if (!camera)
    camera = ZelSceneObject_makeDefaultCamera();
  setCamera(r, camera);
}

// Fills projectionMatrix and cameraMatrixInverse from the held camera, so the camera and the
// viewport must be set first. Matrices are column-major: p[8] to p[11] multiply z, p[12] to p[15]
// are the constant terms.
void ZelSceneRenderer_regenerateProjectionMatrixInternal(ZelSceneRenderer r) {
  ZelSceneObject camera = r->camera;
  const float n = ZelSceneObject_getCameraDistanceMin(camera), f = ZelSceneObject_getCameraDistanceMax(camera);
  // Both sides are cast before dividing, since whole-number division would turn 1920 by 1080 into
  // 1 instead of about 1.78.
  const float a = static_cast<float>(r->viewportWidth) / static_cast<float>(r->viewportHeight);
  float p[16] = {};
  const ZelSceneObjectSubType type = ZelSceneObject_getType(camera);
  switch (type) {
  case ZelSceneObjectSubType_PerspectiveCamera:
  case ZelSceneObjectSubType_StereoCamera: {
    // Half the field of view, in radians. It spans the viewport's width: 90 degrees gives t = 1,
    // so p[0] is 1 and p[5] is the aspect ratio, and a wider window shows less height.
    const float t = tanf(ZelSceneObject_getCameraFieldOfView(camera) * static_cast<float>(M_PI) / 180 * 0.5f);
    p[0] = 1 / t;
    p[5] = a / t;
    // With p[11] = -1 putting -z into w, this maps the near plane to depth -1 and the far plane to
    // 1. For n = 1 and f = 100, p[10] is about -1.02 and p[14] about -2.02: z = -1 gives -1 / 1, z
    // = -100 gives 100 / 100.
    p[10] = (n + f) / (n - f);
    p[11] = -1;
    p[14] = n * (f * 2) / (n - f);
    if (type == ZelSceneObjectSubType_StereoCamera) {
      const float i = ZelSceneObject_getCameraIntraocularDistance(camera);
      const float c = ZelSceneObject_getCameraConfocalDistance(camera);
      float shift = (n * i * 0.5f) / c;
      // The two eyes use the same magnitudes and differ only in the signs of p[8] and p[12].
      if (!r->useLeftCamera)
        shift = -shift;
      p[8] = 2 * shift / (a * n * t);
      p[12] = i * (r->useLeftCamera ? 1.0f : -1.0f) * 0.5f;
    }
    break;
  }
  case ZelSceneObjectSubType_OrthographicCamera: {
    // The camera's width fills the viewport's width and the height follows from the aspect ratio:
    // width 4 in an 800 by 400 viewport gives p[0] = 0.5 and p[5] = 1, so 2 units of height are
    // visible.
    const float hw = ZelSceneObject_getCameraWidth(camera) * 0.5f;
    p[0] = 1 / hw;
    p[5] = a / hw;
    p[10] = -2 / (f - n);
    p[14] = -(n + f) / (f - n);
    p[15] = 1;
    break;
  }
  case ZelSceneObjectSubType_FisheyeCamera:
    // Stores the zeroed matrix before the generator runs, so elements the generator doesn't write
    // are 0 and not left from an earlier camera.
    memcpy(r->projectionMatrix, p, sizeof p);
    ZelSceneRenderer_generateFisheyeProjectionMatrix(r, camera, a);
    break;
  default:
    ZEL_LOG("Unknown type %d", static_cast<int>(type));
    break;
  }
  // Like isCamera, this depends on the enum's order. A type outside both ranges leaves the
  // previous projection and inverse camera matrix in place.
  if (type >= ZelSceneObjectSubType_PerspectiveCamera && type <= ZelSceneObjectSubType_OrthographicCamera)
    memcpy(r->projectionMatrix, p, sizeof p);
  if (isCamera(type)) {
    float cameraMatrix[16];
    ZelTransform_getMatrix(ZelSceneObject_getTransform(camera), cameraMatrix);
    ZelTransform_invertMatrix4x4(cameraMatrix, r->cameraMatrixInverse);
  }
}

// Prepares one object's record for drawing. It returns false when there is no shader or no mesh,
// as for a plain group, and the caller then lists nothing. With cache off, the new vertex array
// stays out of the map, and whoever owns the record must delete it.
bool ZelSceneRenderer_uploadSceneObject(ZelSceneRenderer r, ZelSceneObject object,
                                        ZelSceneRendererInternal_object *item, ZelGlContext context, bool cache) {
  item->text = 0;
  // Balances the retain that an earlier call on the same record may have made.
  ZelRelease(item->overrideShader);
  item->overrideShader = nullptr;
  if (ZelSceneObject_getType(object) == ZelSceneObjectSubType_Text &&
      ZelText_isPopulated(ZelSceneObject_getText(object))) {
    item->text = 1;
    // The text shader is made once, at the first text with content, and shared. The renderer holds
    // one reference and each record using it takes its own.
    if (!r->textShader) {
      r->textShader = ZelShader_makeUnlitImageShader(nullptr, 1);
      ZelRetain(r->textShader);
    }
    item->overrideShader = r->textShader;
    ZelRetain(item->overrideShader);
  }
  ZelShader shader = item->overrideShader ? item->overrideShader : ZelSceneObject_getShader(object);
  ZelMesh mesh = ZelSceneObject_getMesh(object);
  if (!shader || !mesh)
    return false;
  // Both halves matter: the mesh decides the buffers and offsets, the shader decides the attribute
  // locations. The same mesh under another shader needs another vertex array.
  const auto key = std::make_pair(mesh, shader);
  if (cache) {
    auto found = r->vertexArrays.find(key);
    if (found != r->vertexArrays.end()) {
      item->vertexArray = found->second;
      return true;
    }
  }
  // A location of -1 stands for an attribute the shader doesn't use; the checks below skip it.
  int position = 0, normal = -1, textureCoordinate = -1, vertexColor = -1;
  if (!ZelShader_getAttributeLocations(shader, ZelMesh_getElementAssemblyMethod(mesh), context, &position, &normal,
                                       &textureCoordinate, &vertexColor))
    ZEL_LOG("Error: Couldn't fetch the shader's attribute locations.");
  unsigned int combinedBuffer = 0, elementCount = 0, elementBuffer = 0;
  unsigned long normalOffset = 0, textureCoordinateOffset = 0, colorOffset = 0;
  ZelMesh_getGPUBuffers(mesh, nullptr, &combinedBuffer, &normalOffset, &textureCoordinateOffset, &colorOffset,
                        &elementCount, &elementBuffer);
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, combinedBuffer);
  if (position >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    // Positions start the combined buffer, tightly packed: three floats of 4 bytes make the stride
    // of 12.
    glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  }
  const struct {
    int location;
    unsigned long offset;
    GLint components;
  } attributes[] = {
      {normal, normalOffset, 3}, {textureCoordinate, textureCoordinateOffset, 2}, {vertexColor, colorOffset, 4}};
  // Since positions occupy the start of the buffer, an offset of 0 means the mesh lacks the
  // attribute. Each attribute has a packed run of its own, so its stride is just its size: 8 bytes
  // for texture coordinates, 16 for colours.
  for (const auto &a : attributes)
    if (a.offset && a.location >= 0) {
      glEnableVertexAttribArray(static_cast<GLuint>(a.location));
      glVertexAttribPointer(static_cast<GLuint>(a.location), a.components, GL_FLOAT, GL_FALSE,
                            a.components * static_cast<GLsizei>(sizeof(float)),
                            reinterpret_cast<const void *>(static_cast<uintptr_t>(a.offset)));
    }
  // The element buffer binding is recorded in the vertex array, so it must be bound while that
  // array is bound.
  if (elementCount)
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
  // The vertex array is unbound before the array buffer. The attribute pointers have already
  // captured their buffer, so clearing that binding afterwards doesn't disturb them.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  item->vertexArray = vertexArray;
  if (cache)
    r->vertexArrays[key] = vertexArray;
  return true;
}

// Turns the pending root into the current one. The lock must be held and the context current. The
// order counts: the old root's lists go first, then the new root becomes valid, then the camera is
// looked up in it, because sorting needs the camera's position.
void ZelSceneRenderer_uploadSceneObjects(ZelSceneRenderer r, ZelGlContext context) {
  if (r->currentValid)
    releaseCurrentRoot(r);
  r->currentRoot = r->pendingRoot;
  // The pending slot keeps its own reference, so the root is held twice. That is why releasing the
  // current root first does no harm when the same root is handed in again.
  ZelSceneObject_retain(r->currentRoot);
  r->currentValid = true;

  ZelSceneRenderer_findCameraOrDefault(r);
  const ZelPoint3d cameraPosition = ZelSceneObject_getTranslation(r->camera);

  // Depth-first, pre-order: children go to the front of the work list in their order.
  std::vector<PendingItem> work; // a stack: the back is the front of the list
  {
    PendingItem first{r->currentRoot, std::make_unique<ZelSceneRendererInternal_object>(), {}, -1};
    identity(first.parentMatrix);
    work.push_back(std::move(first));
  }
  while (!work.empty()) {
    PendingItem entry = std::move(work.back());
    work.pop_back();
    // A null root or a null child is skipped, but a null child still uses up its index in the
    // layer numbering.
    if (!entry.object)
      continue;
    ZelSceneRenderer_TreeRenderState state{entry.object, std::move(entry.item), {}, entry.layer};
    float own[16];
    ZelTransform_getMatrix(ZelSceneObject_getTransform(entry.object), own);
    // Despite the field's name this is the world matrix, own transform combined with the parent's;
    // the camera isn't part of it.
    ZelTransform_multiplyMatrices4x4(own, entry.parentMatrix, state.modelviewMatrix);

    ZelList_ZelSceneObject children = ZelSceneObject_getChildObjects(entry.object);
    const uint64_t count = ZelListGetCount_ZelSceneObject(children);
    ZelSceneObject *child = ZelListGetData_ZelSceneObject(children);
    // Pushed last to first so that they pop in order: children A, B, C go on as C, B, A, and A's
    // whole subtree is handled before B.
    for (uint64_t i = count; i > 0; --i) {
      // Below the root, the layer is the child's index; deeper objects inherit it. A grandchild
      // under the root's third child has layer 2, which is how a partial frame can skip whole
      // layers.
      const int64_t layer = entry.layer >= 0 ? entry.layer : static_cast<int64_t>(i - 1);
      PendingItem next{child[i - 1], std::make_unique<ZelSceneRendererInternal_object>(), {}, layer};
      memcpy(next.parentMatrix, state.modelviewMatrix, sizeof next.parentMatrix);
      work.push_back(std::move(next));
    }

    if (ZelSceneRenderer_uploadSceneObject(r, entry.object, state.item.get(), context, true)) {
      // Without depth sorting everything goes into the opaque list, whatever its shader, which
      // keeps the tree's order as the drawing order.
      const bool opaque = ZelShader_isOpaque(ZelSceneObject_getShader(entry.object));
      (r->depthSorting && !opaque ? r->transparentList : r->opaqueList).push_back(std::move(state));
    }
  }

  if (r->depthSorting) {
    // Nearest first, so the depth test can reject hidden fragments early. The stable sort keeps
    // tree order between equal distances.
    std::stable_sort(r->opaqueList.begin(), r->opaqueList.end(), [&](const auto &a, const auto &b) {
      return distanceFromCamera(a, cameraPosition) < distanceFromCamera(b, cameraPosition);
    });
    // Farthest first, so each transparent object blends over what lies behind it.
    std::stable_sort(r->transparentList.begin(), r->transparentList.end(), [&](const auto &a, const auto &b) {
      return distanceFromCamera(a, cameraPosition) > distanceFromCamera(b, cameraPosition);
    });
  }

  ZelSceneObject_findLights(r->currentRoot, &r->ambientColor, &r->ambientBrightness, &r->pointLights, &r->spotLights);
  // References of the renderer's own, given back by releaseCurrentRoot.
  ZelList_ZelSceneObject_retain(r->pointLights);
  ZelList_ZelSceneObject_retain(r->spotLights);
  r->sceneChanged = false;
}

extern "C" {

ZelSceneRenderer ZelSceneRenderer_make(float backingScaleFactor) {
  auto *r = new ZelSceneRendererInternal;
  ZelRegister(r, destroy);
  // Stored as given: the Qt door hands whole numbers, but a caller may ask for any scale.
  r->backingScaleFactor = backingScaleFactor;
  setCamera(r, ZelSceneObject_makeDefaultCamera());
  ZelGlContext_perform([r](ZelGlContext context) {
    ZelSceneRenderer_initVignette(r, context);
    // This only reserves names; storage and attachments come when a frame is rendered.
    glGenRenderbuffers(1, &r->renderbuffers[0]);
    glGenRenderbuffers(1, &r->renderbuffers[1]);
    glGenFramebuffers(1, &r->framebuffers[0]);
    glGenFramebuffers(1, &r->framebuffers[1]);
    r->glRendererId = ZelGlContext_getCurrentRendererId(context);
  });
  return r;
}

void ZelSceneRenderer_regenerateProjectionMatrix(ZelSceneRenderer r, unsigned int width, unsigned int height) {
  if (!r)
    return;
  std::lock_guard hold(r->lock);
  r->viewportWidth = width;
  r->viewportHeight = height;
  // The camera has to be chosen before the projection is computed, as the computation reads it
  // from the renderer.
  ZelSceneRenderer_findCameraOrDefault(r);
  ZelSceneRenderer_regenerateProjectionMatrixInternal(r);
}

void ZelSceneRenderer_setRootSceneObject(ZelSceneRenderer r, ZelSceneObject rootSceneObject) {
  if (!r)
    return;
  std::lock_guard hold(r->lock);
  ZelSceneObject_retain(rootSceneObject);
  ZelSceneObject_release(r->pendingRoot);
  r->pendingRoot = rootSceneObject;
  // Kept apart from the pointer because null is a valid root to hand in. A second root handed in
  // before a frame replaces the first, which is then never drawn.
  r->pendingValid = true;
  r->sceneChanged = true;
}

ZelSceneObject ZelSceneRenderer_getRootSceneObject(ZelSceneRenderer r, bool *isValid) {
  if (isValid)
    *isValid = r && r->currentValid;
  return r ? r->currentRoot : nullptr;
}

void ZelSceneRenderer_setCameraName(ZelSceneRenderer r, ZelText cameraName, ZelBoolean useLeftCamera) {
  if (!r)
    return;
  std::lock_guard hold(r->lock);
  ZelRetain(cameraName);
  ZelRelease(r->cameraName);
  r->cameraName = cameraName;
  r->useLeftCamera = useLeftCamera;
}

} // extern "C"

// --- GL state ---

void ZelSceneRendererGlStateCache::setDepthMask(bool on) {
  // As in the other setters, GL is called only on a change. This holds only while the members
  // match the context, so state covered here must not be changed around the cache during drawing.
  if (on != m_depthMask)
    glDepthMask(on ? GL_TRUE : GL_FALSE);
  m_depthMask = on;
}

namespace {
void enable(GLenum capability, bool on) {
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}
} // namespace

void ZelSceneRendererGlStateCache::setDepthTest(bool on) {
  if (on != m_depthTest)
    enable(GL_DEPTH_TEST, on);
  m_depthTest = on;
}

void ZelSceneRendererGlStateCache::setFaceCulling(bool on) {
  if (on != m_faceCulling)
    enable(GL_CULL_FACE, on);
  m_faceCulling = on;
}

void ZelSceneRendererGlStateCache::setCullFace(GLenum face) {
  if (face != m_cullFace)
    glCullFace(face);
  m_cullFace = face;
}

void ZelSceneRendererGlStateCache::setBlendFunctions(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha,
                                                     GLenum destinationAlpha) {
  // GL sets the four factors in one call, so a difference in one of them sends them all.
  if (sourceRgb != m_blendSourceRgb || destinationRgb != m_blendDestinationRgb || sourceAlpha != m_blendSourceAlpha ||
      destinationAlpha != m_blendDestinationAlpha)
    glBlendFuncSeparate(sourceRgb, destinationRgb, sourceAlpha, destinationAlpha);
  m_blendSourceRgb = sourceRgb;
  m_blendDestinationRgb = destinationRgb;
  m_blendSourceAlpha = sourceAlpha;
  m_blendDestinationAlpha = destinationAlpha;
}

void ZelSceneRendererGlStateCache::setBlendEquations(GLenum rgb, GLenum alpha) {
  if (rgb != m_blendEquationRgb || alpha != m_blendEquationAlpha)
    glBlendEquationSeparate(rgb, alpha);
  m_blendEquationRgb = rgb;
  m_blendEquationAlpha = alpha;
}

void ZelSceneRendererGlStateCache::setAlphaToCoverage(bool on) {
  if (on != m_alphaToCoverage)
    enable(GL_SAMPLE_ALPHA_TO_COVERAGE, on);
  m_alphaToCoverage = on;
}

void ZelSceneRendererGlStateCache::setAlphaToOne(bool on) {
  if (on != m_alphaToOne)
    enable(GL_SAMPLE_ALPHA_TO_ONE, on);
  m_alphaToOne = on;
}

// Returns to the state the scope's constructor sets up, through the setters, so only what differs
// costs a GL call. Keep both lists of values in step.
void ZelSceneRendererGlStateCache::restore() {
  setDepthMask(true);
  setDepthTest(false);
  setFaceCulling(true);
  setCullFace(GL_BACK);
  // Blending for premultiplied colours: half-transparent red (0.5, 0, 0, 0.5) over opaque white
  // gives (1, 0.5, 0.5, 1).
  setBlendFunctions(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  setBlendEquations(GL_FUNC_ADD, GL_FUNC_ADD);
  setAlphaToCoverage(false);
  setAlphaToOne(false);
}

// Reads the caller's state before changing any of it. The object must be created and destroyed
// with the same context current.
ZelSceneRendererGlStateScope::ZelSceneRendererGlStateScope() {
  m_drawScope.emplace();
  glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthMask);
  m_depthTest = glIsEnabled(GL_DEPTH_TEST);
  m_cullFaceEnabled = glIsEnabled(GL_CULL_FACE);
  m_blend = glIsEnabled(GL_BLEND);
  m_alphaToCoverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
  m_alphaToOne = glIsEnabled(GL_SAMPLE_ALPHA_TO_ONE);
  glGetIntegerv(GL_CULL_FACE_MODE, &m_cullFace);
  glGetIntegerv(GL_BLEND_SRC_RGB, &m_blend4[0]);
  glGetIntegerv(GL_BLEND_DST_RGB, &m_blend4[1]);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blend4[2]);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blend4[3]);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &m_equations[0]);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &m_equations[1]);
  glGetIntegerv(GL_DEPTH_FUNC, &m_depthFunction);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_readFramebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_renderbuffer);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, m_clearColor);
  glGetFloatv(GL_DEPTH_RANGE, m_depthRange);
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &m_clearDepth);
  // The reset state the frame's state cache starts from.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Blending stays outside the state cache, which handles only its functions and equations, so it
  // is switched on here for the whole frame.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_SAMPLE_ALPHA_TO_ONE);
}

ZelSceneRendererGlStateScope::~ZelSceneRendererGlStateScope() {
  m_drawScope.reset();
  glDepthMask(m_depthMask);
  enable(GL_DEPTH_TEST, m_depthTest);
  enable(GL_CULL_FACE, m_cullFaceEnabled);
  enable(GL_BLEND, m_blend);
  enable(GL_SAMPLE_ALPHA_TO_COVERAGE, m_alphaToCoverage);
  enable(GL_SAMPLE_ALPHA_TO_ONE, m_alphaToOne);
  glCullFace(static_cast<GLenum>(m_cullFace));
  glBlendFuncSeparate(static_cast<GLenum>(m_blend4[0]), static_cast<GLenum>(m_blend4[1]),
                      static_cast<GLenum>(m_blend4[2]), static_cast<GLenum>(m_blend4[3]));
  glBlendEquationSeparate(static_cast<GLenum>(m_equations[0]), static_cast<GLenum>(m_equations[1]));
  // The constructor saves these depth and clear values without resetting them, because the render
  // itself sets them, as renderDamage does.
  glDepthFunc(static_cast<GLenum>(m_depthFunction));
  glDepthRange(m_depthRange[0], m_depthRange[1]);
  glClearDepth(m_clearDepth);
  glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_readFramebuffer));
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(m_renderbuffer));
}
