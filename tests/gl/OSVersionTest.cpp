// The composition flag of the main window's descriptor follows the operating system's major
// version. Wine reports the version configured for an executable's name under
// HKCU\Software\Wine\AppDefaults\<name>\Version, read when a process starts; so each case runs a
// copy of this executable under a name of its own, with the version set for that name, against
// the fake driver, which records the descriptors it is given.

#include "ChildProcess.h"
#include "FakeGL.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionCase {
    // Wine's name for the version.
    const char* windowsVersion;
    DWORD majorVersion;
    DWORD descriptorFlags;
};

std::string nameOf(const testing::TestParamInfo<VersionCase>& info)
{
    return info.param.windowsVersion;
}

std::string appDefaultsKey(const std::string& executableName)
{
    return "Software\\Wine\\AppDefaults\\" + executableName;
}

bool setWindowsVersion(const std::string& executableName, const char* version)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, appDefaultsKey(executableName).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                                       static_cast<DWORD>(std::string(version).size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The descriptor's flags as the main window's ChoosePixelFormat and SetPixelFormat received them.
void probeDescriptorFlags()
{
    TestApplication application;
    application.desiredSamples = 0;
    std::map<std::string, std::string> seen;
    if (application.createWindow()) {
        application.createGLContext();
        for (const char* name : {"wglChoosePixelFormat", "wglSetPixelFormat"}) {
            for (const FakeGLCall& call : fakeglCalls(name)) {
                if (call.window == application.hWnd)
                    seen[name] = std::to_string(call.descriptorFlags);
            }
        }
    }
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    seen["major"] = std::to_string(version.dwMajorVersion);
    printProbe(seen);
}

class DescriptorFlags : public testing::TestWithParam<VersionCase> {};

TEST_P(DescriptorFlags, AddCompositionFromMajorVersionSix)
{
    if (isChildProcess()) {
        probeDescriptorFlags();
        return;
    }

    const std::string copy = std::string("gl_fake_tests_") + GetParam().windowsVersion + ".exe";
    ASSERT_TRUE(setWindowsVersion(copy, GetParam().windowsVersion));
    ChildOutcome child = runTestInChild("", "", copy);
    RegDeleteKeyA(HKEY_CURRENT_USER, appDefaultsKey(copy).c_str());

    ASSERT_TRUE(child.finished) << "the child did not end within its time limit:\n" << child.output;
    ASSERT_EQ(child.exitCode, 0u) << child.output;
    ASSERT_EQ(child.probe.count("major"), 1u) << child.output;
    EXPECT_EQ(child.probe.at("major"), std::to_string(GetParam().majorVersion));
    const std::string flags = std::to_string(GetParam().descriptorFlags);
    EXPECT_EQ(child.probe["wglChoosePixelFormat"], flags) << child.output;
    EXPECT_EQ(child.probe["wglSetPixelFormat"], flags) << child.output;
}

// PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, and PFD_SUPPORT_COMPOSITION from
// Windows Vista on.
INSTANTIATE_TEST_SUITE_P(Versions, DescriptorFlags,
                         testing::Values(VersionCase{"win2k", 5, 0x25}, VersionCase{"winxp", 5, 0x25},
                                         VersionCase{"vista", 6, 0x8025}, VersionCase{"win7", 6, 0x8025}),
                         nameOf);

} // namespace
