// GLSLProgram on the fake driver: the failures that Mesa cannot be made to produce, and the calls
// that reach the driver.

#include "FakeGL.h"
#include "SourceFile.h"
#include "TestContext.h"

#include "shaders/GLSLProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovrel::GLSLProgram;

namespace {

const std::string fatal = "A fatal error occurred creating the GLSL program object.";
const std::string linkFailure = "Error linking GLSL shaders into a shader program.\nProgram info log:\n";

// The fake driver compiles and links anything.
const char* const source = "void main() {}\n";

// The tests make their GLSLProgram as a local, so its destructor runs while this fixture's context
// still exists.
class GLSLProgramFakeDriverTest : public testing::Test {
protected:
    // Compiles both files, keeping the names that the driver gave their shaders; whether both
    // compiled.
    bool compileBoth(GLSLProgram& program)
    {
        const bool compiled = program.compileFile(vertex.path(), GL_VERTEX_SHADER) &&
                              program.compileFile(fragment.path(), GL_FRAGMENT_SHADER);
        // This reads the recorded glCreateShader calls, so the list must hold no older ones when
        // compileBoth starts. If the first compile fails, the second is skipped, the count is not
        // 2, and both names stay 0.
        const std::vector<FakeGLCall> created = fakeglCalls("glCreateShader");
        if (created.size() != 2)
            return false;
        vertexShader = created[0].result;
        fragmentShader = created[1].result;
        return compiled;
    }

    TestContext context;
    const SourceFile vertex{"shader.vert", source};
    const SourceFile fragment{"shader.frag", source};
    int vertexShader = 0;
    int fragmentShader = 0;
};

// The OpenGL calls received since the last clearCalls, without the driver's own look-ups.
std::vector<std::string> glCallNames()
{
    std::vector<std::string> calls;
    for (const std::string& name : fakeglCallNames()) {
        // A name such as wglGetProcAddress is dropped and glLinkProgram is kept, so the expected
        // lists need not know when an entry point is first looked up.
        if (name.compare(0, 3, "wgl") != 0)
            calls.push_back(name);
    }
    return calls;
}

TEST_F(GLSLProgramFakeDriverTest, ProgramObjectFailureIsReportedByEveryCompileAndFailsTheLink)
{
    // The failure must be set before the first compile, because that is when the program object is
    // requested. compileFile still returns true here: the shader itself compiled, and the trouble
    // shows in errorText and later in link.
    fakegl().setFailures(fakeglFailCreateProgram);
    GLSLProgram program;

    EXPECT_TRUE(program.compileFile(vertex.path(), GL_VERTEX_SHADER));
    EXPECT_EQ(program.errorText(), fatal);
    EXPECT_TRUE(program.compileFile(fragment.path(), GL_FRAGMENT_SHADER));
    EXPECT_EQ(program.errorText(), fatal + "\n\n" + fatal);
    // Both shaders went to program name 0, which the driver rejects.
    for (const FakeGLCall& attach : fakeglCalls("glAttachShader"))
        EXPECT_EQ(attach.values[0], 0);
    EXPECT_EQ(fakeglCalls("glAttachShader").size(), 2u);

    EXPECT_FALSE(program.link());
    // The program log is empty, so the heading is followed directly by the blank-line separator
    // and then the two older messages. A failed link adds to the text and does not replace it.
    EXPECT_EQ(program.errorText(), linkFailure + "\n\n" + fatal + "\n\n" + fatal);
    EXPECT_EQ(program.handle(), 0u);
}

struct SilentFailure {
    unsigned failure;
    // Whether the driver's answer leaves a shader that is then deleted.
    bool shaderDeleted;
};

// The base fixture already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class GLSLProgramSilentFailure : public GLSLProgramFakeDriverTest, public testing::WithParamInterface<SilentFailure> {};

TEST_P(GLSLProgramSilentFailure, FailsWithoutMessageAndKeepsNothing)
{
    fakegl().setFailures(GetParam().failure);
    GLSLProgram program;

    EXPECT_FALSE(program.compileFile(vertex.path(), GL_VERTEX_SHADER));

    EXPECT_EQ(program.errorText(), "");
    // Both answers stop compileFile before the driver is asked to compile, which is why there is
    // no log to report.
    EXPECT_EQ(fakeglCalls("glCompileShader").size(), 0u);
    EXPECT_EQ(program.handle(), 0u);
    std::vector<int> deleted;
    for (const FakeGLCall& call : fakeglCalls("glDeleteShader"))
        deleted.push_back(call.values[0]);
    std::vector<int> expected;
    // With the source length at zero, the one shader created must be deleted, once. With the
    // glIsShader failure the list must stay empty. at(0) throws if no shader was created, so the
    // test fails instead of reading past the list.
    if (GetParam().shaderDeleted)
        expected.push_back(fakeglCalls("glCreateShader").at(0).result);
    EXPECT_EQ(deleted, expected);
    // Nothing was recorded for release to delete.
    fakegl().clearCalls();
    // A shader that was still recorded would show up here as a glGetShaderiv or glDeleteShader
    // call.
    program.release();
    EXPECT_EQ(fakegl().callCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(DriverAnswers, GLSLProgramSilentFailure,
                         testing::Values(SilentFailure{fakeglFailIsShader, false},
                                         SilentFailure{fakeglZeroShaderSourceLength, true}),
                         [](const testing::TestParamInfo<SilentFailure>& info) {
                             return std::string(info.param.failure == fakeglFailIsShader ? "NotAShader"
                                                                                         : "SourceLengthZero");
                         });

TEST_F(GLSLProgramFakeDriverTest, LinkFlagsTheShadersAndReleaseDeletesOnlyTheProgram)
{
    GLSLProgram program;
    ASSERT_TRUE(compileBoth(program));
    // The name is kept now because the handle is 0 after release, and the glDeleteProgram call is
    // compared with it at the end.
    const int linked = static_cast<int>(program.handle());
    ASSERT_NE(linked, 0);

    fakegl().clearCalls();
    ASSERT_TRUE(program.link());
    // The link status is read before the shaders are flagged. The assertion also guards the
    // indexing below, which needs exactly two glDeleteShader calls.
    ASSERT_EQ(glCallNames(),
              std::vector<std::string>({"glLinkProgram", "glGetProgramiv", "glDeleteShader", "glDeleteShader"}));
    const std::vector<FakeGLCall> flagged = fakeglCalls("glDeleteShader");
    // Shaders are handled newest first: the fragment shader was compiled second and is flagged
    // first.
    EXPECT_EQ(flagged[0].values[0], fragmentShader);
    EXPECT_EQ(flagged[1].values[0], vertexShader);

    fakegl().clearCalls();
    program.release();
    // Both shaders are asked whether they are flagged already; they are, and go with the program.
    ASSERT_EQ(glCallNames(), std::vector<std::string>({"glGetShaderiv", "glGetShaderiv", "glDeleteProgram"}));
    EXPECT_EQ(fakeglCalls("glDeleteProgram")[0].values[0], linked);
}

TEST_F(GLSLProgramFakeDriverTest, ReleaseBeforeLinkDeletesTheShaders)
{
    GLSLProgram program;
    ASSERT_TRUE(compileBoth(program));

    fakegl().clearCalls();
    program.release();

    // Without a link nothing has flagged the shaders yet, so release must delete them itself,
    // again newest first.
    const std::vector<FakeGLCall> deleted = fakeglCalls("glDeleteShader");
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[0].values[0], fragmentShader);
    EXPECT_EQ(deleted[1].values[0], vertexShader);
    EXPECT_EQ(fakeglCalls("glDeleteProgram").size(), 1u);
}

TEST_F(GLSLProgramFakeDriverTest, SecondReleaseAndTheDestructorMakeNoCall)
{
    {
        GLSLProgram program;
        ASSERT_TRUE(compileBoth(program) && program.link());
        program.release();

        // The list is cleared after the first release and not again, so the check after the block
        // covers the second release and the destructor together.
        fakegl().clearCalls();
        program.release();
        // The unfiltered list is used on purpose: not even a wgl look-up may happen.
        EXPECT_EQ(fakeglCallNames(), std::vector<std::string>());
    }
    EXPECT_EQ(fakeglCallNames(), std::vector<std::string>());
}

} // namespace
