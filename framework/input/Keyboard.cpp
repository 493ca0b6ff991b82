#include "Keyboard.h"

#include <windows.h>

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
}

} // namespace tovrel
