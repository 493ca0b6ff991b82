#include "Demo.h"

Demo::Demo()
    : GL3Application("OpenGL 3 - Parvane")
{
}
