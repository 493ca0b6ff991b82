#pragma once

#include "KeyEvents.h"
#include "Keyboard.h"
#include "Mouse.h"

namespace tovrel {

// The process-wide input objects, created during static initialisation (the mouse first, then the
// keyboard, then its key events), so they exist from before WinMain until the process ends.
extern Mouse& mouse;
extern Keyboard& keyboard;
extern KeyEvents& keyEvents;

} // namespace tovrel
