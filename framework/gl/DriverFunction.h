#pragma once

#include <windows.h>

namespace tovrel {

// The driver's address for an extension or post-1.1 OpenGL function, as the function's own type;
// NULL when it has none. The answer belongs to the context current on the thread.
template <typename Function>
Function driverFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

} // namespace tovrel
