#include "Demo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int result;
    {
        Demo demo;
        demo.desiredSamples = -1;
        result = demo.run();
    }
    return result;
}
