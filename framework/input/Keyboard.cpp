/*
 * Merges two views of the keys: polled snapshots and presses gathered from messages. handleMsg
 * records into comingPresses, update moves these into stepPresses for one step, and keyPressedWith
 * asks the step's presses first and the snapshots second.
 */
#include "Keyboard.h"

#include <cstring>
#include <utility>

namespace tovrel {

Keyboard& Keyboard::instance()
{
    static Keyboard keyboard;
    return keyboard;
}

void Keyboard::update()
{
    std::swap(currentKeys, previousKeys);
    GetKeyboardState(currentKeys);
    std::memcpy(stepPresses, comingPresses, sizeof stepPresses);
    std::memset(comingPresses, 0, sizeof comingPresses);
}

void Keyboard::handleMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && !isKeyRepeat(lParam))
        comingPresses[wParam & 0xFF] = static_cast<std::uint8_t>(pressedFlag | modifiersHeld());
}

bool Keyboard::keyPressedWith(std::uint8_t virtualKey, unsigned modifiers) const
{
    const unsigned pressed = stepPresses[virtualKey];
    // Extra modifiers do not matter: a press with Shift and Ctrl is stored as 0x83, and asked for
    // control (2), 0x83 & 2 is 2, a match.
    if ((pressed & pressedFlag) != 0 && (pressed & modifiers) == modifiers)
        return true;
    return isDown(currentKeys, virtualKey) && !isDown(previousKeys, virtualKey) &&
           (modifiersDown() & modifiers) == modifiers;
}

unsigned Keyboard::modifiersDown() const
{
    return (isDown(currentKeys, VK_SHIFT) ? keyModifier::shift : 0u) |
           (isDown(currentKeys, VK_CONTROL) ? keyModifier::control : 0u) |
           (isDown(currentKeys, VK_MENU) ? keyModifier::alt : 0u);
}

} // namespace tovrel
