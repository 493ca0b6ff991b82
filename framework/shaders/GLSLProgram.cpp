#include "GLSLProgram.h"

#include "ShaderSource.h"

#include <cstring>
#include <utility>

namespace tovrel {

namespace {

typedef void (*GetParameter)(GLuint object, GLenum pname, GLint* params);
typedef void (*GetInfoLog)(GLuint object, GLsizei bufSize, GLsizei* length, GLchar* infoLog);

// A shader's or a program's log; empty when there is none or the driver rejects the name.
std::string infoLog(GLuint object, GetParameter getParameter, GetInfoLog getInfoLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getInfoLog(object, length, &written, &log[0]);
    log.resize(static_cast<std::size_t>(written));
    return log;
}

// Shaders flagged for deletion by a link go with their program; the others are deleted here.
void deleteShaders(std::map<std::string, GLuint>& shaders)
{
    for (const auto& entry : shaders) {
        GLint flagged = 0;
        glGetShaderiv(entry.second, GL_DELETE_STATUS, &flagged);
        if (flagged == 0)
            glDeleteShader(entry.second);
    }
    shaders.clear();
}

// Attached shaders are only flagged: they live as long as the program holds them.
void flagShaders(const std::map<std::string, GLuint>& shaders)
{
    for (const auto& entry : shaders)
        glDeleteShader(entry.second);
}

} // namespace

GLSLProgram::GLSLProgram()
    : programName(0)
{
}

GLSLProgram::~GLSLProgram()
{
    release();
}

bool GLSLProgram::compileFile(const char* fileName, GLenum type)
{
    std::string source;
    if (readShaderSource(fileName, source) != SourceRead::ok)
        return false;
    return compileSource(fileName, source, type);
}

bool GLSLProgram::compileSource(const char* name, const std::string& source, GLenum type)
{
    // A name that the driver does not know as a shader leaves nothing to delete.
    const GLuint shader = glCreateShader(type);
    if (glIsShader(shader) != GL_TRUE)
        return false;

    // No length array: the source ends at its terminating zero.
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0) {
        // The driver took no source: the shader is of no use, and nothing records it.
        glDeleteShader(shader);
        return false;
    }

    GLint compiled = 0;
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        addCompileError(name, shader, type);
        glDeleteShader(shader);
        return false;
    }

    // A program object that cannot be created has left its message; the failure shows at link.
    createProgram();
    glAttachShader(programName, shader);
    if (type == GL_VERTEX_SHADER)
        vertexShaders[name] = shader;
    else if (type == GL_FRAGMENT_SHADER)
        fragmentShaders[name] = shader;
    return true;
}

bool GLSLProgram::link()
{
    // With no program object the driver rejects both calls and the status stays 0.
    GLint linked = 0;
    glLinkProgram(programName);
    glGetProgramiv(programName, GL_LINK_STATUS, &linked);
    flagShaders(fragmentShaders);
    flagShaders(vertexShaders);

    if (linked != 0) {
        errors.clear();
        return true;
    }
    addError("Error linking GLSL shaders into a shader program.\nProgram info log:\n" + programInfoLog(programName));
    // The flagged shaders go with it (or went at once, attached to no program): release must not
    // delete their names again, which the driver may have given out anew.
    glDeleteProgram(programName);
    programName = 0;
    vertexShaders.clear();
    fragmentShaders.clear();
    return false;
}

void GLSLProgram::release()
{
    deleteShaders(fragmentShaders);
    deleteShaders(vertexShaders);
    if (programName != 0) {
        glDeleteProgram(programName);
        programName = 0;
    }
}

GLint GLSLProgram::attribLocation(const char* name)
{
    const GLint location = glGetAttribLocation(programName, name);
    if (location == -1) {
        if (std::strncmp(name, "gl_", 3) == 0)
            addError(std::string(name) + " starts with the reserved prefix \"gl_\".");
        else
            addError(std::string(name) + " does not correspond to an active attribute.");
    }
    return location;
}

void GLSLProgram::createProgram()
{
    if (programName != 0)
        return;
    const GLuint created = glCreateProgram();
    if (glIsProgram(created) == GL_TRUE)
        programName = created;
    else
        addError("A fatal error occurred creating the GLSL program object.");
}

void GLSLProgram::addError(std::string message)
{
    if (!errors.empty()) {
        message += "\n\n";
        message += errors;
    }
    errors = std::move(message);
}

void GLSLProgram::addCompileError(const char* fileName, GLuint shader, GLenum type)
{
    const char* kind = type == GL_VERTEX_SHADER     ? "vertex shader: "
                       : type == GL_FRAGMENT_SHADER ? "fragment shader: "
                                                    : ": ";
    addError(std::string("Error compiling ") + kind + "\"" + fileName + "\".\n\nShader info log:\n" +
             shaderInfoLog(shader));
}

std::string GLSLProgram::shaderInfoLog(GLuint shader)
{
    return infoLog(shader, &glGetShaderiv, &glGetShaderInfoLog);
}

std::string GLSLProgram::programInfoLog(GLuint program)
{
    return infoLog(program, &glGetProgramiv, &glGetProgramInfoLog);
}

} // namespace tovrel
