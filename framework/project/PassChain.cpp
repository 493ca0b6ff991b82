/*
 * Draws a shader project's passes in order and carries their results from frame to frame. use()
 * turns the project into passes, settles what each channel reads and looks up the uniforms;
 * resize() makes the targets those passes need; draw() renders buffers and cube faces into them
 * and the remaining pass into the framebuffer bound on entry, by way of the canvas if there is
 * one. use() only decides the wraps, the mipmaps and whether a canvas is kept, and resize() makes
 * what is lacking, so after a change of project resize() must run before draw(), even at the same
 * size.
 */
#include "project/PassChain.h"

#include "gl/Extensions.h"
#include "shaders/ShaderForm.h"
#include "shaders/ShaderPrelude.h"

namespace tovrel {

namespace {

// Cube A's faces are always of this size.
const int cubeSize = 1024;

// The corners of each face, +X, -X, +Y, -Y, +Z, -Z, at fragment coordinates (0, 0), (size, 0),
// (size, size) and (0, size): the direction through a pixel lies between them.
const GLfloat cubeCorners[6][12] = {
    {1, 1, 1, 1, 1, -1, 1, -1, -1, 1, -1, 1},         {-1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1},
    {-1, 1, -1, 1, 1, -1, 1, 1, 1, -1, 1, 1},         {-1, -1, 1, 1, -1, 1, 1, -1, -1, -1, -1, -1},
    {-1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1, 1},         {1, 1, -1, -1, 1, -1, -1, -1, -1, 1, -1, -1},
};

// Given to ShaderInputs::apply for cube passes, whose faces do not follow the drawn size.
const float cubeResolution[3] = {static_cast<float>(cubeSize), static_cast<float>(cubeSize), 1.0f};
const float sampleRate = 44100.0f;

// The index is the channel's number and its texture unit as well.
const char* const channelNames[4] = {"iChannel0", "iChannel1", "iChannel2", "iChannel3"};

// The site filters cube maps across their faces: core from OpenGL 3.2, an extension before.
void filterCubesSeamlessly()
{
    // Contexts older than 3.0 do not know these queries and leave the zeros in place, so that only
    // the extension counts there.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 3.2 gives 3 * 10 + 2 = 32 and passes; 3.1 gives 31 and needs the extension.
    if (major * 10 + minor >= 32 || isExtensionSupported("GL_ARB_seamless_cube_map"))
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

// Whether the project's Image is a playground pass that may leave pixels undrawn. A shader with a
// #version of its own, or in the WebGL 1 form, is drawn as the program draws any other.
bool imageMayDiscard(const ShaderProject& project)
{
    // A discard counts in the common code as well as in Image's own, while the form is judged by
    // Image's code alone. Without an Image pass the answer is false.
    bool discards = false;
    bool playground = false;
    for (const ProjectPass& pass : project.passes) {
        if (pass.type == PassType::image)
            playground = fragmentForm(pass.code) == FragmentForm::mainImage;
        if (pass.type == PassType::image || pass.type == PassType::common)
            discards = discards || mayDiscard(pass.code);
    }
    return playground && discards;
}

} // namespace

// Two numberings meet here: `programs` follows the drawing order, while `textures` and `audio` are
// asked by the pass's index in the project, order[i]. Returns what locate() reports for the
// passes, one line each, or an empty string.
std::string PassChain::use(const ShaderProject& project, PassPrograms& programs, const ProjectTextures& textures,
                           const ProjectAudio* audio)
{
    std::string unset;
    quad.create(positionLocation);
    empty.create();

    // Once the canvas is released, made() is false and draw() goes straight to the target again.
    keepsImage = imageMayDiscard(project);
    if (!keepsImage)
        canvas.release();

    const std::vector<std::size_t> order = drawnPasses(project);
    // Fresh elements, so that no channel or uniform location of the previous project survives.
    passes.assign(order.size(), Pass());
    // Filled for all passes before any channel is settled, because a pass may read a buffer drawn
    // later in the order, or its own.
    bool drawnBuffers[4] = {};
    bool hasCube = false;
    bool readsCubeMap = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ProjectPass& from = project.passes[order[i]];
        Pass& pass = passes[i];
        // Only borrowed: the programs must live as long as these passes are drawn.
        pass.program = programs[i].get();
        pass.type = from.type;
        pass.output = from.output;
        if (from.type == PassType::buffer && from.output >= 0 && from.output < 4)
            drawnBuffers[from.output] = true;
        hasCube = hasCube || from.type == PassType::cubemap;
    }

    // The site sets a buffer's wrap on its own textures as each input is made, so the last input
    // reading the buffer, in the file's order, decides it for every reader; the filter is each
    // reader's own.
    for (int b = 0; b < 4; ++b) {
        bufferWraps[b] = GL_CLAMP_TO_EDGE;
        bufferMipmaps[b] = false;
    }
    cubeWrap = GL_CLAMP_TO_EDGE;
    cubeMipmaps = false;
    for (const ProjectPass& from : project.passes) {
        for (const ChannelInput& input : from.inputs) {
            const GLenum wrap = input.sampler.wrap == TextureWrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            const bool mipmap = input.sampler.filter == TextureFilter::mipmap;
            if (input.kind == ChannelKind::buffer && input.buffer >= 0 && input.buffer < 4) {
                bufferWraps[input.buffer] = wrap;
                // Unlike the wrap, mipmaps add up: one reader that wants them is enough. A buffer
                // read first with repeat and mipmap, then with clamp and another filter, ends up
                // clamped but still mipmapped.
                bufferMipmaps[input.buffer] = bufferMipmaps[input.buffer] || mipmap;
            } else if (input.kind == ChannelKind::cubeA) {
                cubeWrap = wrap;
                cubeMipmaps = cubeMipmaps || mipmap;
            }
        }
    }

    for (std::size_t i = 0; i < order.size(); ++i) {
        Pass& pass = passes[i];
        for (const ChannelInput& input : project.passes[order[i]].inputs) {
            // The first match wins: a sound, then a loaded texture, and only then the input's
            // kind.
            Channel& channel = pass.channels[input.channel];
            // A sound's texture is sampled as it is made, whatever the input's sampler says.
            const AudioChannel* sound = audio != nullptr ? audio->find(order[i], input.channel) : nullptr;
            if (sound != nullptr) {
                channel.reads = Channel::Reads::audio;
                channel.texture = sound->texture;
                // Kept as a pointer beside the copied texture, so that setChannelTime reads the
                // play position at each draw; the sound must stay in place until then.
                channel.audio = sound;
                continue;
            }
            // A loaded texture keeps the sampler of its load.
            const ChannelTexture* texture = textures.find(order[i], input.channel);
            if (texture != nullptr) {
                channel.reads = Channel::Reads::texture;
                channel.texture = *texture;
                readsCubeMap = readsCubeMap || texture->target == GL_TEXTURE_CUBE_MAP;
                continue;
            }
            // What is not played reads as an empty channel.
            if (input.kind == ChannelKind::buffer && input.buffer >= 0 && input.buffer < 4) {
                // A buffer that no pass draws is told apart from an empty channel: it gets the
                // cleared texture, and it still reports the drawn size as its resolution.
                channel.reads = drawnBuffers[input.buffer] ? Channel::Reads::buffer : Channel::Reads::clearedBuffer;
                channel.buffer = input.buffer;
            } else if (input.kind == ChannelKind::cubeA) {
                channel.reads = hasCube ? Channel::Reads::cubeA : Channel::Reads::clearedCube;
            } else if (input.kind == ChannelKind::keyboard) {
                // Its texture is sampled as it is made, whatever the input's sampler says.
                channel.reads = Channel::Reads::keyboard;
                continue;
            } else {
                continue;
            }
            // Reached by buffer and Cube A inputs only; the other cases have continued by now, as
            // bindChannels sets no filter for them.
            channel.filter = samplerFilterOf(input.sampler.filter);
        }

        const GLuint program = pass.program->handle();
        const std::string passUnset = pass.inputs.locate(program);
        // With several passes each line names its own: the lines a and b from a pass called Image
        // become "Image: a" and "Image: b". A project of one pass needs no prefix.
        const std::string prefix = project.passes.size() > 1 ? project.passes[order[i]].name + ": " : std::string();
        for (std::string::size_type start = 0, end; (end = passUnset.find('\n', start)) != std::string::npos;
             start = end + 1)
            unset += prefix + passUnset.substr(start, end + 1 - start);
        pass.channelResolution = glGetUniformLocation(program, "iChannelResolution");
        pass.channelTime = glGetUniformLocation(program, "iChannelTime");
        pass.cubeFace = glGetUniformLocation(program, cubeFaceUniform);
        // glUniform calls write to the program in use. The values set here stay in the program, so
        // drawPass need not repeat them.
        glUseProgram(program);
        for (int c = 0; c < 4; ++c) {
            const GLint location = glGetUniformLocation(program, channelNames[c]);
            if (location != -1)
                glUniform1i(location, c);
        }
        const GLint sampleRateLocation = glGetUniformLocation(program, "iSampleRate");
        if (sampleRateLocation != -1)
            glUniform1f(sampleRateLocation, sampleRate);
    }
    glUseProgram(0);

    // The frames of buffers that the project still draws stay; the wraps and mipmaps are its.
    for (int b = 0; b < 4; ++b) {
        if (!drawnBuffers[b]) {
            buffers[b].release();
        } else if (buffers[b].made()) {
            // Only targets that exist are adjusted here; resize() gives the others their settings
            // as it makes them.
            buffers[b].setWrap(bufferWraps[b]);
            buffers[b].setMipmapped(bufferMipmaps[b]);
        }
    }
    if (hasCube || readsCubeMap)
        filterCubesSeamlessly();
    if (!hasCube) {
        cube.release();
    } else if (cube.made()) {
        cube.setWrap(cubeWrap);
        cube.setMipmapped(cubeMipmaps);
    }
    return unset;
}

bool PassChain::resize(int newWidth, int newHeight, std::string& error)
{
    // Either both sizes are positive or both are 0: 800 x 0 becomes 0 x 0. Then the targets stay
    // as they are, and draw() returns at once.
    width = newWidth > 0 && newHeight > 0 ? newWidth : 0;
    height = width > 0 ? newHeight : 0;
    if (width == 0)
        return true;
    if (keepsImage && !canvas.resize(width, height, error))
        return false;
    for (const Pass& pass : passes) {
        if (pass.type == PassType::buffer) {
            PassTarget& target = buffers[pass.output];
            if (target.made() && target.width() == width && target.height() == height)
                continue;
            // A buffer new to the project starts at 0, as at frame 0; one resized keeps its frame.
            target.setMipmapped(bufferMipmaps[pass.output]);
            if (!target.create(GL_TEXTURE_2D, GL_RGBA32F, width, height,
                               "the textures of Buffer " + std::string(1, static_cast<char>('A' + pass.output)), error))
                return false;
            target.setWrap(bufferWraps[pass.output]);
        } else if (pass.type == PassType::cubemap && !cube.made()) {
            // The faces have a fixed size, so the cube is made once, and a new drawn size leaves
            // it and its content alone.
            cube.setMipmapped(cubeMipmaps);
            if (!cube.create(GL_TEXTURE_CUBE_MAP, GL_RGBA16F, cubeSize, cubeSize, "the faces of Cube A", error))
                return false;
            cube.setWrap(cubeWrap);
        }
    }
    return true;
}

void PassChain::draw(const ShaderInputValues& values)
{
    if (width <= 0 || height <= 0)
        return;
    // Read before any pass binds a framebuffer of its own, since this binding is where the picture
    // goes.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    // Paused program time shows the buffers as they are; frame 0 starts them all from 0.
    const bool advance = !drawn || values.frame != lastFrame;
    // If frame 5 is drawn twice, the first draw advances the buffers and the second only redraws
    // the picture. Going back from 5 to 0 clears the targets, but a second draw of frame 0 does
    // not advance and so does not clear them again.
    if (advance && values.frame == 0)
        clearTargets();
    drawn = true;
    lastFrame = values.frame;

    for (const Pass& pass : passes) {
        switch (pass.type) {
        case PassType::buffer:
            if (!advance)
                break;
            buffers[pass.output].bindForDrawing(0);
            drawPass(pass, values);
            // Comes before the next pass is drawn, so that passes later in the order read the
            // buffer through latest() with its frame finished.
            buffers[pass.output].finishFrame();
            break;
        case PassType::cubemap:
            if (!advance)
                break;
            for (int face = 0; face < 6; ++face) {
                cube.bindForDrawing(face);
                // Needed ahead of drawPass, which selects the program too, because the corners are
                // written first: four vectors of three floats, one row of cubeCorners.
                glUseProgram(pass.program->handle());
                if (pass.cubeFace != -1)
                    glUniform3fv(pass.cubeFace, 4, cubeCorners[face]);
                drawPass(pass, values);
            }
            // Once after the sixth face, not after each, so that the cube is finished as a whole.
            cube.finishFrame();
            break;
        default:
            // This pass is drawn even when nothing advances. The canvas is not cleared here, so a
            // discarded pixel keeps its colour from the frame before; the direct way below clears
            // the target first.
            if (canvas.made()) {
                canvas.bindForDrawing();
                drawPass(pass, values);
                canvas.copyTo(static_cast<GLuint>(target), quad);
                break;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(0, 0, width, height);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            drawPass(pass, values);
            break;
        }
    }
    // The canvas copy already ends on this target, but a buffer or cube pass drawn last would
    // leave its own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glUseProgram(0);
}

void PassChain::setKeyboard(const ChannelTexture& texture)
{
    // Held apart from the passes, so use() and release() leave it alone and the next project reads
    // it too. While its name is 0, keyboard channels get the empty texture.
    keyboard = texture;
}

// Like wantsDate(), this is answered from the passes that use() built, and is false before it and
// after release().
bool PassChain::readsKeyboard() const
{
    for (const Pass& pass : passes)
        for (const Channel& channel : pass.channels)
            if (channel.reads == Channel::Reads::keyboard)
                return true;
    return false;
}

bool PassChain::wantsDate() const
{
    for (const Pass& pass : passes)
        if (pass.inputs.declares(ShaderInputs::iDate))
            return true;
    return false;
}

// Programs, loaded textures and sounds are not deleted, as the passes only refer to them. With
// `drawn` reset, the next draw advances whatever its frame number.
void PassChain::release()
{
    for (PassTarget& buffer : buffers)
        buffer.release();
    cube.release();
    canvas.release();
    keepsImage = false;
    empty.release();
    quad.release();
    passes.clear();
    drawn = false;
}

// Clearing binds framebuffers, so draw() calls this only after it has noted the target.
void PassChain::clearTargets()
{
    for (PassTarget& buffer : buffers)
        if (buffer.made())
            buffer.clear();
    if (cube.made())
        cube.clear();
    if (canvas.made())
        canvas.clear();
}

// The caller has already bound the framebuffer and set the viewport. The program is selected first
// because the uniform calls write to it, and the channels are bound for this pass alone, as the
// next may read the same texture with another filter.
void PassChain::drawPass(const Pass& pass, const ShaderInputValues& values) const
{
    glUseProgram(pass.program->handle());
    ShaderInputs::apply(pass.inputs, values, pass.type == PassType::cubemap ? cubeResolution : nullptr);
    setChannelResolution(pass);
    setChannelTime(pass);
    bindChannels(pass);
    quad.draw();
}

void PassChain::bindChannels(const Pass& pass) const
{
    for (int c = 0; c < 4; ++c) {
        const Channel& channel = pass.channels[c];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(c));
        // What the branches below do not match, a channel without input or a keyboard not yet set,
        // keeps this empty texture, so no unit is left with what an earlier pass bound.
        GLenum target = GL_TEXTURE_2D;
        GLuint texture = empty.texture().texture;
        if (channel.reads == Channel::Reads::buffer) {
            texture = buffers[channel.buffer].latest();
        } else if (channel.reads == Channel::Reads::cubeA) {
            target = GL_TEXTURE_CUBE_MAP;
            texture = cube.latest();
        } else if (channel.reads == Channel::Reads::keyboard && keyboard.texture != 0) {
            texture = keyboard.texture;
        } else if (channel.reads == Channel::Reads::clearedBuffer) {
            texture = empty.clearedBuffer().texture;
        } else if (channel.reads == Channel::Reads::clearedCube) {
            target = GL_TEXTURE_CUBE_MAP;
            texture = empty.clearedCube().texture;
        } else if (channel.reads == Channel::Reads::texture || channel.reads == Channel::Reads::audio) {
            target = channel.texture.target;
            texture = channel.texture.texture;
        }
        glBindTexture(target, texture);
        // The filter of a pass's output is the reader's: set on the texture for each reader
        // before it draws.
        if (channel.reads == Channel::Reads::buffer || channel.reads == Channel::Reads::cubeA) {
            glTexParameteri(target, GL_TEXTURE_MIN_FILTER, channel.filter.minify);
            glTexParameteri(target, GL_TEXTURE_MAG_FILTER, channel.filter.magnify);
        }
    }
    // Code that binds a texture without choosing a unit, as ImageCanvas::resize() does, then works
    // on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

void PassChain::setChannelResolution(const Pass& pass) const
{
    // -1 means that the program has no such active uniform.
    if (pass.channelResolution == -1)
        return;
    // Three floats for each channel, so channel 2 starts at index 6; a channel that reads nothing
    // stays at 0, 0, 0.
    GLfloat resolutions[12] = {};
    for (int c = 0; c < 4; ++c) {
        GLfloat* resolution = resolutions + 3 * c;
        const Channel::Reads reads = pass.channels[c].reads;
        if (reads == Channel::Reads::buffer || reads == Channel::Reads::clearedBuffer) {
            // The drawn size serves for cleared buffers too, whatever the size of the texture that
            // stands behind them.
            resolution[0] = static_cast<GLfloat>(width);
            resolution[1] = static_cast<GLfloat>(height);
            resolution[2] = 1.0f;
        } else if (reads == Channel::Reads::cubeA || reads == Channel::Reads::clearedCube) {
            resolution[0] = resolution[1] = static_cast<GLfloat>(cubeSize);
            resolution[2] = 1.0f;
        } else if (reads == Channel::Reads::texture || reads == Channel::Reads::audio) {
            for (int i = 0; i < 3; ++i)
                resolution[i] = pass.channels[c].texture.resolution[i];
        } else if (reads == Channel::Reads::keyboard) {
            for (int i = 0; i < 3; ++i)
                resolution[i] = keyboard.resolution[i];
        }
    }
    glUniform3fv(pass.channelResolution, 4, resolutions);
}

// A video's or a sound's play position; 0 for every other channel.
void PassChain::setChannelTime(const Pass& pass) const
{
    if (pass.channelTime == -1)
        return;
    GLfloat times[4] = {};
    for (int c = 0; c < 4; ++c) {
        // Both sources are read through pointers, so each draw sees the current position; a loaded
        // texture without a playTime stays at 0.
        const Channel& channel = pass.channels[c];
        if (channel.reads == Channel::Reads::texture && channel.texture.playTime != nullptr)
            times[c] = *channel.texture.playTime;
        else if (channel.audio != nullptr)
            times[c] = channel.audio->time;
    }
    glUniform1fv(pass.channelTime, 4, times);
}

} // namespace tovrel
