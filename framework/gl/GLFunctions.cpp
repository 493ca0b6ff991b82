#include "GLFunctions.h"

#include "gl/DriverFunction.h"

#include <stdexcept>
#include <string>

namespace tovrel {

namespace {

// Fills an empty slot with the driver's address for `name`. A driver that grants an OpenGL 3
// context has every one of these functions; one that does not is reported instead of being
// called through a null address.
template <typename Function>
Function resolve(Function& slot, const char* name)
{
    if (slot == nullptr) {
        slot = driverFunction<Function>(name);
        if (slot == nullptr)
            throw std::runtime_error(std::string("The OpenGL function ") + name + " is not available.");
    }
    return slot;
}

} // namespace

#define TOVREL_DEFINE_GL_ENTRY_POINT(Result, name, Parameters, Arguments)                                  \
    namespace {                                                                                            \
    Result(APIENTRY* name##Address) Parameters = nullptr;                                                  \
    }                                                                                                      \
    Result name Parameters { return resolve(name##Address, #name) Arguments; }
TOVREL_GL_ENTRY_POINTS(TOVREL_DEFINE_GL_ENTRY_POINT)
#undef TOVREL_DEFINE_GL_ENTRY_POINT

} // namespace tovrel
