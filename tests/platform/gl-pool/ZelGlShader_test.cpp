/*
 * Follows shader text from source to linked program: named includes are expanded, the source is
 * prepared for the driver, stages are compiled and then linked. On failure the compile and link
 * calls return 0 and add an entry with stage, line and message to the issues object passed in,
 * which may be null. Equal sources give the same shader, and equal stages the same program.
 * Included files stay registered for the whole process, so the tests give theirs names of their
 * own. Tests that only handle text need no context; those that compile run inside perform.
 */
#include "ZelGlShader.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "ZelGlContext.h"
#include "ZelGlProgram.h"
#include "ZelShaderFile.h"
#include "ZelShaderInclude.h"
#include "ZelShaderIssues.h"

namespace {

// The coordinate maps clip space to texture space: position (-1, 1) becomes (0, 1).
const char *kVertex = "#version 120\n"
                      "attribute vec2 position;\n"
                      "varying vec2 fragmentTextureCoordinate;\n"
                      "void main() {\n"
                      "  fragmentTextureCoordinate = position * 0.5 + 0.5;\n"
                      "  gl_Position = vec4(position, 0.0, 1.0);\n"
                      "}\n";

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(ShaderInclude, expandsNamedFilesRecursivelyOnceEach) {
  ZelShaderInclude_register("test-inner.glsl", "float inner() { return 0.25; }");
  ZelShaderInclude_register("test-outer.glsl",
                            "#include \"test-inner.glsl\"\nfloat outer() { return inner() * 2.0; }\n");
  // This file names one that isn't registered yet, so includes are looked up on expansion, not on
  // registration. The two include each other, and expansion ends only because a file is inserted
  // once.
  ZelShaderInclude_register("test-cycle-a.glsl", "#include \"test-cycle-b.glsl\"\nfloat a() { return 1.0; }\n");
  ZelShaderInclude_register("test-cycle-b.glsl", "#include \"test-cycle-a.glsl\"\nfloat b() { return 2.0; }\n");
  EXPECT_TRUE(ZelShaderInclude_isRegistered("test-inner.glsl"));
  EXPECT_FALSE(ZelShaderInclude_isRegistered("absent.glsl"));

  struct Case {
    const char *source;
    std::vector<std::string> present;
    int innerCount;
  };
  // The second case reaches the inner file twice, directly and through the outer one, and still
  // expects one copy. It also shows that spaces around the directive are accepted.
  const Case cases[] = {
      {"#version 120\n#include \"test-outer.glsl\"\nvoid main() {}\n", {"float outer()", "float inner()"}, 1},
      {"#version 120\n  #  include   \"test-inner.glsl\"  \n#include \"test-outer.glsl\"\n", {"float outer()"}, 1},
      {"#include \"test-cycle-a.glsl\"\n", {"float a()", "float b()"}, 0},
  };
  for (const Case &c : cases) {
    ZelShaderIssues issues;
    std::string expanded = ZelShaderInclude_expand(c.source, ZelShaderIssues::Fragment, &issues);
    EXPECT_TRUE(issues.isEmpty()) << c.source;
    // A repeated include is removed as well, not left in the text for the compiler to reject.
    EXPECT_FALSE(contains(expanded, "#include")) << expanded;
    for (const std::string &p : c.present)
      EXPECT_TRUE(contains(expanded, p)) << expanded;
    size_t count = 0;
    // Counts the definitions only: the call in the outer file reads "return inner()", without
    // "float" before it.
    for (size_t at = expanded.find("float inner()"); at != std::string::npos;
         at = expanded.find("float inner()", at + 1))
      ++count;
    EXPECT_EQ(count, (size_t)c.innerCount) << expanded;
  }
}

TEST(ShaderInclude, anUnknownFileIsReportedAndLeftForTheCompiler) {
  ZelShaderIssues issues;
  std::string expanded = ZelShaderInclude_expand("#include \"nowhere.glsl\"\n", ZelShaderIssues::Vertex, &issues);
  // The line is kept as written, so the compiler meets it too.
  EXPECT_TRUE(contains(expanded, "#include \"nowhere.glsl\""));
  auto found = issues.issues();
  ASSERT_EQ(found.size(), 1u);
  // The stage is the one passed to the expansion, which can't tell it from the text. The issue
  // carries no line number.
  EXPECT_EQ(found[0].stage, ZelShaderIssues::Vertex);
  EXPECT_EQ(found[0].line, ZelShaderIssues::NoLine);
  EXPECT_TRUE(contains(found[0].message, "nowhere.glsl"));
}

TEST(ShaderFile, offersItsStagesExpanded) {
  ZelShaderInclude_register("test-file-helper.glsl", "vec4 helperColor() { return vec4(1.0); }\n");
  // The arguments are the name followed by the vertex, geometry and fragment sources; the geometry
  // one is empty here.
  ZelShaderFile file(
      "Helper Shader", kVertex, "",
      "#version 120\n#include \"test-file-helper.glsl\"\nvoid main() { gl_FragColor = helperColor(); }\n");
  EXPECT_EQ(file.name(), "Helper Shader");
  // A source without includes comes back unchanged, and an absent stage stays an empty string.
  EXPECT_EQ(file.expandedVertexSource(), kVertex);
  EXPECT_EQ(file.expandedGeometrySource(), "");
  EXPECT_TRUE(contains(file.expandedFragmentSource(), "vec4 helperColor()"));
  EXPECT_TRUE(file.issues().isEmpty());
}

TEST(GlShader, prepareAddsSamplingDefinitionsAfterTheVersionOnlyWhereUsed) {
  const std::string uses = "#version 120\nuniform sampler2D t;\nvoid main() { gl_FragColor = "
                           "VVSAMPLER_2DBYNORM(t, vec4(0,0,1,1), vec2(1), false, isf_FragNormCoord); }\n";
  std::string prepared = ZelGlShader_prepareSource(GL_FRAGMENT_SHADER, uses, nullptr);
  // Searching from position 0 tests whether the text starts with this. GLSL wants the version line
  // before everything else, so the definitions can go no earlier than right behind it.
  EXPECT_EQ(prepared.rfind("#version 120\n#define", 0), 0u) << prepared;
  EXPECT_TRUE(contains(prepared, "#define VVSAMPLER_2DBYNORM("));
  EXPECT_TRUE(contains(prepared, "#define isf_FragNormCoord"));
  // A definition the source doesn't use is left out.
  EXPECT_FALSE(contains(prepared, "#define VVSAMPLER_2DRECTBYPIXEL("));

  const std::string ownDefinition = "#version 120\n#define isf_FragNormCoord vec2(0.5)\n"
                                    "void main() { gl_FragColor = vec4(isf_FragNormCoord, 0, 1); }\n";
  prepared = ZelGlShader_prepareSource(GL_FRAGMENT_SHADER, ownDefinition, nullptr);
  // The shader's own definition wins: adding a second one with another value would be a
  // redefinition error. Nothing else is needed here, so the source comes back as it was.
  EXPECT_EQ(prepared, ownDefinition);
}

TEST(GlShader, aGeometryStageIsCompiledAsGlsl150Compatibility) {
  const std::string geometry = "#version 120\n#extension GL_EXT_geometry_shader4 : enable\n"
                               "layout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
                               "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; "
                               "EmitVertex(); } EndPrimitive(); }\n";
  // The input and output layouts and gl_in are part of GLSL 1.50, so the version line is raised
  // and the older extension line dropped. The compatibility profile keeps the built-in names of
  // version 120 available.
  std::string prepared = ZelGlShader_prepareSource(GL_GEOMETRY_SHADER, geometry, nullptr);
  EXPECT_EQ(prepared.rfind("#version 150 compatibility\n", 0), 0u) << prepared;
  EXPECT_FALSE(contains(prepared, "geometry_shader4"));
  ZelGlContext_perform([&](ZelGlContext context) {
    ZelShaderIssues issues;
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, kVertex, &issues);
    GLuint gs = ZelGlShader_use(context, GL_GEOMETRY_SHADER, geometry.c_str(), &issues);
    GLuint fs = ZelGlShader_use(context, GL_FRAGMENT_SHADER, "#version 120\nvoid main() { gl_FragColor = vec4(1); }\n",
                                &issues);
    ASSERT_NE(gs, 0u) << (issues.isEmpty() ? "" : issues.issues()[0].message);
    // The vertex and fragment stages are still version 120 and must link with the raised geometry
    // stage.
    ZelGlProgram program = ZelGlProgram_use(context, "geometry", vs, gs, fs, 0, 1, &issues);
    EXPECT_NE(program.programName, 0u);
    EXPECT_TRUE(issues.isEmpty());
  });
}

TEST(GlShader, aSyntaxErrorGivesZeroAndAnIssueOnItsLine) {
  ZelGlContext_perform([](ZelGlContext context) {
    struct Case {
      const char *source;
      int line;
    };
    const Case cases[] = {
        {"#version 120\nvoid main() {\n  gl_FragColor = vec4(1) +;\n}\n", 3},
        // The sampling definitions are inserted after line 1 without moving the lines.
        {"#version 120\nuniform sampler2D t;\nvoid main() {\n  gl_FragColor = VVSAMPLER_2DBYNORM(t, vec4(0,0,1,1), "
         "vec2(1), false, vec2(0)) +;\n}\n",
         4},
    };
    for (const Case &c : cases) {
      ZelShaderIssues issues;
      // The shader is 0 on an error, and the issues object is new for each case, so the first
      // entry belongs to this source.
      EXPECT_EQ(ZelGlShader_use(context, GL_FRAGMENT_SHADER, c.source, &issues), 0u);
      auto found = issues.issues();
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found[0].stage, ZelShaderIssues::Fragment);
      // In the second case the error is on the fourth line the author wrote: version, sampler,
      // main, assignment. Counting the inserted definitions would give a higher number.
      EXPECT_EQ(found[0].line, c.line) << found[0].message;
    }
  });
}

TEST(GlShader, compiledShadersAndLinkedProgramsAreShared) {
  ZelGlContext_perform([](ZelGlContext context) {
    const char *fragment = "#version 120\nvoid main() { gl_FragColor = vec4(0.5); }\n";
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, kVertex, nullptr);
    GLuint fs = ZelGlShader_use(context, GL_FRAGMENT_SHADER, fragment, nullptr);
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    // Asking again with the same stage and text returns the existing shader instead of compiling a
    // new one.
    EXPECT_EQ(ZelGlShader_use(context, GL_VERTEX_SHADER, kVertex, nullptr), vs);
    EXPECT_EQ(ZelGlShader_use(context, GL_FRAGMENT_SHADER, fragment, nullptr), fs);
    // The two requests differ only in their name, which therefore plays no part in finding a
    // shared program. Both the GL name and the record behind it are the same.
    ZelGlProgram a = ZelGlProgram_use(context, "a", vs, 0, fs, 0, 1, nullptr);
    ZelGlProgram b = ZelGlProgram_use(context, "b", vs, 0, fs, 0, 1, nullptr);
    EXPECT_NE(a.programName, 0u);
    EXPECT_EQ(a.programName, b.programName);
    EXPECT_EQ(a.program, b.program);
  });
}

TEST(GlProgram, uniformLocationsAreFoundAndAbsentOnesAreMinusOne) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, kVertex, nullptr);
    GLuint fs = ZelGlShader_use(context, GL_FRAGMENT_SHADER,
                                "#version 120\nuniform vec4 color;\nuniform float values[3];\nuniform int unused;\n"
                                "void main() { gl_FragColor = color * (values[0] + values[2]); }\n",
                                nullptr);
    ZelGlProgram program = ZelGlProgram_use(context, "uniforms", vs, 0, fs, 0, 1, nullptr);
    ASSERT_NE(program.programName, 0u);
    struct Case {
      const char *name;
      bool present;
    };
    // The name of an array means its first element. The uniform called unused is declared but
    // never read, so the linker drops it and it counts as absent, just as an undeclared or empty
    // name does.
    const Case cases[] = {{"color", true},   {"values", true},  {"values[0]", true}, {"values[2]", true},
                          {"unused", false}, {"absent", false}, {"", false}};
    for (const Case &c : cases) {
      GLint location = ZelGlProgram_getUniformLocation(program, c.name);
      // The driver's answer is the expected one for names that exist; the others must give -1,
      // which GL ignores when a uniform is set.
      const GLint expected = c.present ? glGetUniformLocation(program.programName, c.name) : -1;
      EXPECT_EQ(location, expected) << c.name;
      if (c.present) {
        EXPECT_GE(location, 0) << c.name;
      }
    }
    EXPECT_EQ(ZelGlProgram_getUniformLocation(program, "values"),
              ZelGlProgram_getUniformLocation(program, "values[0]"));
    // An empty program, as a failed link gives, and a null name also end in -1, so a caller can
    // look up locations without checking first.
    EXPECT_EQ(ZelGlProgram_getUniformLocation(ZelGlProgram{0, nullptr}, "color"), -1);
    EXPECT_EQ(ZelGlProgram_getUniformLocation(program, nullptr), -1);
  });
}

TEST(GlProgram, aLinkFailureGivesZeroAndAnIssue) {
  ZelGlContext_perform([](ZelGlContext context) {
    GLuint vs = ZelGlShader_use(context, GL_VERTEX_SHADER, kVertex, nullptr);
    // Declares a function that no stage defines: it compiles, but can't link.
    GLuint fs = ZelGlShader_use(context, GL_FRAGMENT_SHADER,
                                "#version 120\nvoid missing();\nvoid main() { missing(); gl_FragColor = vec4(1.0); }\n",
                                nullptr);
    // The compile has to succeed, or the program would fail for want of a shader and not because
    // of the link.
    ASSERT_NE(fs, 0u);
    ZelShaderIssues issues;
    ZelGlProgram program = ZelGlProgram_use(context, "broken", vs, 0, fs, 0, 1, &issues);
    // Both fields are empty after a failure, so a caller may test either one.
    EXPECT_EQ(program.programName, 0u);
    EXPECT_EQ(program.program, nullptr);
    auto found = issues.issues();
    ASSERT_FALSE(found.empty());
    // A link error belongs to the program as a whole and isn't blamed on a single stage, even
    // though the missing function is called in the fragment shader.
    EXPECT_EQ(found[0].stage, ZelShaderIssues::Program);
  });
}
