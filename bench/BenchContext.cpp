/*
 * Creates the window before the context that needs it, and takes both down in reverse order. A
 * constructor that throws leaves no object, so the destructor then doesn't run.
 */
#include "BenchContext.h"

#include <stdexcept>

namespace tovrel {

BenchContext::BenchContext(const char* title)
    : GL3Application(title)
{
    if (!createWindow())
        throw std::runtime_error("no window");
    createGLContext();
}

BenchContext::~BenchContext()
{
    releaseResources();
    DestroyWindow(hWnd);
}

double benchSeconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace tovrel
