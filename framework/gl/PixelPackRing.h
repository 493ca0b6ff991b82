#pragma once

#include "gl/ColourTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Draws a sequence of pictures and reads them back without waiting for each. Each picture is
// drawn into a single-sample GL_RGBA8 renderbuffer of its own, and glReadPixels copies that into
// a pixel buffer object when the next picture has been started: a driver that draws on the
// processor (Mesa's llvmpipe) makes that copy at once, and so makes it while it draws the next
// picture instead of waiting for this one. Nothing is resolved or copied between framebuffers:
// what is drawn is what is read. The pixels are taken out only when the ring is full, by when the
// driver has long finished them. They are those of PixelReadback, byte for byte.
// Needs the rendering context current; released explicitly, never by the destructor.
class PixelPackRing {
public:
    PixelPackRing() = default;
    ~PixelPackRing() = default;

    PixelPackRing(const PixelPackRing&) = delete;
    PixelPackRing& operator=(const PixelPackRing&) = delete;

    // Makes `depth` renderbuffers and buffers of width x height pixels. False with a message
    // when the driver flags an error or refuses the framebuffer; nothing is left made then.
    bool create(int width, int height, int depth, std::string& error);
    // Binds the framebuffer of the next picture for drawing and sets the viewport to all of it.
    // Needs a place free: !full(). What it held is not cleared.
    void bindNext();
    // Starts reading the picture drawn since bindNext(); its framebuffer stays bound. False with
    // a message when the driver has flagged an error since the flags were last read (the
    // drawing's: read them before drawing) or flags one now.
    bool start(std::string& error);
    // Pictures started and not taken yet.
    int pending() const { return pendingCount; }
    bool full() const { return pendingCount == static_cast<int>(slots.size()); }
    // The oldest picture started: its pixels, as an Image holds them, into `pixels`, which has
    // room for width x height x 4 bytes. Waits for the driver when it has not finished it. False
    // with a message when the driver flags an error.
    bool take(std::uint8_t* pixels, std::string& error);
    // Deletes the buffers and the renderbuffers; calling it again does nothing.
    void release();

    int width() const { return slots.empty() ? 0 : slots.front().target.width; }
    int height() const { return slots.empty() ? 0 : slots.front().target.height; }

private:
    // The place of one picture: the renderbuffer it is drawn into, and the buffer its pixels are
    // read into.
    struct Slot {
        ColourTarget target;
        GLuint buffer = 0;
    };

    // Starts copying the slot's renderbuffer into its buffer.
    void readIntoBuffer(const Slot& slot) const;
    // The slot `count` places after the oldest picture's.
    Slot& slotAfterOldest(int count);
    std::size_t frameBytes() const;

    std::vector<Slot> slots;
    // The slot of the oldest picture pending.
    int oldest = 0;
    int pendingCount = 0;
    // Whether the newest picture started is still only in its renderbuffer.
    bool newestUnread = false;
};

} // namespace tovrel
