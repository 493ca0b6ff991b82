#pragma once

// What the fake driver was told, what it has made, and the calls it received.

#include "FakeGL.h"

#include <GL/gl.h>

#include <map>
#include <string>
#include <utility>

namespace fakegl {

struct Script {
    bool hasGLExtensions = true;
    std::string glExtensions = "GL_ARB_multitexture GL_ARB_vertex_buffer_object";
    bool hasWGLExtensions = true;
    std::string wglExtensions = "WGL_ARB_extensions_string WGL_ARB_create_context WGL_ARB_create_context_profile "
                                "WGL_ARB_pixel_format WGL_ARB_multisample";
    // (colour samples, samples) -> pixel format
    std::map<std::pair<int, int>, int> multisampleFormats;
    int newestMajor = 4;
    int newestMinor = 1;
    unsigned failures = 0;

    bool fails(FakeGLFailure failure) const { return (failures & failure) != 0; }
};

struct Context {
    HWND window;
    int major;
    int minor;
    int flags;
    int profileMask;
    bool fromAttribs;
};

extern Script script;
extern std::map<HGLRC, Context> contexts;
// Pixel format of each window that has one.
extern std::map<HWND, int> pixelFormats;
extern HGLRC currentContext;
extern HDC currentDC;
// What glGetError gives next.
extern GLenum errorFlag;

// Registers a new context and gives its handle.
HGLRC addContext(const Context& context);
// The window of a device context, or NULL.
HWND windowOf(HDC dc);

// Appends a record of a call and gives it to be filled in.
FakeGLCall& record(const char* name);
void clearRecord();
int recordedCount();
const FakeGLCall* recorded(int index);

// Adds an integer to a record's values.
void addValue(FakeGLCall& call, int value);
void setText(FakeGLCall& call, const char* text);

// Whether a space-separated list names `name` as a whole word.
bool lists(const std::string& list, const char* name);

// Samples of a pixel format, 0 for an ordinary one.
int samplesOf(int pixelFormat);

// Integers for the record: pointers as their addresses.
template <typename Value>
int recordedValue(Value value)
{
    return static_cast<int>(value);
}
template <typename Pointee>
int recordedValue(Pointee* pointer)
{
    return static_cast<int>(reinterpret_cast<UINT_PTR>(pointer));
}

// Records a call with its arguments as values.
template <typename... Arguments>
FakeGLCall& recordCall(const char* name, Arguments... arguments)
{
    FakeGLCall& call = record(name);
    const int values[] = {0, recordedValue(arguments)...};
    for (unsigned i = 1; i < sizeof values / sizeof values[0]; ++i)
        addValue(call, values[i]);
    return call;
}

// A function as wglGetProcAddress hands it out.
template <typename Function>
PROC asProc(Function function)
{
    return reinterpret_cast<PROC>(reinterpret_cast<void*>(function));
}

// The functions handed out by wglGetProcAddress, or NULL for a name the driver does not know.
PROC findWGLExtension(const char* name);
PROC findGLEntryPoint(const char* name);

} // namespace fakegl
