#include "ZelImageColorMap.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ZelHeap.h"
#include "ZelImageRenderer.h"
#include "ZelList_ZelColor.h"
#include "ZelShader.h"

namespace {

// The source is premultiplied: its brightness is read from the unpremultiplied colour, and the
// mapped colour takes the source's alpha once, so amount 0 gives the source back unchanged.
// The image is named through the image macros, so rectangle-target sources work too.
const char *const kMapColorsFragment = R"(#version 120
varying vec2 fragmentTextureCoordinate;
//uniform ZelImage image;
uniform vec4 _image_imgRect;
uniform vec2 _image_imgSize;
uniform bool _image_flip;
uniform sampler2D gradientStrip;
uniform float gradientCount;
uniform float amount;
void main()
{
	vec4 orig = IMG_NORM_PIXEL(image, fragmentTextureCoordinate);
	if (orig.a <= 0.)
	{
		gl_FragColor = orig;
		return;
	}
	float lum = dot(orig.rgb / orig.a, vec3(0.299, 0.587, 0.114));
	float halfTexel = 1. / gradientCount / 2.;
	lum = lum * (1. - 2. * halfTexel) + halfTexel;
	vec4 color = texture2D(gradientStrip, vec2(clamp(lum, halfTexel, 1. - halfTexel), 0.5));
	gl_FragColor = mix(orig, color * orig.a, amount);
}
)";

unsigned char toByte(double value) {
  return (unsigned char)std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 255.0);
}

// One premultiplied BGRA pixel per colour, count 0.
ZelImage makeStrip(ZelList_ZelColor colors, uint64_t n) {
  auto pixels = static_cast<unsigned char *>(malloc(n * 4));
  if (!pixels)
    return nullptr;
  for (uint64_t i = 0; i < n; ++i) {
    const ZelColor c = ZelListGetValue_ZelColor(colors, i + 1);
    unsigned char *pixel = pixels + i * 4;
    pixel[0] = toByte(std::trunc((double)c.a * c.b * 255));
    pixel[1] = toByte(std::trunc((double)c.a * c.g * 255));
    pixel[2] = toByte(std::trunc((double)c.a * c.r * 255));
    pixel[3] = toByte(std::trunc((double)c.a * 255));
  }
  ZelImage strip = ZelImage_makeFromBuffer(pixels, GL_BGRA, (unsigned int)n, 1, ZelImageColorDepth_8, free);
  if (!strip)
    free(pixels);
  return strip;
}

} // namespace

extern "C" ZelImage ZelImage_mapColors(ZelImage image, ZelList_ZelColor colors, ZelReal amount) {
  if (!image)
    return nullptr;
  const uint64_t n = ZelListGetCount_ZelColor(colors);
  if (n == 0)
    return image; // no gradient to map onto
  ZelShader shader = ZelShader_make("Map Image Colors Shader");
  ZelRetainGuard holdShader(shader);
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, kMapColorsFragment);
  ZelShader_setUniform_ZelImage(shader, "image", image);
  ZelShader_setUniform_ZelImage(shader, "gradientStrip", makeStrip(colors, n));
  ZelShader_setUniform_ZelReal(shader, "gradientCount", (double)n);
  ZelShader_setUniform_ZelReal(shader, "amount", amount);
  return ZelImageRenderer_render(shader, image->pixelsWide, image->pixelsHigh, ZelImage_getColorDepth(image));
}
