#pragma once

#include "KeyMessage.h"

#include <windows.h>

#include <cstdint>

namespace tovrel {

// The process-wide keyboard state: snapshots of all 256 virtual keys at the latest update step
// and at the one before, so that an update can ask both whether a key is down and whether it went
// down since the previous step. The main loop refreshes it before every update step.
//
// A press is also taken from the window's key messages (handleMsg), so that a key pressed and let
// go between two refreshes, which neither snapshot sees down, still counts as pressed at the next
// one: with a slow frame, a quick tap is not lost. Held keys read as the snapshots have them.
class Keyboard {
public:
    static Keyboard& instance();

    // Takes a fresh snapshot of the thread's key states; the current one becomes the previous.
    // The presses of the messages since the last refresh become this step's.
    void update();
    // Takes the presses of WM_KEYDOWN and WM_SYSKEYDOWN (not their auto-repeats), with the
    // modifiers held at that moment; other messages change nothing.
    void handleMsg(UINT message, WPARAM wParam, LPARAM lParam);

    bool keyDown(std::uint8_t virtualKey) const { return isDown(currentKeys, virtualKey); }
    // Went down since the previous refresh: a press message came, or the snapshots tell so.
    bool keyPressed(std::uint8_t virtualKey) const { return keyPressedWith(virtualKey, keyModifier::none); }
    // The same, with at least `modifiers` (keyModifier values) held at the press: a message's
    // press by the modifiers held as it came, the snapshots' by those held at the refresh.
    bool keyPressedWith(std::uint8_t virtualKey, unsigned modifiers) const;

    // Character code of the most recent WM_CHAR (its whole wParam); 0 until the first one.
    std::uint32_t lastChar = 0;

private:
    Keyboard() = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static bool isDown(const std::uint8_t* keys, std::uint8_t virtualKey) { return (keys[virtualKey] & 0x80) != 0; }
    unsigned modifiersDown() const;

    // Laid out as GetKeyboardState fills them; a refresh exchanges the two pointers, never the tables.
    std::uint8_t keyStates[2][256] = {};
    std::uint8_t* currentKeys = keyStates[0];
    std::uint8_t* previousKeys = keyStates[1];
    // Presses from the messages, each the modifiers held at it plus pressedFlag, 0 for none: those
    // since the last refresh, and those the last refresh took for its step.
    static constexpr std::uint8_t pressedFlag = 0x80;
    std::uint8_t comingPresses[256] = {};
    std::uint8_t stepPresses[256] = {};
};

} // namespace tovrel
