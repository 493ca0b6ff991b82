// The fastest a render could go: a fragment shader's frames drawn through the pass chain into a
// single-sampled offscreen target, each read back with one glReadPixels into memory, nothing
// encoded or written:
//     ReadPixelsLoop.exe SHADER WIDTH HEIGHT FRAMES
// Prints the frames per second, timed from the first frame's drawing to the last frame's read.

#include "BenchChain.h"
#include "BenchContext.h"
#include "shaders/ShaderInputs.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tovrel;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: ReadPixelsLoop SHADER WIDTH HEIGHT FRAMES\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]);
    try {
        const BenchContext context("ReadPixelsLoop");
        ShaderFiles files;
        files.fragment = argv[1];
        ShaderTexts texts;
        ShaderBuildFailure failure;
        if (!readShaderFiles(files, texts, failure))
            throw std::runtime_error(failure.message);
        PassPrograms programs;
        Framebuffer target;
        PassChain chain;
        setUpChain(files, texts, programs, target, chain, width, height);
        ShaderInputs inputs;

        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const double start = benchSeconds();
        for (int n = 0; n < frames; ++n) {
            target.bind();
            chain.draw(inputs.nextOffscreenFrame(n, width, height));
            glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        }
        const double elapsed = benchSeconds() - start;
        std::printf("%.1f\n", frames / elapsed);
        releaseChain(programs, target, chain);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
