#pragma once

#include <string>

namespace tovrel {

// The system's text for a Win32 error code (GetLastError), without the line break it ends with.
std::string systemErrorText(unsigned long code);

} // namespace tovrel
