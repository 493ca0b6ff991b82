/*
 * Passes pictures through a ring of slots, each by way of bindNext(), start() and take() in that
 * order. The slot to draw into lies pendingCount places after the oldest, so start() moves on by
 * counting up and take() frees a slot by advancing `oldest`. The copy into a buffer lags one
 * picture behind the drawing: start() issues it for the previous picture, and take() does so
 * itself when the sole pending picture is still unread.
 */
#include "gl/PixelPackRing.h"

#include "gl/GLErrors.h"

#include <cstring>

namespace tovrel {

// `depth` has to be at least 1, since the slot arithmetic divides by the number of slots.
bool PixelPackRing::create(int width, int height, int depth, std::string& error)
{
    release();
    slots.resize(static_cast<std::size_t>(depth));
    for (Slot& slot : slots) {
        if (!slot.target.create(width, height, 0, "the offscreen framebuffer", error)) {
            release();
            return false;
        }
        glGenBuffers(1, &slot.buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
        // frameBytes() takes its size from the first slot's target, so the target has to be made
        // before this. The null pointer reserves storage without filling it.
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

void PixelPackRing::bindNext()
{
    const ColourTarget& target = slotAfterOldest(pendingCount).target;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
}

bool PixelPackRing::start(std::string& error)
{
    // An error flagged by the drawing means the picture is not what was drawn.
    if (!noGLError("drawing the picture", error))
        return false;
    // Mesa's llvmpipe draws what it was given only once that is flushed, and copies pixels into
    // a buffer at once, on this thread: flushed first, it draws this picture while the one before
    // is copied.
    glFlush();
    // Worked out before pendingCount goes up, after which the same expression would name the next
    // slot. With 3 slots, oldest 2 and pendingCount 1, this is slot (2 + 1) % 3 = 0, and the one
    // copied below is slot 2.
    const GLuint drawn = slotAfterOldest(pendingCount).target.framebuffer;
    if (newestUnread)
        readIntoBuffer(slotAfterOldest(pendingCount - 1));
    newestUnread = true;
    ++pendingCount;
    // The copy moved the read binding to the previous slot.
    glBindFramebuffer(GL_FRAMEBUFFER, drawn);
    return noGLError("reading the picture back", error);
}

// Needs pending() > 0.
bool PixelPackRing::take(std::uint8_t* pixels, std::string& error)
{
    const Slot& slot = slots[static_cast<std::size_t>(oldest)];
    if (pendingCount == 1 && newestUnread) {
        // The newest picture, taken before another was started (the last of a sequence).
        GLint reading = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        readIntoBuffer(slot);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        newestUnread = false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const void* mapped =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frameBytes()), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(pixels, mapped, frameBytes());
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The slot is given up before the errors are looked at, so a failed take still uses up its
    // picture.
    oldest = (oldest + 1) % static_cast<int>(slots.size());
    --pendingCount;
    if (!noGLError("reading the picture back", error))
        return false;
    if (mapped == nullptr) {
        error = "The driver gives no access to the picture read back.";
        return false;
    }
    return true;
}

PixelPackRing::Slot& PixelPackRing::slotAfterOldest(int count)
{
    return slots[static_cast<std::size_t>((oldest + count) % static_cast<int>(slots.size()))];
}

void PixelPackRing::readIntoBuffer(const Slot& slot) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, slot.target.framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    // With a pack buffer bound, the pointer counts as an offset into it: null means its first
    // byte.
    slot.target.readPixels(nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void PixelPackRing::release()
{
    for (Slot& slot : slots) {
        if (slot.buffer != 0)
            glDeleteBuffers(1, &slot.buffer);
        slot.target.release();
    }
    slots.clear();
    oldest = 0;
    pendingCount = 0;
    newestUnread = false;
}

std::size_t PixelPackRing::frameBytes() const
{
    return static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4;
}

} // namespace tovrel
