#pragma once

// What the offscreen benchmarks share: a context to draw with, a clock and the median.

#include "GL3Application.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

// A window of its own, hidden, with the application's OpenGL context current.
class OffscreenContext : private tovrel::GL3Application {
public:
    explicit OffscreenContext(const char* name)
        : GL3Application(name)
    {
        if (!createWindow())
            throw std::runtime_error("no window");
        createGLContext();
    }
    ~OffscreenContext()
    {
        releaseResources();
        DestroyWindow(hWnd);
    }
};

// The performance counter in seconds.
inline double seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
