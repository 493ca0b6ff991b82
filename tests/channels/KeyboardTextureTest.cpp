// The keyboard texture on the real driver: what it holds after key messages, read back from the
// texture itself.

#include "TestApplication.h"

#include "channels/KeyboardTexture.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovrel;

namespace {

const int width = KeyEvents::keyCount;
const int height = KeyEvents::rowCount;

// A fresh press, as the window procedure hands it over.
void press(std::uint8_t key)
{
    keyEvents.handleMsg(WM_KEYDOWN, key, 0);
}

class KeyboardTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(application.createWindow());
        application.createGLContext();
    }
    void TearDown() override { texture.release(); }

    // The texture's texels, row after row from the bottom.
    std::vector<std::uint8_t> texels()
    {
        std::vector<std::uint8_t> texels(width * height, 7);
        glBindTexture(GL_TEXTURE_2D, texture.channel().texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }

    // Texels where every row is 0 except those of `set`, given as {row, key}, which are 255.
    static std::vector<std::uint8_t> expected(std::initializer_list<std::pair<int, int>> set)
    {
        std::vector<std::uint8_t> texels(width * height, 0);
        for (const auto& texel : set)
            texels[texel.first * width + texel.second] = 255;
        return texels;
    }

    TestApplication application;
    KeyboardTexture texture;
};

TEST_F(KeyboardTextureTest, MadeAsAChannelSamplesIt)
{
    std::string error;
    ASSERT_TRUE(texture.create(&keyEvents, error)) << error;
    const ChannelTexture channel = texture.channel();
    EXPECT_EQ(channel.target, static_cast<GLenum>(GL_TEXTURE_2D));
    ASSERT_NE(channel.texture, 0u);
    EXPECT_EQ(channel.resolution[0], 256.0f);
    EXPECT_EQ(channel.resolution[1], 3.0f);
    EXPECT_EQ(channel.resolution[2], 1.0f);

    glBindTexture(GL_TEXTURE_2D, channel.texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
    EXPECT_EQ(value, height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, 0x8229) << "GL_R8";
    const struct {
        GLenum name;
        GLint value;
    } parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                      {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                      {GL_TEXTURE_WRAP_S, 0x812F},
                      {GL_TEXTURE_WRAP_T, 0x812F}};
    for (const auto& parameter : parameters) {
        glGetTexParameteriv(GL_TEXTURE_2D, parameter.name, &value);
        EXPECT_EQ(value, parameter.value) << "parameter 0x" << std::hex << parameter.name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    texture.release();
    EXPECT_EQ(texture.channel().texture, 0u);
    texture.release();
}

TEST_F(KeyboardTextureTest, RowsOfAFrameAndOnlyChangesUploaded)
{
    press('B'); // before the texture is made: it starts with it
    std::string error;
    ASSERT_TRUE(texture.create(&keyEvents, error)) << error;
    EXPECT_EQ(texels(), expected({{0, 'B'}, {1, 'B'}, {2, 'B'}}));

    press(VK_SPACE);
    texture.upload();
    EXPECT_EQ(texels(), expected({{0, 'B'}, {1, 'B'}, {2, 'B'}, {0, ' '}, {1, ' '}, {2, ' '}}));

    // After the Image pass the presses are over; the next frame shows that.
    texture.frameDrawn();
    texture.upload();
    EXPECT_EQ(texels(), expected({{0, 'B'}, {2, 'B'}, {0, ' '}, {2, ' '}}));

    // Nothing changed: nothing is copied over what the texture holds.
    const std::uint8_t marker = 99;
    glBindTexture(GL_TEXTURE_2D, texture.channel().texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RED, GL_UNSIGNED_BYTE, &marker);
    texture.frameDrawn();
    texture.upload();
    EXPECT_EQ(texels()[0], marker);

    keyEvents.handleMsg(WM_KEYUP, 'B', 0);
    texture.upload();
    EXPECT_EQ(texels(), expected({{2, 'B'}, {0, ' '}, {2, ' '}}));
}

TEST_F(KeyboardTextureTest, WithoutKeysStaysEmpty)
{
    press('A');
    std::string error;
    ASSERT_TRUE(texture.create(nullptr, error)) << error;
    press('C');
    texture.upload();
    texture.frameDrawn();
    EXPECT_EQ(texels(), expected({}));
    EXPECT_TRUE(keyEvents.pressed('C')) << "the rows are not the texture's to clear";
}

} // namespace
