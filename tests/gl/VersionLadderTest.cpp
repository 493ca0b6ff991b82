// Which attribute list the real driver grants. MESA_GL_VERSION_OVERRIDE caps the versions that
// Mesa grants; Mesa reads it when it loads, and Wine hands a variable set with
// SetEnvironmentVariableA to a child's Windows environment only, not to the Unix one that Mesa
// reads. So the build makes this executable once per setting, compiled with
// PARVANE_VERSION_OVERRIDE naming it ("" for none) and run with the variable in its environment.

#include "ContextQueries.h"
#include "MessageBoxWatcher.h"
#include "TestApplication.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#ifndef PARVANE_VERSION_OVERRIDE
#error PARVANE_VERSION_OVERRIDE names the MESA_GL_VERSION_OVERRIDE that this executable runs with
#endif

namespace {

struct LadderCase {
    const char* versionOverride;
    // The version granted; "" when every list fails.
    const char* version;
    GLint profileMask;
};

// Mesa without a cap grants the first list, 4.1 core, as its newest core profile, 4.5.
const LadderCase ladderCases[] = {
    {"", "4.5", coreProfileBit},  {"3.3", "3.3", coreProfileBit}, {"3.2", "3.2", coreProfileBit},
    {"3.1", "3.1", noAnswer},     {"3.0", "3.0", noAnswer},       {"2.1", "", noAnswer},
};

LadderCase caseOfThisExecutable()
{
    for (const LadderCase& ladderCase : ladderCases) {
        if (std::string(ladderCase.versionOverride) == PARVANE_VERSION_OVERRIDE)
            return ladderCase;
    }
    return LadderCase{PARVANE_VERSION_OVERRIDE, "no case for this override", noAnswer};
}

std::string nameOf(const testing::TestParamInfo<LadderCase>& info)
{
    std::string name = info.param.versionOverride[0] != '\0' ? info.param.versionOverride : "Unset";
    for (char& c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
}

std::string environmentVariable(const char* name)
{
    char value[64] = {};
    GetEnvironmentVariableA(name, value, sizeof value);
    return value;
}

class VersionLadderOnMesa : public testing::TestWithParam<LadderCase> {};

TEST_P(VersionLadderOnMesa, GrantsTheNewestListTheDriverAllows)
{
    const LadderCase& expected = GetParam();
    ASSERT_EQ(environmentVariable("MESA_GL_VERSION_OVERRIDE"), expected.versionOverride)
        << "this executable must run with MESA_GL_VERSION_OVERRIDE=" << expected.versionOverride;

    MessageBoxWatcher boxes("GL3Application Unhandled Exception");
    TestApplication application;
    application.desiredSamples = -1;
    std::string version;
    GLint flags = noAnswer;
    GLint profileMask = noAnswer;
    GLint samples = noAnswer;
    application.whenInitialised = [&] {
        version = std::to_string(currentInteger(GL_MAJOR_VERSION_QUERY)) + "." +
                  std::to_string(currentInteger(GL_MINOR_VERSION_QUERY));
        flags = currentInteger(GL_CONTEXT_FLAGS_QUERY);
        profileMask = currentInteger(GL_CONTEXT_PROFILE_MASK_QUERY);
        samples = currentInteger(GL_SAMPLES_QUERY);
    };
    const int result = application.run();

    if (std::string(expected.version).empty()) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(boxes.text(), "wglCreateContextAttribsARB() failed for OpenGL 3 context.");
        return;
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(boxes.boxSeen()) << boxes.text();
    EXPECT_EQ(version, expected.version);
    EXPECT_EQ(flags, forwardCompatibleFlag);
    EXPECT_EQ(profileMask, expected.profileMask);
    EXPECT_EQ(samples, 4);
}

INSTANTIATE_TEST_SUITE_P(Override, VersionLadderOnMesa, testing::Values(caseOfThisExecutable()), nameOf);

} // namespace
