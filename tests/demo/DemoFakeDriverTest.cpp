// The demo's failure paths on the fake driver: what its shutdown hands to the driver after a
// start that failed. The demo reads its shaders from Content\Shaders under the working
// directory, which each test makes anew in a folder of its own.

#include "Demo.h"
#include "FakeGL.h"
#include "MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const failureCaption = "GL3Application Unhandled Exception";

// The demo, started without arguments, recording the driver calls of its shutdown.
class ShutdownDemo : public Demo {
public:
    std::vector<FakeGLCall> shutdownCalls;
    int shutdowns = 0;

protected:
    void init(int, char**) override
    {
        char program[] = "Parvane.exe";
        char* arguments[] = {program, nullptr};
        Demo::init(1, arguments);
    }

    void shutdown() override
    {
        const int before = fakegl().callCount();
        Demo::shutdown();
        ++shutdowns;
        for (int i = before; i < fakegl().callCount(); ++i)
            shutdownCalls.push_back(*fakegl().call(i));
    }
};

// A working directory of the test's own with the shader files given (null: no such file), the
// previous one restored and the folder removed at the end.
class ContentFolder {
public:
    ContentFolder(const char* vertexSource, const char* fragmentSource)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        root = std::string(temp) + "parvane-demo-" + std::to_string(GetCurrentProcessId());
        GetCurrentDirectoryA(MAX_PATH, previous);
        CreateDirectoryA(root.c_str(), nullptr);
        CreateDirectoryA((root + "\\Content").c_str(), nullptr);
        CreateDirectoryA((root + "\\Content\\Shaders").c_str(), nullptr);
        write("Parvane.vert", vertexSource);
        write("Parvane.frag", fragmentSource);
        SetCurrentDirectoryA(root.c_str());
    }
    ~ContentFolder()
    {
        SetCurrentDirectoryA(previous);
        for (const char* file : {"Parvane.vert", "Parvane.frag"})
            DeleteFileA((root + "\\Content\\Shaders\\" + file).c_str());
        RemoveDirectoryA((root + "\\Content\\Shaders").c_str());
        RemoveDirectoryA((root + "\\Content").c_str());
        RemoveDirectoryA(root.c_str());
    }

private:
    void write(const char* name, const char* source)
    {
        if (source != nullptr)
            std::ofstream(root + "\\Content\\Shaders\\" + name, std::ios::binary) << source;
    }

    std::string root;
    char previous[MAX_PATH] = {};
};

// The fake driver compiles and links anything.
const char* const source = "void main() {}\n";

std::vector<std::string> names(const std::vector<FakeGLCall>& calls)
{
    std::vector<std::string> result;
    for (const FakeGLCall& call : calls)
        result.push_back(call.name);
    return result;
}

struct ContextFailureCase {
    const char* name;
    std::function<void()> script;
};

class DemoAfterContextFailure : public ::testing::TestWithParam<ContextFailureCase> {};

TEST_P(DemoAfterContextFailure, ShutsDownWithoutOpenGLCalls)
{
    GetParam().script();
    const ContentFolder content(source, source);
    MessageBoxWatcher boxes(failureCaption);
    ShutdownDemo demo;
    demo.desiredSamples = -1;
    EXPECT_EQ(demo.run(), 1);
    EXPECT_EQ(boxes.boxCount(), 1);
    EXPECT_EQ(demo.shutdowns, 1);
    // Asking whether a context is current is all it may do.
    for (const FakeGLCall& call : demo.shutdownCalls)
        EXPECT_EQ(std::string(call.name).compare(0, 13, "wglGetCurrent"), 0) << call.name;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoAfterContextFailure,
    ::testing::Values(
        ContextFailureCase{"SetPixelFormatFails", [] { fakegl().setFailures(fakeglFailSetPixelFormat); }},
        ContextFailureCase{"NoVersionGranted", [] { fakegl().setNewestVersion(2, 1); }},
        ContextFailureCase{"NewContextCannotBeMadeCurrent",
                           [] { fakegl().setFailures(fakeglFailMakeCurrentAttribsContext); }}),
    [](const ::testing::TestParamInfo<ContextFailureCase>& info) { return std::string(info.param.name); });

struct ShaderFailureCase {
    const char* name;
    const char* vertexSource;
    const char* fragmentSource;
    unsigned failures;
    const char* messageStart;
};

class DemoAfterShaderFailure : public ::testing::TestWithParam<ShaderFailureCase> {};

TEST_P(DemoAfterShaderFailure, DeletesWhatItMadeAndNothingElse)
{
    const ShaderFailureCase& c = GetParam();
    fakegl().setFailures(c.failures);
    const ContentFolder content(c.vertexSource, c.fragmentSource);
    MessageBoxWatcher boxes(failureCaption);
    ShutdownDemo demo;
    EXPECT_EQ(demo.run(), 1);
    EXPECT_EQ(boxes.text().compare(0, std::string(c.messageStart).size(), c.messageStart), 0) << boxes.text();
    EXPECT_EQ(demo.shutdowns, 1);

    // The geometry comes after the shaders: none was made, and none is deleted.
    EXPECT_TRUE(fakeglCalls("glGenVertexArrays").empty());
    EXPECT_TRUE(fakeglCalls("glGenBuffers").empty());
    const std::vector<std::string> shutdownNames = names(demo.shutdownCalls);
    for (const char* deletion : {"glDeleteVertexArrays", "glDeleteBuffers"})
        EXPECT_EQ(std::count(shutdownNames.begin(), shutdownNames.end(), deletion), 0) << deletion;

    // Every shader and program object that the driver gave out goes back to it once, when the
    // build fails or in the shutdown.
    std::multiset<int> deleted;
    for (const FakeGLCall& call : fakeglCalls("glDeleteShader"))
        deleted.insert(call.values[0]);
    for (const FakeGLCall& call : fakeglCalls("glDeleteProgram"))
        deleted.insert(call.values[0]);
    for (const char* creation : {"glCreateShader", "glCreateProgram"}) {
        for (const FakeGLCall& created : fakeglCalls(creation)) {
            if (created.result != 0) {
                EXPECT_EQ(deleted.count(created.result), 1u) << creation << " gave " << created.result;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoAfterShaderFailure,
    ::testing::Values(
        ShaderFailureCase{"VertexShaderMissing", nullptr, source, 0,
                          "Cannot load shader file \"Content\\Shaders\\Parvane.vert\"."},
        ShaderFailureCase{"FragmentShaderMissing", source, nullptr, 0,
                          "Cannot load shader file \"Content\\Shaders\\Parvane.frag\"."},
        ShaderFailureCase{"ProgramObjectFails", source, source, fakeglFailCreateProgram,
                          "Error linking GLSL shaders into a shader program."}),
    [](const ::testing::TestParamInfo<ShaderFailureCase>& info) { return std::string(info.param.name); });

// A buffer's float textures that the driver has no memory for end the program with a message
// that says so, not a crash.
TEST(Demo, BufferWithoutMemoryEndsInTheFailureBox)
{
    fakegl().setFailures(fakeglOutOfMemoryFloatTextures);
    const ContentFolder content(source, source);
    const char* const project = "large.json";
    std::ofstream(project, std::ios::binary)
        << R"({"renderpass": [{"type": "buffer", "outputs": [{"id": "4dXGR8", "channel": 0}], "inputs": [],)"
           R"( "code": "void mainImage(out vec4 O, vec2 U) { O = vec4(1.0); }"},)"
           R"( {"type": "image", "outputs": [], "inputs": [], "code": "void mainImage(out vec4 O, vec2 U) { O = vec4(1.0); }"}]})";
    MessageBoxWatcher boxes(failureCaption);
    tovrel::CommandLine options;
    options.project = project;
    Demo demo(options);
    EXPECT_EQ(demo.run(), 1);
    DeleteFileA(project);
    EXPECT_NE(boxes.text().find("GL_OUT_OF_MEMORY"), std::string::npos) << boxes.text();
    EXPECT_NE(boxes.text().find("Buffer A"), std::string::npos) << boxes.text();
}

} // namespace
