/*
 * Draws an image at a new size through one of two fragment shaders, one for 2D and one for
 * rectangle textures. The placement function settles the output size and turns the sizing mode
 * into a scale and offset, which the resize call loads as uniforms before rendering. The shaders
 * know nothing of modes: they map each output coordinate back to the source and paint transparent
 * where it falls outside. Because the shaders are reused, each call sets the uniforms again.
 */
#include "ZelImageResize.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>

#include "ZelGlConstant.h"
#include "ZelHeap.h"
#include "ZelImageRenderer.h"
#include "ZelLog.h"

namespace {

const char *const kResizeFragment = R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform sampler2D texture;
uniform vec2 scale;
uniform vec2 offset;
void main()
{
	vec2 coordinate = (fragmentTextureCoordinate - offset) * scale;
	if (coordinate.x < 0. || coordinate.x > 1. || coordinate.y < 0. || coordinate.y > 1.)
		gl_FragColor = vec4(0.);
	else
		gl_FragColor = texture2D(texture, coordinate);
}
)";

// Rectangle textures are addressed in pixels, so the range test uses the 0 to 1 coordinate and
// textureSize is applied after it: 0.5 on a 640-wide source samples at 320.
const char *const kResizeRectFragment = R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform sampler2DRect texture;
uniform vec2 scale;
uniform vec2 offset;
uniform vec2 textureSize;
void main()
{
	vec2 coordinate = (fragmentTextureCoordinate - offset) * scale;
	if (coordinate.x < 0. || coordinate.x > 1. || coordinate.y < 0. || coordinate.y > 1.)
		gl_FragColor = vec4(0.);
	else
		gl_FragColor = texture2DRect(texture, coordinate * textureSize);
}
)";

void freeResize(void *pointer) {
  auto resize = static_cast<ZelImageResize>(pointer);
  ZelRelease(resize->resizeShader);
  ZelRelease(resize->resizeRectShader);
  free(resize);
}

ZelShader makeFragmentShader(const char *name, const char *fragment) {
  ZelShader shader = ZelShader_make(name);
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, fragment);
  // This retain belongs to the resize record; freeResize gives it back.
  ZelRetain(shader);
  return shader;
}

} // namespace

extern "C" {

ZelImageResize ZelImageResize_make(void) {
  auto resize = static_cast<ZelImageResize>(calloc(1, sizeof(struct ZelImageResize_struct)));
  if (!resize)
    return nullptr;
  resize->resizeShader = makeFragmentShader("Resize Image Shader", kResizeFragment);
  resize->resizeRectShader = makeFragmentShader("Resize Image Shader (Rect)", kResizeRectFragment);
  ZelRegister(resize, freeResize);
  return resize;
}

void ZelImageResize_getPlacement(uint64_t imageWide, uint64_t imageHigh, int32_t sizingMode, int64_t *pixelsWide,
                                 int64_t *pixelsHigh, ZelPoint2d *scale, ZelPoint2d *offset) {
  int64_t width = *pixelsWide, height = *pixelsHigh;
  if (sizingMode == ZelImageResize_Proportional) {
    int64_t w = (int64_t)imageWide, h = (int64_t)imageHigh;
    // The width is limited first, then the height that results, so both limits hold: 100x400 into
    // 50x100 becomes 50x200, then 25x100.
    if (w > width) {
      h = (int64_t)((double)imageHigh * (double)width / (double)imageWide);
      w = width;
    }
    if (h > height) {
      w = (int64_t)((double)w * (double)height / (double)h);
      h = height;
    }
    // Truncation can take a thin image to 0, as with the height of 1000x1 into 100x100, so at
    // least one pixel is kept.
    width = std::max<int64_t>(w, 1);
    height = std::max<int64_t>(h, 1);
  }
  const float sx = (float)width / (float)imageWide;
  const float sy = (float)height / (float)imageHigh;
  const float outWide = (float)width, outHigh = (float)height;
  *scale = ZelPoint2d{1, 1};
  *offset = ZelPoint2d{0, 0};
  // For 200x100 into 100x100, sx is 0.5 and sy is 1. Fit works on the height, giving scale (1, 2)
  // and offset (0, 0.25), so the image fills the middle half of the output. Fill works on the
  // width, giving scale (0.5, 1) and offset (-0.5, 0), so the middle half of the source shows.
  const bool byHeight = sizingMode == ZelImageResize_Fit ? (sy > sx && outHigh > (float)imageHigh * sx) : sx > sy;
  if (sizingMode == ZelImageResize_Fit || sizingMode == ZelImageResize_Fill) {
    if (byHeight) {
      const float h = (float)imageHigh * sx;
      *scale = ZelPoint2d{1, outHigh / h};
      *offset = ZelPoint2d{0, (outHigh - h) * 0.5f / outHigh};
    } else {
      const float w = (float)imageWide * sy;
      *scale = ZelPoint2d{outWide / w, 1};
      *offset = ZelPoint2d{(outWide - w) * 0.5f / outWide, 0};
    }
  }
  *pixelsWide = width;
  *pixelsHigh = height;
}

ZelImage ZelImageResize_resize(ZelImage image, ZelImageResize resize, int32_t sizingMode, int64_t pixelsWide,
                               int64_t pixelsHigh) {
  if (!image || !resize || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > UINT32_MAX || pixelsHigh > UINT32_MAX)
    return nullptr;
  ZelPoint2d scale, offset;
  // Proportional rewrites pixelsWide and pixelsHigh here, so the render below must use them only
  // after this call.
  ZelImageResize_getPlacement(image->pixelsWide, image->pixelsHigh, sizingMode, &pixelsWide, &pixelsHigh, &scale,
                              &offset);
  ZelShader shader;
  if (image->glTextureTarget == GL_TEXTURE_RECTANGLE) {
    shader = resize->resizeRectShader;
    ZelShader_setUniform_ZelPoint2d(shader, "textureSize",
                                    ZelPoint2d{(float)image->pixelsWide, (float)image->pixelsHigh});
  } else if (image->glTextureTarget == GL_TEXTURE_2D) {
    shader = resize->resizeShader;
  } else {
    char *target = ZelGl_stringForConstant((unsigned int)image->glTextureTarget);
    ZEL_LOG("Error: Unknown texture target %s.", target);
    free(target);
    return nullptr;
  }
  ZelShader_setUniform_ZelImage(shader, "texture", image);
  ZelShader_setUniform_ZelPoint2d(shader, "scale", scale);
  ZelShader_setUniform_ZelPoint2d(shader, "offset", offset);
  ZelShader_setTransparent(shader, sizingMode == ZelImageResize_Fit);
  return ZelImageRenderer_render(shader, pixelsWide, pixelsHigh, ZelImage_getColorDepth(image));
}

} // extern "C"
