#include "input/Input.h"

#include <gtest/gtest.h>

#include <vector>

using tovrel::mouse;

namespace {

// The window that receives this process's raw mouse reports; null when none is registered.
// Fails the test when a registration has no target window.
HWND registeredMouseTarget()
{
    UINT count = 0;
    GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE));
    std::vector<RAWINPUTDEVICE> devices(count);
    if (count > 0)
        GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE));
    for (const RAWINPUTDEVICE& device : devices) {
        if (device.usUsagePage == 0x01 && device.usUsage == 0x02) {
            EXPECT_NE(device.hwndTarget, nullptr);
            return device.hwndTarget;
        }
    }
    return nullptr;
}

// Takes the registration away behind the mouse's back, so that a later attach shows whether it
// registers.
void unregisterMouse()
{
    RAWINPUTDEVICE device = {0x01, 0x02, RIDEV_REMOVE, nullptr};
    ASSERT_TRUE(RegisterRawInputDevices(&device, 1, sizeof(device)));
    ASSERT_EQ(registeredMouseTarget(), nullptr);
}

HWND createHiddenWindow()
{
    return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Two hidden windows of the system's static class, enough to receive raw input.
class MouseAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = createHiddenWindow();
        second = createHiddenWindow();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    void TearDown() override
    {
        mouse.detach();
        DestroyWindow(first);
        DestroyWindow(second);
    }

    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(MouseAttachTest, WithoutAWindowFailsAndChangesNothing)
{
    EXPECT_FALSE(mouse.attach(nullptr));
    EXPECT_EQ(registeredMouseTarget(), nullptr);

    ASSERT_TRUE(mouse.attach(first));
    EXPECT_FALSE(mouse.attach(nullptr));
    // Still attached: no new registration for another window.
    unregisterMouse();
    EXPECT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), nullptr);
}

TEST_F(MouseAttachTest, SecondAttachRegistersNothingNew)
{
    ASSERT_TRUE(mouse.attach(first));
    EXPECT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), first);

    unregisterMouse();
    EXPECT_TRUE(mouse.attach(first));
    EXPECT_EQ(registeredMouseTarget(), nullptr);
}

TEST_F(MouseAttachTest, DetachKeepsTheRegistrationAndAttachRegistersAgain)
{
    ASSERT_TRUE(mouse.attach(first));
    mouse.detach();
    EXPECT_EQ(registeredMouseTarget(), first);

    unregisterMouse();
    ASSERT_TRUE(mouse.attach(second));
    EXPECT_EQ(registeredMouseTarget(), second);
}

TEST(MouseMessages, CursorWordsAreSigned)
{
    struct Case {
        WORD low, high;
        int x, y;
    };
    const Case cases[] = {
        {0xFFFF, 0x0010, -1, 16},
        {0x0280, 0xFFFE, 640, -2},
        {0x7FFF, 0x8000, 32767, -32768},
    };
    for (const Case& c : cases) {
        mouse.handleMsg(WM_MOUSEMOVE, 0, MAKELPARAM(c.low, c.high));
        EXPECT_EQ(mouse.cursorX(), c.x) << std::hex << c.low;
        EXPECT_EQ(mouse.cursorY(), c.y) << std::hex << c.high;
    }
}

void turnWheel(short rotation)
{
    mouse.handleMsg(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(rotation)), 0);
}

TEST(MouseMessages, FineWheelRotationCountsInPartsOfANotch)
{
    mouse.update();
    turnWheel(30);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 0.25f);
    turnWheel(30);
    turnWheel(30);
    turnWheel(-30);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 0.25f);
}

TEST(MouseMessages, WheelCountsAcrossTheWrapOfItsRunningSum)
{
    // 65535 full turns of 32767 bring the running sum just below 2^31; the next ones pass it.
    for (int i = 0; i < 65535; ++i)
        turnWheel(32767);
    mouse.update();
    for (int i = 0; i < 1000; ++i)
        turnWheel(32767);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), static_cast<float>(1000 * 32767 / 120.0));
    turnWheel(-120);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), -1.0f);
}

TEST(MouseMessages, OtherMessagesLeaveTheStateAlone)
{
    mouse.handleMsg(WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
    turnWheel(120);
    for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE, WM_MOUSELEAVE})
        mouse.handleMsg(message, MAKEWPARAM(MK_LBUTTON, 240), MAKELPARAM(56, 78));
    EXPECT_EQ(mouse.cursorX(), 12);
    EXPECT_EQ(mouse.cursorY(), 34);
    mouse.update();
    EXPECT_EQ(mouse.wheelDelta(), 1.0f);
}

} // namespace
