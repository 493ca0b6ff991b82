#pragma once

// Which OpenGL and WGL extensions the driver offers.

namespace tovrel {

// True when `name` is exactly one of the driver's OpenGL or WGL extension names. The names are
// gathered once per process through a dummy GL window of its own; the caller needs no context.
bool isExtensionSupported(const char* name);

// True when `name` is listed, as a whole word, in the OpenGL or WGL extension string of the
// context current on this thread. The strings are read once and held until the dummy GL window
// goes, so call this only while a dummy GL window's context is current.
bool hasExtension(const char* name);

// True when the context current on this thread lists `name` among its OpenGL extensions, one by
// one as OpenGL 3 gives them (glGetStringi), which a core profile requires. False for a driver
// without glGetStringi.
bool contextListsExtension(const char* name);

// Drops the strings that hasExtension holds; the dummy GL window calls it when it goes.
void forgetExtensionStrings();

} // namespace tovrel
