/*
 * Folds the state of Shift, Ctrl and Alt into one mask of keyModifier bits.
 */
#include "KeyMessage.h"

#include <windows.h>

namespace tovrel {

unsigned modifiersHeld()
{
    return (keyHeldNow(VK_SHIFT) ? keyModifier::shift : 0u) | (keyHeldNow(VK_CONTROL) ? keyModifier::control : 0u) |
           (keyHeldNow(VK_MENU) ? keyModifier::alt : 0u);
}

} // namespace tovrel
