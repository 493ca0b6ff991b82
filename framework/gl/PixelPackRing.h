#pragma once

#include "gl/ColourTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Reads a sequence of pictures back without waiting for each: the samples of a picture are
// resolved into a single-sample GL_RGBA8 renderbuffer, glReadPixels copies that into the next
// of a ring of pixel buffer objects and returns at once, and the pixels are taken out only when
// the ring is full, by when the driver has long finished that picture and is drawing the next
// ones. The pixels are those of PixelReadback, byte for byte. Needs the rendering context current;
// released explicitly, never by the destructor.
class PixelPackRing {
public:
    PixelPackRing() = default;
    ~PixelPackRing() = default;

    PixelPackRing(const PixelPackRing&) = delete;
    PixelPackRing& operator=(const PixelPackRing&) = delete;

    // Makes the renderbuffer and `depth` buffers of width x height pixels. False with a message
    // when the driver flags an error or refuses the framebuffer; nothing is left made then.
    bool create(int width, int height, int depth, std::string& error);
    // Starts reading the picture drawn into framebuffer `source`, which is bound again afterwards.
    // False with a message when the driver has flagged an error since the flags were last read
    // (the drawing's: read them before drawing) or flags one now. Needs a buffer free: !full().
    bool start(GLuint source, std::string& error);
    // Pictures started and not taken yet.
    int pending() const { return pendingCount; }
    bool full() const { return pendingCount == static_cast<int>(buffers.size()); }
    // The oldest picture started: its pixels, as an Image holds them, into `pixels`, which has
    // room for width x height x 4 bytes. Waits for the driver when it has not finished it. False
    // with a message when the driver flags an error.
    bool take(std::uint8_t* pixels, std::string& error);
    // Deletes the buffers and the renderbuffer; calling it again does nothing.
    void release();

    int width() const { return target.width; }
    int height() const { return target.height; }

private:
    std::size_t frameBytes() const;

    ColourTarget target;
    std::vector<GLuint> buffers;
    // The buffer of the oldest picture pending.
    int oldest = 0;
    int pendingCount = 0;
};

} // namespace tovrel
