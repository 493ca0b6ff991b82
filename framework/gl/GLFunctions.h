/*
 * Supplies the constants, types and functions that the rendering code needs beyond OpenGL 1.1. The
 * functions stand in one list, TOVREL_GL_ENTRY_POINTS, which is expanded twice: here into
 * declarations, and in GLFunctions.cpp into an address slot and a wrapper for each. A new function
 * therefore needs one new entry, and its declaration and definition cannot drift apart. Each
 * constant is guarded, so a platform header that already defines it keeps its own definition;
 * macros ignore namespaces, and an unguarded second definition could clash.
 */
#pragma once

// The OpenGL 1.5, 2.0 and 3.0 functions that the system's OpenGL library does not export. Each is
// called by its OpenGL name; the name stands for a wrapper that finds the driver's function with
// wglGetProcAddress on its first call and keeps the address for the rest of the process. The first
// call of each must come while the application's OpenGL 3 context is current.
//
// The wrappers live in the namespace tovrel, out of the way of any declarations of the same names
// in the platform's headers.

#include <windows.h>

#include <GL/gl.h>

#include <cstddef>

#ifndef GL_ARRAY_BUFFER
// The binding that glVertexAttribPointer reads: the buffer bound here at that call is the one the
// attribute keeps.
#define GL_ARRAY_BUFFER 0x8892
#endif
#ifndef GL_ELEMENT_ARRAY_BUFFER
// Unlike GL_ARRAY_BUFFER, this binding is part of the vertex array's state, so unbinding it while
// a vertex array is bound takes the indices away from that array.
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
#endif
#ifndef GL_STREAM_DRAW
// A usage hint for data written once and drawn a few times; it does not limit what may be done
// with the buffer.
#define GL_STREAM_DRAW 0x88E0
#endif
#ifndef GL_STATIC_DRAW
// The hint for data written once and drawn many times, such as the corners of FullScreenQuad.
#define GL_STATIC_DRAW 0x88E4
#endif
#ifndef GL_FRAGMENT_SHADER
// A shader kind for glCreateShader, which answers 0 when it fails.
#define GL_FRAGMENT_SHADER 0x8B30
#endif
#ifndef GL_VERTEX_SHADER
#define GL_VERTEX_SHADER 0x8B31
#endif
#ifndef GL_DELETE_STATUS
// Deleting a shader that is still attached to a program only flags it; this query tells whether
// that flag is set.
#define GL_DELETE_STATUS 0x8B80
#endif
#ifndef GL_COMPILE_STATUS
// glCompileShader returns nothing, so a failed compilation shows only by asking glGetShaderiv for
// this.
#define GL_COMPILE_STATUS 0x8B81
#endif
#ifndef GL_LINK_STATUS
// The same for glLinkProgram, asked through glGetProgramiv; shaders that each compile may still
// fail to link.
#define GL_LINK_STATUS 0x8B82
#endif
#ifndef GL_INFO_LOG_LENGTH
// The length counts the terminating null, and is 0 when there is no log.
#define GL_INFO_LOG_LENGTH 0x8B84
#endif
#ifndef GL_SHADER_SOURCE_LENGTH
// Counts the terminating null as well, and is 0 for a shader without source.
#define GL_SHADER_SOURCE_LENGTH 0x8B88
#endif
#ifndef GL_BGRA
// The channel order in which ColourTarget::readPixels asks for its pixels; with GL_RGBA red and
// blue would change places.
#define GL_BGRA 0x80E1
#endif
#ifndef GL_SHADING_LANGUAGE_VERSION
// Asked with glGetString, so the answer is text and not a number.
#define GL_SHADING_LANGUAGE_VERSION 0x8B8C
#endif
#ifndef GL_RED
// A pixel format, which describes the data handed over: one channel per pixel. The sized names
// such as GL_R8 describe how the texture stores it.
#define GL_RED 0x1903
#endif
#ifndef GL_RG
// The pixel format for two channels, to go with GL_RG8 or GL_RG32F.
#define GL_RG 0x8227
#endif
#ifndef GL_R8
// One byte a texel. Rows of such data are often no multiple of 4 bytes, which the default
// GL_UNPACK_ALIGNMENT of 4 assumes: a row 5 texels wide would be read as 8 bytes.
#define GL_R8 0x8229
#endif
#ifndef GL_RG8
// Two bytes a texel, so an odd width meets the same row alignment: 3 texels are 6 bytes, read as 8
// by default.
#define GL_RG8 0x822B
#endif
#ifndef GL_SAMPLES
// Describes the framebuffer bound for drawing, which is why windowSamples() must run while the
// window's own is bound.
#define GL_SAMPLES 0x80A9
#endif
#ifndef GL_MAX_RENDERBUFFER_SIZE
// Limits each side of a renderbuffer, not its area; storage beyond it flags GL_INVALID_VALUE.
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif
#ifndef GL_READ_FRAMEBUFFER
// The source of glReadPixels and glBlitFramebuffer. It is bound apart from the drawing side, so a
// blit can go from one framebuffer to another.
#define GL_READ_FRAMEBUFFER 0x8CA8
#endif
#ifndef GL_DRAW_FRAMEBUFFER
// The side that draws, clears and blits write to.
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#endif
#ifndef GL_READ_FRAMEBUFFER_BINDING
// Asks for the name bound for reading, so that code which changes the binding can put it back.
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#endif
#ifndef GL_FRAMEBUFFER_COMPLETE
// The one status that allows drawing; framebufferComplete() reports every other value as a
// refusal.
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#endif
#ifndef GL_COLOR_ATTACHMENT0
// The first colour attachment; the others follow it in sequence, so number 2 is 0x8CE2.
#define GL_COLOR_ATTACHMENT0 0x8CE0
#endif
#ifndef GL_FRAMEBUFFER
// Binding to this sets the drawing and the reading side together, as Framebuffer::bind() does.
#define GL_FRAMEBUFFER 0x8D40
#endif
#ifndef GL_RENDERBUFFER
// The only target that the renderbuffer calls accept.
#define GL_RENDERBUFFER 0x8D41
#endif
#ifndef GL_MAX_SAMPLES
// The upper limit for the samples given to glRenderbufferStorageMultisample; a larger count flags
// an error.
#define GL_MAX_SAMPLES 0x8D57
#endif
#ifndef GL_TEXTURE0
// Unit n is GL_TEXTURE0 + n for glActiveTexture, so unit 3 is 0x84C3, but a sampler uniform takes
// the plain number 3.
#define GL_TEXTURE0 0x84C0
#endif
#ifndef GL_CLAMP_TO_EDGE
// Keeps sampling at the border from blending in the opposite edge, as the default GL_REPEAT does
// with linear filtering.
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_RGBA32F
// Four 32-bit floats, 16 bytes a texel: a 1024x1024 texture takes 16 MiB.
#define GL_RGBA32F 0x8814
#endif
#ifndef GL_RGBA16F
// Half of that, 8 bytes a texel, and still able to hold values outside 0 to 1.
#define GL_RGBA16F 0x881A
#endif
#ifndef GL_HALF_FLOAT
// The type of 2-byte floats in client data, which C++ has no built-in type for at this level.
#define GL_HALF_FLOAT 0x140B
#endif
#ifndef GL_DRAW_FRAMEBUFFER_BINDING
// The counterpart for drawing of GL_READ_FRAMEBUFFER_BINDING; both are needed to restore two
// different bindings.
#define GL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
#endif
#ifndef GL_TEXTURE_CUBE_MAP
// The target for binding and parameters; images are loaded face by face through the face targets.
#define GL_TEXTURE_CUBE_MAP 0x8513
#endif
#ifndef GL_TEXTURE_WRAP_R
// The wrap mode of the third coordinate, which matters for volumes and cube maps; setting only S
// and T leaves it at GL_REPEAT.
#define GL_TEXTURE_WRAP_R 0x8072
#endif
#ifndef GL_TEXTURE_CUBE_MAP_POSITIVE_X
// The six faces are consecutive, in the order +X, -X, +Y, -Y, +Z, -Z, so face 5 is 0x851A.
#define GL_TEXTURE_CUBE_MAP_POSITIVE_X 0x8515
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
// Switched with glEnable for the whole context and not for one texture; it filters across the
// edges between faces.
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PIXEL_PACK_BUFFER
// While a buffer is bound here, the pointer given to glReadPixels is an offset into it, so it must
// be unbound before reading into client memory.
#define GL_PIXEL_PACK_BUFFER 0x88EB
#endif
#ifndef GL_STREAM_READ
// The hint for a buffer that OpenGL fills and the application reads back.
#define GL_STREAM_READ 0x88E1
#endif
#ifndef GL_MAP_READ_BIT
// An access bit for glMapBufferRange; memory mapped with it alone must not be written.
#define GL_MAP_READ_BIT 0x0001
#endif
#ifndef GL_MAX_3D_TEXTURE_SIZE
// Limits each side of a 3D texture; it is usually much smaller than the limit for 2D textures.
#define GL_MAX_3D_TEXTURE_SIZE 0x8073
#endif
#ifndef GL_MAX_CUBE_MAP_TEXTURE_SIZE
// Limits the side of a face; the faces must be square.
#define GL_MAX_CUBE_MAP_TEXTURE_SIZE 0x851C
#endif
#ifndef GL_R32F
// Together with GL_RG32F, GL_RGB32F and GL_RGBA32F this covers float data of 1 to 4 channels, the
// range that parseVolume accepts.
#define GL_R32F 0x822E
#endif
#ifndef GL_RG32F
#define GL_RG32F 0x8230
#endif
#ifndef GL_RGB32F
// Three floats make 12 bytes a texel, so rows always meet the default alignment of 4.
#define GL_RGB32F 0x8815
#endif
#ifndef GL_TEXTURE_3D
// The target that glTexImage3D fills, slice after slice along z.
#define GL_TEXTURE_3D 0x806F
#endif
#ifndef GL_MAJOR_VERSION
// Known since OpenGL 3.0; an older context flags GL_INVALID_ENUM and leaves the variable as it
// was.
#define GL_MAJOR_VERSION 0x821B
#endif
#ifndef GL_MINOR_VERSION
#define GL_MINOR_VERSION 0x821C
#endif

namespace tovrel {

// The system's OpenGL 1.1 header lacks these three types. They sit in the namespace, so the same
// names declared globally by another header do not collide.
typedef char GLchar;
// As wide as a pointer, so a 64-bit build can give buffer sizes beyond the 2 GiB that a 32-bit
// GLsizei reaches.
typedef std::ptrdiff_t GLsizeiptr;
typedef std::ptrdiff_t GLintptr;

// result, name, parameters, arguments
#define TOVREL_GL_ENTRY_POINTS(X)                                                                          \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                             \
    X(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                      \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),               \
      (target, size, data, usage))                                                                         \
    X(void*, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),    \
      (target, offset, length, access))                                                                    \
    X(GLboolean, glUnmapBuffer, (GLenum target), (target))                                                 \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                            \
    X(void, glCompileShader, (GLuint shader), (shader))                                                    \
    X(GLuint, glCreateProgram, (), ())                                                                     \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                       \
    X(void, glDeleteProgram, (GLuint program), (program))                                                  \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                     \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                            \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))                   \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))       \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),      \
      (program, bufSize, length, infoLog))                                                                 \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))          \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),        \
      (shader, bufSize, length, infoLog))                                                                  \
    X(GLboolean, glIsProgram, (GLuint program), (program))                                                 \
    X(GLboolean, glIsShader, (GLuint shader), (shader))                                                    \
    X(void, glLinkProgram, (GLuint program), (program))                                                    \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar** string, const GLint* length),    \
      (shader, count, string, length))                                                                     \
    X(void, glUseProgram, (GLuint program), (program))                                                     \
    X(void, glVertexAttribPointer,                                                                         \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),  \
      (index, size, type, normalized, stride, pointer))                                                    \
    X(void, glBindVertexArray, (GLuint array), (array))                                                    \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                          \
    X(void, glGenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays))                                   \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                  \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))                                     \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                       \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))                     \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))     \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),                 \
      (location, v0, v1, v2, v3))                                                                          \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                       \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))              \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                 \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                         \
    X(void, glFramebufferRenderbuffer,                                                                     \
      (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer),                  \
      (target, attachment, renderbufferTarget, renderbuffer))                                              \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                    \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))           \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))              \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalFormat, GLsizei width, GLsizei height),  \
      (target, internalFormat, width, height))                                                             \
    X(void, glRenderbufferStorageMultisample,                                                              \
      (GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height),              \
      (target, samples, internalFormat, width, height))                                                    \
    X(void, glBlitFramebuffer,                                                                             \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,          \
       GLint dstY1, GLbitfield mask, GLenum filter),                                                       \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                            \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name)) \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                  \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),       \
      (location, count, transpose, value))                                                                       \
    X(void, glGenerateMipmap, (GLenum target), (target))                                                   \
    X(void, glFramebufferTexture2D,                                                                        \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),                   \
      (target, attachment, textarget, texture, level))                                                     \
    X(void, glTexImage3D,                                                                                  \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,     \
       GLint border, GLenum format, GLenum type, const void* pixels),                                      \
      (target, level, internalFormat, width, height, depth, border, format, type, pixels))                 \
    X(void, glGetActiveUniform,                                                                            \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,          \
       GLchar* name),                                                                                      \
      (program, index, bufSize, length, size, type, name))                                                 \
    X(void, glUniform1ui, (GLint location, GLuint v0), (location, v0))

// Arguments goes unused here, but the macro must accept all four columns of the list; only the
// definitions pass it on.
#define TOVREL_DECLARE_GL_ENTRY_POINT(Result, name, Parameters, Arguments) Result name Parameters;
// One entry becomes, for example, "void glUseProgram (GLuint program);".
TOVREL_GL_ENTRY_POINTS(TOVREL_DECLARE_GL_ENTRY_POINT)
#undef TOVREL_DECLARE_GL_ENTRY_POINT

} // namespace tovrel
