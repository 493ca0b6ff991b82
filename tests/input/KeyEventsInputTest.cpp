// Real key presses from outside, through xdotool on the virtual display, into the framework's
// window: the rows that its key messages build. The window must keep the focus throughout: these
// tests hold the display.
#include "InputWindow.h"
#include "Xdotool.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using tovrel::KeyEvents;
using tovrel::keyEvents;

namespace {

// The rows of one key, as 0 or 1 each: held, pressed, toggled.
struct KeyRows {
    int held;
    int pressed;
    int toggled;
    bool operator==(const KeyRows& other) const
    {
        return held == other.held && pressed == other.pressed && toggled == other.toggled;
    }
};

std::ostream& operator<<(std::ostream& stream, const KeyRows& rows)
{
    return stream << "held " << rows.held << ", pressed " << rows.pressed << ", toggled " << rows.toggled;
}

KeyRows rowsOf(std::uint8_t key)
{
    return {keyEvents.held(key) ? 1 : 0, keyEvents.pressed(key) ? 1 : 0, keyEvents.toggled(key) ? 1 : 0};
}

// Keys put down by a test, let go however it ends, so that none is left held on the display.
class HeldKeys {
public:
    void add(const std::string& name) { names.push_back(name); }
    ~HeldKeys()
    {
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            EXPECT_TRUE(xdotool("keyup " + *name));
    }

private:
    std::vector<std::string> names;
};

class KeyEventsInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.open()); }

    // Puts a key (an X key name) down and waits for its key-down message, plain or system.
    ::testing::AssertionResult down(const std::string& name)
    {
        held.add(name);
        return send("keydown " + name, WM_KEYDOWN, WM_SYSKEYDOWN);
    }
    // The key-up message of a release after another key went down with Alt is a plain one.
    ::testing::AssertionResult up(const std::string& name) { return send("keyup " + name, WM_KEYUP, WM_SYSKEYUP); }
    ::testing::AssertionResult send(const std::string& arguments, UINT message, UINT systemMessage)
    {
        const auto count = [&] { return window.received(message) + window.received(systemMessage); };
        const int before = count();
        const ::testing::AssertionResult sent = xdotool(arguments);
        if (!sent)
            return sent;
        return window.pumpUntil([&] { return count() > before; }, "the key message after xdotool " + arguments);
    }

    InputWindow window;
    HeldKeys held;
};

TEST_F(KeyEventsInputTest, PressHoldReleaseAndToggle)
{
    ASSERT_TRUE(down("a"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{1, 1, 1}));
    EXPECT_EQ(rowsOf('B'), (KeyRows{0, 0, 0}));

    // The frame that showed the press is over: the key stays held.
    keyEvents.clearPressed();
    EXPECT_EQ(rowsOf('A'), (KeyRows{1, 0, 1}));
    ASSERT_TRUE(up("a"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{0, 0, 1}));

    // Pressed and released before any frame ends: the release clears the press; the toggle flips
    // back.
    ASSERT_TRUE(down("a"));
    ASSERT_TRUE(up("a"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{0, 0, 0}));
}

TEST_F(KeyEventsInputTest, KeyCodesOfLettersDigitsAndNamedKeys)
{
    const struct {
        const char* name;
        std::uint8_t code;
    } keys[] = {{"z", 'Z'},           {"5", '5'},          {"Left", VK_LEFT},   {"Up", VK_UP},
                {"space", VK_SPACE}, {"Return", VK_RETURN}, {"BackSpace", VK_BACK}, {"F1", VK_F1}};
    for (const auto& key : keys) {
        ASSERT_TRUE(down(key.name));
        EXPECT_EQ(rowsOf(key.code), (KeyRows{1, 1, 1})) << key.name;
        ASSERT_TRUE(up(key.name));
    }
}

TEST_F(KeyEventsInputTest, AutoRepeatPressesNothing)
{
    ASSERT_TRUE(down("a"));
    keyEvents.clearPressed();
    const int downs = window.received(WM_KEYDOWN);
    ASSERT_TRUE(window.pumpUntil([&] { return window.received(WM_KEYDOWN) >= downs + 3; },
                                 "three auto-repeat messages of a held key"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{1, 0, 1}));
}

TEST_F(KeyEventsInputTest, LosingTheFocusReleasesEveryKeyAndKeepsTheToggles)
{
    ASSERT_TRUE(down("a"));
    ASSERT_TRUE(down("Shift_L"));

    HWND other = CreateWindowExA(0, "STATIC", "Key events test: another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    EXPECT_TRUE(window.pumpUntil([] { return !keyEvents.held('A') && !keyEvents.held(VK_SHIFT); },
                                 "the keys to be released"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{0, 0, 1}));
    EXPECT_EQ(rowsOf(VK_SHIFT), (KeyRows{0, 0, 1}));

    // Back in the window with the key still down, only its auto-repeat comes: no press. The
    // window manager takes its time to hand the focus back on a busy machine: ask until it has.
    DestroyWindow(other);
    const HWND own = window.handle();
    ::testing::AssertionResult back = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
        SetForegroundWindow(own);
        back = window.pumpUntil([&] { return GetForegroundWindow() == own && GetFocus() == own; },
                                "the focus back in the window", 1000);
    }
    ASSERT_TRUE(back);
    const int downs = window.received(WM_KEYDOWN);
    ASSERT_TRUE(window.pumpUntil([&] { return window.received(WM_KEYDOWN) >= downs + 2; },
                                 "the held key's auto-repeat in the window again"));
    EXPECT_EQ(rowsOf('A'), (KeyRows{0, 0, 1}));
}

// Left and right Shift, Ctrl and Alt come as one generic code each; Alt and F10 come as system
// keys.
struct ModifierCase {
    const char* name;
    const char* left;
    const char* right;
    std::uint8_t code;
    UINT downMessage;
};

class BothSides : public KeyEventsInputTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(BothSides, HoldTheGenericCodeUntilBothAreUp)
{
    const ModifierCase& c = GetParam();
    const int downs = window.received(c.downMessage);
    ASSERT_TRUE(down(c.left));
    EXPECT_EQ(window.received(c.downMessage), downs + 1);
    EXPECT_EQ(rowsOf(c.code), (KeyRows{1, 1, 1}));
    ASSERT_TRUE(down(c.right));
    ASSERT_TRUE(up(c.left));
    EXPECT_EQ(rowsOf(c.code), (KeyRows{1, 1, 1})) << "the right one is still down";
    ASSERT_TRUE(up(c.right));
    EXPECT_EQ(rowsOf(c.code), (KeyRows{0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(KeyEvents, BothSides,
                         ::testing::Values(ModifierCase{"Shift", "Shift_L", "Shift_R", VK_SHIFT, WM_KEYDOWN},
                                           ModifierCase{"Ctrl", "Control_L", "Control_R", VK_CONTROL, WM_KEYDOWN},
                                           ModifierCase{"Alt", "Alt_L", "Alt_R", VK_MENU, WM_SYSKEYDOWN}),
                         [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

// F10 and Alt alone come as system keys, whose release would ask for the window's menu.
TEST_F(KeyEventsInputTest, F10AndAltAloneComeAsSystemKeysAndKeysAfterThemStillArrive)
{
    for (const auto& key : {std::make_pair("F10", VK_F10), std::make_pair("Alt_L", VK_MENU)}) {
        const int downs = window.received(WM_SYSKEYDOWN);
        ASSERT_TRUE(down(key.first));
        EXPECT_EQ(window.received(WM_SYSKEYDOWN), downs + 1) << key.first;
        EXPECT_EQ(rowsOf(static_cast<std::uint8_t>(key.second)), (KeyRows{1, 1, 1})) << key.first;
        ASSERT_TRUE(up(key.first));
        EXPECT_EQ(rowsOf(static_cast<std::uint8_t>(key.second)), (KeyRows{0, 0, 1})) << key.first;

        ASSERT_TRUE(down("a")) << "after " << key.first;
        EXPECT_TRUE(keyEvents.held('A')) << "after " << key.first;
        ASSERT_TRUE(up("a"));
    }
}

TEST_F(KeyEventsInputTest, ReservedKeysNeverReachTheRows)
{
    keyEvents.reserve(VK_ESCAPE);
    keyEvents.reserve(VK_RETURN, KeyEvents::altModifier);
    keyEvents.reserve(VK_SPACE, KeyEvents::controlModifier);

    // The modifier held (none where empty), the key pressed with it, and whether it reaches the
    // rows; the modifier itself always does.
    const struct {
        const char* modifier;
        const char* key;
        std::uint8_t code;
        bool reaches;
    } presses[] = {{"", "Escape", VK_ESCAPE, false},         {"Shift_L", "Escape", VK_ESCAPE, false},
                   {"Control_L", "space", VK_SPACE, false},  {"Control_R", "space", VK_SPACE, false},
                   {"Alt_L", "Return", VK_RETURN, false},    {"", "space", VK_SPACE, true},
                   {"", "Return", VK_RETURN, true},          {"Shift_L", "space", VK_SPACE, true}};
    for (const auto& press : presses) {
        const std::string modifier = press.modifier;
        if (!modifier.empty()) {
            ASSERT_TRUE(down(modifier));
        }
        ASSERT_TRUE(down(press.key));
        EXPECT_EQ(keyEvents.held(press.code), press.reaches) << modifier << " " << press.key;
        ASSERT_TRUE(up(press.key));
        if (!modifier.empty()) {
            ASSERT_TRUE(up(modifier));
        }
    }

    // Held before the modifier came, the key is the shader's until its release.
    ASSERT_TRUE(down("space"));
    ASSERT_TRUE(down("Control_L"));
    ASSERT_TRUE(up("space"));
    EXPECT_FALSE(keyEvents.held(VK_SPACE));
}

} // namespace
