// Building a project's programs on the real driver: what a failure names, and what every pass is
// given to compile against.

#include "TestContext.h"
#include "channels/CommandLineChannel.h"
#include "project/ShaderBuild.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace tovrel;

namespace {

// Fills in by hand what the parser would give. A buffer pass gets output 0, which is Buffer A, so
// a project made from these can hold one buffer; the other types get -1, no buffer.
ProjectPass pass(PassType type, const char* name, const std::string& code, const char* file = "")
{
    ProjectPass made;
    made.type = type;
    made.name = name;
    made.output = type == PassType::buffer ? 0 : -1;
    made.code = code;
    made.file = file;
    // No folder is put in front, so path and file are the same text. With both empty the code
    // counts as inline, and a failure names the project and the pass instead.
    made.path = file;
    return made;
}

// The programs live only as long as this call, so the caller gets the verdict and the failure. A
// TestContext must be alive by then, since compiling needs the driver.
bool build(const ShaderProject& project, ShaderBuildFailure& failure)
{
    ShaderFiles files;
    files.project = project.path;
    const ShaderTexts texts = {std::string(), project};
    PassPrograms programs;
    return buildShaderPrograms(files, texts, programs, failure);
}

const char* const goodImage = "void mainImage(out vec4 O, vec2 U) { O = vec4(1.0); }\n";

struct FailureCase {
    const char* name;
    ShaderProject project;
    const char* file;   // what the failure names
    const char* starts; // how its message starts
};

ShaderProject project(std::initializer_list<ProjectPass> passes)
{
    ShaderProject made;
    made.path = "shader.json";
    made.passes = passes;
    return made;
}

TEST(ProjectBuild, FailureNamesThePieceAndItsOwnLine)
{
    const FailureCase cases[] = {
        {"inline buffer",
         project({pass(PassType::buffer, "Buffer A", "void mainImage(out vec4 O, vec2 U)\n{\n    O = colr;\n}\n"),
                  pass(PassType::image, "Image", goodImage)}),
         "shader.json: Buffer A", "shader.json: Buffer A(3): `colr' undeclared"},
        {"common",
         project({pass(PassType::common, "Common", "float f() { return 1.0; }\nfloat g() { return h; }\n"),
                  pass(PassType::image, "Image", "void mainImage(out vec4 O, vec2 U)\n{\n    O = vec4(f());\n}\n")}),
         "shader.json: Common", "shader.json: Common(2): `h' undeclared"},
        {"pass in a file, after Common",
         project({pass(PassType::common, "Common", "float f() { return 1.0; }\n\n\n"),
                  pass(PassType::image, "Image", "void mainImage(out vec4 O, vec2 U)\n{\n    O = vec4(f())\n}\n",
                       "image.glsl")}),
         "image.glsl", "image.glsl(4): syntax error"},
    };
    const TestContext context;
    for (const FailureCase& c : cases) {
        ShaderBuildFailure failure;
        EXPECT_FALSE(build(c.project, failure)) << c.name;
        EXPECT_EQ(failure.file, c.file) << c.name;
        // Compares only as many characters as starts has, since the compiler may add more after
        // them; a message shorter than starts fails too.
        EXPECT_EQ(failure.message.compare(0, std::string(c.starts).size(), c.starts), 0) << c.name << ": " << failure.message;
    }
}

// Every pass and a fragment shader alone compile against the inputs that the site declares,
// empty channels included; a Cube A pass has no mainImage.
TEST(ProjectBuild, PassesCompileAgainstThePlaygroundDeclarations)
{
    // Samples the first and the last channel although the passes here have no inputs. The vec3 and
    // the float from the two channel arrays fill one vec4.
    const std::string uses = "    O = texture(iChannel0, U) + texture(iChannel3, U) + vec4(iChannelResolution[1], "
                             "iChannelTime[2]) + vec4(iSampleRate, HW_PERFORMANCE, iTime, iFrame);\n";
    const TestContext context;
    ShaderBuildFailure failure;
    EXPECT_TRUE(build(project({pass(PassType::buffer, "Buffer A", "void mainImage(out vec4 O, vec2 U) {\n" + uses + "}\n"),
                               pass(PassType::cubemap, "Cube A",
                                    "void mainCubemap(out vec4 O, vec2 U, vec3 ro, vec3 rd) {\n" + uses + "}\n"),
                               pass(PassType::image, "Image", "void mainImage(out vec4 O, vec2 U) {\n" + uses + "}\n")}),
                      failure))
        << failure.message;

    // The same image code by the other way in: files.fragment is set and files.project stays
    // empty.
    ShaderFiles files;
    files.fragment = "single.frag";
    ShaderTexts texts;
    texts.project = project({pass(PassType::image, "Image", "void mainImage(out vec4 O, vec2 U) {\n" + uses + "}\n")});
    PassPrograms programs;
    EXPECT_TRUE(buildShaderPrograms(files, texts, programs, failure)) << failure.message;
}

// What the site does not declare is a pass's own to declare: the canvas tools' uniforms. And
// what Common defines reaches the pass: a mainImage declared by a macro of Common still gets its
// output started at zero.
TEST(ProjectBuild, PassesMayDeclareTheCanvasUniformsAndUseCommonsMacros)
{
    const TestContext context;
    // The order matters below, where passes[2] has to be the image pass.
    ShaderProject made = project({pass(PassType::common, "Common", "#define M void mainImage(out vec4 FC, in vec2 CO)\n"),
                                  pass(PassType::buffer, "Buffer A",
                                       "uniform vec2 u_resolution;\nuniform float u_time;\nuniform vec2 u_mouse;\n"
                                       "void mainImage(out vec4 O, vec2 U) { O = vec4(u_resolution, u_mouse) * u_time; }\n"),
                                  pass(PassType::image, "Image", "M\n{\n    FC.r += 0.5;\n}\n")});
    ShaderBuildFailure failure;
    EXPECT_TRUE(build(made, failure)) << failure.message;
    const PassSource image = passSource(made, made.passes[2]);
    // The assignment must use FC, the name that the macro gives the output, and it sits on the
    // brace's own line, so the lines of the pass keep their numbers.
    EXPECT_NE(preparePassShader(image, 330).find("M\n{ FC = vec4(0.0);\n    FC.r += 0.5;"), std::string::npos);
}

// A fragment shader alone given --channelN gets each channel declared by its kind; one with its
// own #version declares them itself.
TEST(ProjectBuild, ChannelsOfAFragmentShaderAloneAreDeclaredByTheirKind)
{
    ShaderFiles files;
    files.fragment = "single.frag";
    // Channel 2 is not given, yet mainImage samples it with a vec2, so it still has to be
    // declared, as a 2D sampler.
    files.channels = {commandLineChannel(0, "cube:sky.png"), commandLineChannel(1, "noise.bin"),
                      commandLineChannel(3, "keyboard")};
    // The coordinates check the kinds: channels 0 and 1 are sampled with a vec3, which texture()
    // does not take for a sampler2D.
    const std::string mainImage = "void mainImage(out vec4 O, vec2 U) {\n"
                                  "    O = texture(iChannel0, vec3(U, 1.0)) + texture(iChannel1, vec3(U, 0.5)) +\n"
                                  "        texture(iChannel2, U) + texelFetch(iChannel3, ivec2(U), 0);\n"
                                  "}\n";
    const std::string ownVersion = "#version 130\n"
                                   "uniform sampler3D iChannel1;\n"
                                   "out vec4 O;\n"
                                   "void main() { O = texture(iChannel1, vec3(0.5)); }\n";
    const TestContext context;
    for (const std::string& code : {mainImage, ownVersion}) {
        ShaderTexts texts;
        texts.project = project({pass(PassType::image, "Image", code)});
        // The pass carries the same channels as files, so both descriptions of the shader agree.
        texts.project.passes[0].inputs = files.channels;
        PassPrograms programs;
        ShaderBuildFailure failure;
        EXPECT_TRUE(buildShaderPrograms(files, texts, programs, failure)) << failure.message;
    }
}

} // namespace
