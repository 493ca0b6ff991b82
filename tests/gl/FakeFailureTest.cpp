// Every start-up failure of context creation that the real driver cannot be made to produce,
// against the fake driver, as the user sees it: run() shows the message and returns 1. The boxes
// are windows on the shared display, so these tests run apart from those that need the pointer or
// the focus.

#include "FakeGL.h"
#include "MessageBoxWatcher.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const char* const missingExtension = "Required extension WGL_ARB_create_context is not supported.";

struct FailureCase {
    const char* name;
    std::function<void()> script;
    int desiredSamples;
    const char* message;
};

std::string nameOfFailure(const testing::TestParamInfo<FailureCase>& info)
{
    return info.param.name;
}

const FailureCase failureCases[] = {
    {"SetPixelFormatFails", [] { fakegl().setFailures(fakeglFailSetPixelFormat); }, 0, "SetPixelFormat() failed."},
    {"SetPixelFormatFailsAfterTheMultisampleSearch", [] { fakegl().setFailures(fakeglFailSetPixelFormat); }, -1,
     "SetPixelFormat() failed."},
    {"CreateContextNotListed",
     [] {
         fakegl().setExtensions("GL_ARB_multitexture",
                                "WGL_ARB_extensions_string WGL_ARB_create_context_profile WGL_ARB_pixel_format");
     },
     -1, missingExtension},
    {"NoWGLExtensionsString", [] { fakegl().setExtensions("GL_ARB_multitexture", nullptr); }, 0,
     missingExtension},
    {"NoDummyGLWindowContext", [] { fakegl().setFailures(fakeglFailCreateContext); }, 0, missingExtension},
    {"NoListGranted", [] { fakegl().setNewestVersion(2, 1); }, -1,
     "wglCreateContextAttribsARB() failed for OpenGL 3 context."},
    {"NewContextCannotBeMadeCurrent", [] { fakegl().setFailures(fakeglFailMakeCurrentAttribsContext); }, -1,
     "wglMakeCurrent() failed for OpenGL 3 context."},
};

class ContextFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ContextFailure, EndsTheRunWithItsMessage)
{
    GetParam().script();
    MessageBoxWatcher boxes("GL3Application Unhandled Exception");
    TestApplication application;
    application.desiredSamples = GetParam().desiredSamples;
    bool initialised = false;
    application.whenInitialised = [&] { initialised = true; };

    EXPECT_EQ(application.run(), 1);
    EXPECT_EQ(boxes.text(), GetParam().message);
    EXPECT_EQ(boxes.boxCount(), 1);
    EXPECT_FALSE(initialised);
    EXPECT_EQ(fakegl().liveContextCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, ContextFailure, testing::ValuesIn(failureCases), nameOfFailure);

} // namespace
