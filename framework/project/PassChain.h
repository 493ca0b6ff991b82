#pragma once

#include "channels/EmptyChannel.h"
#include "channels/SamplerFilter.h"
#include "project/ProjectAudio.h"
#include "gl/FullScreenQuad.h"
#include "project/ImageCanvas.h"
#include "project/PassTarget.h"
#include "project/ProjectTextures.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderInputs.h"

#include <string>
#include <vector>

namespace tovrel {

// Draws a project's frame: every buffer pass in the project's order into its float target, then
// Cube A into its six faces, then Image into the framebuffer bound by the caller. A fragment
// shader alone is a project of one Image pass that reads nothing, drawn the same way.
//
// Each buffer's target holds two textures of the drawn area's size (PassTarget): a pass reading a
// buffer sees its latest finished frame, so a buffer reading itself sees its previous frame, one
// drawn earlier in the frame this frame's, and Image every buffer's of this frame. Every buffer is
// cleared at frame 0; a new size copies the old content into the lower left corner.
//
// A playground Image that may discard pixels (its code or Common's holds discard) keeps, where it
// discards, the colour of the frame before, as on the web playgrounds: it draws into a canvas of
// its own (ImageCanvas), which is copied onto the caller's framebuffer. Every other Image clears
// the caller's framebuffer and draws straight into it. Needs the rendering context current;
// released explicitly.
class PassChain {
public:
    // Draws `project` with `programs` (its drawn passes' programs, as buildShaderPrograms gives
    // them) and its texture, cube map and volume inputs from `textures` from now on; all must
    // outlive their use, and a texture replaced is given here again. The targets of buffers that
    // the project still draws keep their frames, the others go. The inputs and samplers are looked
    // up here, once; a loaded texture keeps the sampler it was given at its load. The sound inputs
    // read `audio`'s channels, when given. Returns the
    // inputs that a pass declares with a type that cannot hold their values, a line each, named by
    // the pass in a project of several; empty when none.
    std::string use(const ShaderProject& project, PassPrograms& programs, const ProjectTextures& textures,
                    const ProjectAudio* audio = nullptr);
    // Makes the buffers' targets (and Image's canvas) of `width` x `height`, if they are not of
    // that size already; a
    // size of 0 (a minimised window) leaves them as they are and draws nothing until the next
    // size. False with a message when the driver cannot make them; the old ones stay then.
    bool resize(int width, int height, std::string& error);
    // Draws a frame with `values` at the size given to resize. A frame whose index is that of the
    // frame before (program time paused) draws Image alone, from the buffers as they are.
    void draw(const ShaderInputValues& values);
    // What channels of the keyboard kind read, from now on; until then they read as empty. The
    // owner of the texture keeps it up to date.
    void setKeyboard(const ChannelTexture& keyboard);
    // Whether some pass reads the local date (iDate).
    bool wantsDate() const;
    // Whether some pass reads the keyboard.
    bool readsKeyboard() const;
    // Deletes every texture, framebuffer and the quad; calling it again does nothing.
    void release();

private:
    struct Channel {
        // A buffer or Cube A that no pass draws is read as such a target when cleared.
        enum class Reads { empty, buffer, cubeA, keyboard, clearedBuffer, clearedCube, texture, audio } reads = Reads::empty;
        int buffer = -1;
        ChannelTexture texture;             // for Reads::texture and Reads::audio
        const AudioChannel* audio = nullptr; // for Reads::audio: its time
        SamplerFilter filter;
    };
    struct Pass {
        GLSLProgram* program = nullptr;
        PassType type = PassType::image;
        int output = -1;
        ShaderInputs::Locations inputs;
        GLint channelResolution = -1;
        GLint channelTime = -1; // a video's or a sound's play position
        GLint cubeFace = -1;
        Channel channels[4];
    };

    bool needsCube() const;
    void clearTargets();
    void bindChannels(const Pass& pass) const;
    void setChannelResolution(const Pass& pass) const;
    void setChannelTime(const Pass& pass) const;
    void drawPass(const Pass& pass, const ShaderInputValues& values) const;

    std::vector<Pass> passes; // in drawing order
    PassTarget buffers[4];
    PassTarget cube;
    // Whether Image draws into the canvas, which is made at the next resize.
    bool keepsImage = false;
    ImageCanvas canvas;
    // The wrap of each buffer's textures and of Cube A's, and whether a reader samples mipmaps.
    GLenum bufferWraps[4] = {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    bool bufferMipmaps[4] = {};
    GLenum cubeWrap = GL_CLAMP_TO_EDGE;
    bool cubeMipmaps = false;
    EmptyChannel empty;
    ChannelTexture keyboard;
    FullScreenQuad quad;
    int width = 0;
    int height = 0;
    bool drawn = false;
    int lastFrame = 0;
};

} // namespace tovrel
