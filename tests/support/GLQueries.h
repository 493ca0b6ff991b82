#pragma once

// The glGetIntegerv queries about a context that the tests ask and the fake driver answers: they
// came with OpenGL 3.0 to 3.2, after the platform's headers.

#include <windows.h>

#include <GL/gl.h>

const GLenum GL_SAMPLES_QUERY = 0x80A9;
const GLenum GL_MAX_RENDERBUFFER_SIZE_QUERY = 0x84E8;
const GLenum GL_MAJOR_VERSION_QUERY = 0x821B;
const GLenum GL_MINOR_VERSION_QUERY = 0x821C;
const GLenum GL_CONTEXT_FLAGS_QUERY = 0x821E;
const GLenum GL_CONTEXT_PROFILE_MASK_QUERY = 0x9126;
