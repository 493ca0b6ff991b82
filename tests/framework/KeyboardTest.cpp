#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <windows.h>

// The keyboard reads the thread's real key state, which SetKeyboardState sets.

namespace {

void holdKeys(std::initializer_list<BYTE> keys)
{
    BYTE state[256] = {};
    for (BYTE key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

tovrel::Keyboard& keyboard = tovrel::Keyboard::instance();

} // namespace

TEST(Keyboard, EveryKeyIsUpBeforeTheFirstRefresh)
{
    holdKeys({'A'});
    EXPECT_FALSE(keyboard.keyDown('A'));
    EXPECT_FALSE(keyboard.keyPressed('A'));
}

TEST(Keyboard, KeyHeldAtTheFirstRefreshReadsAsPressed)
{
    holdKeys({'A'});
    keyboard.update();
    EXPECT_TRUE(keyboard.keyDown('A'));
    EXPECT_TRUE(keyboard.keyPressed('A'));
    EXPECT_FALSE(keyboard.keyDown('B'));
}

TEST(Keyboard, HeldKeyIsPressedInExactlyOneStep)
{
    holdKeys({});
    keyboard.update();
    holdKeys({VK_RETURN});
    int pressed = 0;
    for (int step = 0; step < 5; ++step) {
        keyboard.update();
        EXPECT_TRUE(keyboard.keyDown(VK_RETURN)) << "step " << step;
        pressed += keyboard.keyPressed(VK_RETURN) ? 1 : 0;
    }
    EXPECT_EQ(pressed, 1);

    holdKeys({});
    keyboard.update();
    EXPECT_FALSE(keyboard.keyDown(VK_RETURN));
    EXPECT_FALSE(keyboard.keyPressed(VK_RETURN));
}

TEST(Keyboard, ToggleBitIsNotDown)
{
    BYTE state[256] = {};
    state[VK_CAPITAL] = 0x01;
    SetKeyboardState(state);
    keyboard.update();
    EXPECT_FALSE(keyboard.keyDown(VK_CAPITAL));
}
