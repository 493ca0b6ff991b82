// Figures for live editing, on standard output, from the demo itself with a switch of the
// benchmark's own:
//
//   LiveEditingBench frame-rate    frames per second with the shaders watched and not, in
//                                  alternating blocks of one run, and allocations per frame
//   LiveEditingBench reliability   200 saves alternating a good and a broken shader through the
//                                  ways editors save, then a 16 MiB file, a binary file and a NUL
//                                  byte, each followed by a good save: every frame is read back
//                                  and must be all the colour of the last good program; resident
//                                  memory and live GL objects after the first and second hundred
//
// Run it in a folder that holds Content\Shaders, with a display.

#include "AllocationCounter.h"
#include "Demo.h"

#include "gl/GLFunctions.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The title of a window that reports no error. titleShowsError() compares against it exactly, so a
// change of the demo's title must be made here too.
const char* const plainTitle = "OpenGL 3 - Parvane";

double seconds()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Frames per second with watching on and off, in blocks of half a second in the order on, off,
// off, on, ... so that each pair of blocks holds one of each, and a drift of the machine's speed
// falls on both alike.
class FrameRateBench : public Demo {
public:
    // Sixteen pairs make 32 counted blocks, about 16 seconds after the warm-up.
    static const int pairs = 16;
    static constexpr double blockSeconds = 0.5;

    // The totals of all counted blocks, at index 1 for watched and at index 0 for not watched.
    double frames[2] = {};
    double time[2] = {};
    double allocationsPerMode[2] = {};
    std::vector<double> pairRatios;

protected:
    void init(int argc, char** argv) override
    {
        Demo::init(argc, argv);
        // Kept so that startBlock() can put the wait source back after a block that ran without
        // it.
        watching = waitSource;
        startBlock(-1);
    }

    void render() override
    {
        Demo::render();
        ++blockFrames;
        const double now = seconds();
        // A block ends with the first frame at or past the half second, so it runs a little over;
        // the rates divide by the time really taken, not by blockSeconds.
        if (now - blockStart < blockSeconds)
            return;
        // The first block warms up and is not counted.
        if (block >= 0) {
            const int mode = watched(block) ? 1 : 0;
            frames[mode] += blockFrames;
            time[mode] += now - blockStart;
            allocationsPerMode[mode] += allocationsSoFar() - blockAllocations;
            rate[mode] = blockFrames / (now - blockStart);
            // Blocks 2k and 2k + 1 have opposite modes, so after an odd block both entries of rate
            // belong to this pair, whichever mode came first.
            if (block % 2 == 1)
                pairRatios.push_back(rate[1] / rate[0]);
        }
        if (block + 1 == 2 * pairs)
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        else
            startBlock(block + 1);
    }

private:
    // Gives on for block 0, off for 1 and 2, on for 3 and 4: for n = 2, (2 + 1) / 2 is 1, which is
    // odd, so off.
    static bool watched(int n) { return ((n + 1) / 2) % 2 == 0; }

    void startBlock(int n)
    {
        block = n;
        // The warm-up block, -1, runs in the mode of block 0. A null wait source is what turns the
        // watching off.
        waitSource = watched(n < 0 ? 0 : n) ? watching : nullptr;
        blockFrames = 0;
        blockAllocations = allocationsSoFar();
        blockStart = seconds();
    }

    tovrel::WaitSource* watching = nullptr;
    int block = -1;
    long blockFrames = 0;
    long blockAllocations = 0;
    double blockStart = 0.0;
    double rate[2] = {};
};

int runFrameRate()
{
    FrameRateBench bench;
    if (bench.run() != 0)
        return 1;
    std::vector<double> ratios = bench.pairRatios;
    std::sort(ratios.begin(), ratios.end());
    // The count of pairs is even, so the median is the mean of the two middle ratios: of 16, those
    // at 7 and 8.
    const double median = (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2.0;
    // All frames over all time, so that a block counts by its length; the median of the pairs
    // beside it is less moved by a single disturbed block.
    const double off = bench.frames[0] / bench.time[0];
    const double on = bench.frames[1] / bench.time[1];
    std::printf("frame rate, shaders not watched: %.1f frames/s (%.0f frames)\n", off, bench.frames[0]);
    std::printf("frame rate, shaders watched:     %.1f frames/s (%.0f frames)\n", on, bench.frames[1]);
    std::printf("ratio watched / not watched:     %.4f over all, median of %d pairs %.4f (goal >= 0.99)\n", on / off,
                static_cast<int>(ratios.size()), median);
    std::printf("allocations per frame:           %.3f watched, %.3f not watched\n",
                bench.allocationsPerMode[1] / bench.frames[1], bench.allocationsPerMode[0] / bench.frames[0]);
    return 0;
}

// --- reliability ---

const char* const folder = "live-bench";
// Relative to the working directory. ReliabilityBench::options() makes the folder and both files;
// the saves then touch only the fragment shader.
const char* const vertexFile = "live-bench\\Live.vert";
const char* const fragmentFile = "live-bench\\Live.frag";

const char* const vertexSource = "#version 130\n"
                                 "in vec2 PositionNDC;\n"
                                 "void main() { gl_Position = vec4(PositionNDC, 0.0, 1.0); }\n";

struct Colour {
    int r, g, b;
    // Allows a difference of one per channel, since the colour goes through a division by 255 and
    // the rounding of the back buffer.
    bool operator==(const Colour& other) const
    {
        return std::abs(r - other.r) <= 1 && std::abs(g - other.g) <= 1 && std::abs(b - other.b) <= 1;
    }
};

// A different colour for every good save.
Colour colourOf(int n)
{
    // The factors are odd, so a channel repeats only after 256 numbers, and no two numbers up to
    // 205 come within the tolerance of operator==. An old colour can therefore not pass for a new
    // one. For n = 1 this gives 93, 177, 191.
    return {(n * 53 + 40) % 256, (n * 97 + 80) % 256, (n * 31 + 160) % 256};
}

// Writes the channels as whole numbers over 255, so that an 8-bit back buffer gives the same
// numbers back.
std::string colourShader(const Colour& colour)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "#version 130\nout vec4 colour;\nvoid main() { colour = vec4(%d.0, %d.0, %d.0, 255.0) / 255.0; }\n",
                  colour.r, colour.g, colour.b);
    return text;
}

// CREATE_ALWAYS replaces the contents, OPEN_ALWAYS appends to them and CREATE_NEW needs the name
// to be free. All sharing is allowed, so that the demo can read the file while it is being
// written.
void writeFile(const char* path, const std::string& text, DWORD disposition = CREATE_ALWAYS)
{
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // Opening an existing file puts the position at its start, where a write would go over the
    // parts already there.
    if (disposition == OPEN_ALWAYS)
        SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The ways editors save.
enum Pattern { inPlace, byRename, deleteAndCreate, inSteps, twice, patternCount };
// In the order of Pattern, whose values index it.
const char* const patternNames[patternCount] = {"in place", "by rename", "deleted and created", "in steps", "twice"};

// Runs on the thread that draws, so no frame is drawn until the whole pattern is done.
void save(Pattern pattern, const std::string& text)
{
    switch (pattern) {
    case inPlace:
        writeFile(fragmentFile, text);
        break;
    case byRename: {
        // In the same folder as the shader, so that the move is a rename within one volume and the
        // new text appears under the name at once.
        const std::string temporary = std::string(fragmentFile) + ".tmp";
        writeFile(temporary.c_str(), text);
        MoveFileExA(temporary.c_str(), fragmentFile, MOVEFILE_REPLACE_EXISTING);
        break;
    }
    case deleteAndCreate:
        // Between these two calls the name doesn't exist, which a watcher may notice.
        DeleteFileA(fragmentFile);
        writeFile(fragmentFile, text, CREATE_NEW);
        break;
    case inSteps: {
        writeFile(fragmentFile, std::string());
        // The last part takes what the division leaves over: 100 bytes go as 33, 33 and 34.
        const std::size_t third = text.size() / 3;
        for (int part = 0; part < 3; ++part) {
            // The pause comes before each part, so the empty file and both incomplete ones stay
            // long enough to be read.
            Sleep(20);
            writeFile(fragmentFile, text.substr(part * third, part == 2 ? std::string::npos : third), OPEN_ALWAYS);
        }
        break;
    }
    case twice:
        // The first text differs only by a comment, so both versions draw the same colour and
        // either may be compiled.
        writeFile(fragmentFile, text + "// first save\n");
        writeFile(fragmentFile, text);
        break;
    case patternCount:
        break;
    }
}

// The failures that a save can bring, and the special files after the 200 saves.
enum Breakage { compileError, linkError, missingFile, emptyFile, breakageCount, largeFile, binaryFile, nulByte };

// The values before breakageCount take turns during the 200 saves; those after it are used once
// each at the end. Only the compile and link errors follow the pattern.
void breakShader(Breakage breakage, Pattern pattern)
{
    switch (breakage) {
    case compileError:
        // The semicolon after vec4(1.0) is missing.
        save(pattern, "#version 130\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n");
        break;
    case linkError:
        // tint() is declared but never defined, which compiles and fails only when the program is
        // linked.
        save(pattern, "#version 130\nvec4 tint();\nout vec4 colour;\nvoid main() { colour = tint(); }\n");
        break;
    case missingFile:
        // Every pattern can create the file anew, so the good save that follows needs no special
        // case.
        DeleteFileA(fragmentFile);
        break;
    case emptyFile:
        save(inPlace, std::string());
        break;
    case largeFile:
        save(inPlace, std::string(16u * 1024 * 1024, ' '));
        break;
    case binaryFile: {
        std::string bytes(64 * 1024, '\0');
        // A fixed seed gives the same bytes in every run.
        unsigned state = 12345;
        for (char& byte : bytes) {
            state = state * 1103515245u + 12345u;
            // The remainder is 0 to 254, so the byte is 1 to 255 and never NUL, which has a case
            // of its own.
            byte = static_cast<char>(1 + (state >> 16) % 255);
        }
        save(inPlace, bytes);
        break;
    }
    case nulByte:
        // The NUL is added as a single character, because a string made from one literal would end
        // at it.
        save(inPlace, std::string("#version 130\nout vec4 colour;\n") + '\0' + "\nvoid main() { colour = vec4(1.0); }\n");
        break;
    case breakageCount:
        break;
    }
}

// What is alive at one moment. Growth between the two checkpoints would mean that saves leave
// something behind.
struct Checkpoint {
    SIZE_T workingSet = 0;
    int programs = 0;
    int shaders = 0;
};

// Runs one save at a time. update() starts a save and holds back the next until the outcome shows
// or the deadline passes; render() reads each frame back and supplies the colour that update()
// judges by. Even numbers are broken saves, odd ones good, so each failure is followed by a
// recovery.
class ReliabilityBench : public Demo {
public:
    static const int saves = 200;
    static const int extras = 6; // three special files, each followed by a good save

    // options() is static and runs before the base is constructed, so the shader files exist by
    // the time the demo gets their names.
    ReliabilityBench() : Demo(options()) {}

    int framesDrawn = 0;
    // Frames of one colour that is neither the last good one nor that of a good save still
    // pending.
    int wrongFrames = 0;
    // Frames whose five points don't agree. They are not counted as wrong as well.
    int tornFrames = 0;
    // Saves, good or broken, that reached their deadline.
    int missedOutcomes = 0;
    int staleTitles = 0;
    int goodSaves = 0;
    int brokenSaves = 0;
    Checkpoint checkpoints[2];

protected:
    void update(float step) override
    {
        Demo::update(step);
        if (waiting && !outcomeSeen() && GetTickCount64() < deadline)
            return;
        if (waiting && !outcomeSeen())
            ++missedOutcomes;
        // The new colour becomes the expected one even after a missed deadline, so one missed save
        // doesn't make all later frames wrong.
        if (waiting && pendingGood) {
            lastGood = pending;
            if (titleShowsError())
                ++staleTitles;
        }
        waiting = false;
        // Here the saves 0 to 99, or all 206, have been settled and the next has not begun, so no
        // save is pending while the objects are counted.
        if (next == 100 || next == saves + extras)
            checkpoints[next == 100 ? 0 : 1] = checkpoint();
        if (next == saves + extras) {
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return;
        }
        startSave(next++);
    }

    void render() override
    {
        Demo::render();
        ++framesDrawn;
        // Points near the corners and in the middle of the back buffer, before the swap.
        const int points[5][2] = {{2, 2}, {windowWidth - 3, 2}, {2, windowHeight - 3}, {windowWidth - 3, windowHeight - 3},
                                  {windowWidth / 2, windowHeight / 2}};
        Colour seen[5];
        for (int i = 0; i < 5; ++i) {
            unsigned char pixel[4] = {};
            // Makes the CPU wait for the drawing to finish; the frame rate of this mode therefore
            // says nothing.
            glReadPixels(points[i][0], points[i][1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            seen[i] = {pixel[0], pixel[1], pixel[2]};
        }
        for (int i = 1; i < 5; ++i) {
            if (!(seen[i] == seen[0])) {
                ++tornFrames;
                // lastSeen keeps its former value, so a mixed frame can't count as the outcome of
                // a save.
                return;
            }
        }
        lastSeen = seen[0];
        // While a good save is pending, the old and the new colour are both right, as the compile
        // may take several frames. While a broken one is pending, only the old colour is.
        if (!(lastSeen == lastGood) && !(waiting && pendingGood && lastSeen == pending))
            ++wrongFrames;
    }

private:
    // Writes the first shader in the colour that lastGood starts with. A folder left from an
    // earlier run makes CreateDirectoryA fail, which does no harm.
    static tovrel::CommandLine options()
    {
        CreateDirectoryA(folder, nullptr);
        writeFile(vertexFile, vertexSource);
        writeFile(fragmentFile, colourShader(colourOf(0)));
        tovrel::CommandLine line;
        line.vertexShader = vertexFile;
        line.fragmentShader = fragmentFile;
        return line;
    }

    bool titleShowsError() const
    {
        char text[256] = {};
        GetWindowTextA(hWnd, text, sizeof text);
        return std::strcmp(text, plainTitle) != 0;
    }

    // A broken save shows only in the title, so this relies on the good save before it having
    // brought the plain title back.
    bool outcomeSeen() const { return pendingGood ? lastSeen == pending : titleShowsError(); }

    void startSave(int n)
    {
        // With five patterns and alternating good and broken saves, each pattern gets both kinds
        // within ten saves.
        const Pattern pattern = static_cast<Pattern>(n % patternCount);
        pendingGood = n % 2 == 1;
        if (pendingGood) {
            ++goodSaves;
            pending = colourOf(n);
            save(pattern, colourShader(pending));
        } else {
            ++brokenSaves;
            // Saves 0, 2, 4 and 6 bring the compile error, link error, missing file and empty
            // file, and 8 starts again. Saves 200, 202 and 204 give largeFile plus 0, 1 and 2,
            // which relies on the order of the enumerators.
            const Breakage breakage = n < saves ? static_cast<Breakage>((n / 2) % breakageCount)
                                                : static_cast<Breakage>(largeFile + (n - saves) / 2);
            breakShader(breakage, pattern);
        }
        waiting = true;
        // Ten seconds in milliseconds, counted from the end of the save, so the pauses of a save
        // in steps don't use them up.
        deadline = GetTickCount64() + 10000;
    }

    Checkpoint checkpoint() const
    {
        Checkpoint result;
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
            result.workingSet = counters.WorkingSetSize;
        // OpenGL can't list its objects, so each name is tried. Programs and shaders share one
        // range of names, and a deleted shader still counts while it is attached to a program.
        // Names from 8192 up would be missed.
        for (GLuint name = 1; name < 8192; ++name) {
            result.programs += tovrel::glIsProgram(name) == GL_TRUE ? 1 : 0;
            result.shaders += tovrel::glIsShader(name) == GL_TRUE ? 1 : 0;
        }
        return result;
    }

    // The number of the next save, 0 to 205; it picks the pattern, the failure and the colour.
    int next = 0;
    bool waiting = false;
    bool pendingGood = false;
    ULONGLONG deadline = 0;
    Colour pending = {};
    Colour lastGood = colourOf(0);
    Colour lastSeen = colourOf(0);
};

// Only a demo that fails makes this return 1. The counts are printed and don't affect the result.
int runReliability()
{
    ReliabilityBench bench;
    if (bench.run() != 0)
        return 1;
    std::printf("saves: %d good, %d broken (%d patterns: ", bench.goodSaves, bench.brokenSaves, patternCount);
    for (int i = 0; i < patternCount; ++i)
        std::printf("%s%s", patternNames[i], i + 1 < patternCount ? ", " : ")\n");
    std::printf("frames drawn: %d; not of the last good program: %d; torn: %d\n", bench.framesDrawn, bench.wrongFrames,
                bench.tornFrames);
    std::printf("saves whose outcome never showed: %d; good saves that left an error in the title: %d\n",
                bench.missedOutcomes, bench.staleTitles);
    for (int i = 0; i < 2; ++i) {
        const Checkpoint& c = bench.checkpoints[i];
        // The second line stands for 206 saves, the six extras included.
        std::printf("after %3d saves: working set %lu KiB, %d programs, %d shaders alive\n",
                    i == 0 ? 100 : ReliabilityBench::saves + ReliabilityBench::extras,
                    static_cast<unsigned long>(c.workingSet / 1024), c.programs, c.shaders);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Any other number of arguments leaves the mode empty, which matches neither name and leads to
    // the usage text.
    const char* mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "frame-rate") == 0)
        return runFrameRate();
    if (std::strcmp(mode, "reliability") == 0)
        return runReliability();
    std::fprintf(stderr, "usage: LiveEditingBench frame-rate|reliability\n");
    return 2;
}
