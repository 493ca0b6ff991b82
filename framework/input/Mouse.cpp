#include "Mouse.h"

namespace tovrel {

Mouse& Mouse::instance()
{
    static Mouse mouse;
    return mouse;
}

Mouse::~Mouse()
{
    detach();
}

bool Mouse::attach(HWND target)
{
    if (target == nullptr)
        return false;
    if (window == nullptr)
        window = target;
    return true;
}

void Mouse::detach()
{
    window = nullptr;
}

void Mouse::handleMsg(UINT, WPARAM, LPARAM) {}

void Mouse::update() {}

} // namespace tovrel
