#pragma once

#include "channels/ByteTexture.h"
#include "channels/ChannelTexture.h"
#include "input/KeyEvents.h"

#include <string>

namespace tovrel {

// The keyboard as a channel reads it: a 256 x 3 texture of one 8-bit channel (GL_R8), one texel
// for each key code, that reads 1.0 where a row is set and 0.0 elsewhere. Row 0 (the bottom, y 0)
// is the keys held, row 1 the keys pressed in this frame, row 2 the keys toggled: the rows of a
// KeyEvents. Sampled nearest and clamped to the edge whatever the channel's sampler says; the
// channel reports a resolution of 256 x 3 x 1.
//
// In a frame, with the context current:
//   keyboardTexture.upload();      before the frame's first pass draws
//   ... the passes draw, sampling channel().texture ...
//   keyboardTexture.frameDrawn();  after the Image pass: this frame's presses are over
// create() once after the context exists, release() in the shut-down path.
class KeyboardTexture {
public:
    KeyboardTexture() = default;
    KeyboardTexture(const KeyboardTexture&) = delete;
    KeyboardTexture& operator=(const KeyboardTexture&) = delete;

    // Makes the texture, with the rows of `keys` as they are. Without keys (frames rendered to
    // files, where no key is ever pressed) it stays all 0. False with a message when the driver
    // flags an error; nothing is left made then.
    bool create(KeyEvents* keys, std::string& error);
    // Copies the rows into the texture when they changed since the last copy; does nothing
    // otherwise. Leaves no texture bound to GL_TEXTURE_2D of the active unit.
    void upload();
    // Clears the pressed row of the keys (shown in one frame, it is over); the next upload() takes
    // the change.
    void frameDrawn();
    // What a pass binds for a channel of the keyboard kind.
    ChannelTexture channel() const;
    // Deletes the texture; releasing twice does nothing.
    void release();

private:
    KeyEvents* keys_ = nullptr;
    ByteTexture texture_;
    std::uint32_t uploadedRevision_ = 0;
};

} // namespace tovrel
