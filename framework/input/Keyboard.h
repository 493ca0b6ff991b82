#pragma once

#include <cstdint>

namespace tovrel {

// The process-wide keyboard state: snapshots of all 256 virtual keys at the latest update step
// and at the one before, so that an update can ask both whether a key is down and whether it went
// down since the previous step. The main loop refreshes it before every update step.
class Keyboard {
public:
    static Keyboard& instance();

    // Takes a fresh snapshot of the thread's key states; the current one becomes the previous.
    void update();

    bool keyDown(std::uint8_t virtualKey) const { return isDown(currentKeys, virtualKey); }
    bool keyPressed(std::uint8_t virtualKey) const
    {
        return isDown(currentKeys, virtualKey) && !isDown(previousKeys, virtualKey);
    }

    // Character code of the most recent WM_CHAR (its whole wParam); 0 until the first one.
    std::uint32_t lastChar = 0;

private:
    Keyboard() = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static bool isDown(const std::uint8_t* keys, std::uint8_t virtualKey) { return (keys[virtualKey] & 0x80) != 0; }

    // Laid out as GetKeyboardState fills them; a refresh exchanges the two pointers, never the tables.
    std::uint8_t keyStates[2][256] = {};
    std::uint8_t* currentKeys = keyStates[0];
    std::uint8_t* previousKeys = keyStates[1];
};

} // namespace tovrel
