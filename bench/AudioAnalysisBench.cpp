// The CPU time of the sound inputs' analysis alone: four windows of 2048 samples analysed into
// their rows, as four inputs are in every frame, timed over many frames:
//     AudioAnalysisBench.exe [FRAMES]
// Prints the microseconds that one frame's four analyses take, the median of five runs.

#include "audio/AudioAnalyser.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tovrel;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::vector<float> window(AudioAnalyser::windowSize);
    for (std::size_t n = 0; n < window.size(); ++n)
        window[n] = static_cast<float>(0.5 * std::sin(0.1 * static_cast<double>(n)) + 0.1 * std::sin(1.7 * static_cast<double>(n)));
    AudioAnalyser analysers[4];
    AudioAnalyser::Rows rows;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> runs;
    unsigned sum = 0;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        for (int frame = 0; frame < frames; ++frame)
            for (AudioAnalyser& analyser : analysers) {
                analyser.analyse(window.data(), rows);
                sum += rows[46];
            }
        QueryPerformanceCounter(&end);
        runs.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / frames);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%.1f\n", runs[2]);
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
