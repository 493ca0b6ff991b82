// Shaders as people paste and save them, built on the real driver and given their inputs: each must
// link, take the values its declarations can hold, and leave no OpenGL error behind.

#include "TestContext.h"

#include "gl/DriverFunction.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderInputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace tovrel;

namespace {

typedef void(APIENTRY* GetUniformfv)(GLuint program, GLint location, GLfloat* params);

struct BuildCase {
    const char* name;
    const char* vertex; // nullptr: the built-in vertex shader
    const char* fragment;
    // The inputs' values for frame 30 of 64 x 32 pixels, "NAME=X,Y NAME=X".
    const char* values;
    // What the inputs report about declarations that cannot hold their values.
    const char* unset;
};

class PastedShader : public testing::TestWithParam<BuildCase> {
protected:
    TestContext context;
};

TEST_P(PastedShader, BuildsAndTakesItsInputs)
{
    const BuildCase& test = GetParam();
    const ShaderFiles files = {test.vertex != nullptr ? "pasted.vert" : "", "pasted.frag", "", {}};
    // A fragment shader alone, as readShaderFiles gives it: a project of one Image pass.
    ShaderTexts texts;
    texts.vertex = test.vertex != nullptr ? test.vertex : "";
    ProjectPass image;
    image.name = "Image";
    image.file = image.path = texts.project.path = files.fragment;
    image.code = test.fragment;
    texts.project.passes.push_back(image);
    PassPrograms programs;
    ShaderBuildFailure failure;
    ASSERT_TRUE(buildShaderPrograms(files, texts, programs, failure)) << failure.message;
    const GLSLProgram& program = *programs[0];

    ShaderInputs::Locations locations;
    EXPECT_EQ(locations.locate(program.handle()), test.unset);
    glUseProgram(program.handle());
    ShaderInputs inputs;
    ShaderInputs::apply(locations, inputs.nextOffscreenFrame(30, 64, 32));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const GetUniformfv getUniformfv = driverFunction<GetUniformfv>("glGetUniformfv");
    std::istringstream expected(test.values);
    for (std::string item; expected >> item;) {
        const std::string name = item.substr(0, item.find('='));
        std::istringstream components(item.substr(name.size() + 1));
        GLfloat value[16] = {};
        getUniformfv(program.handle(), glGetUniformLocation(program.handle(), name.c_str()), value);
        int i = 0;
        for (std::string component; std::getline(components, component, ','); ++i)
            EXPECT_EQ(value[i], std::stof(component)) << name << "[" << i << "]";
    }
    glUseProgram(0);
}

INSTANTIATE_TEST_SUITE_P(
    ShaderBuild, PastedShader,
    testing::Values(
        // Saved as "UTF-8 with signature": the byte order mark hides nothing.
        BuildCase{"ByteOrderMarkBeforeVersion", nullptr,
                  "\xEF\xBB\xBF#version 130\nout vec4 c;\nuniform float iTime;\nvoid main() { c = vec4(iTime); }\n",
                  "iTime=0.5", ""},
        BuildCase{"ByteOrderMarkBeforeMainImage", nullptr,
                  "\xEF\xBB\xBFvoid mainImage(out vec4 O, vec2 U) { O = vec4(iTime); }\n", "iTime=0.5", ""},
        BuildCase{"ByteOrderMarkInTheVertexShader",
                  "\xEF\xBB\xBF#version 130\nin vec2 PositionNDC;\n"
                  "void main() { gl_Position = vec4(PositionNDC, 0.0, 1.0); }\n",
                  "#version 130\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", "", ""},
        // The canvas tools' names are not the mainImage form's: a shader may declare them itself.
        BuildCase{"MainImageDeclaringCanvasUniforms", nullptr,
                  "uniform vec2 u_resolution;\nuniform float u_time;\n"
                  "void mainImage(out vec4 O, vec2 U) { O = vec4(u_resolution, u_time, iTime); }\n",
                  "u_resolution=64,32 u_time=0.5", ""},
        // GLSL ES 3.00's packing functions, which desktop GLSL 3.30 has through an extension.
        BuildCase{"PackingFunctions", nullptr,
                  "#extension GL_OES_standard_derivatives : enable\n"
                  "void mainImage(out vec4 O, vec2 U) {\n"
                  "    uint h = packHalf2x16(vec2(iTime, 1.0)), s = packSnorm2x16(vec2(-0.5, 0.5));\n"
                  "    O = vec4(unpackHalf2x16(h), unpackSnorm2x16(s)) + unpackUnorm2x16(packUnorm2x16(U)).xyxy;\n"
                  "}\n",
                  "iTime=0.5", ""},
        // Older versions, which the built-in vertex shader must speak too.
        BuildCase{"Version100", nullptr,
                  "#version 100\nprecision mediump float;\nvarying vec2 v_texcoord;\nuniform vec2 u_resolution;\n"
                  "void main() { gl_FragColor = vec4(v_texcoord, u_resolution); }\n",
                  "u_resolution=64,32", ""},
        BuildCase{"Version110", nullptr,
                  "#version 110\nvarying vec2 position;\nvoid main() { gl_FragColor = vec4(position, 0.0, 1.0); }\n", "",
                  ""},
        BuildCase{"Version120", nullptr,
                  "#version 120\nvarying vec2 v_texcoord;\nvoid main() { gl_FragColor = vec4(v_texcoord, 0.0, 1.0); }\n",
                  "", ""},
        // #extension lines must stay ahead of the inserted declarations.
        BuildCase{"ExtensionBeforeMainImage", nullptr,
                  "// derivatives\n#extension GL_OES_standard_derivatives : enable\n"
                  "void mainImage(out vec4 O, vec2 U) { O = vec4(dFdx(U.x) * iTime); }\n",
                  "iTime=0.5", ""},
        BuildCase{"ExtensionInWebGL1", nullptr,
                  "#extension GL_OES_standard_derivatives : enable // for dFdx\n#ifdef GL_ES\nprecision mediump float;\n"
                  "#endif\nvarying vec2 v_texcoord;\nvoid main() { gl_FragColor = vec4(dFdx(v_texcoord.x)); }\n",
                  "", ""},
        // A main that the preprocessor drops is not the shader's own.
        BuildCase{"MainUnderIfZero", nullptr,
                  "void mainImage(out vec4 O, vec2 U) { O = vec4(iTime); }\n"
                  "#if 0\nvoid main() { mainImage(gl_FragColor, gl_FragCoord.xy); }\n#endif\n",
                  "iTime=0.5", ""},
        BuildCase{"MainUnderIfdefOfAnUndefinedName", nullptr,
                  "void mainImage(out vec4 O, vec2 U) { O = vec4(iTime); }\n"
                  "#ifdef STANDALONE\nuniform float time;\nvoid main() { gl_FragColor = vec4(time); }\n#endif\n",
                  "iTime=0.5", ""},
        BuildCase{"MainInTheElseOfIfndef", nullptr,
                  "#ifndef HOST\nvoid mainImage(out vec4 O, vec2 U) { O = vec4(iTime); }\n"
                  "#else\nvoid main() {}\n#endif\n",
                  "iTime=0.5", ""},
        // Inputs declared with other types than the prelude's.
        BuildCase{"InputsInTypesThatHoldThem", nullptr,
                  "#version 130\nuniform vec2 iResolution;\nuniform float iFrame;\nuniform vec2 iDate;\nout vec4 c;\n"
                  "void main() { c = vec4(iResolution, iFrame, iDate.y); }\n",
                  "iResolution=64,32 iFrame=30 iDate=0,0", ""},
        BuildCase{"FrameAsUnsigned", nullptr,
                  "#version 130\nuniform uint iFrame;\nout vec4 c;\nvoid main() { c = vec4(float(iFrame)); }\n",
                  "iFrame=30", ""},
        BuildCase{"InputsInTypesThatCannotHoldThem", nullptr,
                  "#version 130\nuniform int iTime;\nuniform mat2 iMouse;\nuniform vec4 u_resolution;\n"
                  "uniform vec3 iResolution;\nout vec4 c;\n"
                  "void main() { c = vec4(float(iTime)) + iMouse[0].xyxy + u_resolution + iResolution.xyzx; }\n",
                  "iResolution=64,32,1 iTime=0 u_resolution=0,0,0,0",
                  "iTime: declared as int, which cannot hold its float value; it is not set\n"
                  "iMouse: declared as mat2, which cannot hold its vec4 value; it is not set\n"
                  "u_resolution: declared as vec4, which cannot hold its vec2 value; it is not set\n"}),
    [](const testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

} // namespace
