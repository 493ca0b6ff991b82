#pragma once

#include <windows.h>

// The system's clock in seconds since 1970: the clock of the machine's other programs (Wine's
// for Unix time), so that a script can set what a benchmark logs beside what it saw itself.
inline double wallClock()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    // File times count 100 ns from 1601.
    return static_cast<double>(ticks - 116444736000000000ULL) / 1e7;
}
