/*
 * Blurs an image by drawing it through fragment shaders that sum weighted samples of it. Each blur
 * first stores the shape and pixel radius in the object's kernel, because the size of a grown
 * result and the samples derive from those weights. The disc is drawn in one pass by its own
 * shader; other shapes go through renderLinePass, which passes the samples as a uniform list or
 * has the shader read a weights image. An axis blur chains two such passes, while directional and
 * radial blurs take one. Weights, samples and shader variants stay cached between calls.
 */
#include "ZelImageBlur.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <utility>

#include "ZelHeap.h"
#include "ZelImageRenderer.h"
#include "ZelList_ZelPoint2d.h"

namespace {

// The sources name their images through the image macros, so a rectangle-target source is
// sampled as a rectangle texture (the shader recompiles for it).
// The weighted-line kernel: the taps after the centre come as (distance in steps along
// direction, weight) pairs with the weights already divided by their total, so a pass is one
// fetch and one multiply-add per sample. Each combination of features (clipping to the
// source for expanded bounds, both directions, a mask, grain, zoom) is its own program,
// so no pixel pays for a branch it doesn't take.
constexpr int kTapLimit = 256;
// Has no #version line: makeLineShader puts that first, followed by the feature defines. The taps
// array and the loop bound must both equal kTapLimit. The inset lines map the grown output back
// onto the source: with a source 100 wide and an inset of 10, width is 120, so an output x of 0
// becomes -0.1 and 1 becomes 1.1, and CLIPPED makes samples out there transparent.
const char *const kLineFragment = R"(
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslRandom.glsl"
#include "ZelGlslHsl.glsl"
//uniform ZelImage texture;
uniform vec4 _texture_imgRect;
uniform vec2 _texture_imgSize;
uniform bool _texture_flip;
//uniform ZelImage mask;
uniform vec4 _mask_imgRect;
uniform vec2 _mask_imgSize;
uniform bool _mask_flip;
uniform vec2 taps[256];
uniform int tapCount;
uniform float centreWeight;
uniform float fuzzScale;
uniform float inset;
uniform float width;
uniform float height;
uniform vec2 direction;
uniform vec2 center;

vec4 blurSample(vec2 coordinate)
{
#ifdef CLIPPED
	if (coordinate.x < 0. || coordinate.x > 1. || coordinate.y < 0. || coordinate.y > 1.)
		return vec4(0.);
#endif
	return IMG_NORM_PIXEL(texture, coordinate);
}

void main()
{
	vec2 uv = fragmentTextureCoordinate;
	// Also without an inset: the grain is a hash of these exact bits.
	uv.x = (uv.x - inset / width) * width / (width - 2. * inset);
	uv.y = (uv.y - inset / height) * height / (height - 2. * inset);
	vec2 dir = direction;
#ifdef ZOOM
	dir = dir * (uv - center);
#endif
#ifdef MASKED
	dir = dir * ZelGlsl_rgbToHsl(IMG_NORM_PIXEL(mask, uv).rgb).z;
#endif
	vec2 at = uv;
#ifdef GRAINY
	vec2 fuzz = ZelGlsl_random2D2D(uv);
#if defined(FORWARDS)
	fuzz = fuzz * 0.5;
#elif defined(BACKWARDS)
	fuzz = fuzz * -0.5;
#else
	fuzz = fuzz - vec2(0.5);
#endif
	at += fuzz * dir * fuzzScale;
#endif
	vec4 sum = blurSample(at) * centreWeight;
	for (int k = 0; k < 256; ++k)
	{
		if (k >= tapCount)
			break;
#ifdef BOTH_WAYS
		vec2 d = dir * taps[k].x;
		sum += taps[k].y * (blurSample(at + d) + blurSample(at - d));
#else
		sum += taps[k].y * blurSample(at + dir * taps[k].x);
#endif
	}
	gl_FragColor = sum;
}
)";

// The features of one line-kernel program: the bits of its index among the programs.
constexpr unsigned Clipped = 1, BothWays = 2, Forwards = 4, Backwards = 8, Masked = 16, Grainy = 32, Zoom = 64;
// Seven feature bits give indexes 0 to 127; another feature needs this doubled and an entry in
// makeLineShader's names.
constexpr unsigned kLineVariants = 128;

// GLSL wants #version ahead of the defines and the body, hence the order of assembly. The shader
// comes back retained, so whoever stores it owes one ZelRelease.
ZelShader makeLineShader(unsigned features) {
  std::string source = "#version 120\n";
  const std::pair<unsigned, const char *> names[] = {
      {Clipped, "CLIPPED"}, {BothWays, "BOTH_WAYS"}, {Forwards, "FORWARDS"}, {Backwards, "BACKWARDS"},
      {Masked, "MASKED"},   {Grainy, "GRAINY"},      {Zoom, "ZOOM"}};
  for (const auto &[feature, name] : names)
    if (features & feature)
      source += std::string("#define ") + name + "\n";
  source += kLineFragment;
  ZelShader shader = ZelShader_make("Blur Shader");
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, source.c_str());
  ZelRetain(shader);
  return shader;
}

// The same kernel reading its weights from the weights image, for rotations (each tap turns
// the coordinate by its own angle) and for kernels longer than the taps uniform holds.
const char *const kBlurFragment = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslRandom.glsl"
#include "ZelGlslHsl.glsl"
//uniform ZelImage texture;
uniform vec4 _texture_imgRect;
uniform vec2 _texture_imgSize;
uniform bool _texture_flip;
//uniform ZelImage mask;
uniform vec4 _mask_imgRect;
uniform vec2 _mask_imgSize;
uniform bool _mask_flip;
uniform bool hasMask;
uniform sampler2D gaussianWeights;
uniform float gaussianWeightCount;
uniform float quality;
uniform float inset;
uniform float width;
uniform float height;
uniform vec2 direction;
uniform bool radial;
uniform int symmetry;
uniform bool zoom;
uniform vec2 center;
uniform float aspectRatio;

vec4 blurSample(vec2 coordinate)
{
	if (inset > 0. && (coordinate.x < 0. || coordinate.x > 1. || coordinate.y < 0. || coordinate.y > 1.))
		return vec4(0.);
	return IMG_NORM_PIXEL(texture, coordinate);
}

float weightAt(float j)
{
	return texture2D(gaussianWeights, vec2((j + 0.5) / gaussianWeightCount, 0.5)).r;
}

vec2 rotated(vec2 v, float angle)
{
	float c = cos(angle);
	float s = sin(angle);
	return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

void main()
{
	vec2 uv = fragmentTextureCoordinate;
	uv.x = (uv.x - inset / width) * width / (width - 2. * inset);
	uv.y = (uv.y - inset / height) * height / (height - 2. * inset);
	vec2 dir = direction;
	if (zoom)
		dir = dir * (uv - center);
	float s = 1.;
	if (hasMask)
	{
		s = ZelGlsl_rgbToHsl(IMG_NORM_PIXEL(mask, uv).rgb).z;
		dir = dir * s;
	}
	float iterations = ceil(gaussianWeightCount * quality);
	vec2 fuzz = vec2(0.);
	if (quality < 0.75)
	{
		fuzz = ZelGlsl_random2D2D(uv);
		if (symmetry == 0)
			fuzz = fuzz * 0.5;
		else if (symmetry == 1)
			fuzz = fuzz * -0.5;
		else
			fuzz = fuzz - vec2(0.5);
		fuzz = fuzz * dir * gaussianWeightCount * 2. / (1. + iterations);
	}
	float w0 = weightAt(0.);
	vec4 sum = blurSample(uv + fuzz) * w0;
	float total = w0;
	for (int k = 1; k < 16384; ++k)
	{
		if (float(k) >= iterations)
			break;
		float j = floor(float(k) / quality);
		float w = weightAt(j);
		if (radial)
		{
			vec2 n = uv - center;
			n.y /= aspectRatio;
			float d = distance(uv, center) * direction.x * s;
			if (symmetry == 0 || symmetry == 2)
			{
				vec2 r = rotated(n, j * d);
				r.y *= aspectRatio;
				sum += w * blurSample(r + center + fuzz);
				total += w;
			}
			if (symmetry == 1 || symmetry == 2)
			{
				vec2 r = rotated(n, -j * d);
				r.y *= aspectRatio;
				sum += w * blurSample(r + center + fuzz);
				total += w;
			}
		}
		else
		{
			if (symmetry == 0 || symmetry == 2)
			{
				sum += w * blurSample(uv + dir * j + fuzz);
				total += w;
			}
			if (symmetry == 1 || symmetry == 2)
			{
				sum += w * blurSample(uv - dir * j + fuzz);
				total += w;
			}
		}
	}
	gl_FragColor = sum / total;
}
)";

// Walks one quadrant of a grid and mirrors each point into the other three; the x > 0 and y > 0
// tests keep points on an axis from counting twice. Grid points lie 1 / quality pixels apart:
// radius 10 at quality 0.5 takes 5 steps, at 0, 2 up to 10 pixels. Quality is a divisor and must
// be above 0. The smoothstep fades the rim over delta pixels on either side of the radius.
const char *const kDiscFragment = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslRandom.glsl"
#include "ZelGlslHsl.glsl"
//uniform ZelImage texture;
uniform vec4 _texture_imgRect;
uniform vec2 _texture_imgSize;
uniform bool _texture_flip;
//uniform ZelImage mask;
uniform vec4 _mask_imgRect;
uniform vec2 _mask_imgSize;
uniform bool _mask_flip;
uniform bool hasMask;
uniform float radius;
uniform float quality;
uniform float inset;
uniform float width;
uniform float height;

vec4 blurSample(vec2 coordinate)
{
	if (inset > 0. && (coordinate.x < 0. || coordinate.x > 1. || coordinate.y < 0. || coordinate.y > 1.))
		return vec4(0.);
	return IMG_NORM_PIXEL(texture, coordinate);
}

void main()
{
	vec2 uv = fragmentTextureCoordinate;
	float delta = fwidth(uv.x) * width / 2.;
	uv.x = (uv.x - inset / width) * width / (width - 2. * inset);
	uv.y = (uv.y - inset / height) * height / (height - 2. * inset);
	float r = radius;
	if (hasMask)
		r *= ZelGlsl_rgbToHsl(IMG_NORM_PIXEL(mask, uv).rgb).z;
	vec2 fuzz = vec2(0.);
	if (quality < 0.75)
		fuzz = (ZelGlsl_random2D2D(uv) - vec2(0.5)) * (0.75 - quality) * r / vec2(width, height) / 0.75;
	float steps = ceil(r * quality);
	vec4 sum = vec4(0.);
	float total = 0.;
	for (int xi = 0; xi < 4096; ++xi)
	{
		float x = float(xi);
		if (x > steps)
			break;
		for (int yi = 0; yi < 4096; ++yi)
		{
			float y = float(yi);
			if (y > steps)
				break;
			float f = 1. - smoothstep(r - delta, r + delta, length(vec2(x, y) / quality));
			float sx = x / quality / width;
			float sy = y / quality / height;
			sum += f * blurSample(uv + vec2(sx, sy) + fuzz);
			total += f;
			if (x > 0.)
			{
				sum += f * blurSample(uv + vec2(-sx, sy) + fuzz);
				total += f;
			}
			if (y > 0.)
			{
				sum += f * blurSample(uv + vec2(sx, -sy) + fuzz);
				total += f;
			}
			if (x > 0. && y > 0.)
			{
				sum += f * blurSample(uv + vec2(-sx, -sy) + fuzz);
				total += f;
			}
		}
	}
	gl_FragColor = total > 0. ? sum / total : blurSample(uv);
}
)";

// Declared ahead because the kernel type is still incomplete here; deleting it at this point would
// be undefined and could skip its destructor.
void destroyKernel(ZelImageBlurKernel *kernel);

// The shaders were retained as they were made, so each gets one release. The kernel came from new
// and the record from calloc, hence the two ways of freeing.
void freeBlur(void *pointer) {
  auto blur = static_cast<ZelImageBlur>(pointer);
  ZelRelease(blur->blurShader);
  ZelRelease(blur->discBlurShader);
  ZelRelease(blur->weightsBlurShader);
  destroyKernel(blur->kernel);
  free(blur);
}

ZelShader makeFragmentShader(const char *name, const char *fragment) {
  ZelShader shader = ZelShader_make(name);
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, nullptr, nullptr, fragment);
  ZelRetain(shader);
  return shader;
}

// The weights as a one-pixel-high 32-bit luminance image, count 0.
ZelImage makeWeightsImage(const std::vector<float> &weights) {
  auto buffer = static_cast<float *>(malloc(weights.size() * sizeof(float)));
  if (!buffer)
    return nullptr;
  std::copy(weights.begin(), weights.end(), buffer);
  // Takes free as the buffer's release function, which is why the buffer is malloc'ed.
  ZelImage image =
      ZelImage_makeFromBuffer(buffer, GL_LUMINANCE, (unsigned int)weights.size(), 1, ZelImageColorDepth_32, free);
  if (!image)
    free(buffer);
  return image;
}

void setCommonUniforms(ZelShader shader, ZelImage image, ZelImage mask, double inset, unsigned long width,
                       unsigned long height) {
  ZelShader_setUniform_ZelReal(shader, "inset", inset);
  ZelShader_setUniform_ZelReal(shader, "width", static_cast<double>(width));
  ZelShader_setUniform_ZelReal(shader, "height", static_cast<double>(height));
  ZelShader_setUniform_ZelImage(shader, "texture", image);
  ZelShader_setUniform_ZelImage(shader, "mask", mask);
  ZelShader_setUniform_ZelBoolean(shader, "hasMask", mask != nullptr);
}

struct LinePass {
  int32_t symmetry = 2;
  bool radial = false;
  bool zoom = false;
  ZelPoint2d center = {0, 0};
  // The offset of one kernel step in texture coordinates, such as 1/200 along x for an image 200
  // wide. A zoom pass multiplies it by the offset from center; a rotation uses its x to scale the
  // angle.
  ZelPoint2d direction = {0, 0};
};

} // namespace

// The weights of the last shape and radius, with what was made from them on demand: the
// weights image for the weights-image kernel and the taps of the last quality and symmetry.
struct ZelImageBlurKernel {
  int32_t shape = -1;
  double pixelRadius = -1;
  std::vector<float> weights;
  ZelImage image = nullptr; // retained

  // True once makeTaps has run for the current weights, even if it failed: taps is then null, and
  // asking again at the same settings answers false without redoing the work.
  bool hasTaps = false;
  float tapsQuality = 0;
  bool tapsBothWays = false;
  int32_t tapsSymmetry = 0;
  // x is the signed distance in steps, y the weight over the total. The three numbers below belong
  // to this list and mean something only while it isn't null.
  ZelList_ZelPoint2d taps = nullptr; // retained
  float centreWeight = 1;
  float fuzzScale = 0;
  int tapCount = 0;

  ZelImageBlurKernel() = default;
  // A copy would release the same image, taps and shaders a second time.
  ZelImageBlurKernel(const ZelImageBlurKernel &) = delete;
  ZelImageBlurKernel &operator=(const ZelImageBlurKernel &) = delete;
  // The line-kernel programs made so far, by their features; retained.
  ZelShader lineShaders[kLineVariants] = {};

  ~ZelImageBlurKernel() {
    ZelRelease(image);
    ZelRelease(taps);
    for (ZelShader shader : lineShaders)
      ZelRelease(shader);
  }

  // The program with these features, made the first time it is asked for; borrowed.
  ZelShader lineShader(unsigned features) {
    if (!lineShaders[features])
      lineShaders[features] = makeLineShader(features);
    return lineShaders[features];
  }

  // Keeps the weights of shape at pixelRadius, dropping what the previous ones made.
  void use(int32_t newShape, double newRadius) {
    if (newShape == shape && newRadius == pixelRadius)
      return;
    shape = newShape;
    pixelRadius = newRadius;
    weights = ZelImageBlur_getWeights(shape, pixelRadius);
    // The image and the taps were built from the old weights and must go with them. The line
    // programs get their numbers through uniforms, so they stay valid for any radius.
    ZelRelease(image);
    image = nullptr;
    ZelRelease(taps);
    taps = nullptr;
    hasTaps = false;
  }

  // The weights image, made once for these weights; borrowed, null when out of memory.
  ZelImage weightsImage() {
    if (!image) {
      image = makeWeightsImage(weights);
      ZelRetain(image);
    }
    return image;
  }

  // The taps the weights-image kernel would take at this quality, one side at a time: tap k
  // (from 1 while k < ceil(count × quality)) reads weight floor(k / quality), in the same
  // single-precision steps. False when they don't fit the taps uniform.
  bool makeTaps(float quality, int32_t symmetry) {
    const bool bothWays = symmetry == 2;
    // Any other symmetry takes no side: the centre alone.
    const bool oneWay = symmetry == 0 || symmetry == 1;
    if (hasTaps && quality == tapsQuality && bothWays == tapsBothWays && symmetry == tapsSymmetry)
      return taps != nullptr;
    ZelRelease(taps);
    taps = nullptr;
    hasTaps = true;
    tapsQuality = quality;
    tapsBothWays = bothWays;
    tapsSymmetry = symmetry;
    const float count = static_cast<float>(weights.size());
    const float iterations = std::ceil(count * quality);
    // iterations - 1 is the number of taps: at quality 1, 257 weights give 256 taps and fit, while
    // 258 don't.
    if (iterations - 1 > static_cast<float>(kTapLimit))
      return false;
    const int last = static_cast<int>(weights.size()) - 1;
    std::vector<ZelPoint2d> chosen;
    double total = weights[0];
    // Quality 0 makes iterations 0, so the loop doesn't run and the division by quality isn't
    // reached; the centre carries all the weight.
    for (int k = 1; (bothWays || oneWay) && static_cast<float>(k) < iterations; ++k) {
      // Lower quality strides over weights: 50 weights at 0.5 give 25 iterations, so k runs 1 to
      // 24 and reads weights 2, 4 up to 48. The min covers a single-precision quotient that rounds
      // up to the count.
      const int j = std::min(static_cast<int>(std::floor(static_cast<float>(k) / quality)), last);
      const float w = weights[static_cast<size_t>(j)];
      // The shader adds direction times the distance, so a backward tap carries a negative
      // distance.
      chosen.push_back({symmetry == 1 ? -static_cast<float>(j) : static_cast<float>(j), w});
      // Both-way taps are sampled twice and so count twice. Three box weights of 1 at quality 1
      // give 1 + 2 + 2 = 5, so the centre and each of the four side samples weigh 0.2 and together
      // make 1.
      total += bothWays ? 2.0 * w : w;
    }
    taps = ZelListCreate_ZelPoint2d();
    if (!taps)
      return false;
    ZelList_ZelPoint2d_retain(taps);
    for (ZelPoint2d tap : chosen)
      ZelListAppendValue_ZelPoint2d(taps, {tap.x, static_cast<float>(tap.y / total)});
    tapCount = static_cast<int>(chosen.size());
    centreWeight = static_cast<float>(weights[0] / total);
    // The same factor the weights-image shader works out for itself, so both kernels scatter
    // alike. 50 weights at quality 0.5 give 100 / 26, about 3.8 steps; from 0.75 up it is 0 and
    // the Grainy variant isn't chosen.
    fuzzScale = quality < 0.75f ? count * 2 / (1 + iterations) : 0;
    return true;
  }
};

namespace {

void destroyKernel(ZelImageBlurKernel *kernel) {
  delete kernel;
}

// Quality as the kernels read it: 0..1, and 1 for a quality that is not a number.
float clampedQuality(double quality) {
  // std::clamp hands NaN back unchanged, so it is caught first.
  return std::isnan(quality) ? 1.0f : static_cast<float>(std::clamp(quality, 0.0, 1.0));
}

// One pass of the weighted-line kernel over image into a new image of the expanded size.
ZelImage renderLinePass(ZelImageBlur blur, ZelImage image, ZelImage mask, double quality, bool expandBounds,
                        const LinePass &pass) {
  // Relies on use having been called for this shape and radius: the weights set both the margin
  // and the samples.
  ZelImageBlurKernel &kernel = *blur->kernel;
  const size_t weightCount = kernel.weights.size();
  // The furthest weight lies count - 1 pixels out, so that is the margin on each side: 50 weights
  // grow a width of 100 to 100 + 2 * 49 = 198.
  const double inset = expandBounds ? (double)(weightCount - 1) : 0;
  const unsigned long width = image->pixelsWide + 2 * static_cast<unsigned long>(inset);
  const unsigned long height = image->pixelsHigh + 2 * static_cast<unsigned long>(inset);
  const ZelImageColorDepth depth = ZelImage_getColorDepth(image);
  const float q = clampedQuality(quality);
  if (!pass.radial && kernel.makeTaps(q, pass.symmetry)) {
    const unsigned features = (expandBounds ? Clipped : 0) | (pass.symmetry == 2 ? BothWays : 0) |
                              (pass.symmetry == 0 ? Forwards : 0) | (pass.symmetry == 1 ? Backwards : 0) |
                              (mask ? Masked : 0) | (kernel.fuzzScale > 0 ? Grainy : 0) | (pass.zoom ? Zoom : 0);
    // Both ways with nothing else is the program ZelImageBlur_make already built, so its slot in
    // the kernel stays empty.
    ZelShader shader = features == BothWays ? blur->blurShader : kernel.lineShader(features);
    ZelShader_setUniform_ZelImage(shader, "texture", image);
    if (mask)
      ZelShader_setUniform_ZelImage(shader, "mask", mask);
    ZelShader_setUniform_ZelReal(shader, "inset", inset);
    ZelShader_setUniform_ZelReal(shader, "width", static_cast<double>(width));
    ZelShader_setUniform_ZelReal(shader, "height", static_cast<double>(height));
    if (pass.zoom)
      ZelShader_setUniform_ZelPoint2d(shader, "center", pass.center);
    if (features & Grainy)
      ZelShader_setUniform_ZelReal(shader, "fuzzScale", kernel.fuzzScale);
    ZelShader_setUniform_ZelPoint2d(shader, "direction", pass.direction);
    ZelShader_setUniform_ZelList_ZelPoint2d(shader, "taps", kernel.taps);
    ZelShader_setUniform_ZelInteger(shader, "tapCount", kernel.tapCount);
    ZelShader_setUniform_ZelReal(shader, "centreWeight", kernel.centreWeight);
    ZelShader_setTransparent(shader, expandBounds);
    ZelImage result = ZelImageRenderer_render(shader, width, height, depth);
    // Each program keeps its last images otherwise, long after the call.
    ZelShader_setUniform_ZelImage(shader, "texture", nullptr);
    if (mask)
      ZelShader_setUniform_ZelImage(shader, "mask", nullptr);
    return result;
  }
  // Reached by rotations, by kernels over the tap limit and when the tap list couldn't be made.
  ZelImage weights = kernel.weightsImage();
  if (!weights)
    return nullptr;
  ZelShader shader = blur->weightsBlurShader;
  // One program serves all the cases here, so the features go in as uniforms on each pass; one
  // left out would keep an earlier call's value.
  setCommonUniforms(shader, image, mask, inset, width, height);
  ZelShader_setUniform_ZelImage(shader, "gaussianWeights", weights);
  ZelShader_setUniform_ZelReal(shader, "gaussianWeightCount", (double)weightCount);
  ZelShader_setUniform_ZelReal(shader, "quality", q);
  ZelShader_setUniform_ZelBoolean(shader, "radial", pass.radial);
  ZelShader_setUniform_ZelInteger(shader, "symmetry", pass.symmetry);
  ZelShader_setUniform_ZelBoolean(shader, "zoom", pass.zoom);
  ZelShader_setUniform_ZelPoint2d(shader, "center", pass.center);
  ZelShader_setUniform_ZelPoint2d(shader, "direction", pass.direction);
  ZelShader_setTransparent(shader, expandBounds);
  return ZelImageRenderer_render(shader, width, height, depth);
}

// The source's wrap mode on a result. Read before rendering: the last pass may release the
// shader's hold on the source.
ZelImage withWrapMode(ZelImage result, ZelImageWrapMode wrapMode) {
  if (result)
    ZelImage_setWrapMode(result, wrapMode);
  return result;
}

} // namespace

// Returns at least one weight for any radius, which the callers' count - 1 depends on. The weights
// aren't normalised; whoever uses them divides by the total.
std::vector<float> ZelImageBlur_getWeights(int32_t shape, double r) {
  std::vector<float> weights;
  // The same bound as the loop in the weights-image shader, which can't read further weights.
  constexpr size_t maximumCount = 16384;
  r = std::isnan(r) ? 0 : std::clamp(r, 0.0, (double)maximumCount);
  if (shape == ZelImageBlur_Gaussian) {
    // This is 1 / (sigma * sqrt 2) with sigma = 0.6 * r. A radius of 0 makes it infinite, and the
    // limits of erf then give weights 1 and 0.
    const double k = 1 / (r * 0.6 * std::sqrt(2.0));
    double previous = 1;
    for (int i = 0; previous > 1.0 / 2550 && weights.size() < maximumCount; ++i) {
      // Each weight is the bell curve's area over one pixel, from i - 0.5 to i + 0.5. The loop
      // tests the weight just pushed, so the first one at or below 1 / 2550 is kept as the last.
      // Radius 1 gives about 0.595, 0.196, 0.006 and 0.00002.
      previous = 0.5 * (std::erf(k * (i + 0.5)) - std::erf(k * (i - 0.5)));
      weights.push_back((float)previous);
    }
  } else if (shape == ZelImageBlur_Linear) {
    // The weights fall in a straight line towards zero at reach, which the + 1 keeps at 1 or more.
    // Radius 10 gives reach 15 and 15 weights, from 1 down to 1/15.
    const double reach = 1.4 * r + 1;
    const size_t n = std::min((size_t)std::ceil(reach), maximumCount);
    for (size_t i = 0; i < n; ++i)
      weights.push_back((float)(1 - (double)i / reach));
  } else {
    // Full weights with a fractional last one, so the box grows smoothly with the radius: 2.5
    // gives 1, 1, 1, 0.5 and 2 gives 1, 1, 1. The disc lands here too, but only the count matters
    // there, for the margin.
    const size_t n = std::min((size_t)std::ceil(r + 1), maximumCount);
    const double fraction = r - std::floor(r);
    for (size_t i = 0; i < n; ++i)
      weights.push_back(i + 1 == n && fraction > 0 ? (float)fraction : 1.0f);
  }
  return weights;
}

extern "C" {

ZelImageBlur ZelImageBlur_make(void) {
  auto blur = static_cast<ZelImageBlur>(calloc(1, sizeof(struct ZelImageBlur_struct)));
  if (!blur)
    return nullptr;
  // C code may call this, and an exception mustn't cross into it; failure is reported as null.
  blur->kernel = new (std::nothrow) ZelImageBlurKernel;
  if (!blur->kernel) {
    free(blur);
    return nullptr;
  }
  blur->blurShader = makeLineShader(BothWays);
  blur->discBlurShader = makeFragmentShader("Disc Blur Shader", kDiscFragment);
  blur->weightsBlurShader = makeFragmentShader("Blur Shader (Weights Image)", kBlurFragment);
  ZelRegister(blur, freeBlur);
  return blur;
}

ZelImage ZelImageBlur_blur(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, ZelReal radius,
                           ZelReal quality, bool expandBounds) {
  if (!image || !blur)
    return nullptr;
  // Written as a negation so that a NaN radius, which fails the comparison, also returns the image
  // untouched.
  if (!(radius >= 0.0001))
    return image;
  const double r = radius * image->scaleFactor;
  const ZelImageWrapMode wrapMode = ZelImage_getWrapMode(image);
  // Must come before the size is worked out, since the margin depends on the new weights.
  blur->kernel->use(shape, r);
  const double inset = expandBounds ? (double)(blur->kernel->weights.size() - 1) : 0;
  const unsigned long width = image->pixelsWide + 2 * static_cast<unsigned long>(inset);
  const unsigned long height = image->pixelsHigh + 2 * static_cast<unsigned long>(inset);

  // A disc can't be split into a horizontal and a vertical pass, so it is summed in two dimensions
  // in one go.
  if (shape == ZelImageBlur_Disc) {
    ZelShader shader = blur->discBlurShader;
    setCommonUniforms(shader, image, mask, inset, width, height);
    ZelShader_setUniform_ZelReal(shader, "radius", r);
    // The shader divides by quality, so 0 is raised to 0.01.
    ZelShader_setUniform_ZelReal(shader, "quality", std::clamp(quality, 0.01, 1.0));
    ZelShader_setTransparent(shader, expandBounds);
    return withWrapMode(ZelImageRenderer_render(shader, width, height, ZelImage_getColorDepth(image)), wrapMode);
  }

  LinePass first;
  first.direction = ZelPoint2d{(float)(1.0 / image->pixelsWide), 0};
  ZelImage pass1 = withWrapMode(renderLinePass(blur, image, mask, quality, expandBounds, first), wrapMode);
  if (!pass1)
    return nullptr;
  // pass1 starts at count 0, and a line program clears its texture uniform after rendering;
  // without this hold that could free the image while it is still in use.
  ZelRetainGuard holdPass1(pass1);
  LinePass second;
  // pass1 already has the grown size, so one pixel is 1 / height of it, and expanding again would
  // add a second margin.
  second.direction = ZelPoint2d{0, (float)(1.0 / height)};
  return withWrapMode(renderLinePass(blur, pass1, mask, quality, false, second), wrapMode);
}

ZelImage ZelImageBlur_blurDirectionally(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, ZelReal radius,
                                        ZelReal quality, ZelReal angle, bool symmetric, bool expandBounds) {
  if (!image || !blur)
    return nullptr;
  if (!(radius >= 0.0001))
    return image;
  blur->kernel->use(shape, radius * image->scaleFactor);
  const double a = angle * std::numbers::pi / 180;
  LinePass pass;
  pass.symmetry = symmetric ? 2 : 1;
  // Each part is divided by its own axis, so a step is one pixel long at any angle: at 90 degrees
  // on a 200 by 100 image it is practically 0 in x and 1/100 in y.
  pass.direction = ZelPoint2d{(float)(std::cos(a) / image->pixelsWide), (float)(std::sin(a) / image->pixelsHigh)};
  const ZelImageWrapMode wrapMode = ZelImage_getWrapMode(image);
  return withWrapMode(renderLinePass(blur, image, mask, quality, expandBounds, pass), wrapMode);
}

ZelImage ZelImageBlur_blurRadially(ZelImageBlur blur, ZelImage image, ZelImage mask, int32_t shape, int32_t dispersion,
                                   int32_t symmetry, ZelPoint2d center, ZelReal radius, ZelReal quality,
                                   bool expandBounds) {
  if (!image || !blur)
    return nullptr;
  if (!(radius >= 0.0001))
    return image;
  double r = radius * image->scaleFactor;
  // Doubled before the weights are made, so a rotation at 10 pixels has the kernel, and the
  // margin, of radius 20.
  if (dispersion == 1)
    r *= 2;
  blur->kernel->use(shape, r);
  LinePass pass;
  pass.radial = dispersion == 1;
  pass.symmetry = symmetry;
  // Also true for a rotation, where the samples ignore it but the grain is scaled by the offset
  // from the centre.
  pass.zoom = true;
  pass.center = ZelShader_samplerCoordinatesFromZelCoordinates(image, center);
  // Both parts use the width, so a zoom step keeps the ratio of x to y and stays on the line
  // through the centre. At 1000 wide, a pixel 500 to the side of the centre steps by 500 / 1000 =
  // 0.5 pixel. For a rotation, x times the distance is the angle per step.
  pass.direction = ZelPoint2d{(float)(1.0 / image->pixelsWide), (float)(1.0 / image->pixelsWide)};
  const ZelImageWrapMode wrapMode = ZelImage_getWrapMode(image);
  return withWrapMode(renderLinePass(blur, image, mask, quality, expandBounds, pass), wrapMode);
}

ZelImage ZelImage_blur(ZelImage image, ZelReal radius) {
  // Builds three shaders and lets them go at the end, so code that blurs repeatedly does better
  // holding its own object. If making it fails, ZelImageBlur_blur returns null.
  ZelImageBlur blur = ZelImageBlur_make();
  ZelRetainGuard holdBlur(blur);
  return ZelImageBlur_blur(blur, image, nullptr, ZelImageBlur_Gaussian, radius, 1, false);
}

} // extern "C"
