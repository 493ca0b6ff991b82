/*
 * Creates the window and then its context; releases the resources before the window is destroyed.
 */
#include "TestContext.h"

#include <stdexcept>

TestContext::TestContext()
    : GL3Application("GLSLProgram tests")
{
    if (!createWindow())
        throw std::runtime_error("The test window could not be created.");
    createGLContext();
}

TestContext::~TestContext()
{
    releaseResources();
    DestroyWindow(hWnd);
}
