#pragma once

#include "GL3Application.h"

// The framework's own hidden window with the OpenGL context that it creates for the application,
// current for as long as the object lives.
class TestContext : private tovrel::GL3Application {
public:
    TestContext();
    ~TestContext();
};
