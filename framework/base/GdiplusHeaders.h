#pragma once

// GDI+'s headers, with what they need that the framework's settings leave out: the COM
// interfaces that WIN32_LEAN_AND_MEAN drops from windows.h, and the min and max that NOMINMAX
// turns off.

#include <windows.h>

#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>
