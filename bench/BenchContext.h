#pragma once

// What the benchmarks that draw offscreen share: a context of the application's kind, and a clock.

#include "GL3Application.h"

namespace tovrel {

// A window of its own, hidden, with the application's OpenGL context current. Throws when there
// is no window.
class BenchContext : private GL3Application {
public:
    explicit BenchContext(const char* title);
    ~BenchContext();
};

// The performance counter, in seconds.
double benchSeconds();

} // namespace tovrel
