#include "shaders/ShaderPrelude.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovrel;

namespace {

struct FormCase {
    const char* name;
    const char* source;
    FragmentForm form;
};

class Form : public testing::TestWithParam<FormCase> {};

TEST_P(Form, IsToldFromTheCodeWithoutComments)
{
    EXPECT_EQ(fragmentForm(GetParam().source), GetParam().form);
}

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
                 FragmentForm::webGL1}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(ShaderPrelude, VersionFollowsTheShadingLanguage)
{
    EXPECT_EQ(preludeVersion("4.50"), 330);
    EXPECT_EQ(preludeVersion("3.30 NVIDIA via Cg compiler"), 330);
    EXPECT_EQ(preludeVersion("1.50"), 150);
    EXPECT_EQ(preludeVersion("1.40"), 140);
    EXPECT_EQ(preludeVersion("1.30"), 130);
    EXPECT_EQ(preludeVersion(nullptr), 130);
    EXPECT_EQ(preludeVersion("garbage"), 130);
}

TEST(ShaderPrelude, OwnVersionIsPassedUnchanged)
{
    const std::string source = "#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    EXPECT_EQ(prepareFragmentShader(source, 330), source);
}

// The user's first line must be line 1 for the driver: #line names the next line from 3.30 on,
// and the directive's own line before.
TEST(ShaderPrelude, WrappedSourceEndsInTheUsersFileAtLineOne)
{
    const std::string source = "void mainImage(out vec4 O, vec2 U)\n{\n    O = vec4(1.0);\n}\n";
    for (int version : {130, 150, 330}) {
        const std::string prepared = prepareFragmentShader(source, version);
        const std::string reset = version < 330 ? "#line 0\n" : "#line 1\n";
        EXPECT_EQ(prepared.find("#version " + std::to_string(version) + "\n"), 0u) << version;
        const std::string::size_type line = prepared.find(reset);
        ASSERT_NE(line, std::string::npos) << version;
        EXPECT_EQ(prepared.compare(line + reset.size(), source.size(), source), 0) << version;
    }
}

TEST(ShaderPrelude, MainImageGetsTheInputsAndAMainThatCallsIt)
{
    const std::string prepared = prepareFragmentShader("void mainImage(out vec4 O, vec2 U) { O = vec4(U, 0, 1); }", 330);
    for (const char* declaration :
         {"uniform vec3 iResolution;", "uniform float iTime;", "uniform float iTimeDelta;", "uniform int iFrame;",
          "uniform vec4 iMouse;", "uniform vec4 iDate;", "uniform float iFrameRate;", "uniform vec2 u_resolution;",
          "uniform float u_time;", "uniform vec2 u_mouse;", "out vec4 parvaneFragColor;",
          "mainImage(colour, gl_FragCoord.xy);"})
        EXPECT_NE(prepared.find(declaration), std::string::npos) << declaration;
}

TEST(ShaderPrelude, WebGL1GetsDefinitionsButNoUniforms)
{
    const std::string prepared = prepareFragmentShader("void main() { gl_FragColor = texture2D(t, v); }", 140);
    for (const char* definition : {"#define gl_FragColor parvaneFragColor\n", "#define texture2D texture\n",
                                   "#define varying in\n", "out vec4 parvaneFragColor;\n"})
        EXPECT_NE(prepared.find(definition), std::string::npos) << definition;
    EXPECT_EQ(prepared.find("uniform"), std::string::npos);
}

TEST(ShaderPrelude, BuiltInVertexShaderTakesTheFragmentShadersVersion)
{
    EXPECT_EQ(versionDirective("// a shader\n#version 300 es  \nvoid main() {}"), "#version 300 es");
    EXPECT_EQ(versionDirective("void main() {}"), "");
    const std::string vertex = builtInVertexShader(versionDirective(prepareFragmentShader("void main() {}", 150)));
    EXPECT_EQ(vertex.find("#version 150\n"), 0u);
    for (const char* part : {"in vec2 PositionNDC;", "out vec2 position;", "out vec2 v_texcoord;"})
        EXPECT_NE(vertex.find(part), std::string::npos) << part;
}

} // namespace
