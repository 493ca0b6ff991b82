#pragma once

// The dummy GL window: a hidden window of its own class with an ordinary OpenGL context, made to
// ask the driver one question that needs a current context, and destroyed right after. At most one
// exists at a time.

#include <windows.h>

namespace tovrel {

// Registers "DummyGLWindowClass", creates the hidden window, sets its pixel format and makes a
// legacy context current on it. True when every step succeeded. Whatever the result, the caller
// calls destroyDummyGLWindow afterwards.
bool createDummyGLWindow();

// Closes the window, which releases its context and device context, and unregisters the class;
// safe after a failed or partial creation. Afterwards no context is current. It dispatches the
// thread's messages until the window's own WM_QUIT, so other windows' procedures may run meanwhile.
void destroyDummyGLWindow();

LRESULT CALLBACK dummyGLWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tovrel
