#pragma once

#include "project/SoundTrack.h"
#include "audio/SampleSource.h"
#include "channels/EmptyChannel.h"
#include "project/ProjectTextures.h"
#include "gl/ColourTarget.h"
#include "gl/FullScreenQuad.h"
#include "project/ShaderBuild.h"
#include "project/SlicePacing.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace tovrel {

// A project's sound pass, played: `vec2 mainSound(int samp, float time)` drawn into a 512 x 512
// RGBA8 target, a sample a pixel, block k of 262,144 samples with iSampleOffset k x 262144 and
// iTimeOffset that over 44,100, and read back into a SoundTrack. Rows of a block are drawn a slice
// at a time between the frames (renderAhead), in order from the play position on and a few
// seconds ahead of it, so that the window keeps its frame rate however slow the shader; a render
// to files draws the rows it needs at once (renderSpan). iChannelTime is 0, as in the other
// passes; iDate is (0, 0, 0, iTimeOffset), so the window plays the samples that a file gets. The
// pass's texture, cube map and volume inputs are bound as in the other passes.
//
// What the audio output plays is source(): the track of the sound pass in use. After a live edit
// that changed the pass (its code, Common's, its inputs), a new track is drawn from the play
// position on, and until a row of it is ready the last track's row plays in its place. Needs the
// rendering context current, except source(), which the audio output's thread reads.
class SoundPass {
public:
    SoundPass();

    const std::shared_ptr<SampleSource>& source() const { return source_; }

    // Uses the sound pass of `project` and its program among `programs` from now on, with its
    // textures from `textures`; all must outlive their use. Without a sound pass the source falls
    // silent. Call from ReloadingProgram::onProgramChanged.
    void use(const ShaderProject& project, PassPrograms& programs, const ProjectTextures& textures);
    // Whether the project in use has a sound pass.
    bool playing() const { return program != nullptr; }

    // Draws rows not yet drawn, from the row of `playSample` to 3 s ahead of it, in slices of 32
    // rows or more, for about `seconds` on average: time too short for a slice is saved up for a
    // later call while rows wait. Returns at once when every row of those is drawn.
    void renderAhead(std::int64_t playSample, double seconds);
    // Draws every row that samples 0 to `count` - 1 need. False with a message when the driver
    // flags an error.
    bool renderSpan(std::int64_t count, std::string& error);

    // Deletes the target and the quad; calling it again does nothing.
    void release();

private:
    class Source;
    struct Uniforms {
        GLint timeOffset = -1;
        GLint sampleOffset = -1;
        GLint date = -1;
        GLint sampleRate = -1;
        GLint channelResolution = -1;
    };

    bool prepare(std::string& error);
    // The first row not drawn from `row` to 3 s after it; -1 when all are.
    int nextRow(int row) const;
    // How many rows from `first` on are not drawn yet, one after another, at most `count` and
    // within the block of `first`.
    int undrawnFrom(int first, int count) const;
    void drawRows(int first, int count);

    std::shared_ptr<Source> tracks;
    std::shared_ptr<SampleSource> source_;
    std::shared_ptr<SoundTrack> current;
    // The pass and Common whose track is `current`.
    ProjectPass drawnPass;
    std::string drawnCommon;
    GLSLProgram* program = nullptr;
    Uniforms uniforms;
    ChannelTexture channels[4];
    ColourTarget target;
    FullScreenQuad quad;
    EmptyChannel empty;
    bool prepared = false;
    SlicePacing pacing;
};

} // namespace tovrel
