/*
 * Checks the shader object itself rather than what it draws: how uniforms are stored, replaced and
 * released, how opacity is judged, and which program receives a source. It also covers turning
 * shaders into JSON and back, the shared default shader and the coordinate helpers. Reference
 * counts matter throughout: new objects start without a reference, so a test either passes them to
 * a ZelTestHolder or retains and releases them by hand when it must see the moment they are freed.
 */
#include "ZelShader.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "ZelGlTestSupport.h"
#include "ZelHeap.h"
#include "ZelList_ZelColor.h"
#include "ZelList_ZelReal.h"
#include "ZelShaderFile.h"

namespace {

const ZelShaderUniform *findUniform(ZelShader shader, const char *name) {
  for (uint32_t i = 0; i < shader->uniformsCount; ++i)
    if (strcmp(shader->uniforms[i].name, name) == 0)
      return &shader->uniforms[i];
  return nullptr;
}

// Gives zeroed floats registered with the reference-counting heap, with free as the destructor.
// Without registration the mat4 uniform could not be counted and released like the images and
// lists it is tested beside.
float *makeMatrix(int count) {
  auto matrix = static_cast<float *>(calloc((size_t)count, sizeof(float)));
  ZelRegister(matrix, free);
  return matrix;
}

TEST(ShaderUniforms, ColourIsStoredPremultipliedAndKeepsItsPlace) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("s"));
  // Takes the first slot, so that the colour's place in the array can be checked below.
  ZelShader_setUniform_ZelReal(shader, "first", 1);
  ZelShader_setUniform_ZelColor(shader, "color", ZelColor{1, 0.5f, 0, 0.5f});
  // Setting the same name again must overwrite slot 1 and not append, so the count stays 2.
  ZelShader_setUniform_ZelColor(shader, "color", ZelColor{1, 0.5f, 0, 0.5f});
  ASSERT_EQ(shader->uniformsCount, 2u);
  EXPECT_STREQ(shader->uniforms[1].name, "color");
  const float *stored = shader->uniforms[1].value.floats;
  EXPECT_FLOAT_EQ(stored[0], 0.5f);
  // Colour channels are multiplied by alpha, 0.5 × 0.5 = 0.25, while alpha itself is stored
  // unchanged.
  EXPECT_FLOAT_EQ(stored[1], 0.25f);
  EXPECT_FLOAT_EQ(stored[2], 0);
  EXPECT_FLOAT_EQ(stored[3], 0.5f);
}

// Each setter in turn replaces a uniform that holds every other kind: the old value is let go
// by the kind it was stored as (a retained one exactly once, plain bytes never as a pointer).
TEST(ShaderUniforms, ReplacingAKindReleasesByTheKindStored) {
  ZelTestHolder hold;
  ZelImage image = hold.keep(ZelTest_makeImage(2, 2, [](unsigned, unsigned) { return ZelTestPixel{1, 2, 3, 255}; }));
  ZelList_ZelReal list = hold.keep(ZelListCreate_ZelReal());
  float *matrix = hold.keep(makeMatrix(16));
  struct Kind {
    // The exact text expected in the uniform's type field, by which the stored value is later
    // released.
    const char *type;
    std::function<void(ZelShader)> set;
    // The object whose reference count is watched, or null for kinds stored as plain bytes.
    const void *retained;
  };
  // All setters write to the same name, "u", so the second one in a pair has to replace the first.
  // The integer is non-zero and wider than 32 bits, so it would make a bad address if it were
  // released as a pointer.
  const Kind kinds[] = {
      {"ZelImage", [&](ZelShader s) { ZelShader_setUniform_ZelImage(s, "u", image); }, image},
      {"ZelInteger", [](ZelShader s) { ZelShader_setUniform_ZelInteger(s, "u", 0x123456789); }, nullptr},
      {"ZelList_ZelReal", [&](ZelShader s) { ZelShader_setUniform_ZelList_ZelReal(s, "u", list); }, list},
      {"ZelPoint4d",
       [](ZelShader s) {
         ZelShader_setUniform_ZelPoint4d(s, "u", ZelPoint4d{1, 2, 3, 4});
       },
       nullptr},
      {"mat4", [&](ZelShader s) { ZelShader_setUniform_mat4(s, "u", matrix); }, matrix},
      {"ZelBoolean", [](ZelShader s) { ZelShader_setUniform_ZelBoolean(s, "u", 1); }, nullptr},
  };
  // Six kinds before and six after make 36 ordered pairs, including each kind followed by itself.
  for (const Kind &before : kinds)
    for (const Kind &after : kinds) {
      SCOPED_TRACE(std::string(before.type) + " then " + after.type);
      ZelShader shader = ZelShader_make("s");
      // Retained by hand and not through the holder, because the shader has to be freed inside the
      // loop for the last count to be checked.
      ZelRetain(shader);
      before.set(shader);
      after.set(shader);
      ASSERT_EQ(shader->uniformsCount, 1u);
      EXPECT_STREQ(shader->uniforms[0].type, after.type);
      // When both setters store the same object, the shader still holds it after the replacement,
      // so a count of 1 would be wrong; the next check covers that case.
      if (before.retained && before.retained != after.retained) {
        EXPECT_EQ(ZelHeap_getReferenceCount(before.retained), 1) << "released once, held by the test only";
      }
      if (after.retained) {
        // One reference belongs to the holder and one to the shader. A count of 3 would mean that
        // replacing the object with itself leaked one.
        EXPECT_EQ(ZelHeap_getReferenceCount(after.retained), 2);
      }
      // Drops the shader's last reference. Freeing it must let go of the uniform too, which brings
      // the count back to 1.
      ZelRelease(shader);
      if (after.retained) {
        EXPECT_EQ(ZelHeap_getReferenceCount(after.retained), 1);
      }
    }
}

TEST(ShaderUniforms, ColourListIsACopyPremultiplied) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("s"));
  ZelList_ZelColor colors = hold.keep(ZelListCreate_ZelColor());
  ZelListAppendValue_ZelColor(colors, ZelColor{1, 1, 1, 0.5f});
  ZelShader_setUniform_ZelList_ZelColor(shader, "colors", colors);
  auto stored = static_cast<ZelList_ZelColor>(findUniform(shader, "colors")->value.pointer);
  // The setter must store a list of its own: multiplying by alpha in place would change the
  // caller's colours.
  ASSERT_NE(stored, colors);
  // List positions start at 1, so this is the first item. The caller's red stays 1, while the
  // stored one becomes 1 × 0.5.
  EXPECT_FLOAT_EQ(ZelListGetValue_ZelColor(colors, 1).r, 1);
  EXPECT_FLOAT_EQ(ZelListGetValue_ZelColor(stored, 1).r, 0.5f);
}

TEST(ShaderUniforms, ImageGettersSkipMissingImages) {
  ZelTestHolder hold;
  ZelImage image = hold.keep(ZelTest_makeImage(1, 1, [](unsigned, unsigned) { return ZelTestPixel{0, 0, 0, 255}; }));
  ZelShader shader = hold.keep(ZelShader_make("s"));
  // The null image still takes a slot under its name, so getFirstImage has to pass over it, and
  // over the real "b", to reach "c".
  ZelShader_setUniform_ZelImage(shader, "a", nullptr);
  ZelShader_setUniform_ZelReal(shader, "b", 1);
  ZelShader_setUniform_ZelImage(shader, "c", image);
  EXPECT_EQ(ZelShader_getFirstImage(shader), image);
  EXPECT_EQ(ZelShader_getUniform_ZelImage(shader, "c"), image);
  EXPECT_EQ(ZelShader_getUniform_ZelImage(shader, "a"), nullptr);
  // The name exists but holds a number, so the getter must check the kind before it treats the
  // value as an image.
  EXPECT_EQ(ZelShader_getUniform_ZelImage(shader, "b"), nullptr);
}

TEST(ShaderQueries, Opacity) {
  ZelTestHolder hold;
  // The one pixel is fully opaque, yet the case below expects the shader not to be: the alpha
  // channel's presence decides, not the pixel values.
  ZelImage rgba = hold.keep(ZelTest_makeImage(1, 1, [](unsigned, unsigned) { return ZelTestPixel{0, 0, 0, 255}; }));
  auto rgbBytes = static_cast<unsigned char *>(calloc(1, 3));
  // One pixel of three bytes. The image takes over the buffer and releases it with the free passed
  // here, so the test must not free it.
  ZelImage rgb = hold.keep(ZelImage_makeFromBuffer(rgbBytes, GL_BGR, 1, 1, ZelImageColorDepth_8, free));
  ZelList_ZelColor empty = hold.keep(ZelListCreate_ZelColor());
  struct Case {
    // Label printed when the case fails.
    const char *what;
    std::function<void(ZelShader)> set;
    bool opaque;
  };
  // Uniforms count against opacity by kind and, for reals, by name: 0.99 matters in "alpha" but
  // not in "beta". A list without colours counts as not opaque, while a null image does no harm.
  const Case cases[] = {
      {"nothing", [](ZelShader) {}, true},
      {"opaque colour",
       [](ZelShader s) {
         ZelShader_setUniform_ZelColor(s, "c", ZelColor{1, 0, 0, 1});
       },
       true},
      {"translucent colour",
       [](ZelShader s) {
         ZelShader_setUniform_ZelColor(s, "c", ZelColor{1, 0, 0, 0.5f});
       },
       false},
      {"NaN alpha",
       [](ZelShader s) {
         // Comparisons with NaN are false, so a test written as "alpha < 1" would wrongly pass
         // this colour as opaque.
         ZelShader_setUniform_ZelColor(s, "c", ZelColor{1, 0, 0, NAN});
       },
       false},
      {"empty colour list", [&](ZelShader s) { ZelShader_setUniform_ZelList_ZelColor(s, "l", empty); }, false},
      {"alpha 0.99", [](ZelShader s) { ZelShader_setUniform_ZelReal(s, "alpha", 0.99); }, false},
      {"another real 0.99", [](ZelShader s) { ZelShader_setUniform_ZelReal(s, "beta", 0.99); }, true},
      {"null image", [](ZelShader s) { ZelShader_setUniform_ZelImage(s, "t", nullptr); }, true},
      {"RGBA image", [&](ZelShader s) { ZelShader_setUniform_ZelImage(s, "t", rgba); }, false},
      {"RGB image", [&](ZelShader s) { ZelShader_setUniform_ZelImage(s, "t", rgb); }, true},
      {"marked transparent", [](ZelShader s) { ZelShader_setTransparent(s, true); }, false},
  };
  for (const Case &c : cases) {
    // A new shader for each case, since uniforms and the transparent mark would otherwise carry
    // over to the next.
    ZelShader shader = hold.keep(ZelShader_make("s"));
    c.set(shader);
    EXPECT_EQ(ZelShader_isOpaque(shader), c.opaque) << c.what;
  }
  EXPECT_TRUE(ZelShader_isOpaque(nullptr));
}

TEST(ShaderSources, MethodsSelectTheirProgram) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("s"));
  const struct {
    // A plain integer, so that the table can hold 99, which is no known method; such values fall
    // through to the point program.
    uint32_t method;
    ZelShaderProgram *program;
  } cases[] = {{0, &shader->triangleProgram}, {1, &shader->triangleProgram}, {2, &shader->triangleProgram},
               {3, &shader->lineProgram},     {4, &shader->lineProgram},     {5, &shader->pointProgram},
               {6, &shader->pointProgram},    {99, &shader->pointProgram}};
  for (const auto &c : cases) {
    // Adding the method number makes each written count different, so a value left by an earlier
    // row cannot satisfy the check.
    ZelShader_setExpectedOutputPrimitiveCount(shader, (ZelMesh_ElementAssemblyMethod)c.method, 7 + c.method);
    EXPECT_EQ(c.program->expectedOutputPrimitiveCount, 7 + c.method) << c.method;
  }
  EXPECT_EQ(ZelShader_getExpectedOutputPrimitiveCount(nullptr, ZelMesh_Points), 0u);
}

TEST(ShaderSources, AnEmptyVertexStageGetsThePassThroughThatFitsTheFragment) {
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_make("s"));
  // The empty vertex text counts as absent. Because the fragment text mentions
  // fragmentVertexColor, the pass-through chosen must supply that varying, or the two stages would
  // not link.
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, "", nullptr,
                      "varying vec4 fragmentVertexColor; void main(){}");
  EXPECT_NE(strstr(shader->triangleProgram.vertexSource, "fragmentVertexColor"), nullptr);
  // Null works like empty text for the vertex stage. With no fragment asking for vertex colours,
  // the plain pass-through is used.
  ZelShader_addSource(shader, ZelMesh_Points, nullptr, nullptr, nullptr);
  EXPECT_EQ(strstr(shader->pointProgram.vertexSource, "fragmentVertexColor"), nullptr);
  EXPECT_EQ(shader->pointProgram.fragmentSource, nullptr);
  // An empty fragment text leaves the stage as it was.
  ZelShader_addSource(shader, ZelMesh_IndividualTriangles, "v", "", "");
  EXPECT_STREQ(shader->triangleProgram.vertexSource, "v");
  EXPECT_NE(shader->triangleProgram.fragmentSource, nullptr);
  // Must simply return: a null shader is accepted and ignored.
  ZelShader_addSource(nullptr, ZelMesh_Points, "v", nullptr, nullptr);
}

TEST(ShaderSources, AShaderFileGivesTheTriangleProgramItsExpandedStages) {
  // The vertex text is left empty, so the pass-through stage is filled in, and the fragment text
  // pulls in a library through an include line.
  ZelShaderFile file("From File", "", "",
                     "#version 120\n#include \"ZelGlslAlpha.glsl\"\nvoid main() { ZelGlsl_discardInvisible(1.); }\n");
  ZelTestHolder hold;
  ZelShader shader = hold.keep(ZelShader_makeFromFile(&file));
  ASSERT_NE(shader, nullptr);
  EXPECT_STREQ(shader->name, "From File");
  // The fragment above calls this function but never declares it, so finding "void" before its
  // name proves that the include was expanded.
  EXPECT_NE(strstr(shader->triangleProgram.fragmentSource, "void ZelGlsl_discardInvisible"), nullptr);
  EXPECT_NE(shader->triangleProgram.vertexSource, nullptr) << "the pass-through vertex stage";
  // A shader file fills the triangle program and leaves the point program without sources.
  EXPECT_EQ(shader->pointProgram.vertexSource, nullptr);
  EXPECT_EQ(ZelShader_makeFromFile(nullptr), nullptr);
}

TEST(ShaderForms, JsonPointersResolveOnlyToLiveShaders) {
  ZelShader shader = ZelShader_make("Named");
  // Retained by hand so that the release further down frees the shader while the JSON still holds
  // its address.
  ZelRetain(shader);
  json_object *json = ZelShader_getJson(shader);
  // The JSON stands for the live object: reading it gives back the same shader, not a copy.
  EXPECT_EQ(ZelShader_makeFromJson(json), shader);
  char *summary = ZelShader_getSummary(shader);
  EXPECT_STREQ(summary, "Named");
  // The summary is a heap string that the caller must free.
  free(summary);
  ZelRelease(shader);
  // The stale address must be checked against the live objects before it is followed, or this
  // would read freed memory.
  EXPECT_EQ(ZelShader_makeFromJson(json), nullptr) << "a freed shader's address is not live";
  json_object_put(json);

  json_object *empty = json_object_new_object();
  // An object without a pointer means the default shader, whereas a null object, below, gives
  // null.
  EXPECT_EQ(ZelShader_makeFromJson(empty), ZelShader_makeDefaultShader());
  json_object_put(empty);
  EXPECT_EQ(ZelShader_makeFromJson(nullptr), nullptr);
  // An arbitrary number that no live shader has as its address is refused in the same way as a
  // freed one.
  EXPECT_EQ(ZelShader_makeFromString("{\"pointer\": 12345}"), nullptr);
  summary = ZelShader_getSummary(nullptr);
  EXPECT_STREQ(summary, "No shader");
  free(summary);
}

TEST(ShaderForms, DefaultShaderIsOneSingleton) {
  ZelShader shader = ZelShader_makeDefaultShader();
  EXPECT_EQ(ZelShader_makeDefaultShader(), shader);
  // Converting a null shader gives the default one, so it must be this same object.
  EXPECT_EQ(ZelShader_make_ZelShader(nullptr), shader);
  // The default shader counts as not populated, just like null, although it can be drawn.
  EXPECT_FALSE(ZelShader_isPopulated(shader));
  EXPECT_FALSE(ZelShader_isPopulated(nullptr));
  ZelRetain(shader);
  ZelRelease(shader);
  ZelRelease(shader); // over-releasing a singleton frees nothing
  // Reading the name after one retain and two releases shows that the singleton's memory is still
  // there.
  EXPECT_STREQ(ZelShader_makeDefaultShader()->name, "Default Shader (Checkerboard)");
}

TEST(ShaderHelpers, SamplerCoordinates) {
  ZelTestHolder hold;
  ZelImage wide = hold.keep(ZelTest_makeImage(200, 100, [](unsigned, unsigned) { return ZelTestPixel{}; }));
  // The origin is the centre of the image in Zel coordinates and (0.5, 0.5) in sampler
  // coordinates.
  ZelPoint2d centre = ZelShader_samplerCoordinatesFromZelCoordinates(wide, ZelPoint2d{0, 0});
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  // Width always spans -1 to 1 and height follows the aspect ratio, so a 200 × 100 image reaches y
  // = 0.5 at the top. Here y becomes 0.5 × (200 / 100) / 2 + 0.5 = 1.
  ZelPoint2d corner = ZelShader_samplerCoordinatesFromZelCoordinates(wide, ZelPoint2d{1, 0.5f});
  EXPECT_FLOAT_EQ(corner.x, 1);
  EXPECT_FLOAT_EQ(corner.y, 1);
  // A size has no origin to shift, so it is just halved: the width of 2 matches 1 in sampler
  // units.
  EXPECT_DOUBLE_EQ(ZelShader_samplerSizeFromZelSize(3), 1.5);
  // Rectangle textures are addressed in pixels, so each coordinate is multiplied by its dimension:
  // 0.5 × 200 = 100 and 0.25 × 100 = 25.
  ZelPoint2d rect = ZelShader_samplerRectCoordinatesFromNormalizedCoordinates(ZelPoint2d{0.5f, 0.25f}, 200, 100);
  EXPECT_FLOAT_EQ(rect.x, 100);
  EXPECT_FLOAT_EQ(rect.y, 25);
}

} // namespace
