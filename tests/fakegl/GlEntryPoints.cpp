// The post-1.1 OpenGL functions that wglGetProcAddress hands out. Shader and program
// objects keep just enough state to answer the queries a program object makes: every compile and
// link succeeds and every info log is empty. Every framebuffer is complete.

#include "DriverState.h"
#include "gl/GLFunctions.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

using namespace fakegl;

namespace {

using tovrel::GLchar;
using tovrel::GLsizeiptr;

const GLenum GL_SHADER_TYPE_QUERY = 0x8B4F;

// Being in the shaders map is what makes a shader exist. Its source text is not kept, only the
// length that glGetShaderiv needs.
struct Shader {
    GLenum type;
    // The source's length without its terminating zero; -1 while there is none.
    int sourceLength;
    // Set by glCompileShader and not reset by a new source, so it tells that some compile took
    // place, not that the present source was compiled.
    bool compiled;
    bool flaggedForDeletion;
};

// The attached set holds shader names, and a name in it keeps a shader flagged for deletion alive.
// It holds each name once, so attaching a shader twice changes nothing.
struct Program {
    std::set<GLuint> attached;
    bool linked;
};

// Shaders and programs share one name space, as in OpenGL.
GLuint nextObjectName = 1;
// Both maps take their keys from nextObjectName, so no name is in both and glIsShader is false for
// a program's name.
std::map<GLuint, Shader> shaders;
std::map<GLuint, Program> programs;
GLuint nextBufferName = 1;
// The bytes of each buffer given some with glBufferData, and the buffer bound to each target.
std::map<GLuint, std::vector<unsigned char>> bufferBytes;
// Kept for the whole driver, not for each context. A target that was not bound yet reads as buffer
// 0.
std::map<GLenum, GLuint> boundBuffers;
GLuint nextVertexArrayName = 1;
GLuint nextFramebufferName = 1;
GLuint nextRenderbufferName = 1;

// Looks through every program, since shaders do not know who holds them. deleteShader and
// deleteProgram both decide by it whether a shader may go.
bool isAttached(GLuint shader)
{
    for (const auto& program : programs) {
        if (program.second.attached.count(shader) != 0)
            return true;
    }
    return false;
}

// Takes the counter by reference, so successive calls carry on from each other: three names from a
// counter at 1 are 1, 2 and 3, and the counter is left at 4. With n of 0 nothing is written. Each
// kind of object has its own counter, so a buffer and a framebuffer may both be called 1.
void giveNames(GLsizei n, GLuint* names, GLuint& next)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = next++;
}

// The reported length leaves out the terminating zero, so an empty log has length 0. The zero
// itself is written only if the buffer has room for it, and either pointer may be NULL.
void giveEmptyLog(GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    if (length != nullptr)
        *length = 0;
    if (infoLog != nullptr && bufSize > 0)
        infoLog[0] = '\0';
}

void APIENTRY bindBuffer(GLenum target, GLuint buffer)
{
    recordCall("glBindBuffer", target, buffer);
    // bufferData and mapBufferRange find their buffer through this entry, so a bind to the same
    // target has to come before them.
    boundBuffers[target] = buffer;
}

void APIENTRY deleteBuffers(GLsizei n, const GLuint* buffers)
{
    recordCall("glDeleteBuffers", n, buffers);
}

void APIENTRY genBuffers(GLsizei n, GLuint* buffers)
{
    recordCall("glGenBuffers", n, buffers);
    giveNames(n, buffers, nextBufferName);
}

void APIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    recordCall("glBufferData", target, size, data, usage);
    // The caller's data is not copied: the bytes are zero whatever it points to. Assigning may
    // move the storage, so a pointer from an earlier glMapBufferRange must not be used after this.
    bufferBytes[boundBuffers[target]].assign(static_cast<std::size_t>(size), 0);
}

void* APIENTRY mapBufferRange(GLenum target, tovrel::GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    FakeGLCall& call = recordCall("glMapBufferRange", target, offset, length, access);
    // A buffer that was given no bytes is an empty vector here, so no positive length fits it.
    std::vector<unsigned char>& bytes = bufferBytes[boundBuffers[target]];
    // In a buffer of 16 bytes, offset 8 with length 8 fits, while length 9 does not. The sign
    // tests are needed on their own: offset -4 with length 8 adds up to 4 and would pass the size
    // test.
    const bool fits = offset >= 0 && length >= 0 && static_cast<std::size_t>(offset + length) <= bytes.size();
    call.result = fits;
    // Points into the stored vector, which keeps ownership. What the caller writes therefore stays
    // in the buffer and is seen by the next mapping, until glBufferData replaces it.
    return fits ? bytes.data() + offset : nullptr;
}

GLboolean APIENTRY unmapBuffer(GLenum target)
{
    recordCall("glUnmapBuffer", target);
    return GL_TRUE;
}

void APIENTRY attachShader(GLuint program, GLuint shader)
{
    recordCall("glAttachShader", program, shader);
    const auto found = programs.find(program);
    // Both names must be live. Otherwise the call is recorded but attaches nothing, and no error
    // is flagged.
    if (found != programs.end() && shaders.count(shader) != 0)
        found->second.attached.insert(shader);
}

void APIENTRY compileShader(GLuint shader)
{
    recordCall("glCompileShader", shader);
    const auto found = shaders.find(shader);
    if (found != shaders.end())
        found->second.compiled = true;
}

GLuint APIENTRY createProgram()
{
    FakeGLCall& call = recordCall("glCreateProgram");
    // Comes after the recording, so a test still sees the attempt, with result 0. No name is used
    // up by it.
    if (script.fails(fakeglFailCreateProgram))
        return 0;
    const GLuint name = nextObjectName++;
    programs[name] = Program{{}, false};
    call.result = static_cast<int>(name);
    return name;
}

GLuint APIENTRY createShader(GLenum type)
{
    FakeGLCall& call = recordCall("glCreateShader", type);
    const GLuint name = nextObjectName++;
    // The length starts at -1, not 0, so that a shader without a source can be told from one with
    // an empty source.
    shaders[name] = Shader{type, -1, false, false};
    call.result = static_cast<int>(name);
    return name;
}

void APIENTRY deleteProgram(GLuint program)
{
    recordCall("glDeleteProgram", program);
    // The program has to leave the map before the shaders are looked at, because isAttached would
    // otherwise still find it holding them. An unknown name, 0 included, ends the call here.
    if (programs.erase(program) == 0)
        return;
    // Shaders flagged for deletion go once no program holds them any longer.
    for (auto shader = shaders.begin(); shader != shaders.end();) {
        // With shader 1 flagged and attached to programs 2 and 3, deleting 2 keeps it and deleting
        // 3 removes it. The loop goes on from the iterator that erase returns, as the erased one
        // can no longer be advanced.
        if (shader->second.flaggedForDeletion && !isAttached(shader->first))
            shader = shaders.erase(shader);
        else
            ++shader;
    }
}

void APIENTRY deleteShader(GLuint shader)
{
    recordCall("glDeleteShader", shader);
    const auto found = shaders.find(shader);
    if (found == shaders.end())
        return;
    // An attached shader is only flagged and stays visible to glIsShader and glGetShaderiv until
    // deleteProgram drops its last holder. One that is not attached goes at once. Deleting a
    // flagged shader again changes nothing.
    if (isAttached(shader))
        found->second.flaggedForDeletion = true;
    else
        shaders.erase(found);
}

void APIENTRY enableVertexAttribArray(GLuint index)
{
    recordCall("glEnableVertexAttribArray", index);
}

GLint APIENTRY getAttribLocation(GLuint program, const GLchar* name)
{
    // The values hold the address of the name, and the text holds its characters, cut to 63. Tests
    // should compare the text, since the address depends on the caller.
    FakeGLCall& call = recordCall("glGetAttribLocation", program, name);
    setText(call, name);
    call.result = -1;
    return -1;
}

void APIENTRY getProgramiv(GLuint program, GLenum pname, GLint* params)
{
    recordCall("glGetProgramiv", program, pname, params);
    const auto found = programs.find(program);
    if (found == programs.end())
        return;
    // True once glLinkProgram was called on this program. The delete status below can be a plain
    // 0, because a deleted program leaves the map at once and is then unknown. Other names leave
    // params as it was.
    if (pname == GL_LINK_STATUS)
        *params = found->second.linked ? GL_TRUE : GL_FALSE;
    else if (pname == GL_INFO_LOG_LENGTH || pname == GL_DELETE_STATUS)
        *params = 0;
}

void APIENTRY getProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    recordCall("glGetProgramInfoLog", program, bufSize, length, infoLog);
    // For an unknown program neither the length nor the buffer is written, so the caller sees
    // whatever it put there before.
    if (programs.count(program) != 0)
        giveEmptyLog(bufSize, length, infoLog);
}

void APIENTRY getShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    recordCall("glGetShaderiv", shader, pname, params);
    const auto found = shaders.find(shader);
    if (found == shaders.end())
        return;
    const Shader& object = found->second;
    switch (pname) {
    // Counts the terminating zero, so a source of 10 characters gives 11 and an empty one gives 1.
    // The answer is 0 only without a source or when the script asks for it.
    case GL_SHADER_SOURCE_LENGTH:
        *params = object.sourceLength < 0 || script.fails(fakeglZeroShaderSourceLength) ? 0 : object.sourceLength + 1;
        break;
    case GL_COMPILE_STATUS:
        *params = object.compiled ? GL_TRUE : GL_FALSE;
        break;
    // True only between glDeleteShader on an attached shader and the deletion of the last program
    // that holds it.
    case GL_DELETE_STATUS:
        *params = object.flaggedForDeletion ? GL_TRUE : GL_FALSE;
        break;
    case GL_INFO_LOG_LENGTH:
        *params = 0;
        break;
    case GL_SHADER_TYPE_QUERY:
        *params = static_cast<GLint>(object.type);
        break;
    default:
        break;
    }
}

void APIENTRY getShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    recordCall("glGetShaderInfoLog", shader, bufSize, length, infoLog);
    if (shaders.count(shader) != 0)
        giveEmptyLog(bufSize, length, infoLog);
}

GLboolean APIENTRY isProgram(GLuint program)
{
    FakeGLCall& call = recordCall("glIsProgram", program);
    call.result = programs.count(program) != 0 ? GL_TRUE : GL_FALSE;
    return static_cast<GLboolean>(call.result);
}

GLboolean APIENTRY isShader(GLuint shader)
{
    FakeGLCall& call = recordCall("glIsShader", shader);
    // The scripted failure changes only this answer. The shader stays in the map, so compiling,
    // attaching and querying it go on working.
    call.result = shaders.count(shader) != 0 && !script.fails(fakeglFailIsShader) ? GL_TRUE : GL_FALSE;
    return static_cast<GLboolean>(call.result);
}

void APIENTRY linkProgram(GLuint program)
{
    recordCall("glLinkProgram", program);
    const auto found = programs.find(program);
    // The attached shaders are not looked at, so a program links even with none attached or with
    // shaders that were not compiled.
    if (found != programs.end())
        found->second.linked = true;
}

void APIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar** string, const GLint* length)
{
    FakeGLCall& call = recordCall("glShaderSource", shader, count, string, length);
    // Only the first string is noted, and only its first 63 characters, so a test that looks for
    // text further on will not find it in the record.
    if (count > 0 && string != nullptr)
        setText(call, string[0]);
    const auto found = shaders.find(shader);
    if (found == shaders.end())
        return;
    // A length that is given and not negative counts as it stands; otherwise the string is
    // measured up to its terminating zero. With "abcdef" and "xy" and lengths 3 and -1 the total
    // is 3 + 2 = 5, which glGetShaderiv then reports as 6.
    int total = 0;
    for (GLsizei i = 0; i < count; ++i)
        total += length != nullptr && length[i] >= 0 ? length[i] : static_cast<int>(std::strlen(string[i]));
    // Replaces the length of an earlier source and does not add to it, as glShaderSource replaces
    // the whole source.
    found->second.sourceLength = total;
}

void APIENTRY useProgram(GLuint program)
{
    recordCall("glUseProgram", program);
}

void APIENTRY vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                  const void* pointer)
{
    recordCall("glVertexAttribPointer", index, size, type, normalized, stride, pointer);
}

void APIENTRY bindVertexArray(GLuint array)
{
    recordCall("glBindVertexArray", array);
}

void APIENTRY deleteVertexArrays(GLsizei n, const GLuint* arrays)
{
    recordCall("glDeleteVertexArrays", n, arrays);
}

void APIENTRY genVertexArrays(GLsizei n, GLuint* arrays)
{
    recordCall("glGenVertexArrays", n, arrays);
    giveNames(n, arrays, nextVertexArrayName);
}

// A program on this driver declares no uniforms.
GLint APIENTRY getUniformLocation(GLuint program, const GLchar* name)
{
    // Answers -1 for an unknown program too. OpenGL ignores uniform calls at location -1, so code
    // that passes the answer on does nothing wrong.
    FakeGLCall& call = recordCall("glGetUniformLocation", program, name);
    setText(call, name);
    call.result = -1;
    return -1;
}

// The record holds integers, and the float is cut towards zero on the way in: 2.5 is recorded as 2
// and 0.75 as 0. The other float uniforms do the same, so tests should choose whole numbers when
// they compare values.
void APIENTRY uniform1f(GLint location, GLfloat v0)
{
    recordCall("glUniform1f", location, v0);
}

void APIENTRY uniform1i(GLint location, GLint v0)
{
    recordCall("glUniform1i", location, v0);
}

void APIENTRY uniform2f(GLint location, GLfloat v0, GLfloat v1)
{
    recordCall("glUniform2f", location, v0, v1);
}

void APIENTRY uniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2)
{
    recordCall("glUniform3f", location, v0, v1, v2);
}

void APIENTRY uniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
{
    recordCall("glUniform4f", location, v0, v1, v2, v3);
}

void APIENTRY genFramebuffers(GLsizei n, GLuint* framebuffers)
{
    recordCall("glGenFramebuffers", n, framebuffers);
    giveNames(n, framebuffers, nextFramebufferName);
}

void APIENTRY deleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
    recordCall("glDeleteFramebuffers", n, framebuffers);
}

void APIENTRY bindFramebuffer(GLenum target, GLuint framebuffer)
{
    // Recorded only. Unlike bindBuffer it keeps no binding, as no function here needs to know the
    // bound framebuffer.
    recordCall("glBindFramebuffer", target, framebuffer);
}

GLenum APIENTRY checkFramebufferStatus(GLenum target)
{
    FakeGLCall& call = recordCall("glCheckFramebufferStatus", target);
    // The target and the attachments are not consulted, so this answers the same before anything
    // is attached.
    call.result = GL_FRAMEBUFFER_COMPLETE;
    return GL_FRAMEBUFFER_COMPLETE;
}

void APIENTRY framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer)
{
    recordCall("glFramebufferRenderbuffer", target, attachment, renderbufferTarget, renderbuffer);
}

void APIENTRY genRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
    recordCall("glGenRenderbuffers", n, renderbuffers);
    giveNames(n, renderbuffers, nextRenderbufferName);
}

void APIENTRY deleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
    recordCall("glDeleteRenderbuffers", n, renderbuffers);
}

void APIENTRY bindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    recordCall("glBindRenderbuffer", target, renderbuffer);
}

void APIENTRY renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height)
{
    recordCall("glRenderbufferStorage", target, internalFormat, width, height);
}

void APIENTRY renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                             GLsizei height)
{
    // The sample count is the second value of the record, between the target and the internal
    // format.
    recordCall("glRenderbufferStorageMultisample", target, samples, internalFormat, width, height);
}

void APIENTRY blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                              GLint dstY1, GLbitfield mask, GLenum filter)
{
    // Records ten values in argument order: the source corners first, then the destination
    // corners, the mask and the filter.
    recordCall("glBlitFramebuffer", srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void APIENTRY bindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    // The name goes into the text alone, so the values are just the program and the index.
    // glGetAttribLocation differs in that its values also hold the address of the name.
    setText(recordCall("glBindAttribLocation", program, index), name);
}

void APIENTRY activeTexture(GLenum texture)
{
    recordCall("glActiveTexture", texture);
}

void APIENTRY uniform3fv(GLint location, GLsizei count, const GLfloat* value)
{
    // Records the address of the floats, not the floats, so the record cannot tell which numbers
    // were set.
    recordCall("glUniform3fv", location, count, value);
}

void APIENTRY texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels)
{
    // Does not look at the scripted failures: fakeglOutOfMemoryFloatTextures acts on glTexImage2D
    // only.
    recordCall("glTexImage3D", target, level, internalFormat, width, height, depth, border, format, type, pixels);
}

void APIENTRY generateMipmap(GLenum target)
{
    recordCall("glGenerateMipmap", target);
}

void APIENTRY framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    recordCall("glFramebufferTexture2D", target, attachment, textarget, texture, level);
}

// As glGetUniformLocation: no uniforms, so nothing to describe.
void APIENTRY getActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                               GLenum* type, GLchar* name)
{
    recordCall("glGetActiveUniform", program, index, bufSize, length, size, type, name);
    // Writes an empty name and length 0, and leaves size and type as the caller set them.
    giveEmptyLog(bufSize, length, name);
}

void APIENTRY uniform1ui(GLint location, GLuint v0)
{
    recordCall("glUniform1ui", location, v0);
}

// Pairs the public OpenGL name with the function behind it, whose real type is lost in PROC. The
// caller casts it back, so the signature and the APIENTRY convention must match what the caller
// expects; the compiler cannot check that here.
struct EntryPoint {
    const char* name;
    PROC function;
};

#define FAKEGL_ENTRY_POINT(name, function) {name, asProc(&function)}
// A function is reachable only through its row, so a new one needs a row as well as a definition.
// The order of the rows does not matter as long as the names differ.
const EntryPoint entryPoints[] = {
    FAKEGL_ENTRY_POINT("glBindBuffer", bindBuffer),
    FAKEGL_ENTRY_POINT("glDeleteBuffers", deleteBuffers),
    FAKEGL_ENTRY_POINT("glGenBuffers", genBuffers),
    FAKEGL_ENTRY_POINT("glBufferData", bufferData),
    FAKEGL_ENTRY_POINT("glMapBufferRange", mapBufferRange),
    FAKEGL_ENTRY_POINT("glUnmapBuffer", unmapBuffer),
    FAKEGL_ENTRY_POINT("glAttachShader", attachShader),
    FAKEGL_ENTRY_POINT("glCompileShader", compileShader),
    FAKEGL_ENTRY_POINT("glCreateProgram", createProgram),
    FAKEGL_ENTRY_POINT("glCreateShader", createShader),
    FAKEGL_ENTRY_POINT("glDeleteProgram", deleteProgram),
    FAKEGL_ENTRY_POINT("glDeleteShader", deleteShader),
    FAKEGL_ENTRY_POINT("glEnableVertexAttribArray", enableVertexAttribArray),
    FAKEGL_ENTRY_POINT("glGetAttribLocation", getAttribLocation),
    FAKEGL_ENTRY_POINT("glGetProgramiv", getProgramiv),
    FAKEGL_ENTRY_POINT("glGetProgramInfoLog", getProgramInfoLog),
    FAKEGL_ENTRY_POINT("glGetShaderiv", getShaderiv),
    FAKEGL_ENTRY_POINT("glGetShaderInfoLog", getShaderInfoLog),
    FAKEGL_ENTRY_POINT("glIsProgram", isProgram),
    FAKEGL_ENTRY_POINT("glIsShader", isShader),
    FAKEGL_ENTRY_POINT("glLinkProgram", linkProgram),
    FAKEGL_ENTRY_POINT("glShaderSource", shaderSource),
    FAKEGL_ENTRY_POINT("glUseProgram", useProgram),
    FAKEGL_ENTRY_POINT("glVertexAttribPointer", vertexAttribPointer),
    FAKEGL_ENTRY_POINT("glBindVertexArray", bindVertexArray),
    FAKEGL_ENTRY_POINT("glDeleteVertexArrays", deleteVertexArrays),
    FAKEGL_ENTRY_POINT("glGenVertexArrays", genVertexArrays),
    FAKEGL_ENTRY_POINT("glGetUniformLocation", getUniformLocation),
    FAKEGL_ENTRY_POINT("glUniform1f", uniform1f),
    FAKEGL_ENTRY_POINT("glUniform1i", uniform1i),
    FAKEGL_ENTRY_POINT("glUniform2f", uniform2f),
    FAKEGL_ENTRY_POINT("glUniform3f", uniform3f),
    FAKEGL_ENTRY_POINT("glUniform4f", uniform4f),
    FAKEGL_ENTRY_POINT("glGenFramebuffers", genFramebuffers),
    FAKEGL_ENTRY_POINT("glDeleteFramebuffers", deleteFramebuffers),
    FAKEGL_ENTRY_POINT("glBindFramebuffer", bindFramebuffer),
    FAKEGL_ENTRY_POINT("glCheckFramebufferStatus", checkFramebufferStatus),
    FAKEGL_ENTRY_POINT("glFramebufferRenderbuffer", framebufferRenderbuffer),
    FAKEGL_ENTRY_POINT("glGenRenderbuffers", genRenderbuffers),
    FAKEGL_ENTRY_POINT("glDeleteRenderbuffers", deleteRenderbuffers),
    FAKEGL_ENTRY_POINT("glBindRenderbuffer", bindRenderbuffer),
    FAKEGL_ENTRY_POINT("glRenderbufferStorage", renderbufferStorage),
    FAKEGL_ENTRY_POINT("glRenderbufferStorageMultisample", renderbufferStorageMultisample),
    FAKEGL_ENTRY_POINT("glBlitFramebuffer", blitFramebuffer),
    FAKEGL_ENTRY_POINT("glBindAttribLocation", bindAttribLocation),
    FAKEGL_ENTRY_POINT("glActiveTexture", activeTexture),
    FAKEGL_ENTRY_POINT("glUniform3fv", uniform3fv),
    FAKEGL_ENTRY_POINT("glGenerateMipmap", generateMipmap),
    FAKEGL_ENTRY_POINT("glFramebufferTexture2D", framebufferTexture2D),
    FAKEGL_ENTRY_POINT("glTexImage3D", texImage3D),
    FAKEGL_ENTRY_POINT("glGetActiveUniform", getActiveUniform),
    FAKEGL_ENTRY_POINT("glUniform1ui", uniform1ui),
};
#undef FAKEGL_ENTRY_POINT

} // namespace

// Compares whole names with regard to case, so name must be a terminated string and not NULL.
// Answers NULL for a name without a row, which is how the caller learns that the driver lacks the
// function.
PROC fakegl::findGLEntryPoint(const char* name)
{
    for (const EntryPoint& entryPoint : entryPoints) {
        if (std::strcmp(entryPoint.name, name) == 0)
            return entryPoint.function;
    }
    return nullptr;
}
