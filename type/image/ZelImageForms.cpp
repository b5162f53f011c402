/*
 * Turns images into JSON and back in two forms. The pointer form names a live image of this
 * process through the handle registry; the interprocess form draws the image into a surface and
 * carries that surface's ID with the size and scale. Readers of the second form look the surface
 * up and bring its pixels into a new image, a texture the caller supplies, or the current
 * viewport. After taking the pixels they signal the surface pool, and they release their surface
 * handle unless the caller asked for it.
 */
#include "ZelImageForms.h"
#include "ZelImageCopies.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <json-c/json.h>

#include <mutex>

#include "ZelColor.h"
#include "ZelGlBufferPool.h"
#include "ZelGlMemory.h"
#include "ZelHandleRegistry.h"
#include "ZelHeap.h"
#include "ZelImageRenderer.h"
#include "ZelImageSize.h"
#include "ZelIoSurfacePool.h"
#include "ZelLog.h"
#include "ZelShader.h"
#include "ZelTypeFamily.h"

namespace {

// The members of an interprocess form; has* false for an absent key.
struct InterprocessForm {
  // The flags say that a key was present, not that its value is usable: a width of 0 still sets
  // hasWidth, so a reader that needs a real size must test the number too.
  bool hasWidth = false, hasHeight = false, hasSurface = false;
  unsigned long pixelsWide = 0, pixelsHigh = 0;
  uint32_t surfaceId = 0;
  double scaleFactor = 1;

  // Anything but a JSON object leaves the defaults in place, so callers stop at their own checks
  // of the flags.
  explicit InterprocessForm(json_object *json) {
    if (!json || json_object_get_type(json) != json_type_object)
      return;
    json_object *member = nullptr;
    // The assignment inside the condition is intended: it records whether the key exists and
    // guards the read of member, which is reused for each key.
    if ((hasWidth = json_object_object_get_ex(json, "pixelsWide", &member)))
      pixelsWide = static_cast<unsigned long>(json_object_get_int64(member));
    if ((hasHeight = json_object_object_get_ex(json, "pixelsHigh", &member)))
      pixelsHigh = static_cast<unsigned long>(json_object_get_int64(member));
    if ((hasSurface = json_object_object_get_ex(json, "ioSurface", &member)))
      surfaceId = static_cast<uint32_t>(json_object_get_int64(member));
    if (json_object_object_get_ex(json, "scaleFactor", &member))
      scaleFactor = json_object_get_double(member);
  }

  // The scale factor is not required, since it defaults to 1.
  bool complete() const { return hasWidth && hasHeight && hasSurface; }
};

// Looks the surface up; a new handle the caller releases, or null (logged).
ZelSurface lookUp(uint32_t id) {
  ZelSurface surface = ZelSurface_lookup(id);
  if (!surface)
    ZEL_LOG("Error: IOSurfaceLookup(%d) failed.", static_cast<int>(id));
  return surface;
}

// Fills the rectangle texture bound on the current unit from the surface. Inside perform.
bool bindSurface(ZelGlContext context, ZelSurface surface, unsigned long pixelsWide, unsigned long pixelsHigh) {
  // Failure arrives as a return code with its own error text, not through glGetError.
  int error =
      ZelSurface_texImage2D(context, GL_TEXTURE_RECTANGLE, GL_RGBA, static_cast<uint32_t>(pixelsWide),
                            static_cast<uint32_t>(pixelsHigh), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, surface, 0);
  if (error != ZelSurface_NoError) {
    ZEL_LOG("Error in CGLTexImageIOSurface2D(): %s", ZelSurface_getErrorString(error));
    return false;
  }
  return true;
}

// The program that draws a surface's texture over the current viewport, made once per
// process and never freed.
class ReceiveProgram {
public:
  // Inside perform.
  static ReceiveProgram &shared(ZelGlContext context) {
    static ReceiveProgram program;
    // Threads arriving together build the program once, the others waiting for it. A failed build
    // also counts as done and is not tried again: m_program stays 0 and each later draw returns
    // false.
    std::call_once(program.m_once, [&] { program.make(context); });
    return program;
  }

  bool draw(ZelGlContext context, ZelSurface surface, bool flip, bool stretch) {
    if (!m_program)
      return false;
    // The size comes from the surface itself, not from the JSON, so a form's claimed size has no
    // effect on this draw.
    const auto width = ZelImageSize_poolSide(ZelSurface_getWidth(surface));
    const auto height = ZelImageSize_poolSide(ZelSurface_getHeight(surface));
    // The vertex array recorded the quad's buffer and attribute layout in make(), so no pointers
    // are set here.
    glBindVertexArray(m_vertexArray);
    unsigned int texture = ZelGlTexturePool_use(context, ZelGlTexturePool_Surface, GL_TEXTURE_RECTANGLE, GL_RGBA, width,
                                                height, GL_BGRA, surface);
    // The vertex array is already bound at this point, so this exit has to unbind it too.
    if (!texture) {
      ZEL_LOG("Error: Couldn't allocate texture.");
      ZEL_VGL(context);
      glBindVertexArray(0);
      return false;
    }
    // Keeps the texture for the length of the draw. The release below names the same pool, target,
    // format and size the texture was taken with, and must stay in step with them.
    ZelGlTexture_retain(texture, nullptr, nullptr);
    // Unit 0 is the one make() assigned to the sampler.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    // The shader module remembers which program it made current on this context; it must
    // not believe its program is still current after ours.
    ZelShader_resetContext(context);
    glUseProgram(m_program);
    float offsetAndSize[4];
    // The shader samples at offset + coordinate * size, in pixels, with the coordinate running
    // from 0 to 1 across the viewport. Stretching maps the whole surface onto it. A flip starts at
    // the far edge and walks back: for a height of 480 the offset is 480 and the size -480, so
    // coordinate 0 samples 480 and coordinate 1 samples 0.
    if (stretch) {
      offsetAndSize[0] = 0;
      offsetAndSize[1] = flip ? height : 0;
      offsetAndSize[2] = width;
      offsetAndSize[3] = flip ? -static_cast<float>(height) : height;
    } else {
      // Without stretching, one surface pixel covers one viewport pixel, and the surface is
      // centred horizontally: 800 wide in a viewport of 600 starts at (800 - 600) * 0.5 = 100. A
      // narrower surface gives a negative start. Vertically the range runs from 0 to the
      // viewport's height, or backwards with flip.
      GLint viewport[4];
      glGetIntegerv(GL_VIEWPORT, viewport);
      offsetAndSize[0] = (static_cast<float>(width) - static_cast<float>(viewport[2])) * 0.5f;
      offsetAndSize[1] = flip ? static_cast<float>(viewport[3]) : 0;
      offsetAndSize[2] = static_cast<float>(viewport[2]);
      offsetAndSize[3] = flip ? -static_cast<float>(viewport[3]) : static_cast<float>(viewport[3]);
    }
    glUniform4fv(m_offsetAndSizeLocation, 1, offsetAndSize);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Unbound before the release, so this unit does not keep pointing at a texture the pool may
    // hand out again.
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    ZelGlTexture_release(ZelGlTexturePool_Surface, GL_TEXTURE_RECTANGLE, GL_RGBA, width, height, texture);
    // Leaves no program, vertex array or array buffer bound, so later GL code can't draw with them
    // or alter them by accident.
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
  }

private:
  void make(ZelGlContext context) {
    // A core context accepts only the newer in/out syntax, while older ones need attribute and
    // varying. Both variants use the same variable names, so the location lookups below serve
    // either; a renamed variable must change in both.
    const bool core = ZelGlContext_isOpenGL32Core(context);
    const char *vertexSource = core ? "#version 150\n"
                                      "in vec2 position;\n"
                                      "in vec2 textureCoordinate;\n"
                                      "out vec2 fragmentTextureCoordinate;\n"
                                      "void main() {\n"
                                      "  fragmentTextureCoordinate = textureCoordinate;\n"
                                      "  gl_Position = vec4(position, 0., 1.);\n"
                                      "}\n"
                                    : "#version 120\n"
                                      "attribute vec2 position;\n"
                                      "attribute vec2 textureCoordinate;\n"
                                      "varying vec2 fragmentTextureCoordinate;\n"
                                      "void main() {\n"
                                      "  fragmentTextureCoordinate = textureCoordinate;\n"
                                      "  gl_Position = vec4(position, 0., 1.);\n"
                                      "}\n";
    // A rectangle sampler takes pixel coordinates, which is why the offset and size uniform is
    // given in pixels.
    const char *fragmentSource =
        core ? "#version 150\n"
               "uniform sampler2DRect receiveTexture;\n"
               "uniform vec4 receiveTextureOffsetAndSize;\n"
               "in vec2 fragmentTextureCoordinate;\n"
               "out vec4 FragColor;\n"
               "void main() {\n"
               "  FragColor = texture(receiveTexture, receiveTextureOffsetAndSize.xy + fragmentTextureCoordinate * "
               "receiveTextureOffsetAndSize.zw);\n"
               "}\n"
             : "#version 120\n"
               "uniform sampler2DRect receiveTexture;\n"
               "uniform vec4 receiveTextureOffsetAndSize;\n"
               "varying vec2 fragmentTextureCoordinate;\n"
               "void main() {\n"
               "  gl_FragColor = texture2DRect(receiveTexture, receiveTextureOffsetAndSize.xy + "
               "fragmentTextureCoordinate * receiveTextureOffsetAndSize.zw);\n"
               "}\n";
    // Each vertex is four floats: x, y, then the texture coordinate. The six vertices form two
    // triangles filling clip space, with corner (-1, -1) carrying (0, 0) and corner (1, 1)
    // carrying (1, 1).
    static constexpr float quad[24] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1, -1, 1, 0, 1, 1, -1, 1, 0};

    glGenVertexArrays(1, &m_vertexArray);
    // Bound before the attributes are set up, because the vertex array is what records them
    // together with the buffer bound at that moment.
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    ZelGlPool_logVRAMAllocated(sizeof quad);

    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource), fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Compile status is not tested separately: a stage that failed shows up here, after compile()
    // has logged the driver's text. Returning early leaves m_program at 0, which makes draw()
    // refuse.
    if (linked != GL_TRUE) {
      ZEL_LOG("Error: The surface receive program didn't link.");
      glBindVertexArray(0);
      return;
    }
    const GLint position = glGetAttribLocation(program, "position");
    const GLint textureCoordinate = glGetAttribLocation(program, "textureCoordinate");
    const GLint receiveTexture = glGetUniformLocation(program, "receiveTexture");
    m_offsetAndSizeLocation = glGetUniformLocation(program, "receiveTextureOffsetAndSize");
    ZelShader_resetContext(context);
    glUseProgram(program);
    // The stride of 16 is one vertex of four floats. The position starts at byte 0 and the texture
    // coordinate at byte 8, after the first two floats.
    glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    glVertexAttribPointer(static_cast<GLuint>(textureCoordinate), 2, GL_FLOAT, GL_FALSE, 16,
                          reinterpret_cast<const void *>(8));
    glEnableVertexAttribArray(static_cast<GLuint>(textureCoordinate));
    // glUniform1i acts on the program in use, so this has to sit between the two glUseProgram
    // calls. The value is a texture unit number, not a texture name.
    glUniform1i(receiveTexture, 0);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stored last, once everything is set up, because a nonzero value is what tells draw() the
    // program is ready.
    m_program = program;
  }

  static GLuint compile(GLenum stage, const char *source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 or less means there is no text to log.
    if (length > 1) {
      std::string log(static_cast<size_t>(length), '\0');
      glGetShaderInfoLog(shader, length, nullptr, log.data());
      ZEL_LOG("%s", log.c_str());
    }
    return shader;
  }

  std::once_flag m_once;
  GLuint m_program = 0, m_vertexArray = 0, m_quadBuffer = 0;
  GLint m_offsetAndSizeLocation = -1;
};

// A new image (count 0) copied from the surface at the asked size, or null.
ZelImage receive(const InterprocessForm &form, unsigned long askedWide, unsigned long askedHigh) {
  ZelSurface surface = lookUp(form.surfaceId);
  if (!surface)
    return nullptr;
  ZelImage result = nullptr;
  ZelGlContext_perform([&](ZelGlContext context) {
    // Unlike ReceiveProgram::draw(), this asks for a texture of the size the form claims.
    unsigned int texture = ZelGlTexturePool_use(context, ZelGlTexturePool_Surface, GL_TEXTURE_RECTANGLE, GL_RGBA,
                                                ZelImageSize_poolSide(form.pixelsWide),
                                                ZelImageSize_poolSide(form.pixelsHigh), GL_BGRA, surface);
    glFlush();
    // A surface of another size than the form claims gives no texture, and so no image.
    if (!texture)
      return;
    // Client-owned, so that when the wrapper goes its texture is passed to
    // ZelImage_IOSurfaceTextureFree, which returns it to the surface pool it came from.
    ZelImage wrapper = ZelImage_makeClientOwnedGlTextureRectangle(texture, GL_RGBA, form.pixelsWide, form.pixelsHigh,
                                                                  ZelImage_IOSurfaceTextureFree, nullptr);
    // Makers return records with a count of 0, so the wrapper and the shader are retained by hand
    // and released after the render. The render draws into a texture of its own, so the result
    // does not depend on the wrapper.
    ZelImage_retain(wrapper);
    ZelShader shader = ZelShader_makeGlTextureRectangleShader(wrapper, 1);
    ZelShader_retain(shader);
    result = ZelImageRenderer_render(shader, askedWide ? askedWide : form.pixelsWide,
                                     askedHigh ? askedHigh : form.pixelsHigh, ZelImage_getColorDepth(wrapper));
    ZelShader_release(shader);
    ZelImage_release(wrapper);
  });
  // Comes after the copy is drawn and the wrapper released. It also runs when no texture was made,
  // because the early return above leaves only the lambda.
  ZelIoSurfacePool_signal(surface);
  ZelSurface_release(surface);
  if (result)
    result->scaleFactor = static_cast<float>(form.scaleFactor);
  return result;
}

// Drops the reference the pointer form took on `image` and returns `result`. When that was the
// last reference (every owner let go while the text was read), the image is gone and the
// text named no live image: null, unless `result` is a record of its own.
ZelImage handBack(ZelImage image, ZelImage result) {
  // After a count of 0 the image must not be dereferenced, so the test only compares addresses. A
  // separate result holds its own reference to the texture and survives the release.
  if (ZelRelease(image) == 0 && result == image) {
    ZEL_LOG("Error: the image was freed while it was read.");
    return nullptr;
  }
  return result;
}

} // namespace

extern "C" {

json_object *ZelImage_getJson(ZelImage image) {
  // The text carries neither pixels nor a reference, so it is useful only in this process and
  // while something else keeps the image alive.
  return ZelHandleRegistry_makePointerJson(image);
}

json_object *ZelImage_getInterprocessJson(ZelImage image) {
  if (!image)
    return nullptr;
  unsigned int surfaceId = 0;
  ZelGlContext_perform([&](ZelGlContext) {
    ZelShader shader = image->glTextureTarget == GL_TEXTURE_RECTANGLE
                           ? ZelShader_makeGlTextureRectangleAlphaPassthruShader(image, false)
                           : ZelShader_makeUnlitAlphaPassthruImageShader(image, false);
    ZelShader_retain(shader);
    // With these flags the value returned is used as a surface ID, not a texture name; 0 means the
    // draw failed and ends in null below.
    surfaceId = ZelImageRenderer_draw_internal(shader, image->pixelsWide, image->pixelsHigh,
                                               ZelImage_getColorDepth(image), true, true, 0, nullptr);
    ZelShader_release(shader);
    // Submits the drawing before the ID leaves this function; otherwise another process could open
    // the surface while the commands still sat in this context's queue.
    glFlush();
  });
  if (!surfaceId)
    return nullptr;
  json_object *js = json_object_new_object();
  // The unsigned ID is written as a signed number, so one above 2147483647 turns negative. The
  // reader's cast undoes this: 4294967295 is written as -1 and read back as 4294967295.
  json_object_object_add(js, "ioSurface", json_object_new_int(static_cast<int32_t>(surfaceId)));
  json_object_object_add(js, "pixelsWide", json_object_new_int64(static_cast<int64_t>(image->pixelsWide)));
  json_object_object_add(js, "pixelsHigh", json_object_new_int64(static_cast<int64_t>(image->pixelsHigh)));
  json_object_object_add(js, "scaleFactor", json_object_new_double(image->scaleFactor));
  return js;
}

ZelImage ZelImage_makeFromJson(json_object *json) {
  return ZelImage_makeFromJsonWithDimensions(json, 0, 0);
}

ZelImage ZelImage_makeFromJsonWithDimensions(json_object *json, unsigned long pixelsWide, unsigned long pixelsHigh) {
  if (!json)
    return nullptr;
  // The pointer form is tried first; only JSON without a pointer is parsed as an interprocess
  // form.
  if (ZelHandleRegistry_hasPointer(json)) {
    // Held while its fields are read: the text is the only thing naming the image here.
    auto image = static_cast<ZelImage>(ZelHandleRegistry_retainPointerJson(json, ZelHandleKind_Image, "image"));
    if (!image)
      return nullptr;
    // Without a size change the caller gets the very record the text names, not a copy, so reading
    // one text twice gives the same handle.
    ZelImage result = image;
    // One asked dimension keeps the image's own other one.
    const unsigned long wide = pixelsWide ? pixelsWide : image->pixelsWide;
    const unsigned long high = pixelsHigh ? pixelsHigh : image->pixelsHigh;
    // Another size makes a new record on the same texture and draws nothing: asking a 640 by 480
    // image for width 320 gives a 320 by 480 record with the same texture name.
    if (wide != image->pixelsWide || high != image->pixelsHigh) {
      result = ZelImage_make(image->glTextureName, image->glInternalFormat, wide, high);
      // ZelImage_make starts with a 2D target and a scale of 1, so both are taken from the source.
      if (result) {
        result->glTextureTarget = image->glTextureTarget;
        result->scaleFactor = image->scaleFactor;
      }
    }
    return handBack(image, result);
  }

  const InterprocessForm form(json);
  // The form must bring its own nonzero size, even when the caller asks for another one.
  if (!form.hasWidth || !form.hasHeight || !form.pixelsWide || !form.pixelsHigh)
    return nullptr;
  json_object *color = nullptr;
  // A colour takes precedence over a surface, so a form with both never looks the surface up.
  if (json_object_object_get_ex(json, "color", &color))
    return ZelImage_makeColorImage(ZelColor_makeFromJson(color), form.pixelsWide, form.pixelsHigh);
  if (form.hasSurface)
    return receive(form, pixelsWide, pixelsHigh);
  return nullptr;
}

char *ZelImage_getString(ZelImage image) {
  return ZelTypeFamily_getString(ZelImage_getJson, image);
}

char *ZelImage_getInterprocessString(ZelImage image) {
  return ZelTypeFamily_getString(ZelImage_getInterprocessJson, image);
}

ZelImage ZelImage_makeFromString(const char *string) {
  return ZelTypeFamily_makeFromString(string, ZelImage_makeFromJson);
}

unsigned int
ZelImage_resolveInterprocessJsonUsingTextureProvider(json_object *json, ZelImageTextureProvider textureProvider,
                                                     void *providerContext, unsigned long *outputPixelsWide,
                                                     unsigned long *outputPixelsHigh, ZelSurface *outputIOSurface) {
  // Cleared first, so the caller finds null rather than an old handle after any early return.
  if (outputIOSurface)
    *outputIOSurface = nullptr;
  const InterprocessForm form(json);
  // The size is reported even when the form is otherwise incomplete or no texture follows. An
  // absent key leaves the caller's variable untouched.
  if (form.hasWidth && outputPixelsWide)
    *outputPixelsWide = form.pixelsWide;
  if (form.hasHeight && outputPixelsHigh)
    *outputPixelsHigh = form.pixelsHigh;
  if (!form.complete() || !textureProvider)
    return 0;
  // Called before perform is entered, with the form's size, so the provider can choose a texture
  // to fit.
  const unsigned int texture = textureProvider(form.pixelsWide, form.pixelsHigh, providerContext);
  if (!texture)
    return 0;
  ZelGlContext_perform([&](ZelGlContext context) {
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    ZelSurface surface = lookUp(form.surfaceId);
    if (!surface)
      return;
    if (bindSurface(context, surface, form.pixelsWide, form.pixelsHigh)) {
      glBindTexture(GL_TEXTURE_RECTANGLE, 0);
      glFlush();
      ZelIoSurfacePool_signal(surface);
    }
    // Handing the handle out passes the duty to release it to the caller; without an output
    // pointer it is released here.
    if (outputIOSurface)
      *outputIOSurface = surface;
    else
      ZelSurface_release(surface);
  });
  return texture;
}

bool ZelImage_resolveInterprocessJsonUsingClientTexture(json_object *json, unsigned int texture,
                                                        unsigned long pixelsWide, unsigned long pixelsHigh,
                                                        ZelSurface *outputIOSurface) {
  if (outputIOSurface)
    *outputIOSurface = nullptr;
  const InterprocessForm form(json);
  if (!texture || !form.complete())
    return false;
  bool received = false;
  ZelGlContext_perform([&](ZelGlContext context) {
    ZelSurface surface = lookUp(form.surfaceId);
    if (!surface)
      return;
    // At equal sizes the surface can be attached directly to the caller's texture. Any other size
    // has to be drawn, because the pixels need scaling.
    if (form.pixelsWide == pixelsWide && form.pixelsHigh == pixelsHigh) {
      glBindTexture(GL_TEXTURE_RECTANGLE, texture);
      received = bindSurface(context, surface, pixelsWide, pixelsHigh);
      glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    } else {
      ZelShader_resetContext(context);
      glBindTexture(GL_TEXTURE_RECTANGLE, texture);
      // Passing null pixels allocates storage at the caller's size, replacing what the texture
      // held, so that the framebuffer has something to draw into.
      glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, ZelImageSize_glSide(pixelsWide), ZelImageSize_glSide(pixelsHigh),
                   0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      glBindTexture(GL_TEXTURE_RECTANGLE, 0);
      // The binding found here is put back after the draw, so the temporary framebuffer doesn't
      // stay bound for later work on this context.
      GLint previousFramebuffer = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
      GLuint framebuffer = 0;
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
      // The receive program fills the viewport, so this is what makes the draw cover the texture:
      // a 640 by 480 surface is squeezed into all of a 320 by 240 one.
      glViewport(0, 0, ZelImageSize_glSide(pixelsWide), ZelImageSize_glSide(pixelsHigh));
      received = ReceiveProgram::shared(context).draw(context, surface, false, true);
      // Detaches the caller's texture before the temporary framebuffer is deleted.
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, 0, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
      glDeleteFramebuffers(1, &framebuffer);
    }
    glFlush();
    // Signalled only when the pixels were taken, and after the flush, so that the commands reading
    // the surface are submitted first.
    if (received)
      ZelIoSurfacePool_signal(surface);
    if (outputIOSurface)
      *outputIOSurface = surface;
    else
      ZelSurface_release(surface);
  });
  return received;
}

bool ZelImage_resolveInterprocessJsonOntoFramebuffer(json_object *json, ZelGlContext context, bool flip, bool stretch) {
  const InterprocessForm form(json);
  // The surface ID is enough here, because draw() takes its sizes from the surface and the
  // viewport; a form without width or height is accepted.
  if (!form.hasSurface || !context)
    return false;
  ZelSurface surface = lookUp(form.surfaceId);
  if (!surface)
    return false;
  bool drawn = false;
  // Draws into whatever framebuffer and viewport are current there, so the caller sets them up
  // beforehand.
  ZelGlContext_perform([&](ZelGlContext performContext) {
    drawn = ReceiveProgram::shared(performContext).draw(performContext, surface, flip, stretch);
  });
  ZelIoSurfacePool_signal(surface);
  ZelSurface_release(surface);
  return drawn;
}

void ZelImage_IOSurfaceTextureFree(ZelGlTextureRecord texture) {
  // The sides pass through the same rounding function as when receive() took the texture, so the
  // pool is given back the size it was asked for. Changing one side without the other would break
  // that match.
  ZelGlTexturePool_disuse(ZelGlTexturePool_Surface, texture.target, texture.internalFormat,
                          ZelImageSize_poolSide(texture.width), ZelImageSize_poolSide(texture.height), texture.name);
}

} // extern "C"
