/*
 * Keeps the textures and videos of a project's passes, found by pass index and channel. A load
 * decodes pictures on worker threads, uploads them on the calling thread and then opens the
 * videos; any failure releases everything made so far. Each picture keeps the stamps of its files,
 * which reload compares with the disk to replace just what changed. Both load and reload use the
 * same stored sources and limits, so load comes first.
 */
#include "project/ProjectTextures.h"

#include "channels/CubeMapFaces.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

namespace tovrel {

namespace {

// How many inputs are decoded at once, at most: enough for a project's usual four, and few enough
// that their decoded texels fit in the address space together.
const unsigned maxDecodingThreads = 4;

} // namespace

// One stamp per file in the order given, so two results for the same list compare element by
// element.
std::vector<FileStamp> ProjectTextures::stampsOf(const std::vector<std::string>& files)
{
    std::vector<FileStamp> stamps;
    for (const std::string& file : files)
        stamps.push_back(fileStampOf(file));
    return stamps;
}

bool ProjectTextures::load(const ShaderProject& project, const TextureSources& textureSources, bool camera,
                           std::string& error)
{
    // `failed` is cleared here and not in release, which also runs on the failure paths below and
    // must leave the list readable afterwards.
    release();
    failed.clear();
    sources = textureSources;
    limits = queryTextureLimits();
    std::vector<Input> wanted;
    for (std::size_t pass = 0; pass < project.passes.size(); ++pass) {
        for (const ChannelInput& channelInput : project.passes[pass].inputs) {
            if (!isTextureInput(channelInput.kind))
                continue;
            Input input;
            input.pass = pass;
            input.passName = project.passes[pass].name;
            input.input = channelInput;
            wanted.push_back(input);
        }
    }

    // Decoding takes far longer than uploading: a few inputs at a time are decoded side by side,
    // then uploaded in the project's order, which also makes the first failure the one reported.
    const std::size_t batch = std::max(1u, std::min(maxDecodingThreads, std::thread::hardware_concurrency()));
    // With 6 inputs and a batch of 4, `first` is 0 and then 4, and the counts are 4 and 2. The
    // batch is at least 1 even where hardware_concurrency returns 0, without which this loop would
    // not advance.
    for (std::size_t first = 0; first < wanted.size(); first += batch) {
        const std::size_t count = std::min(batch, wanted.size() - first);
        std::vector<DecodedTexture> decoded(count);
        std::vector<std::string> errors(count);
        // Char and not bool: std::vector<bool> packs its elements into shared words, which threads
        // could not write at the same time. The zeros it starts with count as failure when
        // decoding throws.
        std::vector<char> ok(count);
        const auto decodeOne = [&](std::size_t i) {
            // A failure to allocate ends this input's load, not the process.
            try {
                ok[i] = decodeChannelTexture(wanted[first + i].input, wanted[first + i].passName, sources, limits,
                                             decoded[i], errors[i]);
            } catch (const std::exception& failure) {
                errors[i] = "Cannot load \"" + wanted[first + i].input.source + "\": " + failure.what();
            }
        };
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < count; ++i) {
            // A process short of threads decodes the input itself.
            try {
                threads.emplace_back(decodeOne, i);
            } catch (const std::system_error&) {
                decodeOne(i);
            }
        }
        // The threads hold references to this batch's vectors, so all must end before the results
        // are read or the vectors go out of scope.
        for (std::thread& thread : threads)
            thread.join();
        for (std::size_t i = 0; i < count; ++i) {
            Input& input = wanted[first + i];
            if (!ok[i] || !uploadChannelTexture(input.input, decoded[i], input.loaded, errors[i])) {
                error = errors[i];
                // Names every place the input could have come from, since a failed load may have
                // no loaded files to list.
                failed = filesOf(input.input, sources);
                release();
                return false;
            }
            input.stamps = stampsOf(input.loaded.files);
            inputs.push_back(input);
        }
    }

    // Each video decodes on a thread of its own from its opening on.
    for (std::size_t pass = 0; pass < project.passes.size(); ++pass) {
        // Videos come after all pictures, so a picture that fails ends the load before any video
        // is opened.
        for (const ChannelInput& input : project.passes[pass].inputs) {
            if (!isVideoInput(input.kind))
                continue;
            Video video;
            video.pass = pass;
            video.channel = input.channel;
            video.playing.reset(new VideoChannel);
            const std::string place = project.passes[pass].name + ", iChannel" + std::to_string(input.channel);
            // On failure this video is not in `videos` yet and goes with its own pointer, while
            // release takes the earlier ones and the pictures. `failed` stays empty in this case.
            if (!video.playing->open(input, sources, limits, camera, place, error)) {
                release();
                return false;
            }
            videos.push_back(std::move(video));
        }
    }
    return true;
}

void ProjectTextures::showVideos(double seconds, bool wait)
{
    for (Video& video : videos)
        video.playing->show(seconds, wait);
}

void ProjectTextures::release()
{
    // Emptying both lists makes a second call harmless. The sources and limits stay as they were.
    for (Input& input : inputs)
        releaseChannelTexture(input.loaded.texture);
    inputs.clear();
    for (Video& video : videos)
        video.playing->release();
    videos.clear();
}

// The pointer for a picture refers into `inputs` and holds until the next load or release. Null
// means that the pass has no picture or video on that channel.
const ChannelTexture* ProjectTextures::find(std::size_t pass, int channel) const
{
    for (const Input& input : inputs) {
        if (input.pass == pass && input.input.channel == channel)
            return &input.loaded.texture;
    }
    for (const Video& video : videos) {
        if (video.pass == pass && video.channel == channel)
            return video.playing->texture();
    }
    return nullptr;
}

// Lists candidates without checking that they exist. A source that cannot be located gives an
// empty list, and the reason is dropped.
std::vector<std::string> ProjectTextures::filesOf(const ChannelInput& input, const TextureSources& sources)
{
    std::vector<std::string> files;
    TextureLocation location;
    std::string reason;
    if (!isTextureInput(input.kind) || !locateTextureSource(input.source, sources, location, reason))
        return files;
    for (const std::string& candidate : location.candidates) {
        if (input.kind != ChannelKind::cubemap) {
            files.push_back(candidate);
            continue;
        }
        // A cube map counts as six files per candidate, so two candidates add twelve names.
        const std::array<std::string, 6> faces = cubeMapFaceFiles(candidate, false);
        files.insert(files.end(), faces.begin(), faces.end());
    }
    return files;
}

// Works from the project alone, before or without a load. A file used by several inputs appears
// once for each.
std::vector<std::string> ProjectTextures::sourceFiles(const ShaderProject& project, const TextureSources& sources)
{
    std::vector<std::string> all;
    for (const ProjectPass& pass : project.passes) {
        for (const ChannelInput& input : pass.inputs) {
            const std::vector<std::string> files = filesOf(input, sources);
            all.insert(all.end(), files.begin(), files.end());
        }
    }
    return all;
}

// Inputs are handled independently: one can fail while others are replaced, so the result can be
// true with `error` set. Only the first failure is reported, and videos are not looked at.
bool ProjectTextures::reload(std::string& error)
{
    error.clear();
    bool replaced = false;
    for (Input& input : inputs) {
        const std::vector<FileStamp> now = stampsOf(input.loaded.files);
        if (now == input.stamps)
            continue;
        LoadedTexture loaded;
        std::string failure;
        if (!loadChannelTexture(input.input, input.passName, sources, limits, loaded, failure)) {
            // Tried again only when the files change once more.
            input.stamps = now;
            if (error.empty())
                error = failure;
            continue;
        }
        // The old texture goes only once the new one has loaded, so a failed reload keeps the
        // previous picture. `now` fits only the old file list; if another candidate was loaded
        // this time, its files need stamps of their own.
        releaseChannelTexture(input.loaded.texture);
        // Stamped before the read: a save that fell in between is loaded at the next change.
        input.stamps = loaded.files == input.loaded.files ? now : stampsOf(loaded.files);
        // Overwritten in place, so a pointer that find gave out earlier now leads to the new
        // texture.
        input.loaded = loaded;
        replaced = true;
    }
    return replaced;
}

} // namespace tovrel
