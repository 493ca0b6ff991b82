#include "gl/MultisampleFormat.h"

#include "gl/DriverFunction.h"
#include "gl/DummyGLWindow.h"
#include "gl/Extensions.h"
#include "gl/WGLExtensions.h"

namespace tovrel {

namespace {

struct CSAAMode {
    int colorSamples;
    int coverageSamples;
};

// 8x, 16x, 8xQ (Quality) and 16xQ (Quality) CSAA.
const CSAAMode csaaModes[] = {{4, 8}, {4, 16}, {8, 8}, {8, 16}};

// Filled on first use while a dummy GL window's context is current, and kept.
PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARBAddress = nullptr;

// The one format that the driver picks for a 0-terminated attribute list, on the dummy GL
// window's device context (the current one); 0 when it has none or no wglChoosePixelFormatARB.
int queryPixelFormat(const int* attributes)
{
    if (wglChoosePixelFormatARBAddress == nullptr)
        wglChoosePixelFormatARBAddress = driverFunction<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
    if (wglChoosePixelFormatARBAddress == nullptr)
        return 0;
    int format = 0;
    UINT count = 0;
    if (wglChoosePixelFormatARBAddress(wglGetCurrentDC(), attributes, nullptr, 1, &format, &count) == TRUE &&
        count != 0)
        return format;
    return 0;
}

int chooseMSAAFormat(int samples)
{
    const int attributes[] = {
        WGL_DRAW_TO_WINDOW_ARB, 1,
        WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
        WGL_COLOR_BITS_ARB, 24,
        WGL_ALPHA_BITS_ARB, 8,
        WGL_DEPTH_BITS_ARB, 24,
        WGL_STENCIL_BITS_ARB, 8,
        WGL_DOUBLE_BUFFER_ARB, 1,
        WGL_SAMPLE_BUFFERS_ARB, 1,
        WGL_SAMPLES_ARB, samples,
        0, 0,
    };
    return queryPixelFormat(attributes);
}

// The driver's choice stands for everything but the samples and double buffering.
int queryCSAAFormat(const CSAAMode& mode)
{
    const int attributes[] = {
        WGL_SAMPLE_BUFFERS_ARB, 1,
        WGL_COLOR_SAMPLES_NV, mode.colorSamples,
        WGL_SAMPLES_ARB, mode.coverageSamples,
        WGL_DOUBLE_BUFFER_ARB, 1,
        0, 0,
    };
    return queryPixelFormat(attributes);
}

int chooseBestMSAAFormat()
{
    for (int samples = 16; samples > 0; samples /= 2) {
        const int format = chooseMSAAFormat(samples);
        if (format != 0)
            return format;
    }
    return 0;
}

// Modes from the last to the first: the most samples first, and of the same coverage the one
// with more colour samples.
int chooseBestCSAAFormat()
{
    for (int mode = static_cast<int>(sizeof csaaModes / sizeof csaaModes[0]) - 1; mode >= 0; --mode) {
        const int format = queryCSAAFormat(csaaModes[mode]);
        if (format != 0)
            return format;
    }
    return 0;
}

int chooseCSAAFormat(int samples)
{
    // 16x then 8x, or 16xQ then 8xQ.
    const int sixteenCoverageSamples = samples < 8 ? 1 : 3;
    const int format = queryCSAAFormat(csaaModes[sixteenCoverageSamples]);
    return format != 0 ? format : queryCSAAFormat(csaaModes[sixteenCoverageSamples - 1]);
}

bool hasCoverageSampling()
{
    return hasExtension("GL_NV_multisample_coverage") && hasExtension("WGL_NV_multisample_coverage");
}

// Runs the CSAA or the MSAA search while a dummy GL window of its own is current.
template <typename CSAASearch, typename MSAASearch>
int chooseOnDummyGLWindow(CSAASearch csaaSearch, MSAASearch msaaSearch)
{
    int format = 0;
    if (createDummyGLWindow())
        format = hasCoverageSampling() ? csaaSearch() : msaaSearch();
    destroyDummyGLWindow();
    return format;
}

} // namespace

int chooseBestMultisampleFormat()
{
    return chooseOnDummyGLWindow(&chooseBestCSAAFormat, &chooseBestMSAAFormat);
}

int chooseMultisampleFormat(int samples)
{
    return chooseOnDummyGLWindow([samples] { return chooseCSAAFormat(samples); },
                                 [samples] { return chooseMSAAFormat(samples); });
}

} // namespace tovrel
