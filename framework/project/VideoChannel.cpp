/*
 * Plays a video file or a camera into a texture for a shader channel. Opening starts the stream
 * first, because the texture is made from the stream's format; show then moves pictures from the
 * stream to the texture and keeps the play time current. A file that cannot be played fails the
 * call, while a camera that cannot be opened leaves the object without a stream, a state that show
 * and texture accept.
 */
#include "project/VideoChannel.h"

#include "base/ErrorStream.h"
#include "base/FileRead.h"
#include "base/PathNames.h"

#include <cmath>

namespace tovrel {

namespace {

// The largest picture asked of a camera.
const int cameraWidth = 1280;
const int cameraHeight = 720;

// The same source ending in .mp4 for one that ends in .webm or .ogv (any case); empty otherwise.
std::string mp4Instead(const std::string& source)
{
    const std::string extension = lowerCaseExtension(source);
    // "Clip.WEBM" becomes "Clip.mp4": the lower-case extension serves for the comparison and its
    // length, and the rest of the name keeps its case.
    return extension == ".webm" || extension == ".ogv" ? source.substr(0, source.size() - extension.size()) + ".mp4"
                                                       : std::string();
}

} // namespace

bool isVideoInput(ChannelKind kind)
{
    return kind == ChannelKind::video || kind == ChannelKind::webcam;
}

VideoChannel::~VideoChannel()
{
    // Only the stream is ended here. The texture is deleted by release, which needs the rendering
    // context current.
    stream.reset();
}

bool VideoChannel::open(const ChannelInput& input, const TextureSources& sources, const TextureLimits& limits,
                        bool camera, const std::string& place, std::string& error)
{
    release();
    if (input.kind == ChannelKind::webcam) {
        // This text stands when `camera` is false; otherwise the calls below are handed it to put
        // in their own reason.
        std::string reason = "is not opened while frames are rendered to files";
        subject = "The camera";
        if (camera) {
            stream.reset(new VideoStream);
            if (stream->openCamera(cameraWidth, cameraHeight, input.sampler.vflip, reason) &&
                picture.create(stream->format(), input.sampler, reason)) {
                channel = picture.channel();
                return true;
            }
            stream.reset();
        }
        writeErrorStream(place + ": the camera " + reason + "; the webcam channel reads as empty.\n");
        // The stream is null and `channel` is as release left it, so show returns at once and
        // texture gives null.
        return true;
    }
    if (!openFile(input, sources, limits, place, error))
        return false;
    std::string reason;
    if (!picture.create(stream->format(), input.sampler, reason)) {
        error = "Cannot load video \"" + played + "\": it " + reason + ".";
        release();
        return false;
    }
    channel = picture.channel();
    // The channel points at this object's own member, so what show writes is seen through it
    // without a new channel. The object must stay in place as long as the channel is used, which
    // the deleted copying helps to keep.
    channel.playTime = &position;
    return true;
}

bool VideoChannel::openFile(const ChannelInput& input, const TextureSources& sources, const TextureLimits& limits,
                            const std::string& place, std::string& error)
{
    std::vector<std::string> forms = {input.source};
    const std::string mp4 = mp4Instead(input.source);
    if (!mp4.empty())
        forms.push_back(mp4);
    // What became of each form, for the message when none plays.
    std::string tried;
    // For "clip.webm" the forms are that file and then "clip.mp4". A form that is missing, is not
    // a file or does not open passes on to the next one, but one that cannot be located ends the
    // search.
    for (const std::string& form : forms) {
        TextureLocation location;
        std::string reason;
        if (!locateTextureSource(form, sources, location, reason)) {
            error = "Cannot load video \"" + form + "\": it " + reason + ".";
            return false;
        }
        std::string path;
        Presence presence = Presence::missing;
        // The first candidate that exists in any way ends the search, even if it is not a file.
        // When all are missing, `path` is left as the last one, for the message.
        for (const std::string& candidate : location.candidates) {
            presence = presenceOf(candidate);
            path = candidate;
            if (presence != Presence::missing)
                break;
        }
        if (!tried.empty())
            tried += "; ";
        if (presence == Presence::missing) {
            tried += location.media ? "\"" + location.name + "\" is in none of " + searchedFolders(location)
                                    : "\"" + path + "\" is not there";
            continue;
        }
        if (presence == Presence::notAFile) {
            tried += "\"" + path + "\" is not a file";
            continue;
        }
        stream.reset(new VideoStream);
        if (stream->openFile(path, limits.maxSide2D, input.sampler.vflip, reason)) {
            played = path;
            subject = "Video \"" + path + "\"";
            return true;
        }
        // A stream that failed to open must not stay, since show takes any stream it finds as
        // playing.
        stream.reset();
        tried += "\"" + path + "\" " + reason;
    }
    error = "Cannot load video \"" + input.source + "\" (" + place + "): " + tried + ".";
    return false;
}

void VideoChannel::show(double seconds, bool wait)
{
    if (!stream)
        return;
    // Null means there is nothing to upload, and the texture keeps the picture it has.
    const VideoPicture* next = stream->pictureAt(seconds, wait);
    if (next != nullptr)
        picture.upload(*next);
    const double length = stream->format().duration;
    // At 12.5 s a video of 5 s is at 2.5 s. Without a positive length there is nothing to divide
    // by, and the position stays as it was.
    if (length > 0.0)
        position = static_cast<float>(std::fmod(seconds, length));
    std::string reason;
    if (stream->takeFailure(reason))
        writeErrorStream(subject + " " + reason + "; its last good picture stays.\n");
}

const ChannelTexture* VideoChannel::texture() const
{
    return channel.texture != 0 ? &channel : nullptr;
}

void VideoChannel::release()
{
    stream.reset();
    picture.release();
    // Without this, texture() would go on handing out the name of a deleted texture.
    channel = ChannelTexture();
}

} // namespace tovrel
