#pragma once

#include "GLSLProgram.h"

#include <string>

namespace tovrel {

// The files a program is built from. Start-up and every reload go through the functions below,
// so a shader that loads at start-up loads the same way when it is saved again.
struct ShaderFiles {
    std::string vertex; // empty: the built-in vertex shader
    std::string fragment;
};

// The files' contents as read, kept to tell whether a save changed anything.
struct ShaderTexts {
    std::string vertex; // empty for the built-in vertex shader
    std::string fragment;

    bool operator==(const ShaderTexts& other) const
    {
        return vertex == other.vertex && fragment == other.fragment;
    }
    bool operator!=(const ShaderTexts& other) const { return !(*this == other); }
};

// Why a build failed.
struct ShaderBuildFailure {
    std::string file;    // the file at fault; empty when linking failed
    std::string message; // the whole message, as a failure box shows it
    std::string reason;  // why the file could not be read, in a few words; empty for the driver's errors
};

// Reads both files. False, naming the first file that could not be read.
bool readShaderFiles(const ShaderFiles& files, ShaderTexts& texts, ShaderBuildFailure& failure);

// Compiles the texts read from `files` into `program`, which holds nothing yet, and links it:
// the fragment shader prepared for the current context's shading language (a web playground's
// shader is wrapped), and with no vertex file the built-in vertex shader of the same #version. A
// vertex file loses a leading byte order mark, as the fragment shader does.
// Needs the rendering context current. False with the failure; the program keeps the driver's
// messages in its error text.
bool buildShaderProgram(const ShaderFiles& files, const ShaderTexts& texts, GLSLProgram& program,
                        ShaderBuildFailure& failure);

} // namespace tovrel
