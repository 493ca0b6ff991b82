#pragma once

#include <windows.h>

// A hidden window with an OpenGL context current on it, for as long as the object lives.
class TestContext {
public:
    TestContext();
    ~TestContext();

    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

private:
    HWND window;
    HDC deviceContext;
    HGLRC context;
};
