/*
 * Loads a texture for each texture input of a project's passes, hands it out by pass and channel,
 * and replaces it when its files change on disk. load() keeps each texture with the stamps of the
 * files it came from, and reload() compares those with fresh ones. reload() also reuses the
 * sources and limits that load() stored, so load() has to come first. Calls that make or delete
 * textures need the GL context current.
 */
#include "channels/ProjectTextures.h"

namespace tovrel {

bool ProjectTextures::Stamp::operator==(const Stamp& other) const
{
    // The size tells apart two writes that carry the same time.
    return present == other.present && CompareFileTime(&written, &other.written) == 0 && size == other.size;
}

ProjectTextures::Stamp ProjectTextures::stampOf(const std::string& file)
{
    Stamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) {
        stamp.present = true;
        stamp.written = data.ftLastWriteTime;
        // The size comes as two 32-bit halves, and the cast widens the high one before the shift:
        // high 1 and low 5 make 4294967301.
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return stamp;
}

std::vector<ProjectTextures::Stamp> ProjectTextures::stampsOf(const std::vector<std::string>& files)
{
    std::vector<Stamp> stamps;
    for (const std::string& file : files)
        stamps.push_back(stampOf(file));
    return stamps;
}

bool ProjectTextures::load(const ShaderProject& project, const TextureSources& textureSources, std::string& error)
{
    release();
    sources = textureSources;
    limits = queryTextureLimits();
    for (std::size_t pass = 0; pass < project.passes.size(); ++pass) {
        for (const ChannelInput& channelInput : project.passes[pass].inputs) {
            if (!isTextureInput(channelInput.kind))
                continue;
            Input input;
            input.pass = pass;
            input.input = channelInput;
            if (!loadChannelTexture(channelInput, sources, limits, input.loaded, error)) {
                // One failure drops the textures already made, so a failed load leaves the list
                // empty.
                release();
                return false;
            }
            input.stamps = stampsOf(input.loaded.files);
            inputs.push_back(input);
        }
    }
    return true;
}

void ProjectTextures::release()
{
    for (Input& input : inputs)
        releaseChannelTexture(input.loaded.texture);
    inputs.clear();
}

// The pointer leads into the list: load() and release() invalidate it, while reload() may put
// another texture behind it.
const ChannelTexture* ProjectTextures::find(std::size_t pass, int channel) const
{
    for (const Input& input : inputs) {
        if (input.pass == pass && input.input.channel == channel)
            return &input.loaded.texture;
    }
    return nullptr;
}

// Lists every path that would be tried, whether or not a file is there, and keeps duplicates.
// Sources that cannot be located are skipped without a message.
std::vector<std::string> ProjectTextures::sourceFiles(const ShaderProject& project, const TextureSources& sources)
{
    std::vector<std::string> all;
    for (const ProjectPass& pass : project.passes) {
        for (const ChannelInput& input : pass.inputs) {
            TextureLocation location;
            std::string reason;
            if (isTextureInput(input.kind) && locateTextureSource(input.source, sources, location, reason))
                all.insert(all.end(), location.candidates.begin(), location.candidates.end());
        }
    }
    return all;
}

bool ProjectTextures::reload(std::string& error)
{
    error.clear();
    bool replaced = false;
    for (Input& input : inputs) {
        const std::vector<Stamp> now = stampsOf(input.loaded.files);
        if (now == input.stamps)
            continue;
        LoadedTexture loaded;
        std::string failure;
        // Loaded into a separate object, so that a failure leaves the old texture in use; the old
        // one is deleted only once its replacement exists.
        if (!loadChannelTexture(input.input, sources, limits, loaded, failure)) {
            // Tried again only when the files change once more.
            input.stamps = now;
            // Only the first failure is reported. The return value tells of replacements, so one
            // call can give both true and an error.
            if (error.empty())
                error = failure;
            continue;
        }
        releaseChannelTexture(input.loaded.texture);
        // Stamped before the read: a save that fell in between is loaded at the next change.
        input.stamps = loaded.files == input.loaded.files ? now : stampsOf(loaded.files);
        input.loaded = loaded;
        replaced = true;
    }
    return replaced;
}

} // namespace tovrel
