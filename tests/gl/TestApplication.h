#pragma once

#include "GL3Application.h"

#include <functional>

// The application with its protected operations and fields open to the tests. Run with run(), it
// calls `whenInitialised` (the context is current then) and closes its window, so that the main
// loop ends at once.
class TestApplication : public tovrel::GL3Application {
public:
    TestApplication()
        : GL3Application("OpenGL 3 - Parvane tests")
    {
    }

    using GL3Application::createGLContext;
    using GL3Application::createWindow;
    using GL3Application::hDC;
    using GL3Application::hRC;
    using GL3Application::hWnd;
    using GL3Application::render;
    using GL3Application::windowHeight;
    using GL3Application::windowWidth;

    std::function<void()> whenInitialised;

protected:
    void init(int, char**) override
    {
        if (whenInitialised)
            whenInitialised();
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
};
