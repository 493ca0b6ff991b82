#pragma once

#include "audio/AudioAnalyser.h"
#include "audio/AudioTrack.h"
#include "audio/MicCapture.h"
#include "audio/SampleSource.h"
#include "project/AudioTexture.h"
#include "channels/TextureSources.h"
#include "base/ShaderProject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovrel {

// What a channel of a sound kind reads: its texture, and its iChannelTime in seconds.
struct AudioChannel {
    ChannelTexture texture;
    float time = 0.0f;
};

// The music, musicstream and mic inputs of a project's passes, each shown to its channels as the
// 512 x 2 texture of its spectrum and waveform (AudioAnalyser), analysed once for every frame:
// - music: a sound file (an MP3, or an Ogg Vorbis file), found as a texture is (TextureSources);
//   for a media file NAME.mp3 that is in no folder, NAME.ogg is looked for in its place. It plays
//   in a loop from program time 0: at program time t its window is the 2048 samples before the
//   sample of t, and its channel time t modulo its length.
// - musicstream: not played offline; the playgrounds' stand-in for a sound (AudioStandIn.h), with
//   channel time 10 + t.
// - mic: the default recording device (MicCapture), its latest 2048 samples, channel time 0;
//   without a device, or where it may not be opened, the stand-in, said in one line.
// Inputs that name the same file, and every mic input, share one analysis. Needs the rendering
// context current.
class ProjectAudio {
public:
    ProjectAudio() = default;
    ProjectAudio(const ProjectAudio&) = delete;
    ProjectAudio& operator=(const ProjectAudio&) = delete;

    static bool isAudioInput(ChannelKind kind);

    // Opens every such input of every pass; what was open before is released first. The
    // recording device is opened only when `microphoneAllowed`. False with the first failure's
    // message, which names the file and the reason, having opened nothing.
    bool load(const ShaderProject& project, const TextureSources& sources, bool microphoneAllowed, std::string& error);
    void release();

    // Analyses every input for the frame at `position`, the sample of program time `time` at
    // AudioTrack::rate, and uploads the textures. With `exact`, a track's samples are waited for
    // until they are decoded, so that the same frame shows the same texture on every run.
    void update(std::int64_t position, double time, bool exact);

    // The channel of `channel` of the pass at `pass` in the project's passes; null when that
    // channel is not one of these inputs. It stays where it is until the next load or release.
    const AudioChannel* find(std::size_t pass, int channel) const;
    // Waits until every music track is decoded up to `frames` frames, or to its end: before the
    // music of a span is mixed into a file.
    void waitForDecoding(std::int64_t frames) const;
    // The music tracks as sources of sound, for whoever plays them (a Mixer): one for each file.
    // They hold their tracks, so that a source still playing outlives a release.
    const std::vector<std::shared_ptr<SampleSource>>& music() const { return music_; }

private:
    enum class Kind { track, standIn, mic };
    struct Source {
        Kind kind = Kind::standIn;
        std::string key; // the file, "mic" or "stand-in": inputs with the same key share it
        std::shared_ptr<AudioTrack> track;
        std::unique_ptr<MicCapture> mic;
        AudioAnalyser analyser;
        AudioTexture texture;
        AudioChannel channel;
    };
    struct Input {
        std::size_t pass = 0;
        int channel = 0;
        std::size_t source = 0;
    };

    // `reader` names the pass and channel for a message ("Image, iChannel0").
    bool openSource(const ChannelInput& input, const std::string& reader, const TextureSources& sources,
                    bool microphoneAllowed, Source& source, std::string& error);
    std::size_t sourceFor(const std::string& key) const;

    std::vector<std::unique_ptr<Source>> sources_;
    std::vector<std::shared_ptr<SampleSource>> music_;
    std::vector<Input> inputs_;
    std::vector<float> window_ = std::vector<float>(AudioAnalyser::windowSize);
    AudioAnalyser::Rows rows_ = {};
};

} // namespace tovrel
