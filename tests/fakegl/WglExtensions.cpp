// The WGL extension functions that wglGetProcAddress hands out, as far as the script offers them.

#include "DriverState.h"
#include "gl/WGLExtensions.h"

#include <cstring>

using namespace fakegl;

namespace {

// The pointer reaches into the script's own string, so it holds only until that string is changed.
const char* WINAPI getExtensionsStringARB(HDC dc)
{
    FakeGLCall& call = record("wglGetExtensionsStringARB");
    call.window = windowOf(dc);
    return script.wglExtensions.c_str();
}

BOOL WINAPI choosePixelFormatARB(HDC dc, const int* attributes, const FLOAT*, UINT maxFormats, int* formats,
                                 UINT* formatCount)
{
    FakeGLCall& call = record("wglChoosePixelFormatARB");
    call.window = windowOf(dc);
    int samples = 0;
    int colorSamples = -1;
    // Pairs up to and including the terminating one: the value after the 0 attribute is kept too.
    for (const int* pair = attributes; pair != nullptr; pair += 2) {
        addValue(call, pair[0]);
        // The value is read even after the 0 attribute, so the list must end in two integers, not
        // one.
        addValue(call, pair[1]);
        if (pair[0] == 0)
            break;
        if (pair[0] == WGL_SAMPLES_ARB)
            samples = pair[1];
        if (pair[0] == WGL_COLOR_SAMPLES_NV)
            colorSamples = pair[1];
    }
    // Without WGL_COLOR_SAMPLES_NV the colour samples equal the samples: asking for 4 samples
    // alone looks up {4, 4}, while 4 colour samples with 8 samples looks up {4, 8}.
    if (colorSamples == -1)
        colorSamples = samples;

    *formatCount = 0;
    // Only an exact pair matches, and the other attributes play no part. With no match the
    // function still returns TRUE, so callers have to look at the count.
    const auto found = script.multisampleFormats.find({colorSamples, samples});
    if (found != script.multisampleFormats.end() && maxFormats > 0) {
        formats[0] = found->second;
        *formatCount = 1;
        call.result = found->second;
    }
    return TRUE;
}

HGLRC WINAPI createContextAttribsARB(HDC dc, HGLRC, const int* attributes)
{
    FakeGLCall& call = record("wglCreateContextAttribsARB");
    call.window = windowOf(dc);
    Context context = {call.window, 1, 0, 0, 0, true};
    for (const int* pair = attributes; pair != nullptr; pair += 2) {
        addValue(call, pair[0]);
        // Unlike in choosePixelFormatARB, the loop ends before a value is read, so a lone 0 closes
        // the list.
        if (pair[0] == 0)
            break;
        addValue(call, pair[1]);
        if (pair[0] == WGL_CONTEXT_MAJOR_VERSION_ARB)
            context.major = pair[1];
        else if (pair[0] == WGL_CONTEXT_MINOR_VERSION_ARB)
            context.minor = pair[1];
        else if (pair[0] == WGL_CONTEXT_FLAGS_ARB)
            context.flags = pair[1];
        else if (pair[0] == WGL_CONTEXT_PROFILE_MASK_ARB)
            context.profileMask = pair[1];
    }
    // With a newest version of 3.3, requests for 3.2 or 2.9 pass this test and those for 3.4 or
    // 4.0 are refused. A request without version attributes counts as 1.0.
    const bool granted = context.major < script.newestMajor ||
                         (context.major == script.newestMajor && context.minor <= script.newestMinor);
    if (!granted || pixelFormats.count(call.window) == 0)
        return nullptr;
    call.context = addContext(context);
    call.result = 1;
    return call.context;
}

} // namespace

// The name must not be null, which wglGetProcAddress checks first. The string query needs only
// hasWGLExtensions, while the other two functions must also have their extension listed in the
// script's string.
PROC fakegl::findWGLExtension(const char* name)
{
    if (!script.hasWGLExtensions)
        return nullptr;
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0)
        return asProc(&getExtensionsStringARB);
    if (std::strcmp(name, "wglChoosePixelFormatARB") == 0 && lists(script.wglExtensions, "WGL_ARB_pixel_format"))
        return asProc(&choosePixelFormatARB);
    if (std::strcmp(name, "wglCreateContextAttribsARB") == 0 && lists(script.wglExtensions, "WGL_ARB_create_context"))
        return asProc(&createContextAttribsARB);
    return nullptr;
}
