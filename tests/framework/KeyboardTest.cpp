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

// A press and its release between two refreshes, which neither snapshot sees, counts as pressed
// in the next step alone; an auto-repeat counts for nothing; a key held through the press reads
// as pressed once.
TEST(Keyboard, PressMessageBetweenRefreshesIsPressedInTheNextStepOnly)
{
    holdKeys({});
    keyboard.update();
    keyboard.handleMsg(WM_KEYDOWN, VK_F12, 1);
    keyboard.handleMsg(WM_KEYUP, VK_F12, 1);
    keyboard.handleMsg(WM_KEYDOWN, 'A', 1 | (1 << 30));
    EXPECT_FALSE(keyboard.keyPressed(VK_F12)) << "before the refresh";
    keyboard.update();
    EXPECT_TRUE(keyboard.keyPressed(VK_F12));
    EXPECT_FALSE(keyboard.keyDown(VK_F12));
    EXPECT_FALSE(keyboard.keyPressed('A')) << "an auto-repeat";
    keyboard.update();
    EXPECT_FALSE(keyboard.keyPressed(VK_F12));

    keyboard.handleMsg(WM_KEYDOWN, VK_SPACE, 1);
    holdKeys({VK_SPACE});
    int pressed = 0;
    for (int step = 0; step < 3; ++step) {
        keyboard.update();
        pressed += keyboard.keyPressed(VK_SPACE) ? 1 : 0;
    }
    EXPECT_EQ(pressed, 1);
}

// A message's press goes with the modifiers held as it came, although they are up by the refresh
// (Alt+Enter tapped within a frame); the snapshots' press with those held at the refresh.
TEST(Keyboard, PressGoesWithTheModifiersHeldAtIt)
{
    holdKeys({});
    keyboard.update();
    holdKeys({VK_MENU, VK_LMENU});
    keyboard.handleMsg(WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    holdKeys({});
    keyboard.update();
    EXPECT_TRUE(keyboard.keyPressedWith(VK_RETURN, tovrel::keyModifier::alt));
    EXPECT_FALSE(keyboard.keyPressedWith(VK_RETURN, tovrel::keyModifier::control));

    holdKeys({VK_CONTROL, VK_SPACE});
    keyboard.update();
    EXPECT_TRUE(keyboard.keyPressedWith(VK_SPACE, tovrel::keyModifier::control));
    EXPECT_FALSE(keyboard.keyPressedWith(VK_SPACE, tovrel::keyModifier::control | tovrel::keyModifier::shift));
}
