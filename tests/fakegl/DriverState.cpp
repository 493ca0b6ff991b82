/*
 * Holds the state that the driver's functions share, and the bounded log of the calls they
 * receive. A call enters through record, which hands out a blank slot for addValue and setText to
 * fill; recordedCount and recorded then read the log back. Contexts are kept under invented
 * handles. The script, the current context and the error flag are plain globals with no locking.
 */
#include "DriverState.h"

#include <cstring>
#include <sstream>

namespace fakegl {

Script script;
std::map<HGLRC, Context> contexts;
std::map<HWND, int> pixelFormats;
HGLRC currentContext = nullptr;
HDC currentDC = nullptr;
GLenum errorFlag = GL_NO_ERROR;

namespace {

const int recordCapacity = 8192;
FakeGLCall calls[recordCapacity];
int callTotal = 0;
// Takes the calls beyond the capacity, which are counted but not kept.
FakeGLCall overflow;

} // namespace

HGLRC addContext(const Context& context)
{
    // Handles only need to be distinct and not NULL.
    static UINT_PTR nextHandle = 0x10000;
    nextHandle += 0x10;
    const HGLRC handle = reinterpret_cast<HGLRC>(nextHandle);
    contexts[handle] = context;
    return handle;
}

HWND windowOf(HDC dc)
{
    return dc != nullptr ? WindowFromDC(dc) : nullptr;
}

FakeGLCall& record(const char* name)
{
    FakeGLCall& call = callTotal < recordCapacity ? calls[callTotal] : overflow;
    ++callTotal;
    // Blanks the slot because clearRecord resets only the count, and the overflow slot is reused.
    // The zeros also terminate the strings that strncpy cuts short.
    call = FakeGLCall();
    std::strncpy(call.name, name, sizeof call.name - 1);
    return call;
}

void clearRecord()
{
    callTotal = 0;
}

int recordedCount()
{
    return callTotal < recordCapacity ? callTotal : recordCapacity;
}

const FakeGLCall* recorded(int index)
{
    return index >= 0 && index < recordedCount() ? &calls[index] : nullptr;
}

void addValue(FakeGLCall& call, int value)
{
    const int capacity = static_cast<int>(sizeof call.values / sizeof call.values[0]);
    // Values beyond the array's 32 are dropped, and valueCount stays at 32.
    if (call.valueCount < capacity)
        call.values[call.valueCount++] = value;
}

void setText(FakeGLCall& call, const char* text)
{
    if (text != nullptr)
        std::strncpy(call.text, text, sizeof call.text - 1);
}

bool lists(const std::string& list, const char* name)
{
    std::istringstream words(list);
    std::string word;
    while (words >> word) {
        if (word == name)
            return true;
    }
    return false;
}

int samplesOf(int pixelFormat)
{
    // The map is keyed by samples, so a format's index has to be searched for among the values.
    for (const auto& format : script.multisampleFormats) {
        if (format.second == pixelFormat)
            return format.first.second;
    }
    return 0;
}

} // namespace fakegl
