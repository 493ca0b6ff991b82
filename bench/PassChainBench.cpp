// What drawing a project's frame through the pass chain costs beyond its passes' own drawing: a
// project of four buffers and Image at 1920x1080, its frame time against the sum of the times of
// its five programs, each drawn alone into a target of its own, in the same run, alternating:
//     PassChainBench.exe [ROUNDS [FRAMES]]
// Prints each round's ratio, their median, and the memory allocations per chain frame.

#include "AllocationCounter.h"
#include "BenchChain.h"
#include "BenchContext.h"
#include "base/Image.h"
#include "gl/Framebuffer.h"
#include "gl/FullScreenQuad.h"
#include "project/PassChain.h"
#include "project/PassTarget.h"
#include "project/ShaderBuild.h"
#include "shaders/ShaderInputs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

const int width = 1920;
const int height = 1080;

// Every pass does the same moderate work per pixel and reads the buffer before it (Buffer A the
// last one, of the frame before), as a chain of effects does.
std::string passCode(int reads)
{
    return "void mainImage(out vec4 O, in vec2 U)\n"
           "{\n"
           "    vec2 uv = U / iResolution.xy;\n"
           "    vec4 last = texture(iChannel0, uv);\n"
           "    float v = 0.0;\n"
           "    for (int i = 0; i < 16; ++i)\n"
           "        v += sin(uv.x * float(i) + iTime) * cos(uv.y * float(i + " +
           std::to_string(reads) +
           "));\n"
           "    O = vec4(fract(last.rgb + v * 0.01), 1.0);\n"
           "}\n";
}

ShaderProject benchProject()
{
    ShaderProject project;
    project.path = "bench.json";
    for (int b = 0; b <= 4; ++b) {
        ProjectPass pass;
        pass.type = b < 4 ? PassType::buffer : PassType::image;
        pass.name = b < 4 ? std::string("Buffer ") + static_cast<char>('A' + b) : "Image";
        pass.output = b < 4 ? b : -1;
        pass.code = passCode(b);
        ChannelInput input;
        input.kind = ChannelKind::buffer;
        input.kindName = "buffer";
        input.buffer = b == 0 ? 3 : b - 1;
        input.sampler.filter = TextureFilter::linear;
        input.sampler.wrap = TextureWrap::clamp;
        pass.inputs.push_back(input);
        project.passes.push_back(pass);
    }
    return project;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc >= 2 ? std::atoi(argv[1]) : 7;
    const int frames = argc >= 3 ? std::atoi(argv[2]) : 10;
    try {
        const BenchContext context("PassChainBench");
        ShaderFiles files;
        files.project = "bench.json";
        const ShaderTexts texts = {std::string(), benchProject()};
        PassPrograms programs;
        Framebuffer picture;
        PassChain chain;
        setUpChain(files, texts, programs, picture, chain, width, height);
        std::string error;
        ShaderInputs inputs;

        // The baseline: each program alone, into a target of its own, reading one texture with
        // the project's filter; Image into the picture, cleared first as a single shader's is.
        PassTarget alone;
        if (!alone.create(GL_TEXTURE_2D, GL_RGBA32F, width, height, "the baseline's target", error))
            throw std::runtime_error(error);
        alone.setWrap(GL_CLAMP_TO_EDGE);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, alone.latest());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            alone.finishFrame();
        }
        FullScreenQuad quad;
        quad.create(positionLocation);
        std::vector<ShaderInputs::Locations> locations(programs.size());
        for (std::size_t p = 0; p < programs.size(); ++p)
            locations[p].locate(programs[p]->handle());

        // A frame through the chain, then each program alone, in turn, so that both see the
        // same load of the machine; each timed between two glFinish.
        int frame = 0;
        std::vector<double> ratios;
        long allocations = 0;
        long chainFrames = 0;
        for (int round = 0; round <= rounds; ++round) {
            double chained = 0.0;
            double sum = 0.0;
            for (int n = 0; n < frames; ++n) {
                glFinish();
                const long allocated = allocationsSoFar();
                double start = benchSeconds();
                picture.bind();
                chain.draw(inputs.nextOffscreenFrame(frame++, width, height));
                glFinish();
                chained += benchSeconds() - start;
                allocations += allocationsSoFar() - allocated;
                ++chainFrames;

                for (std::size_t p = 0; p < programs.size(); ++p) {
                    start = benchSeconds();
                    if (p + 1 < programs.size()) {
                        alone.bindForDrawing(0);
                    } else {
                        picture.bind();
                        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                    }
                    glUseProgram(programs[p]->handle());
                    ShaderInputs::apply(locations[p], inputs.nextOffscreenFrame(frame++, width, height));
                    glBindTexture(GL_TEXTURE_2D, alone.latest());
                    quad.draw();
                    if (p + 1 < programs.size())
                        alone.finishFrame();
                    glFinish();
                    sum += benchSeconds() - start;
                }
            }
            // The first round warms the driver up and is not counted.
            if (round == 0)
                continue;
            ratios.push_back(chained / sum);
            std::printf("round %d: chain %.2f ms a frame, passes alone %.2f ms, ratio %.4f\n", round,
                        chained * 1000.0 / frames, sum * 1000.0 / frames, chained / sum);
        }
        std::printf("pass chain: frame time over the passes' own, median of %d: %.4f (goal: at most 1.05); "
                    "%.3f allocations/frame\n",
                    rounds, median(ratios), static_cast<double>(allocations) / static_cast<double>(chainFrames));
        quad.release();
        alone.release();
        releaseChain(programs, picture, chain);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
