#pragma once

#include "gl/GLFunctions.h"

#include <map>
#include <string>

namespace tovrel {

// One OpenGL program object built from GLSL source files. Nothing here throws for a file or a
// driver failure: an operation that fails answers false (or -1) and puts a message, with the
// driver's log where there is one, in front of the error text, which the caller reads afterwards.
// Every operation except errorText and handle needs the rendering context current.
class GLSLProgram {
public:
    GLSLProgram();
    ~GLSLProgram();

    GLSLProgram(const GLSLProgram&) = delete;
    GLSLProgram& operator=(const GLSLProgram&) = delete;

    // Reads the whole file, compiles it as a shader of `type` and attaches it to the program
    // object, which the first successful compile creates. A file that cannot be read (missing,
    // locked, over 4 MiB, holding a NUL byte) fails without a message.
    bool compileFile(const char* fileName, GLenum type);
    // The same for a source already in memory; `name` stands for it in messages and records.
    bool compileSource(const char* name, const std::string& source, GLenum type);
    // Links the attached shaders; success empties the error text.
    bool link();
    // Deletes the shaders and the program object; calling it again does nothing.
    void release();
    // The attribute's location in the linked program, or -1 with a message.
    GLint attribLocation(const char* name);

    // The messages collected since construction or the last successful link, newest first, each
    // separated from the next by an empty line.
    const std::string& errorText() const { return errors; }
    // The program object, 0 when there is none.
    GLuint handle() const { return programName; }

private:
    void createProgram();
    void addError(std::string message);
    void addCompileError(const char* fileName, GLuint shader, GLenum type);
    static std::string shaderInfoLog(GLuint shader);
    static std::string programInfoLog(GLuint program);

    GLuint programName;
    std::string errors;
    // The shaders this object owns, by the file name exactly as given to compileFile.
    std::map<std::string, GLuint> vertexShaders;
    std::map<std::string, GLuint> fragmentShaders;
};

} // namespace tovrel
