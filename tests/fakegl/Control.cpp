// The script and the record, for the test that runs in this process.

#include "DriverState.h"

using namespace fakegl;

namespace {

// NULL and "" differ here: NULL clears the has-flag, while "" keeps the string available but
// empty. The text is copied, so the caller's buffers may go away after the call.
void setExtensions(const char* glExtensions, const char* wglExtensions)
{
    script.hasGLExtensions = glExtensions != nullptr;
    script.glExtensions = glExtensions != nullptr ? glExtensions : "";
    script.hasWGLExtensions = wglExtensions != nullptr;
    script.wglExtensions = wglExtensions != nullptr ? wglExtensions : "";
}

void addMultisampleFormat(int colorSamples, int samples, int pixelFormat)
{
    script.multisampleFormats[{colorSamples, samples}] = pixelFormat;
}

void setNewestVersion(int major, int minor)
{
    script.newestMajor = major;
    script.newestMinor = minor;
}

void setFailures(unsigned failures)
{
    script.failures = failures;
}

int liveContextCount()
{
    return static_cast<int>(contexts.size());
}

// Filled by position, so the order must follow the members of FakeGLControl. Swapping
// recordedCount and liveContextCount would still compile, as their types are the same.
const FakeGLControl control = {
    &setExtensions, &addMultisampleFormat, &setNewestVersion, &setFailures,
    &recordedCount, &recorded,             &clearRecord,      &liveContextCount,
};

} // namespace

extern "C" const FakeGLControl* fakeglControl()
{
    return &control;
}
