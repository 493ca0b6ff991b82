#pragma once

// A scripted OpenGL driver of the tests' own: an opengl32.dll that the build puts beside the test
// executables that use it (parvane_add_fakegl_gtest), loaded in place of the system's through
// WINEDLLOVERRIDES=opengl32=n. It plays the paths a real driver cannot be made to take, and keeps
// a record of the calls it receives.
//
// The driver
// - exports the OpenGL 1.1 and WGL functions of the system library that the framework imports
//   (glClear, glClearColor, glViewport, glDrawArrays, glGetString, glGetIntegerv, glGetError,
//   glEnable, the texture functions, glPixelStorei, glReadPixels, wglCreateContext,
//   wglDeleteContext, wglMakeCurrent, wglGetCurrentContext, wglGetCurrentDC, wglGetProcAddress)
//   and the five that Wine's gdi32 routes ChoosePixelFormat, SetPixelFormat, DescribePixelFormat,
//   GetPixelFormat and SwapBuffers into;
// - answers wglGetProcAddress only while one of its contexts is current, as real drivers do, with
//   wglGetExtensionsStringARB (when a WGL string is scripted), wglChoosePixelFormatARB (when that
//   string lists WGL_ARB_pixel_format), wglCreateContextAttribsARB (when it lists
//   WGL_ARB_create_context) and the post-1.1 OpenGL functions of the framework;
// - numbers the ordinary pixel format fakeglOrdinaryPixelFormat; multisampled formats exist only as
//   scripted. A legacy context reports OpenGL 2.1, a context made by wglCreateContextAttribsARB the
//   version, flags and profile it was asked for (glGetIntegerv GL_MAJOR_VERSION, GL_MINOR_VERSION,
//   GL_CONTEXT_FLAGS, GL_CONTEXT_PROFILE_MASK; GL_SAMPLES gives the samples of the current window's
//   format; GL_MAX_RENDERBUFFER_SIZE is 16384).
// - keeps one error flag, set only as scripted and cleared by glGetError; glReadPixels leaves
//   the pixels as they were.
//
// Shader and program objects behave like a driver's with every compile and link succeeding and
// every info log empty: glCreateShader and glCreateProgram give new names, glIsShader and
// glIsProgram know the live ones, GL_SHADER_SOURCE_LENGTH is the length of the source handed over
// plus its terminating zero, GL_COMPILE_STATUS and GL_LINK_STATUS are GL_TRUE for a known object,
// GL_DELETE_STATUS is GL_TRUE once glDeleteShader flagged an attached shader, GL_INFO_LOG_LENGTH is
// 0; glGetAttribLocation answers -1. Queries for unknown names leave the result untouched, as a
// driver that rejects them does. Buffer and vertex array functions hand out names and record;
// glBufferData gives the bound buffer that many zero bytes, which glMapBufferRange maps.
//
// Each test case runs in a process of its own, so the script starts at its defaults in every case.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

extern "C" {

// What a failure knob of setFailures makes the driver do.
enum FakeGLFailure {
    // SetPixelFormat answers FALSE on every window.
    fakeglFailSetPixelFormat = 1 << 0,
    // wglCreateContext answers NULL.
    fakeglFailCreateContext = 1 << 1,
    // wglMakeCurrent answers FALSE for a context made by wglCreateContextAttribsARB.
    fakeglFailMakeCurrentAttribsContext = 1 << 2,
    // glCreateProgram answers 0, a name that glIsProgram does not know.
    fakeglFailCreateProgram = 1 << 3,
    // glIsShader answers GL_FALSE for every name.
    fakeglFailIsShader = 1 << 4,
    // GL_SHADER_SOURCE_LENGTH is reported as 0.
    fakeglZeroShaderSourceLength = 1 << 5,
    // glDrawArrays flags GL_OUT_OF_MEMORY, which glGetError gives once.
    fakeglDrawOutOfMemory = 1 << 6,
    // glTexImage2D of a GL_RGBA32F texture flags GL_OUT_OF_MEMORY, which glGetError gives next.
    fakeglOutOfMemoryFloatTextures = 1 << 7,
};

enum { fakeglOrdinaryPixelFormat = 1 };

// One call the driver received.
struct FakeGLCall {
    // The function's name, e.g. "wglMakeCurrent", "wglSetPixelFormat", "glUseProgram".
    char name[40];
    // The window of the device context the call names, or NULL.
    HWND window;
    // The context the call names or gives back, or NULL.
    HGLRC context;
    // dwFlags of the pixel-format descriptor handed over, or 0.
    DWORD descriptorFlags;
    // The name asked from wglGetProcAddress; the start of the first string of glShaderSource or the
    // name of glGetAttribLocation; otherwise empty.
    char text[64];
    // The integer attribute list of wglChoosePixelFormatARB (up to and including its terminating
    // attribute 0 and the value after it) or of wglCreateContextAttribsARB (up to and including
    // its terminating 0); the pixel format of wglSetPixelFormat; otherwise the integer arguments
    // of the call in order (pointers as their addresses).
    int valueCount;
    int values[32];
    // What the call answered, as an integer (BOOL, pixel format, object name, GLboolean); 0 for
    // functions without a result.
    int result;
};

// The script and the record. Set the script before the code under test runs; every setting
// keeps its default until it is changed.
struct FakeGLControl {
    // The GL_EXTENSIONS string and the string of wglGetExtensionsStringARB. NULL for the first
    // makes glGetString(GL_EXTENSIONS) answer NULL; NULL for the second leaves
    // wglGetExtensionsStringARB out. Defaults: "GL_ARB_multitexture GL_ARB_vertex_buffer_object"
    // and "WGL_ARB_extensions_string WGL_ARB_create_context WGL_ARB_create_context_profile
    // WGL_ARB_pixel_format WGL_ARB_multisample".
    void (*setExtensions)(const char* glExtensions, const char* wglExtensions);
    // Adds a multisampled pixel format with this index that wglChoosePixelFormatARB finds for an
    // attribute list asking for exactly these colour samples (WGL_COLOR_SAMPLES_NV; a list without
    // it asks for as many colour samples as samples) and samples (WGL_SAMPLES_ARB). Default: none.
    void (*addMultisampleFormat)(int colorSamples, int samples, int pixelFormat);
    // The newest version wglCreateContextAttribsARB grants; newer requests answer NULL. Default 4.1.
    void (*setNewestVersion)(int major, int minor);
    // FakeGLFailure flags, or-ed. Default 0.
    void (*setFailures)(unsigned failures);

    // The calls received since the process started or since clearCalls, oldest first. A record
    // stays valid until clearCalls. The driver keeps 8192; later calls are counted but not kept.
    int (*callCount)();
    const FakeGLCall* (*call)(int index);
    void (*clearCalls)();
    // Contexts made and not yet deleted.
    int (*liveContextCount)();
};

// The one function of the driver beyond a real one's.
const FakeGLControl* fakeglControl();

} // extern "C"

#ifndef FAKEGL_DRIVER

// The loaded fake driver; throws when the process runs with the system's opengl32.dll instead.
inline const FakeGLControl& fakegl()
{
    typedef const FakeGLControl* (*ControlFunction)();
    static const FakeGLControl* control = nullptr;
    if (control == nullptr) {
        const HMODULE driver = GetModuleHandleA("opengl32.dll");
        const FARPROC found = driver != nullptr ? GetProcAddress(driver, "fakeglControl") : nullptr;
        if (found == nullptr)
            throw std::runtime_error("The fake opengl32.dll is not loaded: it must stand beside the test "
                                     "executable, which must run with WINEDLLOVERRIDES containing opengl32=n.");
        control = reinterpret_cast<ControlFunction>(reinterpret_cast<void*>(found))();
    }
    return *control;
}

// The recorded calls with this name, oldest first.
inline std::vector<FakeGLCall> fakeglCalls(const char* name)
{
    std::vector<FakeGLCall> calls;
    for (int i = 0; i < fakegl().callCount(); ++i) {
        const FakeGLCall& call = *fakegl().call(i);
        if (std::string(call.name) == name)
            calls.push_back(call);
    }
    return calls;
}

// The recorded calls' names, oldest first.
inline std::vector<std::string> fakeglCallNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < fakegl().callCount(); ++i)
        names.push_back(fakegl().call(i)->name);
    return names;
}

// The names asked from wglGetProcAddress, oldest first.
inline std::vector<std::string> fakeglProcAddressNames()
{
    std::vector<std::string> names;
    for (const FakeGLCall& call : fakeglCalls("wglGetProcAddress"))
        names.push_back(call.text);
    return names;
}

// The recorded values of a call as a vector, for comparing with an expected list.
inline std::vector<int> fakeglValues(const FakeGLCall& call)
{
    return std::vector<int>(call.values, call.values + call.valueCount);
}

#endif
