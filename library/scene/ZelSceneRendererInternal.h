// The scene renderer's state, shared by its source files (preparation and cameras, frames,
// drawing one object, the fisheye vignette). Private to library/scene.
#pragma once

#include <GL/gl.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "ZelColor.h"
#include "ZelGlContext.h"
#include "ZelGlDrawScope.h"
#include "ZelHeap.h"
#include "ZelIoSurfacePool.h"
#include "ZelList_ZelSceneObject.h"
#include "ZelSceneObject.h"
#include "ZelSceneRenderer.h"
#include "ZelSceneRendererDamage.h"
#include "ZelShader.h"

// What the renderer believes the context's depth, culling, blending and coverage state to be.
// Each setter issues its GL call only when the value differs, then remembers it. reset() is the
// state every frame starts from (and ends in): premultiplied "over" blending, back-face culling,
// no depth test.
class ZelSceneRendererGlStateCache {
public:
  void reset() { *this = ZelSceneRendererGlStateCache(); }

  void setDepthMask(bool on);
  void setDepthTest(bool on);
  void setFaceCulling(bool on);
  void setCullFace(GLenum face);
  void setBlendFunctions(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha, GLenum destinationAlpha);
  void setBlendEquations(GLenum rgb, GLenum alpha);
  void setAlphaToCoverage(bool on);
  void setAlphaToOne(bool on);

  // Issues every call that brings the context back to the reset state.
  void restore();

  GLenum cullFace() const { return m_cullFace; }

private:
  bool m_depthMask = true;
  bool m_depthTest = false;
  bool m_faceCulling = true;
  GLenum m_cullFace = GL_BACK;
  GLenum m_blendSourceRgb = GL_ONE;
  GLenum m_blendDestinationRgb = GL_ONE_MINUS_SRC_ALPHA;
  GLenum m_blendSourceAlpha = GL_ONE;
  GLenum m_blendDestinationAlpha = GL_ONE_MINUS_SRC_ALPHA;
  GLenum m_blendEquationRgb = GL_FUNC_ADD;
  GLenum m_blendEquationAlpha = GL_FUNC_ADD;
  bool m_alphaToCoverage = false;
  bool m_alphaToOne = false;
};

// Saves, on construction, the context state a frame touches and puts the context into the
// cache's reset state (blending on); restores everything saved on destruction, so a frame
// leaves the shared context as it found it, whatever path it leaves by. The framebuffer, vertex
// array, array buffer and viewport are the draw scope's (ZelGlDrawScope); this adds the depth,
// culling, blending, coverage and clear state. The current program is the shader module's.
class ZelSceneRendererGlStateScope {
public:
  ZelSceneRendererGlStateScope();
  ~ZelSceneRendererGlStateScope();
  ZelSceneRendererGlStateScope(const ZelSceneRendererGlStateScope &) = delete;
  ZelSceneRendererGlStateScope &operator=(const ZelSceneRendererGlStateScope &) = delete;

private:
  std::optional<ZelGlDrawScope> m_drawScope; // made first, ended first (then the read framebuffer)
  GLboolean m_depthMask, m_depthTest, m_cullFaceEnabled, m_blend, m_alphaToCoverage, m_alphaToOne;
  GLint m_cullFace, m_blend4[4], m_equations[2], m_depthFunction, m_readFramebuffer, m_renderbuffer;
  GLfloat m_clearColor[4], m_depthRange[2], m_clearDepth;
};

// A render-list item's own record: its vertex array (0 for none), whether it is a text object
// with text, and the shader that replaces the object's (held; null for none).
struct ZelSceneRendererInternal_object {
  GLuint vertexArray = 0;
  int text = 0;
  ZelShader overrideShader = nullptr;
  ~ZelSceneRendererInternal_object() { ZelRelease(overrideShader); }
};

// One item of a render list: the object (borrowed from the current root), its record, its
// world matrix, and the index of the root's child (the top-level layer) it belongs to (-1 for
// the root itself).
struct ZelSceneRenderer_TreeRenderState {
  ZelSceneObject object;
  std::unique_ptr<ZelSceneRendererInternal_object> item;
  float modelviewMatrix[16];
  int64_t layer = -1;
};

// What the colour storage holds after a render: the whole frame of `root` (borrowed: it is the
// current root while it is valid), drawn at this size, sample count and format, through this
// projection; and the pool use of the surface it last went to (0 for none), whose texture holds
// it too while no one else has used that surface.
struct ZelSceneRendererKeptFrame {
  bool valid = false;
  ZelSceneObject root = nullptr;
  unsigned int width = 0, height = 0;
  int samples = 0;
  GLenum internalFormat = 0;
  float projectionMatrix[16] = {};
  float cameraMatrixInverse[16] = {};
  uint64_t surfaceUse = 0;
};

struct ZelSceneRendererInternal {
  std::mutex lock; // guards everything below for projection, roots, camera names and frames

  unsigned int viewportWidth = 0, viewportHeight = 0;
  float backingScaleFactor = 1;

  ZelSceneObject pendingRoot = nullptr; // held
  bool pendingValid = false;
  bool sceneChanged = false;
  ZelSceneObject currentRoot = nullptr; // held
  bool currentValid = false;

  ZelShader textShader = nullptr; // held; shared by every text item
  std::vector<ZelSceneRenderer_TreeRenderState> opaqueList, transparentList;
  bool depthSorting = false;
  std::map<std::pair<ZelMesh, ZelShader>, GLuint> vertexArrays; // shared by items of one mesh and shader

  ZelShader vignetteShader = nullptr;    // held
  ZelSceneObject vignetteQuad = nullptr; // held
  std::unique_ptr<ZelSceneRendererInternal_object> vignetteQuadItem;

  float projectionMatrix[16] = {};
  float cameraMatrixInverse[16] = {};
  ZelText cameraName = nullptr;    // held
  ZelSceneObject camera = nullptr; // held; carries its world transform
  ZelBoolean useLeftCamera = false;

  ZelColor ambientColor{};
  float ambientBrightness = 0;
  ZelList_ZelSceneObject pointLights = nullptr, spotLights = nullptr; // held

  int glRendererId = 0;
  ZelSceneRendererGlStateCache glState;
  GLuint renderbuffers[2] = {0, 0};
  // What the renderbuffers' storage was last specified as.
  struct Storage {
    unsigned int width = 0, height = 0;
    int samples = 0;
    GLenum internalFormat = 0;
    bool depth = false;
    bool operator==(const Storage &) const = default;
  } storage;
  GLuint framebuffers[2] = {0, 0};

  // Partial frames (ZelSceneRendererDamage.h).
  ZelSceneRendererKeptFrame kept;
  bool drawsDamageOnly = true;
  ZelSceneRendererRectangle lastRedrawn{0, 0, 0, 0};
  // During a partial frame's draw: the top-level layers (by index) that can't reach the damaged
  // rectangle. Their items are prepared as in any frame (a text's image is looked up) but issue
  // no GL drawing, which would land outside the scissor box anyway. Empty outside such a draw.
  std::vector<bool> layersOutsideDamage;
};

// --- Shared between the source files (all called with the lock held unless said otherwise) ---

// Chooses the camera from the current root (or the default one) and stores it.
void ZelSceneRenderer_findCameraOrDefault(ZelSceneRenderer renderer);

// Recomputes the projection matrix and camera inverse for the stored camera and viewport.
void ZelSceneRenderer_regenerateProjectionMatrixInternal(ZelSceneRenderer renderer);

// Takes the pending root as current and builds its render lists, vertex arrays and lights.
void ZelSceneRenderer_uploadSceneObjects(ZelSceneRenderer renderer, ZelGlContext context);

// Prepares one object's item; true when it can be drawn. Inside perform.
bool ZelSceneRenderer_uploadSceneObject(ZelSceneRenderer renderer, ZelSceneObject object,
                                        ZelSceneRendererInternal_object *item, ZelGlContext context, bool cache);

// Draws the current scene into the bound framebuffer (preparing a new root first). Inside
// perform, within a state scope.
void ZelSceneRenderer_draw(ZelSceneRenderer renderer, ZelGlContext context);

// The samples a render asks for, lowered to the context's maximum.
int ZelSceneRenderer_samplesFor(ZelMultisample multisample, ZelGlContext context);

// Remembers that the colour storage now holds the whole frame of the current root (or, with
// depth, that it holds nothing a later frame can build on).
void ZelSceneRenderer_keepFrame(ZelSceneRenderer renderer, unsigned int width, unsigned int height, int samples,
                                GLenum internalFormat, bool depth);

// Renders into the surface entry (its texture is the render target) only the part of the frame
// that changed since the kept frame. False, having drawn nothing, when it can't be sure of
// making the same pixels as a whole frame: the caller then renders the whole frame. Lock not
// held; inside perform.
bool ZelSceneRenderer_renderDamage(ZelSceneRenderer renderer, ZelGlContext context, ZelIoSurfacePoolEntry entry,
                                   GLuint texture, GLenum internalFormat, ZelMultisample multisample);

// Draws the items of a list in order. Inside perform.
void ZelSceneRenderer_drawSceneObjects(ZelSceneRenderer renderer, ZelGlContext context,
                                       std::vector<ZelSceneRenderer_TreeRenderState> &renderList);

// Draws one item with the given modelview matrix (a copy the text offset may change).
void ZelSceneRenderer_drawSceneObject(ZelSceneObject object, ZelSceneRendererInternal_object *item,
                                      const float projectionMatrix[16], float modelviewMatrix[16],
                                      ZelSceneRenderer renderer, ZelGlContext context);

// For a text item: makes the image of its text through the text-image cache, moves the modelview
// matrix by the text's anchor offset and hands the image to the shader's "texture" uniform.
// Nothing for other items. Inside perform.
void ZelSceneRenderer_prepareText(ZelSceneRenderer renderer, ZelSceneObject object,
                                  ZelSceneRendererInternal_object *item, ZelShader shader, float modelviewMatrix[16]);

// Writes the index (0-19) and the suffix, with its terminating zero, at buffer.
void ZelSceneRenderer_addUniformSuffix(char *buffer, int index, const char *suffix);

// Debug checks (debug output on). The location of the shader's "position" attribute for the
// method, -1 (logged) when it can't be fetched; the vertex state of the bound vertex array
// against the mesh's buffers, each fault logged as an "Error: ..." line; and whether the
// context's renderer changed since the last frame (logged and recorded). Inside perform.
int ZelSceneRenderer_debugPositionLocation(ZelShader shader, ZelMesh_ElementAssemblyMethod method,
                                           ZelGlContext context);
void ZelSceneRenderer_checkDataBounds(ZelGlContext context, ZelMesh mesh, int positionLocation);
void ZelSceneRenderer_checkRenderer(ZelSceneRenderer renderer, ZelGlContext context);

// The vignette of fisheye frames: made with the renderer, drawn last in fisheye frames.
void ZelSceneRenderer_initVignette(ZelSceneRenderer renderer, ZelGlContext context);
void ZelSceneRenderer_generateFisheyeProjectionMatrix(ZelSceneRenderer renderer, ZelSceneObject camera,
                                                      float aspectRatio);
void ZelSceneRenderer_drawVignette(ZelSceneRenderer renderer, ZelGlContext context);

// The vignette's inner and outer radii for a camera's width and sharpness: clamped to 0..2 and
// 0..1, the outer edge kept above the inner one (equal edges are undefined in GLSL smoothstep).
void ZelSceneRenderer_vignetteRadii(float vignetteWidth, float vignetteSharpness, float *innerRadius,
                                    float *outerRadius);
