// Zero initial values for locals and entry points' outputs: first as text, then compiled and drawn
// on the real driver.

#include "TestContext.h"

#include "gl/Framebuffer.h"
#include "shaders/GLSLProgram.h"
#include "shaders/ShaderPrelude.h"
#include "shaders/ZeroInitialise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

// Functions with these names get their outputs zeroed. The assignment goes right behind the
// opening brace, so that it runs before the body can read the output. In the case
// InoutAndOtherFunctionsOutputs, mainImage gets c = vec4(0.0) and d = float[2](0.0, 0.0), while
// its inout e, its input p and its prototype stay as they are, and so does the out parameter of a
// function that is not listed.
const std::vector<std::string> playgroundEntryPoints = {"mainImage", "mainCubemap"};

// One rewrite: the text given to zeroInitialise and the text it must return. Equal texts mean that
// the shader must be left alone, for instance because every variable has a value already, or
// because a struct holds a sampler, for which no zero can be written. A struct's zero needs one
// argument for each member, in order and nested: a Hit made of a Ray and an int becomes
// Hit(Ray(vec3(0.0), vec3(0.0), float[2](0.0, 0.0)), 0).
struct TextCase {
    // Becomes the end of the test's name, so GoogleTest accepts only letters, digits and
    // underscores here, and no name twice in the table.
    const char* name;
    // Line breaks matter in these strings: a directive or a // comment runs to the end of its line
    // and would swallow the code behind it.
    const char* source;
    // The zero stands directly behind the name or the array size, ahead of any comment, line break
    // or backslash before the semicolon. In CommentsAndPreprocessorBetweenTokens it has to come
    // before "// summed below", because behind it the zero would be part of the comment.
    const char* expected;
};

// Holds no context: these cases compare strings and need neither a window nor a driver.
class Text : public testing::TestWithParam<TextCase> {};

// Commas separate declarators only outside brackets, and a macro may hide the brackets. In
// MacrosThatHideBrackets, BEGIN(vec2) opens one that END closes, so the comma after 1.0 belongs to
// the value of n, and the next variable is m, which gets vec2(0.0).
TEST_P(Text, GetsZerosWhereNoValueIsGiven)
{
    // Compares the whole text, so each case also checks that spacing, comments, directives and the
    // untouched declarations come back unchanged.
    EXPECT_EQ(zeroInitialise(GetParam().source, playgroundEntryPoints), GetParam().expected);
}

// Types and sizes are followed through the macros, constants and conditions of the shader itself.
// In Arrays, p[N] with N as 2 becomes vec3[2](vec3(0.0), vec3(0.0)) and k[K] with K = 3 becomes
// int[3](0, 0, 0), but u[N * 2] and big[300] stay without a value. A name that the text never
// defines, such as HIGH or X, counts as undefined, so the #else part decides; GL_ES may go either
// way, so whatever depends on it is left alone.
const TextCase textCases[] = {
    {"Scalars", "void f() { float a; int i; uint u; bool b; }",
     "void f() { float a = 0.0; int i = 0; uint u = 0u; bool b = false; }"},
    {"VectorsAndMatrices", "void f() {\n  vec3 c; ivec2 i; uvec4 u; bvec3 b;\n  mat3 m; mat2x4 n;\n}",
     "void f() {\n  vec3 c = vec3(0.0); ivec2 i = ivec2(0); uvec4 u = uvec4(0u); bvec3 b = bvec3(false);\n"
     "  mat3 m = mat3(0.0); mat2x4 n = mat2x4(0.0);\n}"},
    {"SeveralDeclarators", "void f() { float a, b = 1.0, c; vec2 p = mix(x, y, vec2(0.5, t)), q; }",
     "void f() { float a = 0.0, b = 1.0, c = 0.0; vec2 p = mix(x, y, vec2(0.5, t)), q = vec2(0.0); }"},
    {"Qualifiers", "void f() { highp vec2 p; mediump float a, b; const float k = 2.0; }",
     "void f() { highp vec2 p = vec2(0.0); mediump float a = 0.0, b = 0.0; const float k = 2.0; }"},
    {"Arrays",
     "#define N 2\nconst int K = 3;\nvoid f() {\n  float w[4]; vec3 p[N]; int k[K], j;\n  float[2] v; float u[N * 2]; "
     "float t[] = float[](1.0); float big[300];\n}",
     "#define N 2\nconst int K = 3;\nvoid f() {\n  float w[4] = float[4](0.0, 0.0, 0.0, 0.0); "
     "vec3 p[N] = vec3[2](vec3(0.0), vec3(0.0)); int k[K] = int[3](0, 0, 0), j = 0;\n"
     "  float[2] v = float[2](0.0, 0.0); float u[N * 2]; float t[] = float[](1.0); float big[300];\n}"},
    // A size that depends on a name the compiler may define is not known; one the text settles is.
    {"ArrayOfAnAmbiguousSize",
     "#ifdef GL_ES\n#define N 8\n#else\n#define N 2\n#endif\nvoid f() { float w[N]; }",
     "#ifdef GL_ES\n#define N 8\n#else\n#define N 2\n#endif\nvoid f() { float w[N]; }"},
    {"ArrayOfASizeTheConditionsSettle",
     "#define BIG 0\n#if BIG > 0 || defined(HUGE)\n#define N 8\n#else\n#define N 2\n#endif\nvoid f() { float w[N]; }",
     "#define BIG 0\n#if BIG > 0 || defined(HUGE)\n#define N 8\n#else\n#define N 2\n#endif\n"
     "void f() { float w[N] = float[2](0.0, 0.0); }"},
    {"Structs",
     "struct Ray { vec3 o, d; float t[2]; };\nstruct Hit { Ray r; highp int id; };\n"
     "void f() { Ray r; Hit h, g = Hit(r, 1); }",
     "struct Ray { vec3 o, d; float t[2]; };\nstruct Hit { Ray r; highp int id; };\n"
     "void f() { Ray r = Ray(vec3(0.0), vec3(0.0), float[2](0.0, 0.0)); "
     "Hit h = Hit(Ray(vec3(0.0), vec3(0.0), float[2](0.0, 0.0)), 0), g = Hit(r, 1); }"},
    {"StructWithoutAZero", "struct Tex { sampler2D s; float k; };\nvoid f() { Tex t; }",
     "struct Tex { sampler2D s; float k; };\nvoid f() { Tex t; }"},
    {"StructDeclaredInAFunction", "void f() { struct P { float x; } p, q; P r; }",
     "void f() { struct P { float x; } p = P(0.0), q = P(0.0); P r = P(0.0); }"},
    {"ForHeaders", "void f() { for (int i; i < 3; i++) {} for (int i = 0, j; i < 3; i++) {} }",
     "void f() { for (int i = 0; i < 3; i++) {} for (int i = 0, j = 0; i < 3; i++) {} }"},
    {"NestedBlocksAndUnbracedBranches",
     "void f() {\n  if (c) { { vec3 a; } } else vec2 b;\n  for (;;) float d;\n  while (t) { int k; }\n}",
     "void f() {\n  if (c) { { vec3 a = vec3(0.0); } } else vec2 b = vec2(0.0);\n  for (;;) float d = 0.0;\n"
     "  while (t) { int k = 0; }\n}"},
    {"PrototypesAndParameters",
     "float g(float x, out vec3 y);\nfloat g(float x, out vec3 y) { float z; float h(int n); return x; }",
     "float g(float x, out vec3 y);\nfloat g(float x, out vec3 y) { float z = 0.0; float h(int n); return x; }"},
    // Globals start at zero too, except inputs, outputs, uniforms and constants.
    {"FileScope",
     "float g;\nvec3 h[2];\nuniform vec3 u;\nin vec2 v;\nout vec4 o;\nconst float k = 1.0;\n"
     "uniform Block { float a; vec2 b; } block;\nstruct S { float m; } s;\nvoid f() {}\n"
     "highp float p, q = 1.0;\nflat in int w;\nlayout(location = 0) out vec4 l;\nuniform sampler2D t;\n"
     "precision mediump float;\nvec3 f(float x);\n",
     "float g = 0.0;\nvec3 h[2] = vec3[2](vec3(0.0), vec3(0.0));\nuniform vec3 u;\nin vec2 v;\nout vec4 o;\n"
     "const float k = 1.0;\nuniform Block { float a; vec2 b; } block;\nstruct S { float m; } s = S(0.0);\nvoid f() {}\n"
     "highp float p = 0.0, q = 1.0;\nflat in int w;\nlayout(location = 0) out vec4 l;\nuniform sampler2D t;\n"
     "precision mediump float;\nvec3 f(float x);\n"},
    {"TypesInExpressions",
     "vec3 f(int i) { x = vec3(1.0) * x; y = float(i) + 1.0; z = float[2](1.0, 2.0)[i]; return vec3(0.0); }",
     "vec3 f(int i) { x = vec3(1.0) * x; y = float(i) + 1.0; z = float[2](1.0, 2.0)[i]; return vec3(0.0); }"},
    {"CommentsAndPreprocessorBetweenTokens",
     "void f() {\n  vec3 /* colour */ col // summed below\n  ;\n  // Ray r; float x;\n  /* int i; */\n"
     "#if defined(X)\n  float a;\n#else\n  float a, b;\n#endif\n}",
     "void f() {\n  vec3 /* colour */ col = vec3(0.0) // summed below\n  ;\n  // Ray r; float x;\n  /* int i; */\n"
     "#if defined(X)\n  float a;\n#else\n  float a = 0.0, b = 0.0;\n#endif\n}"},
    // A macro that names a type is the type; one that holds a whole declaration is left alone.
    {"MacroTypes", "#define V vec3\n#define DECLARE float q;\nvoid f() { V a; DECLARE }",
     "#define V vec3\n#define DECLARE float q;\nvoid f() { V a = vec3(0.0); DECLARE }"},
    {"AlreadyZero", "void f() { vec3 c = vec3(0.0); float t = 0.0; for (int i = 0; i < 2; i++) c += t; }",
     "void f() { vec3 c = vec3(0.0); float t = 0.0; for (int i = 0; i < 2; i++) c += t; }"},
    {"MainImage", "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n  vec3 col;\n}",
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{ fragColor = vec4(0.0);\n  vec3 col = vec3(0.0);\n}"},
    {"MainCubemap",
     "void mainCubemap( out vec4 O, in vec2 U, in vec3 rayOri, in vec3 rayDir ) { O += 1.0; }",
     "void mainCubemap( out vec4 O, in vec2 U, in vec3 rayOri, in vec3 rayDir ) { O = vec4(0.0); O += 1.0; }"},
    {"InoutAndOtherFunctionsOutputs",
     "void mainImage(out vec4 c, out float d[2], inout vec3 e, vec2 p);\n"
     "void mainImage(out vec4 c, out float d[2], inout vec3 e, vec2 p) {}\nvoid other(out vec4 c) {}",
     "void mainImage(out vec4 c, out float d[2], inout vec3 e, vec2 p);\n"
     "void mainImage(out vec4 c, out float d[2], inout vec3 e, vec2 p) { c = vec4(0.0); d = float[2](0.0, 0.0);}\n"
     "void other(out vec4 c) {}"},
    // The code as the preprocessor gives it: the lines it keeps, the macros expanded.
    {"StructMemberUnderACondition",
     "#define LANES 1\nstruct Car { float speed;\n#if LANES > 1\n  int lane;\n#endif\n};\n"
     "struct Bus { float speed;\n#ifdef GL_ES\n  int lane;\n#endif\n};\nvoid f() { Car c; Bus b; }",
     "#define LANES 1\nstruct Car { float speed;\n#if LANES > 1\n  int lane;\n#endif\n};\n"
     "struct Bus { float speed;\n#ifdef GL_ES\n  int lane;\n#endif\n};\nvoid f() { Car c = Car(0.0); Bus b; }"},
    {"FirstLineUnderIfAndElse",
     "void f() {\n#ifdef HIGH\n  vec4 a = vec4(1.0),\n#else\n  vec3 a = vec3(1.0),\n#endif\n       b;\n"
     "#ifdef GL_ES\n  vec4 c = vec4(1.0),\n#else\n  vec3 c = vec3(1.0),\n#endif\n       d;\n}",
     "void f() {\n#ifdef HIGH\n  vec4 a = vec4(1.0),\n#else\n  vec3 a = vec3(1.0),\n#endif\n       b = vec3(0.0);\n"
     "#ifdef GL_ES\n  vec4 c = vec4(1.0),\n#else\n  vec3 c = vec3(1.0),\n#endif\n       d;\n}"},
    {"MacrosThatHideBrackets",
     "#define BEGIN(type) type(\n#define END )\n#define ROT(a) mat2(cos(a), sin(a), -sin(a), cos(a))\n"
     "void f() { vec2 n = BEGIN(vec2) 1.0, normalize(2.0) END, m; mat2 r = ROT(0.5), s; }",
     "#define BEGIN(type) type(\n#define END )\n#define ROT(a) mat2(cos(a), sin(a), -sin(a), cos(a))\n"
     "void f() { vec2 n = BEGIN(vec2) 1.0, normalize(2.0) END, m = vec2(0.0); mat2 r = ROT(0.5), s = mat2(0.0); }"},
    {"MacrosThatHoldDeclarations",
     "#define DECLARE(name) float name\n#define PAIR float p, q;\nvoid f() { DECLARE(a); DECLARE(b) = 1.0; PAIR }",
     "#define DECLARE(name) float name\n#define PAIR float p, q;\nvoid f() { DECLARE(a) = 0.0; DECLARE(b) = 1.0; PAIR }"},
    // A zero that names a macro would be expanded: a struct named like a function-like macro.
    {"StructNamedLikeAMacro", "#define C(x) max(x, 1.0)\nstruct C { float d; };\nvoid f() { C c; float e; }",
     "#define C(x) max(x, 1.0)\nstruct C { float d; };\nvoid f() { C c; float e = 0.0; }"},
    {"LinesContinuedWithABackslash", "void f() {\n  vec2 v\\\n= vec2(0.5);\n  float w\\\n  ;\n}",
     "void f() {\n  vec2 v\\\n= vec2(0.5);\n  float w = 0.0\\\n  ;\n}"},
    // Both parts open the bracket of an initialiser that goes on after them: whichever part the
    // compiler gets, what follows is read the same.
    {"BranchesThatBothOpenABracket",
     "float f() {\n#ifdef BIG\n  mat3 D = mat3(\n    1.0, 2.0, 3.0,\n    4.0, 5.0, 6.0,\n#else\n  mat2 D = mat2(\n#endif\n"
     "    7.0, 8.0,\n    9.0, 1.0);\n  float e;\n  return D[0][0] + e;\n}\n"
     "const vec3 palette[2] =\n#ifdef GL_ES\n  vec3[2](\n#else\n  vec3[](\n#endif\n    vec3(1.0),\n    vec3(0.5));\n"
     "void mainImage(out vec4 o, in vec2 u) { vec3 c; o.rgb = palette[1] + c + f(); }",
     "float f() {\n#ifdef BIG\n  mat3 D = mat3(\n    1.0, 2.0, 3.0,\n    4.0, 5.0, 6.0,\n#else\n  mat2 D = mat2(\n#endif\n"
     "    7.0, 8.0,\n    9.0, 1.0);\n  float e = 0.0;\n  return D[0][0] + e;\n}\n"
     "const vec3 palette[2] =\n#ifdef GL_ES\n  vec3[2](\n#else\n  vec3[](\n#endif\n    vec3(1.0),\n    vec3(0.5));\n"
     "void mainImage(out vec4 o, in vec2 u) { o = vec4(0.0); vec3 c = vec3(0.0); o.rgb = palette[1] + c + f(); }"},
    {"MainImageThroughAMacro",
     "#define M void mainImage(out vec4 FC, in vec2 CO)\nM\n{\n  FC.r += 0.5;\n}",
     "#define M void mainImage(out vec4 FC, in vec2 CO)\nM\n{ FC = vec4(0.0);\n  FC.r += 0.5;\n}"},
    {"BracesThatBalanceOnlyWithThePreprocessor",
     "void f() {\n#if A\n  if (a) {\n#else\n  if (b) {\n#endif\n    float x;\n  }\n}",
     "void f() {\n#if A\n  if (a) {\n#else\n  if (b) {\n#endif\n    float x;\n  }\n}"},
};

// A failure is reported by the case's name, as in
// ZeroInitialise/Text.GetsZerosWhereNoValueIsGiven/Scalars, instead of by its index in the table.
INSTANTIATE_TEST_SUITE_P(ZeroInitialise, Text, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Shaders written as the playgrounds' shaders are, relying on zeros they never assign. Those that
// draw give every pixel the colour `expected` (red, green, blue, alpha from 0 to 255).
struct ShaderCase {
    // Ends the test's name, under the same limits as in TextCase, and is also passed to
    // compileSource with the fragment shader.
    const char* name;
    const char* source;
    // False for the two shaders whose colour depends on fragCoord and so differs between pixels.
    // They are compiled and linked only, and their empty `expected` is not read.
    bool draws;
    // A channel is stored as its value times 255, rounded: 0.0625 added four times gives 0.25,
    // which is 63.75 and so 64, and three steps of 0.25 give 0.75, which is 191.25 and so 191. The
    // comparison allows no tolerance, so a new case should add up fractions that floats hold
    // exactly, such as these.
    int expected[4];
};

const ShaderCase shaderCases[] = {
    {"OutputAccumulated",
     "void mainImage( out vec4 fragColor, in vec2 fragCoord )\n"
     "{\n"
     "    vec2 uv = fragCoord / max(iResolution.xy, vec2(1.0));\n"
     "    for (int i = 0; i < 4; i++)\n"
     "        fragColor += vec4(0.25, 0.0, 0.0625, 0.25);\n"
     "}\n",
     true,
     {255, 0, 64, 255}},
    {"ColourSummedInALoop",
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
     "{\n"
     "    vec3 col;\n"
     "    float t, w = 0.5;\n"
     "    for (int i = 0; i < 2; i++) {\n"
     "        col += vec3(w, 0.0, 0.125);\n"
     "        t += 1.0;\n"
     "    }\n"
     "    fragColor = vec4(col, t * 0.5);\n"
     "}\n",
     true,
     {255, 0, 64, 255}},
    {"StructAndArray",
     "struct Hit { float d; vec3 n; int id; };\n"
     "#define STEPS 3\n"
     "Hit march(vec3 ro, vec3 rd)\n"
     "{\n"
     "    Hit h;\n"
     "    float weights[STEPS];\n"
     "    for (int i = 0; i < STEPS; i++) {\n"
     "        weights[i] += 0.25;\n"
     "        h.d += weights[i];\n"
     "    }\n"
     "    return h;\n"
     "}\n"
     "void mainImage(out vec4 O, vec2 U)\n"
     "{\n"
     "    Hit h = march(vec3(0.0), vec3(0.0, 0.0, 1.0));\n"
     "    O = vec4(h.d, h.n.x, float(h.id), 1.0);\n"
     "}\n",
     true,
     {191, 0, 0, 255}},
    {"CubemapFace",
     "void mainCubemap(out vec4 fragColor, in vec2 fragCoord, in vec3 rayOri, in vec3 rayDir)\n"
     "{\n"
     "    vec3 col;\n"
     "    col += rayDir * 0.5 + 0.5;\n"
     "    fragColor.rgb += col;\n"
     "}\n"
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
     "{\n"
     "    mainCubemap(fragColor, fragCoord, vec3(0.0), normalize(vec3(fragCoord, 1.0)));\n"
     "}\n",
     false,
     {}},
    // Zeroed where it is declared, so in every pass of the loop: s is 1.0, not 2.5.
    {"DeclarationInALoop",
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
     "{\n"
     "    float s = 0.0;\n"
     "    for (int i = 0; i < 4; i++) { float a; a += 0.25; s += a; }\n"
     "    fragColor = vec4(s * 0.25, 0.0, 0.0, 1.0);\n"
     "}\n",
     true,
     {64, 0, 0, 255}},
    {"Globals",
     "vec3 acc;\nfloat g, h[2];\nstruct P { float x; } p;\n"
     "void add() { acc += vec3(0.5); g += 0.25; h[1] += 0.25; p.x += 0.25; }\n"
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
     "{\n"
     "    add();\n"
     "    fragColor = vec4(acc.x, g, h[1] + p.x, 1.0);\n"
     "}\n",
     true,
     {128, 64, 128, 255}},
    {"QualifiersBranchesAndComments",
     "#define PI 3.14159\n"
     "mat2 rot(float a) { float c = cos(a), s = sin(a); return mat2(c, -s, s, c); }\n"
     "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
     "{\n"
     "    highp vec2 uv = (2.0 * fragCoord - iResolution.xy) / max(iResolution.y, 1.0);\n"
     "    mediump float r /* radius */, a;\n"
     "    uint seed; bool hit; mat2 m; ivec2 cell;\n"
     "    r = length(uv); a = atan(uv.y, uv.x + 1e-3);\n"
     "    if (r > 0.5) hit = true; else m = rot(a);\n"
     "    for (int i = 0, j; i < 3; i++) { seed += uint(i); j += i; cell += ivec2(j); }\n"
     "    fragColor = vec4(vec3(float(seed) / PI), hit ? 1.0 : 0.0) + vec4(m[0], vec2(cell));\n"
     "}\n",
     false,
     {}},
};

class RealShader : public testing::TestWithParam<ShaderCase> {
protected:
    // GoogleTest builds a new fixture for each case, so each one has a window and a context of its
    // own. As a member, the context exists before the test body starts and outlasts the body's
    // local objects, whose destructors therefore still run with it. If the window cannot be
    // created, the constructor throws and the case fails without running its body.
    TestContext context;
};

TEST_P(RealShader, CompilesAndDrawsFromZero)
{
    const ShaderCase& shader = GetParam();
    const char* shadingLanguage = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    // The zeros go into the playground's text first, and only the result is handed on to be
    // completed, so zeroInitialise sees nothing but the shader as its author would write it. The
    // version string of the driver in use decides, through preludeVersion, which form the
    // completed shader takes.
    const std::string fragment = prepareFragmentShader(zeroInitialise(shader.source, playgroundEntryPoints),
                                                       preludeVersion(shadingLanguage));
    // The directive is taken from the finished fragment shader so that both stages agree on the
    // version, and it leads the text because GLSL allows only comments and white space before it.
    // The corners need no vertex buffer: gl_VertexID 0, 1 and 2 give (-1, -1), (3, -1) and (-1,
    // 3), one triangle that covers the whole square from -1 to 1, so every pixel is drawn.
    const std::string vertex = versionDirective(fragment) +
                               "\nvoid main() {\n"
                               "    vec2 corner = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);\n"
                               "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                               "}\n";
    GLSLProgram program;
    // Each step runs only if the one before it succeeded. A failure ends the test here and prints
    // the complete fragment shader, because the driver's messages refer to that text and not to
    // the source in the table.
    ASSERT_TRUE(program.compileSource("covering.vert", vertex, GL_VERTEX_SHADER) &&
                program.compileSource(shader.name, fragment, GL_FRAGMENT_SHADER) && program.link())
        << program.errorText() << "\n" << fragment;
    if (!shader.draws) {
        program.release();
        return;
    }

    Framebuffer target;
    std::string error;
    // Four pixels are enough, since a drawing case has one colour everywhere. Nothing below binds
    // the target or sets a viewport, so the draw relies on the state that create leaves behind.
    ASSERT_TRUE(target.create(2, 2, 0, error)) << error;
    // Stays empty, as the vertex shader reads no attributes, but a core profile context refuses to
    // draw without a vertex array bound.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glUseProgram(program.handle());
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Comes before the release because OpenGL keeps a deleted program alive for as long as it is
    // the current one.
    glUseProgram(0);
    glDeleteVertexArrays(1, &vertexArray);
    program.release();
    Image image;
    ASSERT_TRUE(target.read(image, error)) << error;
    target.release();

    // Steps through the bytes four at a time, so i / 4 in the messages is the pixel's number.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // Blue, green, red, alpha.
        const std::uint8_t* pixel = &image.pixels[i];
        // The indices 2, 1, 0 put the stored bytes into the table's order: an expected {255, 0,
        // 64, 255} lies in memory as 64, 0, 255, 255. The casts make a failure print plain numbers
        // instead of characters. EXPECT_EQ carries on after a mismatch, so one run shows every
        // wrong channel of every pixel.
        EXPECT_EQ(int(pixel[2]), shader.expected[0]) << "pixel " << i / 4;
        EXPECT_EQ(int(pixel[1]), shader.expected[1]) << "pixel " << i / 4;
        EXPECT_EQ(int(pixel[0]), shader.expected[2]) << "pixel " << i / 4;
        EXPECT_EQ(int(pixel[3]), shader.expected[3]) << "pixel " << i / 4;
    }
}

INSTANTIATE_TEST_SUITE_P(ZeroInitialise, RealShader, testing::ValuesIn(shaderCases),
                         [](const testing::TestParamInfo<ShaderCase>& info) { return std::string(info.param.name); });

} // namespace
