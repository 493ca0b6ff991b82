/*
 * Checks the text work that turns a user's fragment shader into one the driver can compile;
 * nothing here is compiled, only strings are compared. The source is first sorted into one of
 * three forms. One with its own #version passes through untouched, while the mainImage and WebGL 1
 * forms get a version line, definitions and a #line directive in front, with opening #extension
 * lines moved up before the declarations. A pass made of common text and its own code is treated
 * as one shader. The version chosen is read back from the result for the matching vertex shader.
 */
#include "shaders/ShaderPrelude.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovrel;

namespace {

// A whole shader and the form it should be taken for.
struct FormCase {
    const char* name;
    const char* source;
    FragmentForm form;
};

// Holds nothing of its own; it ties the table to the test.
class Form : public testing::TestWithParam<FormCase> {};

TEST_P(Form, IsToldFromTheCodeWithoutComments)
{
    EXPECT_EQ(fragmentForm(GetParam().source), GetParam().form);
}

// A #version decides first, wherever comments or blanks put it. Otherwise the mainImage form needs
// a definition of mainImage and no main that might be compiled. Doubt counts as a main: HOST is
// not defined in the file, but the compiler might know it, so both its #else and its #ifndef give
// webGL1. In MainUnderNestedSkip the outer #if 0 rules main out whatever the inner group says. The
// byte order mark's last escape ends at the # because that is no hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    ShaderPrelude, Form,
    testing::Values(
        FormCase{"OwnVersion", "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", FragmentForm::ownVersion},
        FormCase{"IndentedVersion", "// header\n  #  version 130\nvoid main() {}\n", FragmentForm::ownVersion},
        FormCase{"MainImage", "void mainImage(out vec4 fragColor, in vec2 fragCoord) { fragColor = vec4(1.0); }\n",
                 FragmentForm::mainImage},
        FormCase{"MainImageShortParameters", "void mainImage(out vec4 O, vec2 U)\n{ O = vec4(U, 0.0, 1.0); }\n",
                 FragmentForm::mainImage},
        FormCase{"MainImageSpacedOut", "void\nmainImage (out vec4 O, vec2 U) {}\n", FragmentForm::mainImage},
        FormCase{"MainImageWithMain", "void mainImage(out vec4 O, vec2 U) {}\nvoid main() {}\n", FragmentForm::webGL1},
        FormCase{"MainInCommentDoesNotCount", "// void main() {}\nvoid mainImage(out vec4 O, vec2 U) {}\n",
                 FragmentForm::mainImage},
        FormCase{"MainInBlockCommentDoesNotCount", "/* void main() {} */ void mainImage(out vec4 O, vec2 U) {}\n",
                 FragmentForm::mainImage},
        FormCase{"VersionInCommentDoesNotCount", "/*\n#version 330\n*/\nvoid main() { gl_FragColor = vec4(1.0); }\n",
                 FragmentForm::webGL1},
        FormCase{"MainImageOnlyCalled", "vec4 f() { return vec4(0.0); }\nvoid main() { mainImage(); }\n",
                 FragmentForm::webGL1},
        FormCase{"WebGL1", "#ifdef GL_ES\nprecision mediump float;\n#endif\nvoid main() { gl_FragColor = vec4(1.0); }\n",
                 FragmentForm::webGL1},
        FormCase{"VersionAfterByteOrderMark", "\xEF\xBB\xBF#version 330\nvoid main() {}\n", FragmentForm::ownVersion},
        // A main that the preprocessor is sure to skip does not count; one it may keep does.
        FormCase{"MainUnderNestedSkip",
                 "void mainImage(out vec4 O, vec2 U) {}\n#if 0\n#if 1\n#else\nvoid main() {}\n#endif\n#endif\n",
                 FragmentForm::mainImage},
        FormCase{"MainInTheElseOfIfdef", "void mainImage(out vec4 O, vec2 U) {}\n#ifdef HOST\n#else\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1},
        FormCase{"MainUnderIfOne", "void mainImage(out vec4 O, vec2 U) {}\n#if 1\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1},
        FormCase{"MainUnderAnElifThatHolds", "void mainImage(out vec4 O, vec2 U) {}\n#if 0\n#elif 1\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1},
        FormCase{"MainUnderANameTheFileDefines",
                 "#define TEST\nvoid mainImage(out vec4 O, vec2 U) {}\n#ifdef TEST\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1},
        FormCase{"MainUnderANameTheCompilerMayDefine",
                 "void mainImage(out vec4 O, vec2 U) {}\n#ifdef GL_ARB_gpu_shader5\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1},
        FormCase{"MainInTheIfOfIfndef", "void mainImage(out vec4 O, vec2 U) {}\n#ifndef HOST\nvoid main() {}\n#endif\n",
                 FragmentForm::webGL1}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// A source and the two texts it is split into.
struct ExtensionCase {
    const char* name;
    const char* source;
    // The directives alone, one to a line, without indentation, comments or carriage returns.
    const char* directives;
    // What remains, with each character of a directive replaced by a space.
    const char* rest;
};

class LeadingExtensionLines : public testing::TestWithParam<ExtensionCase> {};

// The directives come out; their lines stay, blank, so that every line keeps its number.
TEST_P(LeadingExtensionLines, AreTakenOutAndLeaveTheirLinesBlank)
{
    const LeadingExtensions extensions = takeLeadingExtensions(GetParam().source);
    EXPECT_EQ(extensions.directives, GetParam().directives);
    EXPECT_EQ(extensions.rest, GetParam().rest);
}

// In WithACommentBehind the comment runs on to the next line, so it has to stay where it is:
// removing it would shift the lines after it. PastASkippedGroup still counts as the opening, since
// the float under #if 0 is never compiled. Under #ifdef GL_ES the directive may or may not apply,
// so moving it out would lose its condition. The byte order mark ends up in neither text.
INSTANTIATE_TEST_SUITE_P(
    ShaderPrelude, LeadingExtensionLines,
    testing::Values(
        ExtensionCase{"AfterComments", "// needs derivatives\n#extension GL_OES_standard_derivatives : enable\nvoid f();\n",
                      "#extension GL_OES_standard_derivatives : enable\n",
                      "// needs derivatives\n                                               \nvoid f();\n"},
        ExtensionCase{"WithACommentBehind", "  #extension A : warn /* one\ntwo */\r\n#extension B : enable\r\nfloat x;\n",
                      "#extension A : warn\n#extension B : enable\n",
                      "                      /* one\ntwo */\r\n                     \r\nfloat x;\n"},
        ExtensionCase{"PastASkippedGroup", "#if 0\nfloat x;\n#endif\n#extension A : enable\n", "#extension A : enable\n",
                      "#if 0\nfloat x;\n#endif\n                     \n"},
        // One under a condition keeps it; one after code is not the shader's opening.
        ExtensionCase{"Guarded", "#ifdef GL_ES\n#extension A : enable\n#endif\n", "",
                      "#ifdef GL_ES\n#extension A : enable\n#endif\n"},
        ExtensionCase{"AfterCode", "float x;\n#extension A : enable\n", "", "float x;\n#extension A : enable\n"},
        ExtensionCase{"AfterByteOrderMark", "\xEF\xBB\xBF#extension A : enable\n", "#extension A : enable\n",
                      "                     \n"}),
    [](const testing::TestParamInfo<ExtensionCase>& info) { return info.param.name; });

// The keyword counts in code, also under #if and in a macro; not in comments or as part of a name.
TEST(ShaderPrelude, MayDiscardWhereTheKeywordStandsInCode)
{
    EXPECT_TRUE(mayDiscard("void mainImage(out vec4 O, vec2 U) { if (U.x < 1.0) discard; O = vec4(1); }"));
    EXPECT_TRUE(mayDiscard("#define KILL discard\n"));
    // Unlike the search for main, this one doesn't leave out skipped groups: the answer is that
    // the shader may discard, not that it does.
    EXPECT_TRUE(mayDiscard("#if 0\ndiscard;\n#endif\n"));
    EXPECT_FALSE(mayDiscard("// discard the left half\nvoid mainImage(out vec4 O, vec2 U) { O = vec4(1); }"));
    // The keyword has to stand alone: a letter or an underscore on either side makes it another
    // name.
    EXPECT_FALSE(mayDiscard("/* discard */ float discarded; float nodiscard; float discard_;"));
}

// The version is the number at the start of the driver's text without its point, so 1.50 gives
// 150, and anything after the number is ignored. Newer languages are held at 330, and text without
// a number gives 130.
TEST(ShaderPrelude, VersionFollowsTheShadingLanguage)
{
    EXPECT_EQ(preludeVersion("4.50"), 330);
    EXPECT_EQ(preludeVersion("3.30 NVIDIA via Cg compiler"), 330);
    EXPECT_EQ(preludeVersion("1.50"), 150);
    EXPECT_EQ(preludeVersion("1.40"), 140);
    EXPECT_EQ(preludeVersion("1.30"), 130);
    // glGetString returns null when it fails, so null must give a version too.
    EXPECT_EQ(preludeVersion(nullptr), 130);
    EXPECT_EQ(preludeVersion("garbage"), 130);
}

TEST(ShaderPrelude, OwnVersionIsPassedUnchanged)
{
    const std::string source = "#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // The version asked for, 330, does not replace the shader's own 150.
    EXPECT_EQ(prepareFragmentShader(source, 330), source);
}

// The user's first line must be line 1 for the driver: #line names the next line from 3.30 on,
// and the directive's own line before. (The source gets its variables zeroed on the lines they
// are on; this one has none.)
TEST(ShaderPrelude, WrappedSourceEndsInTheUsersFileAtLineOne)
{
    // The parameter is inout because an out parameter would get a zeroing statement at the start
    // of the body, and the comparison below would no longer find the source unchanged.
    const std::string source = "void mainImage(inout vec4 O, vec2 U)\n{\n    O = vec4(1.0);\n}\n";
    for (int version : {130, 150, 330}) {
        const std::string prepared = prepareFragmentShader(source, version);
        const std::string reset = version < 330 ? "#line 0\n" : "#line 1\n";
        // Found at 0, since GLSL lets nothing but blanks and comments stand before #version.
        EXPECT_EQ(prepared.find("#version " + std::to_string(version) + "\n"), 0u) << version;
        const std::string::size_type line = prepared.find(reset);
        // Going on with npos would wrap round to a small offset and compare the wrong text.
        ASSERT_NE(line, std::string::npos) << version;
        // Compares only the source's length, as the main that calls mainImage may follow it.
        EXPECT_EQ(prepared.compare(line + reset.size(), source.size(), source), 0) << version;
    }
}

TEST(ShaderPrelude, MainImageGetsTheInputsAndAMainThatCallsIt)
{
    const std::string prepared = prepareFragmentShader("void mainImage(out vec4 O, vec2 U) { O = vec4(U, 0, 1); }", 330);
    for (const char* declaration :
         {"uniform vec3 iResolution;", "uniform float iTime;", "uniform float iTimeDelta;", "uniform int iFrame;",
          "uniform vec4 iMouse;", "uniform vec4 iDate;", "uniform float iFrameRate;", "out vec4 parvaneFragColor;",
          "mainImage(colour, gl_FragCoord.xy);"})
        EXPECT_NE(prepared.find(declaration), std::string::npos) << declaration;
    // The canvas tools' names are the WebGL 1 form's own, which declares them itself: a shader
    // may declare its own.
    for (const char* name : {"u_resolution", "u_time", "u_mouse"})
        EXPECT_EQ(prepared.find(name), std::string::npos) << name;
}

// The playgrounds run the mainImage form as GLSL ES 3.00, whose packing functions desktop GLSL
// 3.30 has from an extension: enabled after the shader's own opening #extension lines, where the
// driver has it, and only for that form.
TEST(ShaderPrelude, PackingExtensionFollowsTheShadersOwnExtensions)
{
    const std::string enable = "#extension GL_ARB_shading_language_packing : enable\n";
    const std::string source = "#extension GL_OES_standard_derivatives : enable\nvoid mainImage(out vec4 O, vec2 U) {}\n";
    // The second argument says whether the driver has the packing extension.
    const std::string prepared = prepareFragmentShader(source, PreludeTarget(330, true));
    // A find that gives 0 pins the whole order: version, the shader's own extensions, the packing
    // extension, then the first declaration. GLSL wants #extension lines before any code.
    EXPECT_EQ(prepared.find("#version 330\n#extension GL_OES_standard_derivatives : enable\n" + enable + "uniform "), 0u)
        << prepared;
    PassSource pass;
    // The function makes this more than a list of directives: left in place, the pass's own
    // #extension would come after code.
    pass.common = "#extension GL_EXT_a : enable\nfloat f() { return 1.0; }\n";
    pass.code = "#extension GL_EXT_b : enable\nvoid mainImage(out vec4 O, vec2 U) {}\n";
    // Common's directives come before the pass's, in the order the texts are joined.
    EXPECT_EQ(preparePassShader(pass, PreludeTarget(330, true))
                  .find("#version 330\n#extension GL_EXT_a : enable\n#extension GL_EXT_b : enable\n" + enable + "uniform "),
              0u);
    EXPECT_EQ(prepareFragmentShader(source, PreludeTarget(330, false)).find(enable), std::string::npos);
    // A bare version counts as a driver without the extension.
    EXPECT_EQ(preparePassShader(pass, 330).find(enable), std::string::npos);
    EXPECT_EQ(prepareFragmentShader("void main() { gl_FragColor = vec4(1.0); }", PreludeTarget(330, true)).find(enable),
              std::string::npos);
}

// Common and the pass are zeroed as one text, as the compiler reads them: Common's macros and
// structs are known in the pass.
TEST(ShaderPrelude, PassIsZeroedWithCommonsMacrosAndStructs)
{
    PassSource pass;
    pass.common = "#define V vec3\nstruct Hit { float d; };\nfloat g;\n";
    pass.code = "void mainImage(out vec4 O, vec2 U) { V col; Hit h; O.rgb = col; }\n";
    const std::string prepared = preparePassShader(pass, 330);
    // V is seen through to vec3, and Hit(0.0) is built from the members of the struct in Common.
    // GLSL leaves variables without an initial value undefined, so each gets one, and the out
    // parameter is set before the first statement.
    for (const char* zeroed : {"float g = 0.0;", "{ O = vec4(0.0); V col = vec3(0.0); Hit h = Hit(0.0);"})
        EXPECT_NE(prepared.find(zeroed), std::string::npos) << zeroed << "\n" << prepared;
}

TEST(ShaderPrelude, WebGL1GetsDefinitionsButNoUniforms)
{
    // The names t and v are declared nowhere, which doesn't matter as the text is not compiled.
    const std::string prepared = prepareFragmentShader("void main() { gl_FragColor = texture2D(t, v); }", 140);
    for (const char* definition : {"#define gl_FragColor parvaneFragColor\n", "#define texture2D texture\n",
                                   "#define varying in\n", "out vec4 parvaneFragColor;\n"})
        EXPECT_NE(prepared.find(definition), std::string::npos) << definition;
    // A shader of this form declares its uniforms itself, and a second declaration of another type
    // would be an error.
    EXPECT_EQ(prepared.find("uniform"), std::string::npos);
}

TEST(ShaderPrelude, BuiltInVertexShaderTakesTheFragmentShadersVersion)
{
    // The comment before it is passed over and the blanks behind it are cut off.
    EXPECT_EQ(versionDirective("// a shader\n#version 300 es  \nvoid main() {}"), "#version 300 es");
    EXPECT_EQ(versionDirective("void main() {}"), "");
    // The source has no #version, so the 150 comes from preparing it and is read back from the
    // result. Both stages are then written in the same version.
    const std::string vertex = builtInVertexShader(versionDirective(prepareFragmentShader("void main() {}", 150)));
    EXPECT_EQ(vertex.find("#version 150\n"), 0u);
    for (const char* part : {"in vec2 PositionNDC;", "out vec2 position;", "out vec2 v_texcoord;"})
        EXPECT_NE(vertex.find(part), std::string::npos) << part;
}

} // namespace
