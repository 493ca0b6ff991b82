// What the zeroing does to real shaders: runs the prelude over every pass of a sample of the
// playground's exports, with and without the zeros, compiles both on the driver, and counts the
// passes that compile only one way:
//     ZeroingBench.exe FOLDER [COUNT [OFFSET]]
// FOLDER holds the exports (*.json); the sample is every (total / COUNT)-th file in name order,
// from the OFFSET-th on. Prints each pass that compiles only one way, with the driver's first
// error (and those that compile neither way, with the error without the zeros), then the counts
// and what the zeroing costs the prelude. A pass whose code names a packing function ("pack") is
// also compiled without GL_ARB_shading_language_packing, where the driver has it, and counted the
// same way.

#include "BenchContext.h"
#include "gl/Extensions.h"
#include "project/ProjectLoad.h"
#include "project/ShaderBuild.h"
#include "shaders/GLSLProgram.h"
#include "shaders/ShaderPrelude.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tovrel;

namespace {


std::vector<std::string> exportFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*.json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The driver's first error line in a log.
std::string firstError(const std::string& log)
{
    const std::string::size_type error = log.find("error");
    const std::string::size_type start = error == std::string::npos ? 0 : log.rfind('\n', error) + 1;
    return log.substr(start, log.find('\n', start) - start);
}

bool compiles(const std::string& source, std::string& error)
{
    GLSLProgram program;
    const bool compiled = program.compileSource("pass", source, GL_FRAGMENT_SHADER);
    if (!compiled)
        error = firstError(program.errorText());
    program.release();
    return compiled;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ZeroingBench.exe FOLDER [COUNT [OFFSET]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t count = argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 3000;
    const std::size_t offset = argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 0;
    try {
        const BenchContext context("ZeroingBench");
        const std::vector<std::string> files = exportFiles(folder);
        if (files.empty() || count == 0) {
            std::fprintf(stderr, "no exports in %s\n", folder.c_str());
            return 1;
        }
        const PreludeTarget target(preludeVersion(reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))),
                                   contextListsExtension("GL_ARB_shading_language_packing"));
        const std::size_t stride = std::max<std::size_t>(1, files.size() / count);
        int exports = 0, unreadable = 0, passes = 0, changed = 0, both = 0, neither = 0, onlyWithout = 0, onlyWith = 0;
        int packingPasses = 0, onlyWithoutPacking = 0, onlyWithPacking = 0;
        double wrapTime = 0.0, prepareTime = 0.0, compileWithout = 0.0, compileWith = 0.0;
        for (std::size_t f = offset; f < files.size() && exports < static_cast<int>(count); f += stride) {
            ++exports;
            ShaderProject project;
            ShaderBuildFailure failure;
            if (!loadShaderProject(folder + "\\" + files[f], project, failure)) {
                ++unreadable;
                continue;
            }
            for (std::size_t index : drawnPasses(project)) {
                const PassSource source = passSource(project, project.passes[index]);
                ++passes;
                double start = benchSeconds();
                const std::string wrapped = wrapPassShader(source, target);
                wrapTime += benchSeconds() - start;
                start = benchSeconds();
                const std::string prepared = preparePassShader(source, target);
                prepareTime += benchSeconds() - start;
                changed += prepared != wrapped ? 1 : 0;

                std::string errorWithout, errorWith;
                start = benchSeconds();
                const bool without = compiles(wrapped, errorWithout);
                compileWithout += benchSeconds() - start;
                start = benchSeconds();
                const bool with = prepared == wrapped ? without : compiles(prepared, errorWith);
                compileWith += benchSeconds() - start;
                if (without && with)
                    ++both;
                else if (!without && !with)
                    ++neither;
                else if (without)
                    ++onlyWithout;
                else
                    ++onlyWith;
                // The packing extension, where the driver has it, for a pass that may call or
                // define such a function.
                if (target.shadingLanguagePacking && source.code.find("pack") != std::string::npos) {
                    ++packingPasses;
                    std::string errorUnpacked;
                    const bool unpacked = compiles(preparePassShader(source, PreludeTarget(target.version)), errorUnpacked);
                    if (unpacked != with) {
                        ++(unpacked ? onlyWithoutPacking : onlyWithPacking);
                        std::printf("compiles only %s the packing extension: %s %s: %s\n", unpacked ? "without" : "with",
                                    files[f].c_str(), project.passes[index].name.c_str(),
                                    (unpacked ? errorWith : errorUnpacked).c_str());
                    }
                }
                if (without != with)
                    std::printf("compiles only %s: %s %s: %s\n", without ? "without" : "with", files[f].c_str(),
                                project.passes[index].name.c_str(), (without ? errorWith : errorWithout).c_str());
                else if (!without)
                    std::printf("compiles neither way: %s %s: %s\n", files[f].c_str(), project.passes[index].name.c_str(),
                                errorWithout.c_str());
            }
        }
        std::printf("exports: %d (every %u-th of %u from %u; %d not read), passes: %d, changed by the zeros: %d\n", exports,
                    static_cast<unsigned>(stride), static_cast<unsigned>(files.size()), static_cast<unsigned>(offset),
                    unreadable, passes, changed);
        std::printf("compile both ways: %d, neither: %d, only without the zeros: %d, only with them: %d\n", both, neither,
                    onlyWithout, onlyWith);
        std::printf("passes naming a packing function: %d, compile only without the extension: %d, only with it: %d\n",
                    packingPasses, onlyWithoutPacking, onlyWithPacking);
        std::printf("prelude: %.3f ms a pass without the zeros, %.3f ms with them (%.2f times); driver's compile: "
                    "%.2f ms a pass without, %.2f ms with\n",
                    1000.0 * wrapTime / passes, 1000.0 * prepareTime / passes, prepareTime / std::max(wrapTime, 1e-9),
                    1000.0 * compileWithout / passes, 1000.0 * compileWith / passes);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
