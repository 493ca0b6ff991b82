// The demo's keys, read where the demo reads them: the held keys are set directly as the thread's
// key state, the keyboard takes its snapshot, and the demo's update step follows, as in the main
// loop. The window is real, so that toggling full screen has something to act on.

#include "Demo.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class KeyDemo : public Demo {
public:
    using Demo::programClock;
    using Demo::update;
    using GL3Application::createWindow;
    using GL3Application::exitCode;
    using GL3Application::hWnd;
    using GL3Application::isFullScreen;
    using GL3Application::releaseResources;

    // Whether a close was already queued while full screen was being toggled.
    bool closeQueuedDuringToggle = false;

protected:
    LRESULT msgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Sent from within toggleFullScreen, before it returns.
        if (message == WM_WINDOWPOSCHANGED) {
            MSG queued;
            if (PeekMessageA(&queued, hwnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE | PM_NOYIELD))
                closeQueuedDuringToggle = true;
        }
        return Demo::msgProc(hwnd, message, wParam, lParam);
    }
};

// A key as the system reports it: Alt sets both its generic and its own code.
using Keys = std::vector<BYTE>;
const Keys leftAlt = {VK_MENU, VK_LMENU};
const Keys rightAlt = {VK_MENU, VK_RMENU};

Keys operator+(Keys keys, const Keys& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

const Keys leftCtrl = {VK_CONTROL, VK_LCONTROL};
const Keys rightCtrl = {VK_CONTROL, VK_RCONTROL};
const Keys enter = {VK_RETURN};
const Keys escape = {VK_ESCAPE};
const Keys space = {VK_SPACE};
const Keys backspace = {VK_BACK};
const Keys none = {};

void holdKeys(const Keys& keys)
{
    BYTE state[256] = {};
    for (BYTE key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

// The closes posted to the window, taken from its queue.
int takeCloses(HWND window)
{
    int closes = 0;
    MSG message;
    while (PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++closes;
    return closes;
}

struct KeyCase {
    const char* name;
    std::vector<Keys> steps; // the keys held in each update step, one after another
    int toggles;             // steps after which full screen had changed
    int closes;              // closes posted, in all
};

class DemoKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { ASSERT_TRUE(demo.createWindow()); }
    void TearDown() override
    {
        DestroyWindow(demo.hWnd);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        demo.releaseResources();
    }

    KeyDemo demo;
};

TEST_P(DemoKeys, ToggleFullScreenAndClose)
{
    const KeyCase& c = GetParam();
    tovrel::Keyboard& keyboard = tovrel::Keyboard::instance();
    // A step with nothing held first, as in a program that has been running.
    holdKeys(none);
    keyboard.update();

    demo.exitCode = 3;
    int toggles = 0;
    int closes = 0;
    for (const Keys& keys : c.steps) {
        holdKeys(keys);
        keyboard.update();
        const bool fullScreenBefore = demo.isFullScreen;
        demo.update(1.0f / 60.0f);
        toggles += demo.isFullScreen != fullScreenBefore ? 1 : 0;
        closes += takeCloses(demo.hWnd);
    }
    EXPECT_EQ(toggles, c.toggles);
    EXPECT_EQ(closes, c.closes);
    if (c.closes > 0) {
        EXPECT_EQ(demo.exitCode, 0) << "Esc closes with exit code 0";
    }
    EXPECT_FALSE(demo.closeQueuedDuringToggle) << "the close was posted before full screen was toggled";
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoKeys,
    ::testing::Values(KeyCase{"LeftAltEnter", {leftAlt, leftAlt + enter}, 1, 0},
                      KeyCase{"RightAltEnter", {rightAlt, rightAlt + enter}, 1, 0},
                      KeyCase{"AltAndEnterInOneStep", {leftAlt + enter}, 1, 0},
                      KeyCase{"EnterAlone", {enter, none, enter}, 0, 0},
                      KeyCase{"LeftAltAlone", {leftAlt, leftAlt, none}, 0, 0},
                      KeyCase{"RightAltAlone", {rightAlt, rightAlt, none}, 0, 0},
                      // Enter already down when Alt comes: Enter did not go down with Alt held.
                      KeyCase{"EnterThenAlt", {enter, enter + leftAlt}, 0, 0},
                      KeyCase{"HeldAltEnterTogglesOnce", {leftAlt + enter, leftAlt + enter, leftAlt + enter}, 1, 0},
                      KeyCase{"AltEnterTwiceTogglesTwice", {rightAlt + enter, rightAlt, rightAlt + enter}, 2, 0},
                      KeyCase{"AltEnterAndEscInOneStep", {leftAlt + enter + escape}, 1, 1},
                      KeyCase{"HeldEscClosesOnce", {escape, escape, escape}, 0, 1},
                      KeyCase{"EscPressedTwiceClosesTwice", {escape, none, escape}, 0, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Space and Backspace with and without Ctrl, without a project that reads the keyboard and with
// one: the keys held in one step after a few steps with none.
struct ClockKeyCase {
    const char* name;
    bool shaderReadsKeyboard;
    Keys keys;
    bool pauses;
    bool restarts;
};

class DemoClockKeys : public ::testing::TestWithParam<ClockKeyCase> {};

TEST_P(DemoClockKeys, PauseAndRestart)
{
    const ClockKeyCase& c = GetParam();
    KeyDemo demo;
    demo.shaderReadsKeyboard = c.shaderReadsKeyboard;
    tovrel::Keyboard& keyboard = tovrel::Keyboard::instance();
    holdKeys(none);
    for (int step = 0; step < 3; ++step) {
        keyboard.update();
        demo.update(1.0f / 60.0f);
    }
    holdKeys(c.keys);
    keyboard.update();
    demo.update(1.0f / 60.0f);

    EXPECT_EQ(demo.programClock().paused(), c.pauses);
    EXPECT_EQ(demo.programClock().time() == 0.0f, c.restarts);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoClockKeys,
    ::testing::Values(ClockKeyCase{"Space", false, space, true, false},
                      ClockKeyCase{"Backspace", false, backspace, false, true},
                      ClockKeyCase{"CtrlSpace", false, leftCtrl + space, true, false},
                      ClockKeyCase{"CtrlBackspace", false, rightCtrl + backspace, false, true},
                      ClockKeyCase{"ShaderKeysSpace", true, space, false, false},
                      ClockKeyCase{"ShaderKeysBackspace", true, backspace, false, false},
                      ClockKeyCase{"ShaderKeysLeftCtrlSpace", true, leftCtrl + space, true, false},
                      ClockKeyCase{"ShaderKeysRightCtrlSpace", true, rightCtrl + space, true, false},
                      ClockKeyCase{"ShaderKeysCtrlBackspace", true, leftCtrl + backspace, false, true}),
    [](const ::testing::TestParamInfo<ClockKeyCase>& info) { return std::string(info.param.name); });

// The demo's own keys are taken before a shader could see them; what is left is the shader's.
TEST(DemoKeyEvents, ProgramKeysNeverReachTheRows)
{
    const KeyDemo demo;
    const struct {
        Keys modifiers;
        BYTE key;
        bool reaches;
    } presses[] = {{none, VK_ESCAPE, false},        {leftCtrl, VK_ESCAPE, false},     {none, VK_F12, false},
                   {leftAlt, VK_RETURN, false},     {rightAlt, VK_RETURN, false},     {leftCtrl, VK_SPACE, false},
                   {rightCtrl, VK_BACK, false},     {none, VK_RETURN, true},          {none, VK_SPACE, true},
                   {none, VK_BACK, true},           {leftAlt, VK_SPACE, true},        {none, VK_CONTROL, true},
                   {none, VK_MENU, true}};
    for (const auto& press : presses) {
        const Keys held = press.modifiers + Keys{press.key};
        holdKeys(held);
        // Keys with Alt, and Alt itself, come as system keys.
        const bool alt = std::find(held.begin(), held.end(), VK_MENU) != held.end();
        tovrel::keyEvents.handleMsg(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, press.key, 0);
        EXPECT_EQ(tovrel::keyEvents.held(press.key), press.reaches)
            << "key 0x" << std::hex << int(press.key) << " with " << std::dec << press.modifiers.size()
            << " modifier codes";
        tovrel::keyEvents.releaseAll();
    }
}

} // namespace
