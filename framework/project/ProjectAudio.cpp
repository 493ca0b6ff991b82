/*
 * Turns a project's sound inputs into textures that shader channels read. After load has given
 * each distinct key one source and recorded which pass and channel uses it, update runs once a
 * frame and refreshes every source's texture and channel time. A pointer from find leads into the
 * source itself, so its reader sees each new time without asking again. The sources share one
 * sample window and one set of rows as scratch space, which is why update finishes and uploads one
 * source before it starts the next.
 */
#include "project/ProjectAudio.h"

#include "base/ErrorStream.h"
#include "base/FileRead.h"
#include "audio/AudioStandIn.h"
#include "audio/MusicSource.h"

#include <windows.h>

namespace tovrel {

namespace {

const char* const standInLine = "the channel reads the playground's stand-in for a sound";

std::string cannotPlay(const std::string& file, const std::string& reason)
{
    return "Cannot load music \"" + file + "\": it " + reason + ".";
}

// The first candidate that is there; empty when none is. A candidate that is there but is no file
// is the one found, so that the message says what it is.
std::string firstFound(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
        if (presenceOf(candidate) != Presence::missing)
            return candidate;
    return std::string();
}

// NAME.mp3 as NAME.ogg, in every folder; empty for a name that does not end in ".mp3".
TextureLocation asOgg(const TextureLocation& location)
{
    // The ending is compared without regard to case, so "SONG.MP3" becomes "SONG.ogg". Each
    // candidate loses its last four characters too, which relies on its ending in the same name.
    TextureLocation ogg = location;
    const std::string& name = location.name;
    if (name.size() < 4 || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str() + name.size() - 4, 4, ".mp3", 4) != CSTR_EQUAL)
        return TextureLocation();
    ogg.name = name.substr(0, name.size() - 4) + ".ogg";
    for (std::string& candidate : ogg.candidates)
        candidate = candidate.substr(0, candidate.size() - 4) + ".ogg";
    return ogg;
}

} // namespace

bool ProjectAudio::isAudioInput(ChannelKind kind)
{
    return kind == ChannelKind::music || kind == ChannelKind::musicstream || kind == ChannelKind::mic;
}

bool ProjectAudio::openSource(const ChannelInput& input, const std::string& reader, const TextureSources& sources,
                              bool microphoneAllowed, Source& source, std::string& error)
{
    if (input.kind == ChannelKind::musicstream) {
        source.kind = Kind::standIn;
        return true;
    }
    if (input.kind == ChannelKind::mic) {
        // Preset for the case where the device is not to be opened, so that the line written below
        // has a reason either way.
        std::string reason = "it is not opened while frames are rendered to files";
        if (microphoneAllowed)
            source.mic = MicCapture::open(reason);
        source.kind = source.mic ? Kind::mic : Kind::standIn;
        if (!source.mic)
            writeErrorStream("Microphone: " + reason + "; " + standInLine + ".\n");
        return true;
    }

    TextureLocation location;
    std::string reason;
    if (!locateTextureSource(input.source, sources, location, reason)) {
        error = cannotPlay(input.source, reason);
        return false;
    }
    std::string path = firstFound(location.candidates);
    // The Ogg form is tried only for a media file, and only once no folder holds the name as
    // given, so an existing MP3 wins over an Ogg file beside it.
    if (path.empty() && location.media) {
        const TextureLocation ogg = asOgg(location);
        path = firstFound(ogg.candidates);
        if (path.empty()) {
            error = missingMediaMessage(location, reader, "music");
            // A name without the .mp3 ending has no Ogg form, so nothing is said of one.
            if (!ogg.name.empty())
                error += " Its Ogg Vorbis form, \"" + ogg.name + "\", is in none of them either.";
            return false;
        }
    }
    if (path.empty()) {
        error = cannotPlay(location.candidates.back(), "is not there");
        return false;
    }
    // The search also accepts a folder or the like, which is turned away here with its own
    // message.
    if (presenceOf(path) == Presence::notAFile) {
        error = cannotPlay(path, "is not a file");
        return false;
    }
    source.track = AudioTrack::open(path, reason);
    if (!source.track) {
        error = cannotPlay(path, reason);
        return false;
    }
    source.kind = Kind::track;
    return true;
}

// Returns the number of sources when the key is new, which is also the index the next source added
// will get.
std::size_t ProjectAudio::sourceFor(const std::string& key) const
{
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]->key == key)
            return i;
    return sources_.size();
}

bool ProjectAudio::load(const ShaderProject& project, const TextureSources& sources, bool microphoneAllowed,
                        std::string& error)
{
    release();
    for (std::size_t pass = 0; pass < project.passes.size(); ++pass) {
        for (const ChannelInput& input : project.passes[pass].inputs) {
            if (!isAudioInput(input.kind))
                continue;
            // The prefix keeps a file called "mic" ("music:mic") apart from the microphone
            // ("mic"). Files are matched by the text of their source, so two spellings of one path
            // are opened twice.
            const std::string key = input.kind == ChannelKind::music ? "music:" + input.source
                                    : input.kind == ChannelKind::mic ? std::string("mic")
                                                                     : std::string("stand-in");
            std::size_t index = sourceFor(key);
            if (index == sources_.size()) {
                std::unique_ptr<Source> source(new Source);
                source->key = key;
                const std::string reader = project.passes[pass].name + ", iChannel" + std::to_string(input.channel);
                if (!openSource(input, reader, sources, microphoneAllowed, *source, error) ||
                    !source->texture.create(error)) {
                    release();
                    return false;
                }
                source->channel.texture = source->texture.channel();
                // One entry for each new source rather than each input, so a file read by two
                // channels is not played twice. The shared pointer keeps the track alive after
                // release.
                if (source->track)
                    music_.push_back(std::make_shared<MusicSource>(source->track));
                sources_.push_back(std::move(source));
            }
            inputs_.push_back(Input{pass, input.channel, index});
        }
    }
    return true;
}

void ProjectAudio::release()
{
    // The textures are released explicitly before their sources are destroyed, which needs the
    // rendering context current.
    for (std::unique_ptr<Source>& source : sources_)
        source->texture.release();
    sources_.clear();
    inputs_.clear();
    music_.clear();
}

void ProjectAudio::update(std::int64_t position, double time, bool exact)
{
    const int size = AudioAnalyser::windowSize;
    for (std::unique_ptr<Source>& source : sources_) {
        switch (source->kind) {
        case Kind::track:
            if (exact)
                source->track->waitFor(position);
            // The window ends just before the current sample: with 2048 samples, position 10000
            // reads 7952 to 9999. At the start of the program the first index is therefore
            // negative.
            source->track->monoWindow(position - size, size, window_.data());
            source->analyser.analyse(window_.data(), rows_);
            // Divided as doubles, since whole-number division would drop the fraction of a second;
            // only the result is narrowed to float.
            source->channel.time = static_cast<float>(static_cast<double>(source->track->loopPosition(position)) / AudioTrack::rate);
            break;
        case Kind::mic:
            source->mic->latest(size, window_.data());
            source->analyser.analyse(window_.data(), rows_);
            source->channel.time = 0.0f;
            break;
        case Kind::standIn:
            standInRows(time, rows_);
            source->channel.time = static_cast<float>(standInChannelTime(time));
            break;
        }
        source->texture.upload(rows_);
    }
}

// Takes a count where waitFor takes a sample index, hence the one less: 100 frames wait for sample
// 99. Sources without a track are passed over.
void ProjectAudio::waitForDecoding(std::int64_t frames) const
{
    for (const std::unique_ptr<Source>& source : sources_)
        if (source->track)
            source->track->waitFor(frames - 1);
}

const AudioChannel* ProjectAudio::find(std::size_t pass, int channel) const
{
    // Indices into sources_ stay valid because load only appends, and each source sits in its own
    // allocation, so the address returned survives growth of the vector.
    for (const Input& input : inputs_)
        if (input.pass == pass && input.channel == channel)
            return &sources_[input.source]->channel;
    return nullptr;
}

} // namespace tovrel
