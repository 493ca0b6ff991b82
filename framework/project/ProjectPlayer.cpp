#include "project/ProjectPlayer.h"

#include "audio/MixToFile.h"
#include "audio/WaveFile.h"
#include "base/ErrorStream.h"
#include "gl/GLFunctions.h"
#include "input/Input.h"

#include <stdexcept>

namespace tovrel {

ProjectPlayer::ProjectPlayer(ReloadingProgram& shaders, AudioOutput::Interface output, bool muted)
    : shaders(shaders),
      audio(inputs.clock(), output, muted)
{
    audio.add(sound.source());
}

void ProjectPlayer::load(HWND window, bool live)
{
    live_ = live;
    // Frames rendered to files see no key pressed.
    std::string error;
    if (!keyboardTexture.create(live ? &keyEvents : nullptr, error))
        throw std::runtime_error(error);
    passes.setKeyboard(keyboardTexture.channel());
    // Frames rendered to files are the same on every run: no recording device.
    shaders.allowMicrophone(live);
    shaders.load(window, live);
}

std::string ProjectPlayer::use(const ShaderProject& project, PassPrograms& programs)
{
    const std::string unset = passes.use(project, programs, shaders.textures(), &shaders.audio());
    sound.use(project, programs, shaders.textures());
    audio.useTracks(shaders.audio().music());
    // The device is opened for the first project that sounds, and kept.
    if (live_ && (sound.playing() || !shaders.audio().music().empty()))
        audio.play();
    return unset;
}

void ProjectPlayer::follow(bool running, float unsteppedTime)
{
    audio.follow(running, unsteppedTime);
}

void ProjectPlayer::drawFrame(int width, int height, float averageFrameTime, float unsteppedTime, bool running)
{
    // The sound pass's next rows, in a twenty-fifth of the frame's time, before the frame.
    follow(running, unsteppedTime);
    const std::int64_t heard = programSampleAt(inputs.clock().time());
    sound.renderAhead(heard, 0.04 * averageFrameTime);

    // The client size changes with full screen: the passes follow it every frame.
    std::string error;
    if (!passes.resize(width, height, error))
        throw std::runtime_error(error);
    keyboardTexture.upload();
    const ShaderInputValues& values = inputs.nextLiveFrame(width, height, averageFrameTime, passes.wantsDate());
    shaders.textures().showVideos(values.time, false);
    shaders.audio().update(heard, values.time, false);
    passes.draw(values);
    keyboardTexture.frameDrawn();
}

int ProjectPlayer::renderFrames(const RenderJob& job, const FrameRate& rate, const std::string& soundFile)
{
    inputs.setOffscreenRate(rate);
    if (!soundFile.empty()) {
        const int written = renderSound(soundFile, soundFramesOf(job.frames, rate));
        if (written != 0)
            return written;
    }
    std::string error;
    if (!passes.resize(job.width, job.height, error)) {
        writeErrorStream(error + "\n");
        return 1;
    }
    // Frame n shows each video's picture for n steps of the rate, whatever the decoding takes, and
    // hears the sample of program time n x D/N exactly: the first sample after n frames' sound.
    return renderToFiles(
        job,
        [&](int n) {
            const double time = static_cast<double>(n) * rate.seconds / rate.frames;
            shaders.textures().showVideos(time, true);
            shaders.audio().update(soundFramesOf(n, rate), time, true);
            passes.draw(inputs.nextOffscreenFrame(n, job.width, job.height));
        },
        writeErrorStream);
}

// Written before the frames, so that a reader of the frames (ffmpeg on a pipe) finds the file
// whole when it opens it.
int ProjectPlayer::renderSound(const std::string& path, std::int64_t frames)
{
    WaveFile file;
    std::string error;
    if (!file.create(path, frames, error)) {
        writeErrorStream(error + "\n");
        return 2;
    }
    if (!sound.playing() && shaders.audio().music().empty())
        writeErrorStream("Sound: there is no sound pass; \"" + path + "\" holds silence\n");
    // Music as it is decoded: the whole span first, so that every run writes the same file.
    shaders.audio().waitForDecoding(frames);
    if (!sound.renderSpan(frames, error) || !mixToFile(audio.mixer(), frames, file, error)) {
        writeErrorStream(error + "\n");
        return 1;
    }
    return 0;
}

void ProjectPlayer::release()
{
    // Every audio object released first, so that the device's stream ends whole.
    audio.stop();
    // Without a context (its creation failed) there is nothing to stop using.
    if (wglGetCurrentContext() != nullptr)
        glUseProgram(0);
    passes.release();
    sound.release();
    keyboardTexture.release();
}

} // namespace tovrel
