// The dummy GL window on the real driver.

#include "ContextQueries.h"
#include "gl/DummyGLWindow.h"
#include "gl/Extensions.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace tovrel;

// Has to match the name that dummyGLWindowClassRegistered() asks for, or the checks below would
// look for a different class.
const char* const dummyGLWindowClassName = "DummyGLWindowClass";

// The class registered by someone else first, so that creating the dummy GL window fails.
void failCreation()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = dummyGLWindowClassName;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    EXPECT_FALSE(createDummyGLWindow());
    // The class registered above is not unregistered here. The test's later check that the class
    // is gone therefore relies on this call removing it even though creation failed.
    destroyDummyGLWindow();
}

// One way for a dummy GL window's life to end; the test body then checks the same aftermath for
// each of them.
struct EndingCase {
    const char* name;
    std::function<void()> run;
};

// gtest accepts only letters, digits and underscores in these names, so a new case needs a name of
// that kind.
std::string nameOf(const testing::TestParamInfo<EndingCase>& info)
{
    return info.param.name;
}

const EndingCase endingCases[] = {
    {"ExtensionQuery", [] { EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context")); }},
    {"CreatedAndDestroyed",
     [] {
         EXPECT_TRUE(createDummyGLWindow());
         EXPECT_NE(wglGetCurrentContext(), nullptr);
         destroyDummyGLWindow();
     }},
    {"FailedAndDestroyed", &failCreation},
};

class DummyGLWindowLife : public testing::TestWithParam<EndingCase> {};

TEST_P(DummyGLWindowLife, LeavesNothingBehindAndAnotherOneWorks)
{
    GetParam().run();

    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(dummyGLWindowClassRegistered());
    // Its WM_QUIT ended its own loop and does not reach anyone else's.
    MSG message;
    // A null window also covers messages posted to the thread itself, which is where a quit
    // message shows up.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // A leftover class or window from the first life would show here as a failed creation.
    EXPECT_TRUE(createDummyGLWindow());
    const HGLRC context = wglGetCurrentContext();
    EXPECT_NE(context, nullptr);
    EXPECT_NE(wglGetCurrentDC(), nullptr);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    destroyDummyGLWindow();
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(dummyGLWindowClassRegistered());
}

INSTANTIATE_TEST_SUITE_P(Endings, DummyGLWindowLife, testing::ValuesIn(endingCases), nameOf);

// At namespace scope because the window procedure is a plain callback and cannot capture a local
// counter.
UINT messagesSeen = 0;

LRESULT CALLBACK countingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creating and destroying the window sends other messages through here as well; only the one
    // the test posts may count.
    if (message == WM_APP)
        ++messagesSeen;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The application's main window exists while context creation destroys its dummy GL windows.
TEST(DummyGLWindowDestruction, DispatchesTheMessagesOfTheThreadsOtherWindows)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &countingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CountingWindowClass";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    const HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(createDummyGLWindow());
    // Posted, not sent, so it waits in the thread's queue until some loop dispatches it. The test
    // runs no loop of its own, so a count of 1 means that the loop in destroyDummyGLWindow()
    // delivered it. Posting after the creation keeps that step out of the result.
    PostMessageA(window, WM_APP, 0, 0);
    destroyDummyGLWindow();

    EXPECT_EQ(messagesSeen, 1u);
    DestroyWindow(window);
}

} // namespace
