/*
 * Mirrors the key rows into a GL texture and uploads them again only when their revision number
 * has moved. create() stores the pointer that the later calls read; a null one turns upload() and
 * frameDrawn() into no-ops.
 */
#include "KeyboardTexture.h"

#include "channels/ByteTexture.h"

namespace tovrel {

bool KeyboardTexture::create(KeyEvents* keys, std::string& error)
{
    release();
    // Kept but not owned: the keys must outlive the upload() and frameDrawn() calls that follow.
    keys_ = keys;
    static const std::uint8_t empty[KeyEvents::rowCount * KeyEvents::keyCount] = {};
    if (!texture_.create(KeyEvents::keyCount, KeyEvents::rowCount, GL_NEAREST, keys_ != nullptr ? keys_->rows() : empty,
                         "the keyboard texture", error))
        return false;
    // The texture was just made from these rows, so upload() skips them until the revision
    // changes.
    if (keys_ != nullptr)
        uploadedRevision_ = keys_->revision();
    return true;
}

void KeyboardTexture::upload()
{
    if (keys_ == nullptr || keys_->revision() == uploadedRevision_)
        return;
    texture_.upload(keys_->rows());
    uploadedRevision_ = keys_->revision();
}

void KeyboardTexture::frameDrawn()
{
    if (keys_ != nullptr)
        keys_->clearPressed();
}

ChannelTexture KeyboardTexture::channel() const
{
    ChannelTexture channel;
    channel.target = GL_TEXTURE_2D;
    channel.texture = texture_.name();
    // The web playground reports the texture's size, as for an image.
    channel.resolution[0] = static_cast<float>(KeyEvents::keyCount);
    channel.resolution[1] = static_cast<float>(KeyEvents::rowCount);
    channel.resolution[2] = 1.0f;
    return channel;
}

void KeyboardTexture::release()
{
    texture_.release();
}

} // namespace tovrel
