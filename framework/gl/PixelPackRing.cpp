#include "gl/PixelPackRing.h"

#include "gl/GLErrors.h"

#include <cstring>

namespace tovrel {

bool PixelPackRing::create(int width, int height, int depth, std::string& error)
{
    release();
    if (!target.create(width, height, 0, "the read-back buffer", error))
        return false;
    buffers.assign(static_cast<std::size_t>(depth), 0);
    glGenBuffers(depth, buffers.data());
    for (GLuint buffer : buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes()), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!noGLError("making the read-back buffers", error)) {
        release();
        return false;
    }
    return true;
}

bool PixelPackRing::start(GLuint source, std::string& error)
{
    // An error flagged by the drawing means the picture is not what was drawn.
    bool started = noGLError("drawing the picture", error) && target.resolveFrom(source, error);
    if (started) {
        const int next = (oldest + pendingCount) % static_cast<int>(buffers.size());
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[static_cast<std::size_t>(next)]);
        target.readPixels(nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        started = noGLError("reading the picture back", error);
        if (started)
            ++pendingCount;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    return started;
}

bool PixelPackRing::take(std::uint8_t* pixels, std::string& error)
{
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[static_cast<std::size_t>(oldest)]);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frameBytes()), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(pixels, mapped, frameBytes());
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    oldest = (oldest + 1) % static_cast<int>(buffers.size());
    --pendingCount;
    if (!noGLError("reading the picture back", error))
        return false;
    if (mapped == nullptr) {
        error = "The driver gives no access to the picture read back.";
        return false;
    }
    return true;
}

void PixelPackRing::release()
{
    if (!buffers.empty()) {
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        buffers.clear();
    }
    oldest = 0;
    pendingCount = 0;
    target.release();
}

std::size_t PixelPackRing::frameBytes() const
{
    return static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * 4;
}

} // namespace tovrel
