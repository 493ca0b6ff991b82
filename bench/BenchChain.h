#pragma once

// A pass chain set up to draw offscreen without textures, for the benchmarks that draw without
// the demo.

#include "gl/Framebuffer.h"
#include "project/PassChain.h"
#include "project/ShaderBuild.h"

#include <stdexcept>
#include <string>

// Builds the programs of `texts` and sets `chain` up to draw them, without textures, at width x
// height into `target`, made single-sampled here. Throws the message of any failure.
inline void setUpChain(const tovrel::ShaderFiles& files, const tovrel::ShaderTexts& texts,
                       tovrel::PassPrograms& programs, tovrel::Framebuffer& target, tovrel::PassChain& chain,
                       int width, int height)
{
    tovrel::ShaderBuildFailure failure;
    if (!tovrel::buildShaderPrograms(files, texts, programs, failure))
        throw std::runtime_error(failure.message);
    std::string error;
    if (!target.create(width, height, 0, error))
        throw std::runtime_error(error);
    const tovrel::ProjectTextures noTextures;
    chain.use(texts.project, programs, noTextures);
    if (!chain.resize(width, height, error))
        throw std::runtime_error(error);
}

// Releases what setUpChain made.
inline void releaseChain(tovrel::PassPrograms& programs, tovrel::Framebuffer& target, tovrel::PassChain& chain)
{
    chain.release();
    target.release();
    for (std::unique_ptr<tovrel::GLSLProgram>& program : programs)
        program->release();
}
