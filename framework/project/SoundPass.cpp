#include "project/SoundPass.h"

#include "gl/GLErrors.h"

#include <windows.h>

#include <algorithm>

namespace tovrel {

namespace {

// The rows of a slice, 16,384 samples: a draw and its read-back cost about as much for one row as
// for a few dozen, so rows go in slices of this or more; few enough that a slow synthesiser's
// slice does not hold a frame long.
constexpr int sliceRows = 32;
// The most time saved up for slices, or owed by one that took longer, unless one slice costs more.
constexpr double maxCredit = 0.1;
// How far ahead of the play position rows are drawn: enough to ride out a few slow frames (a
// switch to full screen, a compile), little enough that once it is reached the pass costs only
// what playing takes, about 86 rows a second, instead of a share of every frame until the whole
// 180 s are drawn.
constexpr int leadRows = 3 * audioSampleRate / soundBlockSide;

} // namespace

// The tracks the audio output's thread reads: the one in use, and the one before a live edit,
// whose rows stand in for those of the new one that are not drawn yet.
class SoundPass::Source : public SampleSource {
public:
    void play(const std::shared_ptr<SoundTrack>& track, bool keepLast)
    {
        std::lock_guard<std::mutex> guard(lock);
        last = keepLast ? current : nullptr;
        current = track;
    }

    int mixInto(std::int64_t first, int count, float* frames) override
    {
        std::shared_ptr<SoundTrack> now;
        std::shared_ptr<SoundTrack> before;
        {
            std::lock_guard<std::mutex> guard(lock);
            now = current;
            before = last;
        }
        if (!now)
            return 0;
        int missed = 0;
        // A row at a time: each row comes from the newest track that has it drawn.
        for (std::int64_t sample = first; sample < first + count;) {
            const std::int64_t rowEnd = std::min<std::int64_t>(
                first + count, (sample < 0 ? 0 : (sample / soundBlockSide + 1) * soundBlockSide));
            const int length = static_cast<int>(rowEnd - sample);
            float* part = frames + (sample - first) * audioChannels;
            const int row = SoundTrack::rowOf(sample);
            if (sample >= 0 && !now->rendered(row) && before && before->rendered(row))
                before->mixInto(sample, length, part);
            else
                missed += now->mixInto(sample, length, part);
            sample = rowEnd;
        }
        return missed;
    }

private:
    std::mutex lock;
    std::shared_ptr<SoundTrack> current;
    std::shared_ptr<SoundTrack> last;
};

SoundPass::SoundPass() : tracks(std::make_shared<Source>()), source_(tracks), pacing(sliceRows, maxCredit) {}

void SoundPass::use(const ShaderProject& project, PassPrograms& programs, const ProjectTextures& textures)
{
    program = soundProgram(project, programs);
    pacing.newProgram();
    const ProjectPass* pass = soundPass(project);
    if (program == nullptr || pass == nullptr) {
        current.reset();
        tracks->play(nullptr, false);
        return;
    }
    const GLuint handle = program->handle();
    uniforms.timeOffset = glGetUniformLocation(handle, "iTimeOffset");
    uniforms.sampleOffset = glGetUniformLocation(handle, "iSampleOffset");
    uniforms.date = glGetUniformLocation(handle, "iDate");
    uniforms.sampleRate = glGetUniformLocation(handle, "iSampleRate");
    uniforms.channelResolution = glGetUniformLocation(handle, "iChannelResolution");
    glUseProgram(handle);
    for (int channel = 0; channel < 4; ++channel) {
        const GLint unit = glGetUniformLocation(handle, ("iChannel" + std::to_string(channel)).c_str());
        if (unit != -1)
            glUniform1i(unit, channel);
        channels[channel] = ChannelTexture();
    }
    glUseProgram(0);
    const std::size_t index = static_cast<std::size_t>(pass - project.passes.data());
    for (const ChannelInput& input : pass->inputs)
        if (const ChannelTexture* texture = textures.find(index, input.channel))
            channels[input.channel] = *texture;

    // The same pass draws the same samples: its track goes on.
    std::string common;
    for (const ProjectPass& other : project.passes)
        if (other.type == PassType::common)
            common = other.code;
    if (current && drawnPass == *pass && drawnCommon == common)
        return;
    drawnPass = *pass;
    drawnCommon = common;
    const bool edited = current != nullptr;
    current = std::make_shared<SoundTrack>();
    tracks->play(current, edited);
}

bool SoundPass::prepare(std::string& error)
{
    if (prepared)
        return true;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const bool made = target.create(soundBlockSide, soundBlockSide, 0, "the sound pass's target", error);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    if (!made)
        return false;
    quad.create(positionLocation);
    empty.create();
    prepared = true;
    return true;
}

int SoundPass::nextRow(int row) const
{
    for (int r = row; r < std::min(row + leadRows, soundTrackRows); ++r)
        if (!current->rendered(r))
            return r;
    return -1;
}

void SoundPass::drawRows(int first, int count)
{
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);

    const int block = first / soundBlockSide;
    const int sampleOffset = block * soundBlockSamples;
    const float timeOffset = static_cast<float>(sampleOffset / static_cast<double>(audioSampleRate));
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, soundBlockSide, soundBlockSide);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, first % soundBlockSide, soundBlockSide, count);
    glUseProgram(program->handle());
    glUniform1f(uniforms.timeOffset, timeOffset);
    glUniform1i(uniforms.sampleOffset, sampleOffset);
    glUniform4f(uniforms.date, 0.0f, 0.0f, 0.0f, timeOffset);
    glUniform1f(uniforms.sampleRate, static_cast<float>(audioSampleRate));
    float resolutions[12] = {};
    for (int channel = 0; channel < 4; ++channel) {
        const ChannelTexture& texture = channels[channel].texture != 0 ? channels[channel] : empty.texture();
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(channel));
        glBindTexture(texture.target, texture.texture);
        std::copy(channels[channel].resolution, channels[channel].resolution + 3, resolutions + channel * 3);
    }
    glUniform3fv(uniforms.channelResolution, 4, resolutions);
    quad.draw();
    glDisable(GL_SCISSOR_TEST);

    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, first % soundBlockSide, soundBlockSide, count, GL_RGBA, GL_UNSIGNED_BYTE, current->rowData(first));
    current->markRendered(first, count);

    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

int SoundPass::undrawnFrom(int first, int count) const
{
    count = std::min(count, soundBlockSide - first % soundBlockSide);
    int undrawn = 0;
    while (undrawn < count && first + undrawn < soundTrackRows && !current->rendered(first + undrawn))
        ++undrawn;
    return undrawn;
}

void SoundPass::renderAhead(std::int64_t playSample, double seconds)
{
    std::string error;
    if (program == nullptr || !prepare(error))
        return;
    const int first = nextRow(SoundTrack::rowOf(playSample));
    if (first < 0) {
        pacing.idle();
        return;
    }
    const int wanted = pacing.rowsNow(seconds);
    if (wanted == 0)
        return;
    const int count = undrawnFrom(first, wanted);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    drawRows(first, count);
    QueryPerformanceCounter(&end);
    pacing.drawn(count, static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
}

bool SoundPass::renderSpan(std::int64_t count, std::string& error)
{
    if (program == nullptr || count <= 0)
        return true;
    if (!prepare(error))
        return false;
    const int lastRow = SoundTrack::rowOf(std::min(count, soundTrackSamples) - 1);
    for (int row = 0; row <= lastRow; row += soundBlockSide) {
        drawRows(row, std::min(soundBlockSide, lastRow + 1 - row));
        if (!noGLError("drawing the sound pass", error))
            return false;
    }
    return true;
}

void SoundPass::release()
{
    if (!prepared)
        return;
    target.release();
    quad.release();
    empty.release();
    prepared = false;
}

} // namespace tovrel
