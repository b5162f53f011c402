// Frames: drawing the current scene, and rendering it into a texture of the pool — a new image
// or a shared-memory surface — with multisampling resolved by one blit and optional depth.
#include <json-c/json.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "ZelGlTexture.h"
#include "ZelGlTexturePool.h"
#include "ZelLog.h"
#include "ZelSceneRendererInternal.h"

namespace {

// Depth textures and multisampled depth storage share one sized format, so that a resolve can
// blit depth (unsized depth textures get a format of the driver's choosing that may not match).
constexpr GLenum depthInternalFormat = GL_DEPTH_COMPONENT24;

// The integer "force2DDepth" of the environment, else of the preferences file; -1 when neither
// holds one.
int storedForce2DDepth() {
  if (const char *value = getenv("BRISQUEL_FORCE_2D_DEPTH"); value && *value)
    return atoi(value) != 0;
  std::string folder;
  if (const char *config = getenv("XDG_CONFIG_HOME"); config && *config)
    folder = config;
  else if (const char *home = getenv("HOME"); home && *home)
    folder = std::string(home) + "/.config";
  else
    return -1;
  json_object *preferences = json_object_from_file((folder + "/brisquel/preferences.json").c_str());
  int stored = -1;
  json_object *value = nullptr;
  if (json_object_object_get_ex(preferences, "force2DDepth", &value) &&
      (json_object_is_type(value, json_type_int) || json_object_is_type(value, json_type_double) ||
       json_object_is_type(value, json_type_boolean)))
    stored = json_object_get_int(value) != 0;
  json_object_put(preferences);
  return stored;
}

// Attaches (or, with texture 0, detaches) colour and depth textures to the bound draw framebuffer.
void attachTextures(GLenum target, GLuint output, GLuint *depth, bool force2DDepth) {
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, output, 0);
  if (depth && *depth)
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, force2DDepth ? GL_TEXTURE_2D : target, *depth, 0);
}

} // namespace

extern "C" bool ZelSceneRenderer_getForce2DDepth(void) {
  static const bool force = [] {
    const int stored = storedForce2DDepth();
    if (stored >= 0)
      return stored != 0;
    // Only two old GPUs take rectangle depth attachments; ours (Mesa's) is not one of them.
    bool force2D = true;
    ZelGlContext_perform([&](ZelGlContext) {
      const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
      if (renderer && (strcmp(renderer, "NVIDIA GeForce GT 650M OpenGL Engine") == 0 ||
                       strcmp(renderer, "NVIDIA GeForce 9400M OpenGL Engine") == 0))
        force2D = false;
    });
    return force2D;
  }();
  return force;
}

// Draws the current scene into the bound framebuffer. Lock held, inside perform, within a state
// scope.
static void ZelSceneRenderer_draw(ZelSceneRenderer r, ZelGlContext context) {
  if (!r->pendingValid && !r->currentValid)
    return;
  if (r->sceneChanged)
    ZelSceneRenderer_uploadSceneObjects(r, context);
  r->glState.reset();
  ZelSceneRenderer_regenerateProjectionMatrixInternal(r);
  ZelSceneRenderer_drawSceneObjects(r, context, r->opaqueList);
  if (!r->transparentList.empty())
    ZelSceneRenderer_drawSceneObjects(r, context, r->transparentList);
  r->glState.restore();
  if (ZelSceneObject_getType(r->camera) == ZelSceneObjectSubType_FisheyeCamera)
    ZelSceneRenderer_drawVignette(r, context);
  glFlush();
  if (ZelIsDebugEnabled())
    ZelSceneRenderer_checkRenderer(r, context);
}

// Renders into *outputTexture (taken from the pool when 0) of the target; with a depthTexture
// place, into a depth texture too (taken from the pool when 0, left 0 when none could be had).
// False, with nothing taken, when the render cannot be made. Inside perform.
static bool ZelSceneRenderer_renderInternal(ZelSceneRenderer r, ZelGlContext context, GLuint *outputTexture,
                                            GLenum target, GLenum internalFormat, ZelMultisample multisample,
                                            GLuint *depthTexture, bool invertDepth) {
  const bool force2DDepth = ZelSceneRenderer_getForce2DDepth();
  if (ZelIsDebugEnabled())
    ZEL_LOG("force2DDepth = %d", force2DDepth);
  // The viewport is read under the lock, so a projection update cannot change it mid-render.
  std::lock_guard hold(r->lock);
  const unsigned int w = r->viewportWidth, h = r->viewportHeight;
  if (!w || !h || w > 0xffff || h > 0xffff) {
    ZEL_LOG("A %ux%u render is not possible.", w, h);
    return false;
  }
  const uint64_t bpp = ZelGlTexture_getBytesPerPixel(internalFormat, GL_BGRA);
  uint64_t need = static_cast<uint64_t>(w) * h * bpp;
  if (depthTexture)
    need += static_cast<uint64_t>(w) * h * ZelGlTexture_getBytesPerPixel(depthInternalFormat, GL_DEPTH_COMPONENT);
  int samples = static_cast<int>(multisample);
  const int maximum = ZelGlContext_getMaximumSupportedMultisampling(context);
  if (maximum <= samples)
    samples = maximum;
  uint64_t estimate = need;
  if (samples != 0) {
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const float k = renderer && strcmp(renderer, "Intel HD Graphics 3000") == 0 ? 2.5f : 1.0f;
    estimate =
        static_cast<uint64_t>(static_cast<float>(need) + static_cast<float>(samples) * static_cast<float>(need) * k);
  }
  const uint64_t available = ZelGlTexture_getMaximumTextureBytes(context);
  if (available && estimate > available) {
    ZEL_LOG("Not enough graphics memory for a %dx%d (%d bytes/pixel * %d sample) render%s.  Requires %lu MB, have "
            "%lu MB.",
            static_cast<int>(w), static_cast<int>(h), static_cast<int>(bpp), samples ? samples : 1,
            depthTexture ? " with depth buffer" : "", static_cast<unsigned long>(estimate >> 20),
            static_cast<unsigned long>(available >> 20));
    return false;
  }

  const auto width = static_cast<unsigned short>(w), height = static_cast<unsigned short>(h);
  if (!*outputTexture)
    *outputTexture = ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, internalFormat, width,
                                          height, GL_BGRA, nullptr);
  if (depthTexture && !*depthTexture)
    *depthTexture = ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, depthInternalFormat, width,
                                         height, GL_DEPTH_COMPONENT, nullptr);
  if (!*outputTexture) {
    // The depth texture already taken goes back to the pool.
    if (depthTexture && *depthTexture) {
      ZelGlTexturePool_disuse(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, depthInternalFormat, width, height,
                              *depthTexture);
      *depthTexture = 0;
    }
    return false;
  }
  GLuint *depth = depthTexture && *depthTexture ? depthTexture : nullptr;
  r->depthSorting = depth != nullptr;

  ZelSceneRendererGlStateScope scope;
  glBindFramebuffer(GL_FRAMEBUFFER, r->framebuffers[0]);
  if (samples > 1) {
    // Storage is specified again only when its size, samples or format change.
    const ZelSceneRendererInternal::Storage wanted{w, h, samples, internalFormat, depth != nullptr};
    const bool respecify = !(wanted == r->storage);
    r->storage = wanted;
    glBindRenderbuffer(GL_RENDERBUFFER, r->renderbuffers[0]);
    if (respecify)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->renderbuffers[0]);
    if (depth) {
      glBindRenderbuffer(GL_RENDERBUFFER, r->renderbuffers[1]);
      if (respecify)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthInternalFormat, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r->renderbuffers[1]);
    } else {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
  } else {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    attachTextures(target, *outputTexture, depth, force2DDepth);
  }

  if (invertDepth) {
    glClearDepth(0);
    glDepthRange(1, 0);
    glDepthFunc(GL_GREATER);
  } else {
    glClearDepth(1);
    glDepthRange(0, 1);
    glDepthFunc(GL_LESS);
  }
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  ZelSceneRenderer_draw(r, context);

  const auto iw = static_cast<GLint>(w), ih = static_cast<GLint>(h);
  if (samples > 1) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r->framebuffers[1]);
    attachTextures(target, *outputTexture, depth, force2DDepth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r->framebuffers[0]);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Colour and depth in blits of their own, so depth formats that cannot be blitted never
    // cost the colour.
    glBlitFramebuffer(0, 0, iw, ih, 0, 0, iw, ih, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (depth)
      glBlitFramebuffer(0, 0, iw, ih, 0, 0, iw, ih, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  // Textures stay attached only for this render.
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0, 0);
  if (depth)
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, force2DDepth ? GL_TEXTURE_2D : target, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  return true;
}

extern "C" {

void ZelSceneRenderer_renderToImage(ZelSceneRenderer r, ZelImage *image, ZelImageColorDepth colorDepth,
                                    ZelMultisample multisample, ZelImage *depthImage, ZelBoolean invertDepth) {
  if (image)
    *image = nullptr;
  if (depthImage)
    *depthImage = nullptr;
  if (!r)
    return;
  const GLenum internalFormat = ZelImageColorDepth_getGlInternalFormat(GL_BGRA, colorDepth);
  GLuint output = 0, depth = 0;
  unsigned int w = 0, h = 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    if (!ZelSceneRenderer_renderInternal(r, context, &output, GL_TEXTURE_2D, internalFormat, multisample,
                                         depthImage ? &depth : nullptr, invertDepth)) {
      output = depth = 0;
      return;
    }
    std::lock_guard hold(r->lock);
    w = r->viewportWidth;
    h = r->viewportHeight;
  });
  ZelImage made = output ? ZelImage_make(output, internalFormat, w, h) : nullptr;
  ZelImage madeDepth = depth ? ZelImage_make(depth, depthInternalFormat, w, h) : nullptr;
  if (image)
    *image = made;
  else if (made) {
    ZelRetain(made);
    ZelRelease(made);
  }
  if (depthImage)
    *depthImage = madeDepth;
}

ZelIoSurfacePoolEntry ZelSceneRenderer_renderToIOSurface(ZelSceneRenderer r, ZelImageColorDepth colorDepth,
                                                         ZelMultisample multisample, ZelBoolean includeDepth) {
  if (!r)
    return nullptr;
  const GLenum internalFormat = ZelImageColorDepth_getGlInternalFormat(GL_BGRA, colorDepth);
  ZelIoSurfacePoolEntry entry = nullptr;
  ZelGlContext_perform([&](ZelGlContext context) {
    unsigned int w, h;
    {
      std::lock_guard hold(r->lock);
      w = r->viewportWidth;
      h = r->viewportHeight;
    }
    if (!w || !h || w > 0xffff || h > 0xffff) {
      ZEL_LOG("A %ux%u render is not possible.", w, h);
      return;
    }
    GLuint texture = 0, depth = 0;
    entry = ZelIoSurfacePool_use(context, static_cast<unsigned short>(w), static_cast<unsigned short>(h), &texture);
    if (!entry)
      return;
    if (!ZelSceneRenderer_renderInternal(r, context, &texture, GL_TEXTURE_RECTANGLE, internalFormat, multisample,
                                         includeDepth ? &depth : nullptr, false)) {
      ZelIoSurfacePool_disuse(entry, false);
      entry = nullptr;
      return;
    }
    if (depth)
      ZelGlTexturePool_disuse(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, depthInternalFormat,
                              static_cast<unsigned short>(w), static_cast<unsigned short>(h), depth);
  });
  return entry;
}

} // extern "C"
