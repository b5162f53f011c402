/*
 * Holds the GLSL texts of the built-in shaders as constants and serves the snippets they pull in
 * with #include. Vertex texts come in two families: some write the fragment varyings directly,
 * others write geometry varyings that a geometry stage turns into fragment ones, so a program has
 * to be put together from texts whose varyings match. Snippets sit in one table, which can be
 * registered with ZelShaderInclude or searched by name. Fragment texts that share code are joined
 * at compile time, and the exported pointers stay valid for the whole run.
 */
#include "ZelShaderSources.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "ZelShaderInclude.h"

namespace {

// The texts joined into one NUL-terminated array, at compile time.
template <std::size_t... Sizes> constexpr auto joinSources(const char (&...texts)[Sizes]) {
  // Each size counts its text's closing NUL, so these are taken off and a single one is added
  // back: "ab" and "c" have sizes 3 and 2, and 5 - 2 + 1 = 4 holds "abc" with its NUL. The braces
  // zero the array, which supplies that last NUL without a write.
  std::array<char, (Sizes + ...) - sizeof...(Sizes) + 1> joined{};
  std::size_t at = 0;
  auto append = [&](const char *text, std::size_t size) {
    // Stops one short of size to leave out the text's own NUL; one in the middle would end the
    // joined source early for a reader of C strings.
    for (std::size_t i = 0; i + 1 < size; ++i)
      joined[at++] = text[i];
  };
  (append(texts, Sizes), ...);
  return joined;
}

// --- Include files ---

// The projection every vertex text ends with. The renderer sets projectionMatrix and
// cameraMatrixInverse; with useFisheyeProjection the camera-space position is mapped by the
// angle from the view axis (equidistant fisheye over a 180° field), its depth kept from the
// projection matrix.
const char *const kProjection = R"(// ZelGlslProjection.glsl
uniform mat4 projectionMatrix;
uniform mat4 cameraMatrixInverse;
uniform bool useFisheyeProjection;

vec4 ZelGlsl_projectPosition(vec4 position)
{
	vec4 cameraPosition = cameraMatrixInverse * position;
	vec4 projected = projectionMatrix * cameraPosition;
	if (useFisheyeProjection)
	{
		float distance = length(cameraPosition.xyz);
		if (distance > 0.)
		{
			vec3 direction = cameraPosition.xyz / distance;
			float angle = acos(clamp(-direction.z, -1., 1.));
			float planar = length(direction.xy);
			vec2 onImage = planar > 0. ? direction.xy / planar * (angle / 1.5707963) : vec2(0.);
			projected = vec4(onImage * projected.w, projected.z, projected.w);
		}
	}
	return projected;
}
)";

// Sampling helpers for colours that are stored premultiplied.
const char *const kAlpha = R"(// ZelGlslAlpha.glsl
vec4 ZelGlsl_sample(sampler2D sampler, vec2 coordinate)
{
	return texture2D(sampler, coordinate);
}

vec4 ZelGlsl_sampleRect(sampler2DRect sampler, vec2 coordinate)
{
	return texture2DRect(sampler, coordinate);
}

// Fragments that would add nothing are dropped, so they write no depth either.
void ZelGlsl_discardInvisible(float alpha)
{
	if (alpha < 0.001)
		discard;
}
)";

// Hash-based pseudo-random values in 0..1, stable for a coordinate.
const char *const kRandom = R"(// ZelGlslRandom.glsl
vec3 ZelGlsl_random2D3D(vec2 coordinate)
{
	vec3 p = vec3(dot(coordinate, vec2(127.1, 311.7)),
	              dot(coordinate, vec2(269.5, 183.3)),
	              dot(coordinate, vec2(419.2, 371.9)));
	return fract(sin(p) * 43758.5453);
}

vec2 ZelGlsl_random2D2D(vec2 coordinate)
{
	vec2 p = vec2(dot(coordinate, vec2(127.1, 311.7)),
	              dot(coordinate, vec2(269.5, 183.3)));
	return fract(sin(p) * 43758.5453);
}
)";

// Greys return early because delta is a divisor in both hue and saturation. The hue is first
// counted in sixths of the circle, starting from the largest channel, and 6 is added where red
// leads and green is below blue, so that it never goes negative. Magenta (1, 0, 1) counts as
// red-led: (0 - 1) / 1 + 6 = 5, a hue of 5 / 6, with saturation 1 and lightness 0.5.
const char *const kHsl = R"(// ZelGlslHsl.glsl
// Hue (0..1), saturation and lightness of an RGB colour.
vec3 ZelGlsl_rgbToHsl(vec3 color)
{
	float maximum = max(max(color.r, color.g), color.b);
	float minimum = min(min(color.r, color.g), color.b);
	float lightness = (maximum + minimum) * 0.5;
	float delta = maximum - minimum;
	if (delta <= 0.)
		return vec3(0., 0., lightness);
	float saturation = lightness < 0.5 ? delta / (maximum + minimum) : delta / (2. - maximum - minimum);
	float hue;
	if (maximum == color.r)
		hue = (color.g - color.b) / delta + (color.g < color.b ? 6. : 0.);
	else if (maximum == color.g)
		hue = (color.b - color.r) / delta + 2.;
	else
		hue = (color.r - color.g) / delta + 4.;
	return vec3(hue / 6., saturation, lightness);
}
)";

// The tangent frame of a triangle from its positions and texture coordinates, per vertex
// (each vertex's tangent made orthogonal to its own normal).
const char *const kTangent = R"(// ZelGlslTangent.glsl
struct ZelGlslTangent_In
{
	vec3 position[3];
	vec3 normal[3];
	vec2 textureCoordinate[3];
};

struct ZelGlslTangent_Out
{
	vec3 tangent[3];
	vec3 bitangent[3];
};

void ZelGlsl_calculateTangent(ZelGlslTangent_In i, out ZelGlslTangent_Out o)
{
	vec3 edge1 = i.position[1] - i.position[0];
	vec3 edge2 = i.position[2] - i.position[0];
	vec2 delta1 = i.textureCoordinate[1] - i.textureCoordinate[0];
	vec2 delta2 = i.textureCoordinate[2] - i.textureCoordinate[0];
	float determinant = delta1.x * delta2.y - delta2.x * delta1.y;
	float r = abs(determinant) > 0.000001 ? 1. / determinant : 1.;
	vec3 tangent = (edge1 * delta2.y - edge2 * delta1.y) * r;
	vec3 bitangent = (edge2 * delta1.x - edge1 * delta2.x) * r;
	for (int v = 0; v < 3; ++v)
	{
		vec3 n = normalize(i.normal[v]);
		vec3 t = tangent - n * dot(n, tangent);
		if (length(t) < 0.000001)
			t = abs(n.x) < 0.9 ? cross(n, vec3(1., 0., 0.)) : cross(n, vec3(0., 1., 0.));
		t = normalize(t);
		vec3 b = cross(n, t);
		if (dot(b, bitangent) < 0.)
			b = -b;
		o.tangent[v] = t;
		o.bitangent[v] = b;
	}
}
)";

// The scene's lights. The renderer sets ambientColor, lightCount (up to 16) and per light its
// colour (rgb, intensity in a), position, direction with the cosine of its cone in w (-1: a
// point light shining everywhere; -2: a directional light, whose position then holds the
// direction its light travels) and range (0: unlimited), and cameraPosition. With no lights,
// a soft light from the viewer's side keeps objects visible. The includer declares
// fragmentPosition first.
const char *const kLighting = R"(// lighting.glsl
uniform vec4 ambientColor;
uniform int lightCount;
uniform vec4 lightColors[16];
uniform vec3 lightPositions[16];
uniform vec4 lightDirectionsAndCones[16];
uniform float lightRanges[16];
uniform vec3 cameraPosition;

void calculateLighting(float specularPower, vec3 normal, inout vec3 ambient, inout vec3 diffuse, inout vec3 specular)
{
	vec3 n = normalize(normal);
	vec3 toCamera = normalize(cameraPosition - fragmentPosition);
	if (lightCount <= 0)
	{
		ambient += vec3(0.25);
		vec3 toLight = normalize(vec3(0., 0., 1.));
		diffuse += vec3(0.75) * max(dot(n, toLight), 0.);
		return;
	}
	ambient += ambientColor.rgb * ambientColor.a;
	for (int i = 0; i < 16; ++i)
	{
		if (i >= lightCount)
			break;
		vec3 color = lightColors[i].rgb * lightColors[i].a;
		vec3 direction = lightDirectionsAndCones[i].xyz;
		vec3 toLight;
		float attenuation = 1.;
		if (lightDirectionsAndCones[i].w < -1.5)
			toLight = normalize(-lightPositions[i]);
		else
		{
			vec3 offset = lightPositions[i] - fragmentPosition;
			float distance = length(offset);
			toLight = distance > 0. ? offset / distance : vec3(0., 0., 1.);
			if (lightRanges[i] > 0.)
				attenuation = clamp(1. - distance / lightRanges[i], 0., 1.);
			if (length(direction) > 0. && lightDirectionsAndCones[i].w > -1.)
				attenuation *= smoothstep(lightDirectionsAndCones[i].w, 1., dot(-toLight, normalize(direction)));
		}
		float lambert = max(dot(n, toLight), 0.);
		diffuse += color * lambert * attenuation;
		if (lambert > 0.)
		{
			vec3 halfway = normalize(toLight + toCamera);
			specular += color * pow(max(dot(n, halfway), 0.), specularPower) * attenuation;
		}
	}
}
)";

// Gradient noise on a lattice with hashed gradients, two channels, and its fractal sum.
const char *const kNoise3D = R"(// noise3D.glsl
vec3 ZelGlslNoise_gradient(vec3 cell)
{
	vec3 h = fract(sin(vec3(dot(cell, vec3(127.1, 311.7, 74.7)),
	                        dot(cell, vec3(269.5, 183.3, 246.1)),
	                        dot(cell, vec3(113.5, 271.9, 124.6)))) * 43758.5453);
	return normalize(h * 2. - 1. + vec3(0.0001));
}

float ZelGlslNoise_noise(vec3 p)
{
	vec3 i = floor(p);
	vec3 f = fract(p);
	vec3 u = f * f * (3. - 2. * f);
	float n000 = dot(ZelGlslNoise_gradient(i), f);
	float n100 = dot(ZelGlslNoise_gradient(i + vec3(1., 0., 0.)), f - vec3(1., 0., 0.));
	float n010 = dot(ZelGlslNoise_gradient(i + vec3(0., 1., 0.)), f - vec3(0., 1., 0.));
	float n110 = dot(ZelGlslNoise_gradient(i + vec3(1., 1., 0.)), f - vec3(1., 1., 0.));
	float n001 = dot(ZelGlslNoise_gradient(i + vec3(0., 0., 1.)), f - vec3(0., 0., 1.));
	float n101 = dot(ZelGlslNoise_gradient(i + vec3(1., 0., 1.)), f - vec3(1., 0., 1.));
	float n011 = dot(ZelGlslNoise_gradient(i + vec3(0., 1., 1.)), f - vec3(0., 1., 1.));
	float n111 = dot(ZelGlslNoise_gradient(i + vec3(1., 1., 1.)), f - vec3(1., 1., 1.));
	return mix(mix(mix(n000, n100, u.x), mix(n010, n110, u.x), u.y),
	           mix(mix(n001, n101, u.x), mix(n011, n111, u.x), u.y), u.z);
}

vec2 snoise3D2D(vec3 coordinate)
{
	return vec2(ZelGlslNoise_noise(coordinate), ZelGlslNoise_noise(coordinate + vec3(31.416, 47.853, 12.793)));
}

// levels octaves, each spacing times finer and roughness times weaker than the last.
vec2 snoise3D2DFractal(vec3 coordinate, int levels, float roughness, float spacing)
{
	vec2 sum = vec2(0.);
	float amplitude = 1.;
	float total = 0.;
	for (int i = 0; i < 16; ++i)
	{
		if (i >= levels)
			break;
		sum += snoise3D2D(coordinate) * amplitude;
		total += amplitude;
		amplitude *= roughness;
		coordinate *= spacing;
	}
	return total > 0. ? sum / total : sum;
}
)";

// Each point becomes a square of primitiveSize (two triangles) facing the camera.
const char *const kTrianglePoint = R"(// trianglePoint.glsl
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 projectionMatrix;
uniform float primitiveSize;

in vec3 geometryPosition[];
in vec3 geometryNormal[];
in vec2 geometryTextureCoordinate[];
in vec4 geometryVertexColor[];

out vec3 fragmentPosition;
out vec3 fragmentNormal;
out vec2 fragmentTextureCoordinate;
out vec4 fragmentVertexColor;
out mat3 vertexPlaneToWorld;

void main()
{
	float halfSize = max(primitiveSize, 0.0001) * 0.5;
	for (int corner = 0; corner < 4; ++corner)
	{
		vec2 c = vec2(corner == 1 || corner == 3 ? 1. : -1., corner >= 2 ? 1. : -1.);
		vec3 p = geometryPosition[0] + vec3(c * halfSize, 0.);
		fragmentPosition = p;
		fragmentNormal = geometryNormal[0];
		fragmentTextureCoordinate = c * 0.5 + 0.5;
		fragmentVertexColor = geometryVertexColor[0];
		vertexPlaneToWorld = mat3(vec3(1., 0., 0.), vec3(0., 1., 0.), normalize(geometryNormal[0] + vec3(0., 0., 0.000001)));
		gl_Position = projectionMatrix * vec4(p, 1.);
		EmitVertex();
	}
	EndPrimitive();
}
)";

// Each line becomes a band of width primitiveSize (two triangles) across the view.
const char *const kTriangleLine = R"(// triangleLine.glsl
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 projectionMatrix;
uniform float primitiveSize;

in vec3 geometryPosition[];
in vec3 geometryNormal[];
in vec2 geometryTextureCoordinate[];
in vec4 geometryVertexColor[];

out vec3 fragmentPosition;
out vec3 fragmentNormal;
out vec2 fragmentTextureCoordinate;
out vec4 fragmentVertexColor;
out mat3 vertexPlaneToWorld;

void main()
{
	vec2 along = geometryPosition[1].xy - geometryPosition[0].xy;
	along = length(along) > 0. ? normalize(along) : vec2(1., 0.);
	vec3 across = vec3(-along.y, along.x, 0.) * max(primitiveSize, 0.0001) * 0.5;
	for (int corner = 0; corner < 4; ++corner)
	{
		int end = corner / 2;
		float side = corner == 0 || corner == 2 ? -1. : 1.;
		vec3 p = geometryPosition[end] + across * side;
		fragmentPosition = p;
		fragmentNormal = geometryNormal[end];
		fragmentTextureCoordinate = vec2(geometryTextureCoordinate[end].x, side * 0.5 + 0.5);
		fragmentVertexColor = geometryVertexColor[end];
		vertexPlaneToWorld = mat3(vec3(1., 0., 0.), vec3(0., 1., 0.), normalize(geometryNormal[end] + vec3(0., 0., 0.000001)));
		gl_Position = projectionMatrix * vec4(p, 1.);
		EmitVertex();
	}
	EndPrimitive();
}
)";

// One includable text. The name is what a source writes between the quotes of its #include. Both
// pointers refer to constants, so nothing here is ever freed.
struct Include {
  const char *name;
  const char *text;
};

const Include kIncludes[] = {
    {"ZelGlslProjection.glsl", kProjection},
    {"ZelGlslAlpha.glsl", kAlpha},
    {"ZelGlslRandom.glsl", kRandom},
    {"ZelGlslHsl.glsl", kHsl},
    {"ZelGlslTangent.glsl", kTangent},
    {"lighting.glsl", kLighting},
    {"noise3D.glsl", kNoise3D},
    {"trianglePoint.glsl", kTrianglePoint},
    {"triangleLine.glsl", kTriangleLine},
};

} // namespace

extern "C" {

// Hands the table to ZelShaderInclude once per process. Later calls do nothing, and a call made
// while another thread is registering waits until the whole table is in, so it can be called
// freely before each use.
void ZelShaderSources_registerIncludes(void) {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Include &include : kIncludes)
      ZelShaderInclude_register(include.name, include.text);
  });
}

// Searches the table itself, so it works whether or not the snippets were registered. Gives null
// for a null or unknown name. The text is a constant and must not be freed.
const char *ZelShaderSources_getInclude(const char *name) {
  if (!name)
    return nullptr;
  for (const Include &include : kIncludes)
    if (strcmp(include.name, name) == 0)
      return include.text;
  return nullptr;
}

// --- Vertex stages ---

const char *const ZelShaderSources_vertexPlain = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec2 textureCoordinate;
uniform mat4 modelviewMatrix;
varying vec2 fragmentTextureCoordinate;
void main()
{
	fragmentTextureCoordinate = textureCoordinate;
	gl_Position = ZelGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)";

// For fragment texts that multiply by the vertex colour. A mesh without colours gets white, which
// leaves the product unchanged; reading the unset attribute instead would give GL's default of (0,
// 0, 0, 1) and turn everything black.
const char *const ZelShaderSources_vertexWithColors = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentTextureCoordinate = textureCoordinate;
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)";

// Feeds the point and line stages with camera-space positions. Those stages widen the primitive
// along x and y and then apply only projectionMatrix, so the camera has to be taken into account
// here. cameraMatrixInverse is declared by the included projection snippet, which must therefore
// come first. Normals use w = 0 so that the translation of the matrices does not move them.
const char *const ZelShaderSources_vertexGeometryCamera = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec3 geometryPosition;
varying vec3 geometryNormal;
varying vec2 geometryTextureCoordinate;
varying vec4 geometryVertexColor;
void main()
{
	geometryPosition = (cameraMatrixInverse * modelviewMatrix * vec4(position, 1.)).xyz;
	geometryNormal = (cameraMatrixInverse * modelviewMatrix * vec4(normal, 0.)).xyz;
	geometryTextureCoordinate = textureCoordinate;
	geometryVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)";

// Differs from vertexGeometryCamera in the space it hands on: geometryPosition and geometryNormal
// have only modelviewMatrix applied. The camera enters in ZelGlsl_projectPosition, for gl_Position
// alone.
const char *const ZelShaderSources_vertexGeometryView = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec3 geometryPosition;
varying vec3 geometryNormal;
varying vec2 geometryTextureCoordinate;
varying vec4 geometryVertexColor;
void main()
{
	geometryPosition = (modelviewMatrix * vec4(position, 1.)).xyz;
	geometryNormal = (modelviewMatrix * vec4(normal, 0.)).xyz;
	geometryTextureCoordinate = textureCoordinate;
	geometryVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(vec4(geometryPosition, 1.));
}
)";

// The same as vertexGeometryView except that the normal leaves with length 1, whatever scale
// modelviewMatrix holds: under a scale of 3 the other text would hand on a normal three times as
// long.
const char *const ZelShaderSources_vertexGeometryViewNormalized = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec3 geometryPosition;
varying vec3 geometryNormal;
varying vec2 geometryTextureCoordinate;
varying vec4 geometryVertexColor;
void main()
{
	geometryPosition = (modelviewMatrix * vec4(position, 1.)).xyz;
	geometryNormal = normalize((modelviewMatrix * vec4(normal, 0.)).xyz);
	geometryTextureCoordinate = textureCoordinate;
	geometryVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(vec4(geometryPosition, 1.));
}
)";

// Writes the fragment varyings itself, so it is used without a geometry stage. fragmentPosition is
// taken before the camera is applied, because the lighting snippet subtracts it from
// cameraPosition and the light positions. The normal may have any length except 0, since
// calculateLighting normalizes it for each fragment, as interpolation between vertices would
// shorten it anyway.
const char *const ZelShaderSources_vertexLitColor = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec3 normal;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec3 fragmentPosition;
varying vec3 fragmentNormal;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentPosition = (modelviewMatrix * vec4(position, 1.)).xyz;
	fragmentNormal = (modelviewMatrix * vec4(normal, 0.)).xyz;
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(vec4(fragmentPosition, 1.));
}
)";

// Adds the texture coordinate that the lit image needs to what vertexLitColor passes on, and
// normalizes the normal at each vertex.
const char *const ZelShaderSources_vertexLitImage = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec3 normal;
attribute vec2 textureCoordinate;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec3 fragmentPosition;
varying vec3 fragmentNormal;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentPosition = (modelviewMatrix * vec4(position, 1.)).xyz;
	fragmentNormal = normalize((modelviewMatrix * vec4(normal, 0.)).xyz);
	fragmentTextureCoordinate = textureCoordinate;
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(vec4(fragmentPosition, 1.));
}
)";

// Passes on the colour alone. The matching fragment text reads no texture coordinate, so this text
// cannot serve one that does.
const char *const ZelShaderSources_vertexUnlitColor = R"(#version 120
#include "ZelGlslProjection.glsl"
attribute vec3 position;
attribute vec4 vertexColor;
uniform mat4 modelviewMatrix;
uniform bool hasVertexColors;
varying vec4 fragmentVertexColor;
void main()
{
	fragmentVertexColor = hasVertexColors ? vertexColor : vec4(1.);
	gl_Position = ZelGlsl_projectPosition(modelviewMatrix * vec4(position, 1.));
}
)";

// --- Geometry stages ---

const char *const ZelShaderSources_geometryPoint = "#version 120\n#include \"trianglePoint.glsl\"\n";
// The stage itself is in the included snippet; only the version line has to stand before it.
// Corners 0 and 1 belong to the line's first end, 2 and 3 to its second. A horizontal line with a
// primitiveSize of 0.1 is widened by 0.05 up and down. The direction is taken from x and y only,
// so a line without extent there is treated as horizontal, which avoids normalizing a zero vector.
const char *const ZelShaderSources_geometryLine = "#version 120\n#include \"triangleLine.glsl\"\n";

// Passes each triangle through with the matrix that takes the vertex's tangent plane into
// the scene (tangent, flipped bitangent, normal).
const char *const ZelShaderSources_geometryTangent = R"(#version 120
#include "ZelGlslTangent.glsl"
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform mat4 modelviewMatrix;
uniform mat4 projectionMatrix;

in vec3 geometryPosition[];
in vec3 geometryNormal[];
in vec2 geometryTextureCoordinate[];
in vec4 geometryVertexColor[];

out vec3 fragmentPosition;
out vec3 fragmentNormal;
out vec2 fragmentTextureCoordinate;
out vec4 fragmentVertexColor;
out mat3 vertexPlaneToWorld;

void main()
{
	ZelGlslTangent_In tangentIn;
	for (int v = 0; v < 3; ++v)
	{
		tangentIn.position[v] = geometryPosition[v];
		tangentIn.normal[v] = geometryNormal[v];
		tangentIn.textureCoordinate[v] = geometryTextureCoordinate[v];
	}
	ZelGlslTangent_Out tangentOut;
	ZelGlsl_calculateTangent(tangentIn, tangentOut);
	for (int v = 0; v < 3; ++v)
	{
		fragmentPosition = geometryPosition[v];
		fragmentNormal = geometryNormal[v];
		fragmentTextureCoordinate = geometryTextureCoordinate[v];
		fragmentVertexColor = geometryVertexColor[v];
		vertexPlaneToWorld = mat3(normalize((modelviewMatrix * vec4(tangentOut.tangent[v], 0.)).xyz),
		                          normalize((modelviewMatrix * -vec4(tangentOut.bitangent[v], 0.)).xyz),
		                          normalize((modelviewMatrix * vec4(geometryNormal[v], 0.)).xyz));
		gl_Position = gl_in[v].gl_Position;
		EmitVertex();
	}
	EndPrimitive();
}
)";

// --- Fragment stages ---

const char *const ZelShaderSources_fragmentCheckerboard = R"(#version 120
varying vec2 fragmentTextureCoordinate;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	vec3 color0 = vec3(1. - tc.x, tc.y, 1.);
	vec3 color1 = vec3(0.75 - tc.x, tc.y - 0.25, 0.75);
	vec2 w = fwidth(tc) * 8.;
	vec2 c = fract(tc * 8.);
	vec2 p = smoothstep(vec2(0.5), w + 0.5, c) + (1. - smoothstep(vec2(0.), w, c + 0.00001));
	gl_FragColor = vec4(mix(color0, color1, p.x * p.y + (1. - p.x) * (1. - p.y)), 1.);
}
)";

// Eight periods per side give sixteen squares. In each period p is 0 in the first half and 1 in
// the second; where both axes agree the mix yields color1, otherwise color0. w is about one pixel
// measured in periods and softens the edges. Unlike the point and line version, this one darkens
// back faces to a quarter, so the inside of an object can be told from its outside.
const char *const ZelShaderSources_fragmentCheckerboardTriangle = R"(#version 120
varying vec2 fragmentTextureCoordinate;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	vec3 color0 = vec3(1. - tc.x, tc.y, 1.);
	vec3 color1 = vec3(0.75 - tc.x, tc.y - 0.25, 0.75);
	if (!gl_FrontFacing)
	{
		color0 *= 0.25;
		color1 *= 0.25;
	}
	vec2 w = fwidth(tc) * 8.;
	vec2 c = fract(tc * 8.);
	vec2 p = smoothstep(vec2(0.5), w + 0.5, c) + (1. - smoothstep(vec2(0.), w, c));
	gl_FragColor = vec4(mix(color0, color1, p.x * p.y + (1. - p.x) * (1. - p.y)), 1.);
}
)";

// fragmentPosition must be declared before the include, because calculateLighting reads it and
// GLSL needs a name declared before its use. The three light sums start at 0, since the function
// adds to them. diffuseColor arrives premultiplied, so its rgb is not multiplied by alpha again.
// The highlight is added without regard to diffuseColor.a, so it stays bright on a nearly
// transparent surface.
const char *const ZelShaderSources_fragmentLitColor = R"(#version 120
varying vec3 fragmentPosition;
varying vec3 fragmentNormal;
varying vec4 fragmentVertexColor;
#include "lighting.glsl"
uniform vec4 diffuseColor;
uniform vec4 specularColor;
uniform float specularPower;
void main()
{
	vec3 ambient = vec3(0.);
	vec3 diffuse = vec3(0.);
	vec3 specular = vec3(0.);
	calculateLighting(specularPower, fragmentNormal, ambient, diffuse, specular);
	ambient *= diffuseColor.rgb * fragmentVertexColor.rgb;
	diffuse *= diffuseColor.rgb * fragmentVertexColor.rgb;
	specular *= specularColor.rgb * specularColor.a;
	gl_FragColor = vec4(ambient + diffuse + specular, diffuseColor.a * fragmentVertexColor.a);
}
)";

// alpha scales all four channels because the sampled colour is premultiplied: (0.8, 0, 0, 1) at an
// alpha of 0.5 becomes (0.4, 0, 0, 0.5). The discard comes before the lighting, so an invisible
// fragment leaves no highlight behind, which would otherwise be added whatever the image's alpha.
const char *const ZelShaderSources_fragmentLitImage = R"(#version 120
varying vec3 fragmentPosition;
varying vec3 fragmentNormal;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
#include "ZelGlslAlpha.glsl"
#include "lighting.glsl"
uniform sampler2D texture;
uniform float alpha;
uniform vec4 specularColor;
uniform float specularPower;
void main()
{
	vec4 color = ZelGlsl_sample(texture, fragmentTextureCoordinate) * fragmentVertexColor * alpha;
	ZelGlsl_discardInvisible(color.a);
	vec3 ambient = vec3(0.);
	vec3 diffuse = vec3(0.);
	vec3 specular = vec3(0.);
	calculateLighting(specularPower, fragmentNormal, ambient, diffuse, specular);
	ambient *= color.rgb;
	diffuse *= color.rgb;
	specular *= specularColor.rgb * specularColor.a;
	gl_FragColor = vec4(ambient + diffuse + specular, color.a);
}
)";

// Scales the whole premultiplied colour by the vertex colour and alpha, then drops it when the
// resulting alpha is below 0.001. An alpha of 0 therefore leaves no trace, in colour or in depth.
const char *const ZelShaderSources_fragmentUnlitImage = R"(#version 120
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
#include "ZelGlslAlpha.glsl"
uniform sampler2D texture;
uniform float alpha;
void main()
{
	vec4 color = ZelGlsl_sample(texture, fragmentTextureCoordinate) * fragmentVertexColor * alpha;
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// Has neither alpha nor vertex colour to apply, so vertexPlain is enough for it. Pixels with an
// alpha below 0.001 are still dropped rather than copied, leaving whatever the target held there.
const char *const ZelShaderSources_fragmentAlphaPassthru = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
uniform sampler2D texture;
void main()
{
	vec4 color = ZelGlsl_sample(texture, fragmentTextureCoordinate);
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// Mirrors only the vertical coordinate: a fragment at y = 0.25 reads the image at 0.75.
const char *const ZelShaderSources_fragmentAlphaPassthruFlipped = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
uniform sampler2D texture;
void main()
{
	vec4 color = ZelGlsl_sample(texture, vec2(fragmentTextureCoordinate.x, 1. - fragmentTextureCoordinate.y));
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// sampler2DRect takes pixel coordinates, not 0..1: with a textureSize of 640 by 480 the middle of
// the quad, (0.5, 0.5), reads at (320, 240). textureSize must therefore match the image bound to
// texture.
const char *const ZelShaderSources_fragmentRect = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
uniform sampler2DRect texture;
uniform float alpha;
uniform vec2 textureSize;
void main()
{
	vec4 color = ZelGlsl_sampleRect(texture, fragmentTextureCoordinate * textureSize) * alpha;
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// Still needs textureSize for the lookup, but takes no alpha uniform: the colour goes out as
// sampled.
const char *const ZelShaderSources_fragmentRectAlphaPassthru = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
uniform sampler2DRect texture;
uniform vec2 textureSize;
void main()
{
	vec4 color = ZelGlsl_sampleRect(texture, fragmentTextureCoordinate * textureSize);
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// The flip happens before the scaling, while the coordinate still runs from 0 to 1. With a height
// of 480, y = 0.25 becomes 0.75 and then 360; after scaling, 1 - y would no longer mirror it.
const char *const ZelShaderSources_fragmentRectAlphaPassthruFlipped = R"(#version 120
varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
uniform sampler2DRect texture;
uniform vec2 textureSize;
void main()
{
	vec2 tc = vec2(fragmentTextureCoordinate.x, 1. - fragmentTextureCoordinate.y);
	vec4 color = ZelGlsl_sampleRect(texture, tc * textureSize);
	ZelGlsl_discardInvisible(color.a);
	gl_FragColor = color;
}
)";

// A plain product, which stays premultiplied if both factors are. Nothing is discarded here, so a
// fully transparent fragment still reaches the depth test and can write depth.
const char *const ZelShaderSources_fragmentUnlitColor = R"(#version 120
varying vec4 fragmentVertexColor;
uniform vec4 color;
void main()
{
	gl_FragColor = color * fragmentVertexColor;
}
)";

// d * 2 is 0 at the centre and 1 at the middle of the quad's sides. A sharpness of 1 puts the edge
// at 0.5, a radius of a quarter of the quad; 0.5 fades from 0.25 to 0.75, and 0 from the centre
// out to the sides. delta, about a pixel, smooths the edge and keeps the two smoothstep limits
// apart at full sharpness. Fading to vec4(0.) suits a premultiplied colour, as rgb and alpha fall
// together.
const char *const ZelShaderSources_fragmentCircle = R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform vec4 color;
uniform float sharpness;
void main()
{
	float d = distance(fragmentTextureCoordinate, vec2(0.5, 0.5));
	float delta = fwidth(d);
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, d * 2.));
}
)";

// edgeLine gets the distance to an edge from Heron's formula, as twice the triangle's area over
// its base: with c = 1 and a = b = 0.51 the height is about 0.1. The line is solid up to half the
// thickness and gone at one and a half. main fills by the even-odd rule, counting how many edges
// the segment from (0, 0.5) to the fragment crosses. That start must stay outside the outline,
// just above its corner at (0, 0.47), or inside and outside would swap.
const char *const ZelShaderSources_fragmentCheckmark = R"(#version 120 
varying vec2 fragmentTextureCoordinate;
uniform vec4 color;
uniform vec4 lineColor;
uniform float thickness;

float edgeLine(vec2 p1, vec2 p2, vec2 tc)
{
	float a = length(p1 - tc);
	float b = length(p2 - tc);
	float c = length(p1 - p2);
	if (a >= c || b >= c)
		return 0.;
	float s = (a + b + c) / 2.;
	float h = (2. / c) * sqrt(max(s * (s - a) * (s - b) * (s - c), 0.));
	return mix(1., 0., smoothstep(0.5 * thickness, 1.5 * thickness, h));
}

bool crosses(vec2 p0, vec2 p1, vec2 p2, vec2 p3)
{
	vec2 s1 = p1 - p0;
	vec2 s2 = p3 - p2;
	float denominator = -s2.x * s1.y + s1.x * s2.y;
	if (denominator == 0.)
		return false;
	float s = (-s1.y * (p0.x - p2.x) + s1.x * (p0.y - p2.y)) / denominator;
	float t = (s2.x * (p0.y - p2.y) - s2.y * (p0.x - p2.x)) / denominator;
	return s >= 0. && s <= 1. && t >= 0. && t <= 1.;
}

void main()
{
	vec2 tc = fragmentTextureCoordinate;
	vec2 points[6];
	points[0] = vec2(0., 0.47);
	points[1] = vec2(0.175, 0.66);
	points[2] = vec2(0.37, 0.46);
	points[3] = vec2(0.82, 0.9);
	points[4] = vec2(1., 0.72);
	points[5] = vec2(0.37, 0.1);
	float line = 0.;
	bool inside = false;
	for (int i = 0; i < 6; ++i)
	{
		vec2 p1 = points[i];
		vec2 p2 = points[i == 5 ? 0 : i + 1];
		line = max(line, edgeLine(p1, p2, tc));
		if (crosses(vec2(0., 0.5), tc, p1, p2))
			inside = !inside;
	}
	gl_FragColor = mix(inside ? color : vec4(0.), lineColor, line);
}
)";

// Pieces that several sources share. joinSources splices them together at compile time, so
// every source is still one constant text.

// The distance from the rounded rectangle that fills the middle half of the quad, in units of
// the corner diameter (0.5 on the edge at full sharpness), with the uniforms it reads.
constexpr char roundedRectangleDistance[] = R"(uniform float sharpness;
uniform float roundness;
uniform float aspect;

float roundedRectangleDistance(vec2 tc, out float diameter)
{
	float u = tc.x;
	float v = tc.y;
	float k = min(aspect, max(1. - sharpness, roundness));
	diameter = max(k / 2., 0.001);
	float radius = diameter / 2.;
	vec2 r = vec2(radius / aspect, radius);
	bool inCorner = false;
	vec2 centre = vec2(0.);
	if (u > 0.75 - r.x)
	{
		if (v > 0.75 - r.y) { centre = vec2(0.75 - r.x, 0.75 - r.y); inCorner = true; }
		else if (v < 0.25 + r.y) { centre = vec2(0.75 - r.x, 0.25 + r.y); inCorner = true; }
	}
	else if (u < 0.25 + r.x)
	{
		if (v > 0.75 - r.y) { centre = vec2(0.25 + r.x, 0.75 - r.y); inCorner = true; }
		else if (v < 0.25 + radius) { centre = vec2(0.25 + r.x, 0.25 + r.y); inCorner = true; }
	}
	float d;
	if (inCorner)
		d = distance((tc - centre) * vec2(aspect, 1.) + centre, centre) / diameter;
	else
	{
		float f = 1. - (1. - sharpness) * (1. - sharpness);
		if (aspect < 1.)
			f = 1. / max(f, 0.001);
		float n = (u - 0.5) * f;
		if (v < 0.5 + n)
			d = v > 0.5 - n ? (u - (0.75 - r.x)) * aspect : (0.25 + r.y) - v;
		else
			d = v > 0.5 - n ? v - (0.75 - r.y) : ((0.25 + r.x) - u) * aspect;
		d = d / diameter;
	}
	return d;
}
)";

// Both gradients look their colour up in a strip of 16 steps between neighbouring colours. With
// a single colour there is nothing to step between (and the step would divide 0 by 0): the
// strip's one pixel is the whole answer.
constexpr char gradientColor[] = R"(varying vec2 fragmentTextureCoordinate;
#include "ZelGlslAlpha.glsl"
#include "ZelGlslRandom.glsl"
uniform sampler2D gradientStrip;
uniform float inputColorCount;
uniform float stripColorCount;
uniform float noiseAmount;

vec4 gradientColor(float x, vec2 tc)
{
	if (inputColorCount > 1.)
	{
		x = x * (inputColorCount - 1.);
		x = floor(x) + smoothstep(0., 1., fract(x));
		x = x / (inputColorCount - 1.);
	}
	float g = (1. / stripColorCount) / 2.;
	x = x * (1. - 2. * g) + g;
	vec4 color = ZelGlsl_sample(gradientStrip, vec2(clamp(x, g, 1. - g), 0.5));
	ZelGlsl_discardInvisible(color.a);
	color.rgb += (ZelGlsl_random2D3D(tc) - 0.5) * noiseAmount;
	return color;
}
)";

// The frosted-glass average of the colour buffer around each fragment, un-premultiplied into c,
// and its clamped, premultiplied output.
constexpr char frostedGlassSum[] = R"(#include "ZelGlslAlpha.glsl"
#include "noise3D.glsl"
uniform sampler2D colorBuffer;
uniform vec2 viewportSize;
uniform float aspectRatio;
uniform vec4 color;
uniform vec2 noisePosition;
uniform float noiseTime;
uniform float noiseAmount;
uniform float noiseScale;
uniform float chromaticAberration;
uniform int iterations;
uniform int levels;
uniform float roughness;
uniform float spacing;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	vec2 vtc = gl_FragCoord.xy / viewportSize;
	vec4 sum = vec4(0.);
	for (int i = 0; i < 64; ++i)
	{
		if (i >= iterations)
			break;
		vec3 n = vec3(tc.x - 0.5 - noisePosition.x + float(i), (tc.y - 0.5 - noisePosition.y) / aspectRatio, noiseTime);
		n.xy *= noiseScale;
		vec2 o = snoise3D2DFractal(n, levels, roughness, spacing);
		sum += ZelGlsl_sample(colorBuffer, vtc + o * noiseAmount * (1. - chromaticAberration / 3.)) * vec4(1., 0., 0., 1. / 3.);
		sum += ZelGlsl_sample(colorBuffer, vtc + o * noiseAmount) * vec4(0., 1., 0., 1. / 3.);
		sum += ZelGlsl_sample(colorBuffer, vtc + o * noiseAmount * (1. + chromaticAberration / 3.)) * vec4(0., 0., 1., 1. / 3.);
	}
	vec4 c = sum / max(float(iterations), 1.);
	if (c.a > 0.)
		c.rgb = c.rgb / c.a;
)";
// Closes the main() that frostedGlassSum opens, so the two are used only as a pair, with the
// tinting of c between them. The clamp comes before the multiplication by alpha, because a bright
// tint can take channels above 1 and premultiplied channels must not exceed alpha.
constexpr char frostedGlassOutput[] = R"(	c.rgb = clamp(c.rgb, 0., 1.);
	c.rgb = c.rgb * c.a;
	gl_FragColor = c;
}
)";

// The version line must come first, so the shared function is spliced in after it. With sharpness
// 1, roundness 0.5 and aspect 1 the diameter is 0.25 and the corner radius 0.125; at the middle of
// the right side, u = 0.75, d is 0.125 / 0.25 = 0.5, where the fade is centred. delta is a pixel's
// height divided by diameter, which brings it into the units of d.
constexpr auto fragmentRoundedRectangleText = joinSources(R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform vec4 color;
)",
                                                          roundedRectangleDistance,
                                                          R"(
void main()
{
	float diameter;
	float d = roundedRectangleDistance(fragmentTextureCoordinate, diameter);
	float delta = fwidth(fragmentTextureCoordinate.y) / diameter / 2.;
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, d));
}
)");
// The pointer stays valid because the array lives at namespace scope, and joinSources guarantees
// its NUL, so it can be used like the literal texts.
const char *const ZelShaderSources_fragmentRoundedRectangle = fragmentRoundedRectangleText.data();

constexpr auto fragmentRoundedRectangleTrackText = joinSources(R"(#version 120
varying vec2 fragmentTextureCoordinate;
uniform vec4 backgroundColor;
uniform vec4 activeColor;
uniform bool isHorizontal;
uniform float progress;
)",
                                                               roundedRectangleDistance,
                                                               R"(
void main()
{
	float diameter;
	float d = roundedRectangleDistance(fragmentTextureCoordinate, diameter);
	float delta = fwidth(d) / 2.;
	if (delta > 0.1)
		delta = 0.;
	float t = isHorizontal ? fragmentTextureCoordinate.x : fragmentTextureCoordinate.y;
	t = (clamp(t, 0.25, 0.75) - 0.25) / 0.5;
	vec4 color = t < progress ? activeColor : backgroundColor;
	gl_FragColor = mix(color, vec4(0.), smoothstep(sharpness / 2. - delta, 1. - sharpness / 2. + delta, d));
}
)");
const char *const ZelShaderSources_fragmentRoundedRectangleTrack = fragmentRoundedRectangleTrackText.data();

// The specular image carries the highlight colour in rgb and the shininess in alpha: 0.9 gives a
// power of about 10, and the 1.0001 keeps alpha 1 finite at 10000. The normal image stores x and y
// shifted into 0..1 and z as it is, so (0.5, 0.5, 1) means straight out of the surface.
// vertexPlaneToWorld then turns that normal for the lighting, which ties this text to programs
// with a geometry stage.
const char *const ZelShaderSources_fragmentLitImageDetails = R"(#version 120
varying vec3 fragmentPosition;
varying vec3 fragmentNormal;
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
varying mat3 vertexPlaneToWorld;
#include "ZelGlslAlpha.glsl"
#include "lighting.glsl"
uniform sampler2D texture;
uniform float alpha;
uniform sampler2D specularImage;
uniform sampler2D normalImage;
void main()
{
	vec4 color = ZelGlsl_sample(texture, fragmentTextureCoordinate) * alpha;
	ZelGlsl_discardInvisible(color.a);
	vec4 specularColour = texture2D(specularImage, fragmentTextureCoordinate);
	float specularPower = 1. / (1.0001 - specularColour.a);
	vec4 n = texture2D(normalImage, fragmentTextureCoordinate);
	vec3 normal = normalize(vec3(2. * n.r - 1., 2. * n.g - 1., n.b));
	vec3 ambient = vec3(0.);
	vec3 diffuse = vec3(0.);
	vec3 specular = vec3(0.);
	calculateLighting(specularPower, vertexPlaneToWorld * normal, ambient, diffuse, specular);
	ambient *= color.rgb * fragmentVertexColor.rgb;
	diffuse *= color.rgb * fragmentVertexColor.rgb;
	specular *= specularColour.rgb * specularColour.a;
	gl_FragColor = vec4(ambient + diffuse + specular, color.a * fragmentVertexColor.a);
}
)";

// Projects each fragment onto the line from start to end. Before the start x stays 0; past the end
// it exceeds 1, and gradientColor clamps the lookup. Equal points also leave x at 0, avoiding a
// division by zero. With three colours, x = 0.25 lies halfway between the first two; smoothstep
// keeps that middle, and the lookup lands at 8.5 / 33, the centre of pixel 8 in the strip, so
// neighbouring pixels do not bleed in.
constexpr auto fragmentLinearGradientText = joinSources(R"(#version 120
)",
                                                        gradientColor,
                                                        R"(
uniform vec2 start;
uniform vec2 end;
uniform float aspect;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	vec2 q = vec2(tc.x, (tc.y - 0.5) * aspect + 0.5);
	vec2 line = end - start;
	float lengthSquared = dot(line, line);
	float x = 0.;
	if (lengthSquared > 0.)
	{
		vec2 p = start + line * (dot(q - start, line) / lengthSquared);
		if (dot(p - start, line) > 0.)
			x = distance(start, p) / sqrt(lengthSquared);
	}
	gl_FragColor = gradientColor(x, tc);
}
)");
const char *const ZelShaderSources_fragmentLinearGradient = fragmentLinearGradientText.data();

// x is the distance from the center in radii: with a radius of 0.25, a fragment 0.125 to the side
// gets x = 0.5. Beyond the radius x exceeds 1, and gradientColor holds the last colour. scale is
// applied to both points so that the distance is measured in one unit on both axes.
constexpr auto fragmentRadialGradientText = joinSources(R"(#version 120
)",
                                                        gradientColor,
                                                        R"(
uniform vec2 center;
uniform float radius;
uniform vec2 scale;
void main()
{
	vec2 tc = fragmentTextureCoordinate;
	float x = distance(center * scale, tc * scale) / radius;
	gl_FragColor = gradientColor(x, tc);
}
)");
const char *const ZelShaderSources_fragmentRadialGradient = fragmentRadialGradientText.data();

// Each pass takes three samples along the same noise offset, red nearer and blue farther than
// green: a chromaticAberration of 0.3 gives factors of 0.9, 1 and 1.1. Each adds a third of its
// alpha, so the sum holds one alpha per pass. The tint sits between the shared halves, inside
// main(), where c is averaged and no longer premultiplied; it therefore expects a color that is
// not premultiplied either.
constexpr auto fragmentFrostedGlassText = joinSources(R"(#version 120
varying vec2 fragmentTextureCoordinate;
)",
                                                      frostedGlassSum,
                                                      R"(	c = c * color;
)",
                                                      frostedGlassOutput);
const char *const ZelShaderSources_fragmentFrostedGlass = fragmentFrostedGlassText.data();
// The same text with the vertex colour in the tint. The extra varying has to be written by the
// stage before it, as vertexWithColors does, with white for meshes that have no colours.
constexpr auto fragmentFrostedGlassTriangleText = joinSources(R"(#version 120
varying vec2 fragmentTextureCoordinate;
varying vec4 fragmentVertexColor;
)",
                                                              frostedGlassSum,
                                                              R"(	c = c * color * fragmentVertexColor;
)",
                                                              frostedGlassOutput);
const char *const ZelShaderSources_fragmentFrostedGlassTriangle = fragmentFrostedGlassTriangleText.data();

} // extern "C"
