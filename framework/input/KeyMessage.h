#pragma once

// What a key message tells besides its key: the modifiers held with it, and whether it repeats.

#include <windows.h>

namespace tovrel {

// The modifiers that a key goes with, combined with |.
namespace keyModifier {
constexpr unsigned none = 0;
constexpr unsigned shift = 1;
constexpr unsigned control = 2;
constexpr unsigned alt = 4;
} // namespace keyModifier

// Whether the key is down as of the message being handled.
inline bool keyHeldNow(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The modifiers held as of the message being handled (either side of Shift, Ctrl or Alt):
// GetKeyState answers for the moment the message was taken from the queue, not for now.
unsigned modifiersHeld();

// Bit 30 of a key-down message: the key was down before it, so the message is an auto-repeat.
inline bool isKeyRepeat(LPARAM lParam)
{
    return (static_cast<DWORD>(lParam) & 0x40000000u) != 0;
}

} // namespace tovrel
