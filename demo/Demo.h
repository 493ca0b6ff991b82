#pragma once

#include "GL3Application.h"

class Demo : public tovrel::GL3Application {
public:
    Demo();
};
