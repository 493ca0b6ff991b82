#include "project/VideoTexture.h"

#include "channels/TextureUpload.h"
#include "gl/GLErrors.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderPrelude.h"

namespace tovrel {

namespace {

// Each texel of the target takes the picture's texel at its centre (sampled nearest, one fetch):
// rows from the top of the picture, or from its bottom for vflip. The chroma plane of half the size
// is filtered linearly, as players scale it.
const char* const conversionShader = R"(
uniform sampler2D luma;
uniform sampler2D chroma;
uniform bool nv12;
uniform bool vflip;
uniform vec2 size;
uniform mat3 toRGB;
uniform vec3 offset;
out vec4 colour;
void main()
{
    vec2 at = gl_FragCoord.xy / size;
    if (vflip)
        at.y = 1.0 - at.y;
    vec3 rgb = nv12 ? toRGB * (vec3(texture(luma, at).r, texture(chroma, at).rg) - offset) : texture(luma, at).rgb;
    colour = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

// From Y'CbCr to R'G'B' for the matrix's luma weights of red and blue, column by column, with the
// 8-bit studio range (luma 16 to 235, chroma 16 to 240) stretched to 0 to 1 unless full.
void conversion(const VideoFormat& format, GLfloat matrix[9], GLfloat offset[3])
{
    const float kr = format.bt709 ? 0.2126f : 0.299f;
    const float kb = format.bt709 ? 0.0722f : 0.114f;
    const float kg = 1.0f - kr - kb;
    const float y = format.fullRange ? 1.0f : 255.0f / 219.0f;
    const float c = format.fullRange ? 1.0f : 255.0f / 224.0f;
    const GLfloat columns[9] = {y, y, y,
                                0.0f, -c * 2.0f * kb * (1.0f - kb) / kg, c * 2.0f * (1.0f - kb),
                                c * 2.0f * (1.0f - kr), -c * 2.0f * kr * (1.0f - kr) / kg, 0.0f};
    for (int i = 0; i < 9; ++i)
        matrix[i] = columns[i];
    offset[0] = format.fullRange ? 0.0f : 16.0f / 255.0f;
    offset[1] = offset[2] = 128.0f / 255.0f;
}

GLuint makePlane(GLint internalFormat, GLenum pixels, int width, int height, GLint filter)
{
    GLuint plane = 0;
    glGenTextures(1, &plane);
    glBindTexture(GL_TEXTURE_2D, plane);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, pixels, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return plane;
}

} // namespace

bool VideoTexture::create(const VideoFormat& videoFormat, const ChannelSampler& sampler, std::string& reason)
{
    format = videoFormat;
    mipmapped = sampler.filter == TextureFilter::mipmap;
    clearGLErrors();

    glGenTextures(1, &texture.texture);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, format.width, format.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyChannelSampler(GL_TEXTURE_2D, sampler, false);
    texture.resolution[0] = static_cast<float>(format.width);
    texture.resolution[1] = static_cast<float>(format.height);
    texture.resolution[2] = 1.0f;
    if (format.layout == PictureLayout::nv12) {
        planes[0] = makePlane(GL_R8, GL_RED, format.width, format.height, GL_NEAREST);
        planes[1] = makePlane(GL_RG8, GL_RG, (format.width + 1) / 2, (format.height + 1) / 2, GL_LINEAR);
    } else {
        planes[0] = makePlane(GL_RGBA8, GL_BGRA, format.width, format.height, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    const std::string version =
        "#version " +
        std::to_string(preludeVersion(reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))));
    if (!program.compileSource("video conversion vertex shader", builtInVertexShader(version), GL_VERTEX_SHADER) ||
        !program.compileSource("video conversion shader", version + "\n" + conversionShader, GL_FRAGMENT_SHADER)) {
        reason = "cannot be shown: " + program.errorText();
        release();
        return false;
    }
    glBindAttribLocation(program.handle(), positionLocation, positionAttribute);
    std::string error;
    if (!program.link() || !complete || !noGLError("making its texture", error)) {
        reason = "cannot be shown: " + (!program.errorText().empty() ? program.errorText()
                                         : !complete ? std::string("the driver cannot draw into its texture")
                                                     : error);
        release();
        return false;
    }
    quad.create(positionLocation);

    GLfloat matrix[9];
    GLfloat offset[3];
    conversion(format, matrix, offset);
    const GLuint handle = program.handle();
    glUseProgram(handle);
    glUniform1i(glGetUniformLocation(handle, "luma"), 0);
    glUniform1i(glGetUniformLocation(handle, "chroma"), 1);
    glUniform1i(glGetUniformLocation(handle, "nv12"), format.layout == PictureLayout::nv12 ? 1 : 0);
    glUniform1i(glGetUniformLocation(handle, "vflip"), sampler.vflip ? 1 : 0);
    glUniform2f(glGetUniformLocation(handle, "size"), static_cast<GLfloat>(format.width),
                static_cast<GLfloat>(format.height));
    glUniformMatrix3fv(glGetUniformLocation(handle, "toRGB"), 1, GL_FALSE, matrix);
    glUniform3fv(glGetUniformLocation(handle, "offset"), 1, offset);
    glUseProgram(0);
    return true;
}

void VideoTexture::upload(const VideoPicture& picture)
{
    GLint previous = 0;
    GLint viewport[4] = {};
    GLint alignment = 4;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const std::uint8_t* bytes = picture.bytes.data();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, planes[0]);
    if (format.layout == PictureLayout::nv12) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, format.width, format.height, GL_RED, GL_UNSIGNED_BYTE, bytes);
        glActiveTexture(GL_TEXTURE0 + 1);
        glBindTexture(GL_TEXTURE_2D, planes[1]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (format.width + 1) / 2, (format.height + 1) / 2, GL_RG,
                        GL_UNSIGNED_BYTE, bytes + static_cast<std::size_t>(format.width) * format.height);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, format.width, format.height, GL_BGRA, GL_UNSIGNED_BYTE, bytes);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, format.width, format.height);
    glUseProgram(program.handle());
    quad.draw();
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glActiveTexture(GL_TEXTURE0);
    if (mipmapped) {
        glBindTexture(GL_TEXTURE_2D, texture.texture);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void VideoTexture::release()
{
    quad.release();
    program.release();
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    for (GLuint& plane : planes) {
        if (plane != 0)
            glDeleteTextures(1, &plane);
        plane = 0;
    }
    releaseChannelTexture(texture);
}

} // namespace tovrel
