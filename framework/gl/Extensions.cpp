#include "gl/Extensions.h"

#include "gl/DriverFunction.h"
#include "gl/DummyGLWindow.h"
#include "gl/WGLExtensions.h"

#include <GL/gl.h>

#include <cstring>
#include <set>
#include <string>

namespace tovrel {

namespace {

// Every extension name of the driver, OpenGL and WGL alike; gathered once.
std::set<std::string> extensionNames;

// The current context's extension strings, owned by the driver.
const char* heldGLExtensions = nullptr;
const char* heldWGLExtensions = nullptr;

// The white space that separates names in an extension string; the C library's isspace would
// depend on the locale.
bool separatesNames(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void insertNames(const char* extensions)
{
    if (extensions == nullptr)
        return;
    const char* word = extensions;
    for (;;) {
        while (separatesNames(*word))
            ++word;
        if (*word == '\0')
            return;
        const char* end = word;
        while (*end != '\0' && !separatesNames(*end))
            ++end;
        extensionNames.insert(std::string(word, end));
        word = end;
    }
}

// The WGL extension string of the current context, or NULL. The function's address is asked for
// anew each time: it belongs to the context current now.
const char* currentWGLExtensions()
{
    const PFNWGLGETEXTENSIONSSTRINGARBPROC getExtensionsString =
        driverFunction<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    return getExtensionsString != nullptr ? getExtensionsString(wglGetCurrentDC()) : nullptr;
}

const char* currentGLExtensions()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// Whether `name` stands in `extensions` as a whole word. Every occurrence is tried: the first one
// may be the start or the end of a longer name.
bool listsName(const char* extensions, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (extensions == nullptr || length == 0)
        return false;
    for (const char* found = std::strstr(extensions, name); found != nullptr; found = std::strstr(found + 1, name)) {
        const bool startsWord = found == extensions || separatesNames(found[-1]);
        const bool endsWord = found[length] == '\0' || separatesNames(found[length]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

bool isExtensionSupported(const char* name)
{
    // A gathering that found no name at all is tried again next time.
    if (extensionNames.empty()) {
        if (!createDummyGLWindow()) {
            destroyDummyGLWindow();
            return false;
        }
        insertNames(currentGLExtensions());
        insertNames(currentWGLExtensions());
        destroyDummyGLWindow();
    }
    return extensionNames.count(name) != 0;
}

bool hasExtension(const char* name)
{
    if (heldGLExtensions == nullptr)
        heldGLExtensions = currentGLExtensions();
    if (heldWGLExtensions == nullptr)
        heldWGLExtensions = currentWGLExtensions();
    return listsName(heldGLExtensions, name) || listsName(heldWGLExtensions, name);
}

bool contextListsExtension(const char* name)
{
    typedef const GLubyte*(APIENTRY * GetStringi)(GLenum name, GLuint index);
    const GLenum numExtensions = 0x821D; // GL_NUM_EXTENSIONS
    const GetStringi getStringi = driverFunction<GetStringi>("glGetStringi");
    if (getStringi == nullptr)
        return false;
    GLint count = 0;
    glGetIntegerv(numExtensions, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* extension = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

void forgetExtensionStrings()
{
    heldGLExtensions = nullptr;
    heldWGLExtensions = nullptr;
}

} // namespace tovrel
