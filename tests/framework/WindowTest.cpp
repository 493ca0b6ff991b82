#include "ProbeApplication.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>

// RECT stands in the global namespace, where argument-dependent lookup finds these.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static ::std::ostream& operator<<(::std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}


namespace {

// The centred half-screen client areas the window must get on the screens the tests run on.
struct ScreenCase {
    int screenWidth, screenHeight;
    RECT client; // in screen coordinates
};
const ScreenCase screenCases[] = {
    {1280, 720, {320, 180, 960, 540}},
    {998, 750, {249, 187, 748, 562}},
};

class Window : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(application.createWindow()); }
    void TearDown() override
    {
        if (IsWindow(application.hWnd))
            DestroyWindow(application.hWnd);
        pumpMessages();
        application.releaseResources();
    }

    RECT windowRect()
    {
        RECT rect;
        GetWindowRect(application.hWnd, &rect);
        return rect;
    }

    bool hooked(UINT message)
    {
        const std::vector<UINT>& seen = application.hookedMessages;
        return std::find(seen.begin(), seen.end(), message) != seen.end();
    }

    ProbeApplication application;
};

} // namespace

TEST_F(Window, IsCreatedHiddenWithItsTitleClassAndFixedFrame)
{
    char text[64] = {};
    GetWindowTextA(application.hWnd, text, sizeof text);
    EXPECT_STREQ(text, "OpenGL 3 - Parvane");
    GetClassNameA(application.hWnd, text, sizeof text);
    EXPECT_STREQ(text, "GL3ApplicationWindowClass");
    EXPECT_FALSE(IsWindowVisible(application.hWnd));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_STYLE)), 0x06CA0000u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_EXSTYLE)), 0x300u);
    EXPECT_EQ(GetClassLongA(application.hWnd, GCL_STYLE), CS_VREDRAW | CS_HREDRAW | CS_OWNDC);
}

TEST_F(Window, ClientAreaIsHalfTheScreenCentred)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const ScreenCase* expected = nullptr;
    for (const ScreenCase& screen : screenCases)
        if (screen.screenWidth == screenWidth && screen.screenHeight == screenHeight)
            expected = &screen;
    ASSERT_NE(expected, nullptr) << "no expectation for a " << screenWidth << "x" << screenHeight << " screen";

    RECT client;
    GetClientRect(application.hWnd, &client);
    MapWindowPoints(application.hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(client, expected->client);
    EXPECT_EQ(application.windowWidth, expected->client.right - expected->client.left);
    EXPECT_EQ(application.windowHeight, expected->client.bottom - expected->client.top);
}

// A resizable window of a given client size: a sizing border and a maximise box, the client area
// of that size, centred on the screen, and files accepted when asked for.
TEST(ResizableWindow, HasASizingFrameTheGivenClientSizeAndTakesDrops)
{
    ProbeApplication application;
    application.resizableWindow = true;
    application.startWidth = 400;
    application.startHeight = 300;
    application.acceptDroppedFiles = true;
    ASSERT_TRUE(application.createWindow());
    const DWORD style = static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_STYLE));
    EXPECT_EQ(style, 0x06CA0000u | WS_THICKFRAME | WS_MAXIMIZEBOX);
    EXPECT_NE(static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES, 0u);
    RECT client;
    GetClientRect(application.hWnd, &client);
    MapWindowPoints(application.hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - 400) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - 300) / 2;
    EXPECT_EQ(client, (RECT{left, top, left + 400, top + 300}));
    EXPECT_EQ(application.windowWidth, 400);
    EXPECT_EQ(application.windowHeight, 300);
    DestroyWindow(application.hWnd);
    pumpMessages();
    application.releaseResources();
}

TEST_F(Window, SizeMessagesKeepTheClientSize)
{
    SendMessageA(application.hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    EXPECT_EQ(application.windowWidth, 300);
    EXPECT_EQ(application.windowHeight, 200);
    SendMessageA(application.hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(application.windowWidth, 0);
    EXPECT_EQ(application.windowHeight, 0);
    // Both words are unsigned 16-bit sizes.
    SendMessageA(application.hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0xFFFF, 0x8000));
    EXPECT_EQ(application.windowWidth, 0xFFFF);
    EXPECT_EQ(application.windowHeight, 0x8000);
    EXPECT_TRUE(hooked(WM_SIZE));
}

struct ActivateCase {
    const char* name;
    WPARAM wParam;
    bool activeBefore; // and the mouse attached to the window
    bool activeAfter;
};

// The raw mouse registration's target window, or null.
HWND rawMouseTarget()
{
    RAWINPUTDEVICE devices[8];
    UINT count = 8;
    const UINT found = GetRegisteredRawInputDevices(devices, &count, sizeof(RAWINPUTDEVICE));
    for (UINT i = 0; found != static_cast<UINT>(-1) && i < found; ++i)
        if (devices[i].usUsagePage == 0x01 && devices[i].usUsage == 0x02)
            return devices[i].hwndTarget;
    return nullptr;
}

// Whether the mouse is attached to a window: an attached mouse registers nothing anew, so with
// the registration taken away behind its back, another attach shows it.
bool mouseAttached(HWND window)
{
    RAWINPUTDEVICE remove = {0x01, 0x02, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&remove, 1, sizeof(remove));
    tovrel::Mouse::instance().attach(window);
    return rawMouseTarget() == nullptr;
}

class Activation : public Window, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(Activation, FollowsTheWholeWParamAndAttachesTheMouse)
{
    const ActivateCase& c = GetParam();
    tovrel::Mouse& mouse = tovrel::Mouse::instance();
    if (c.activeBefore)
        ASSERT_TRUE(mouse.attach(application.hWnd));
    else
        mouse.detach();
    application.passToDefault = false;
    application.isActive = c.activeBefore;
    SendMessageA(application.hWnd, WM_ACTIVATE, c.wParam, 0);
    EXPECT_EQ(application.isActive, c.activeAfter);
    EXPECT_TRUE(hooked(WM_ACTIVATE));
    EXPECT_EQ(mouseAttached(application.hWnd), c.activeAfter);
}

INSTANTIATE_TEST_SUITE_P(Window, Activation,
                         ::testing::Values(ActivateCase{"Active", WA_ACTIVE, false, true},
                                           ActivateCase{"ClickActive", WA_CLICKACTIVE, false, true},
                                           ActivateCase{"Inactive", WA_INACTIVE, true, false},
                                           // The minimised flag in the high word changes nothing.
                                           ActivateCase{"ActiveMinimised", MAKEWPARAM(WA_ACTIVE, 1), false, false},
                                           ActivateCase{"InactiveMinimised", MAKEWPARAM(WA_INACTIVE, 1), true, true}),
                         [](const ::testing::TestParamInfo<ActivateCase>& info) { return info.param.name; });

TEST_F(Window, DestructionPostsTheExitCodeWithoutReachingTheHook)
{
    application.exitCode = 7;
    DestroyWindow(application.hWnd);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(hooked(WM_DESTROY));
}

TEST_F(Window, CharacterReachesKeyboardAndHook)
{
    SendMessageA(application.hWnd, WM_CHAR, 0x12345678, 0);
    EXPECT_EQ(tovrel::Keyboard::instance().lastChar, 0x12345678u);
    EXPECT_TRUE(hooked(WM_CHAR));
}

TEST_F(Window, HookSeesNothingBeforeNonClientCreation)
{
    // WM_GETMINMAXINFO comes before WM_NCCREATE and goes straight to DefWindowProcA.
    ASSERT_FALSE(application.hookedMessages.empty());
    EXPECT_EQ(application.hookedMessages.front(), static_cast<UINT>(WM_NCCREATE));
}

// Each switch is complete, in the window's rectangle, styles and client size, when the call
// returns: it is read before any message is pumped. The window manager answers the switches
// later, through X events that only pumping lets in, and under Wine with openbox one of its
// answers to leaving full screen was seen, now and then, to put the window back to a size that it
// had on the way: that is the window manager's, not the switch's.
TEST_F(Window, FullScreenAndBackRestoresRectangleAndStyles)
{
    const RECT framed = windowRect();
    const LONG style = GetWindowLongA(application.hWnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(application.hWnd, GWL_EXSTYLE);
    const int clientWidth = application.windowWidth;
    const int clientHeight = application.windowHeight;

    application.toggleFullScreen();
    EXPECT_TRUE(application.isFullScreen);
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(windowRect(), screen);
    EXPECT_EQ(application.windowWidth, screen.right);
    EXPECT_EQ(application.windowHeight, screen.bottom);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_STYLE)), 0x86000000u | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(application.hWnd, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOPMOST));

    application.toggleFullScreen();
    EXPECT_FALSE(application.isFullScreen);
    EXPECT_EQ(windowRect(), framed);
    // Leaving full screen shows the window, which was hidden before.
    EXPECT_EQ(GetWindowLongA(application.hWnd, GWL_STYLE), style | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongA(application.hWnd, GWL_EXSTYLE), exStyle);
    EXPECT_EQ(application.windowWidth, clientWidth);
    EXPECT_EQ(application.windowHeight, clientHeight);
}

TEST_F(Window, DeactivationMinimisesOnlyInFullScreen)
{
    ShowWindow(application.hWnd, SW_SHOW);
    SendMessageA(application.hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(IsIconic(application.hWnd));

    application.toggleFullScreen();
    SendMessageA(application.hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(IsIconic(application.hWnd));
    EXPECT_FALSE(application.isActive);
}
