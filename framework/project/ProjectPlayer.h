#pragma once

#include "audio/AudioOutput.h"
#include "audio/ProgramSound.h"
#include "base/FrameRate.h"
#include "capture/RenderToFiles.h"
#include "channels/KeyboardTexture.h"
#include "project/PassChain.h"
#include "project/ReloadingProgram.h"
#include "project/SoundPass.h"
#include "shaders/ShaderInputs.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tovrel {

// Plays the project of a ReloadingProgram, in a window frame by frame or offscreen into files:
// its passes (PassChain) with the playgrounds' inputs (ShaderInputs, which keeps program time),
// the keyboard texture, its videos and sound inputs shown at each frame's program time, and its
// sound, the sound pass and music tracks (ProgramSound): heard through the audio device in step
// with program time, or written into a WAV file beside the rendered frames. The owner wires the
// rest: the files and the window, which keys do what (clock(), setMuted), and the clock's update
// steps (clock().step()).
//
// In a window:
//   player.use(project, programs)       from ReloadingProgram::onProgramChanged
//   player.load(window, true)           in init, with the context current
//   player.drawFrame(...)               in render
//   player.follow(!waitsForInput(), accumulatedTime)
//                                       whenever the window stops or goes on (WM_ACTIVATE, WM_SIZE)
//   player.release()                    in shutdown
// Offscreen, load(window, false) and renderFrames in place of the main loop.
class ProjectPlayer {
public:
    // `shaders` must outlive the player. `output` is the audio interface to play through.
    ProjectPlayer(ReloadingProgram& shaders, AudioOutput::Interface output, bool muted);

    // Makes the keyboard texture and loads the shaders (ReloadingProgram::load). `live` for a
    // window: the files are watched, the keyboard and the recording device are read, and the
    // audio device is opened for the first project that sounds. Without it (frames rendered to
    // files) none of these, so that every run renders the same. Throws std::runtime_error with
    // the message for the failure box.
    void load(HWND window, bool live);
    // Plays `project` with `programs` from now on: its passes, its sound pass and its music. Call
    // from ReloadingProgram::onProgramChanged, and return what it returns.
    std::string use(const ShaderProject& project, PassPrograms& programs);

    // Draws a frame of `width` x `height` into the bound framebuffer, at the frame timer's mean
    // `averageFrameTime`, with the sound pass's next rows drawn before it; `running` and
    // `unsteppedTime` as for follow. Throws std::runtime_error when the driver cannot make the
    // targets.
    void drawFrame(int width, int height, float averageFrameTime, float unsteppedTime, bool running);
    // Tells the audio device where program time stands (ProgramSound::follow): `running` unless
    // the window waits; `unsteppedTime` is the main loop's time not yet taken by update steps.
    void follow(bool running, float unsteppedTime);
    // Draws the job's frames offscreen at `rate` (frame n at program time n x D/N) and writes
    // them (tovrel::renderToFiles), after the sound of their span into `soundFile` when one is
    // named. The result is the exit code: renderToFiles's, or, before any frame, 2 for a sound
    // file that cannot be made and 1 for one that cannot be written or for targets that the
    // driver cannot make; messages go to the error stream.
    int renderFrames(const RenderJob& job, const FrameRate& rate, const std::string& soundFile);

    ProgramClock& clock() { return inputs.clock(); }
    // Whether some pass of the project in use reads the keyboard.
    bool readsKeyboard() const { return passes.readsKeyboard(); }
    void setMuted(bool muted) { audio.setMuted(muted); }
    bool muted() const { return audio.muted(); }

    // Stops the sound (ProgramSound::stop) and deletes what the player made; calling it again
    // does nothing. Needs the rendering context current, if there is one.
    void release();

private:
    // The sound of the frames to render, before the frames.
    int renderSound(const std::string& path, std::int64_t frames);

    ReloadingProgram& shaders;
    bool live_ = false;
    PassChain passes;
    KeyboardTexture keyboardTexture;
    ShaderInputs inputs;
    SoundPass sound;
    ProgramSound audio;
};

} // namespace tovrel
