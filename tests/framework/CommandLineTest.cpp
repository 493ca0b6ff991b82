/*
 * Checks how program arguments become a CommandLine, which message a refused command line gives,
 * and what the usage text holds. Most cases are rows of tables: a row's arguments go through
 * parse, which puts a program name in front and returns the flag, the filled line and the error
 * together, and one parameterized test per table compares them with the row. Plain tests cover the
 * window, audio, version and channel options, and some call parseFrameRate, commandLineChannel and
 * commandLineUsage directly. No state passes from one parse to the next, so rows and tests can run
 * in any order.
 */
#include "CommandLine.h"
#include "channels/CommandLineChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovrel::CommandLine;

namespace {

// The whole outcome of one parse, returned by value so that a test can compare the flag, the line
// and the message. The flag has no initial value; parse sets it.
struct Parsed {
    bool ok;
    CommandLine line;
    std::string error;
};

// The vector is taken by value, so putting the program name in front changes this copy and not the
// row of the table it came from.
Parsed parse(std::vector<const char*> arguments)
{
    // The parser gets its arguments as main does, with the program at index 0: {"a.frag"} becomes
    // two entries with the path at index 1, and an empty list still gives a count of 1.
    arguments.insert(arguments.begin(), "Parvane.exe");
    Parsed parsed;
    // The data pointer is taken after the insertion, which may move the elements. No null pointer
    // follows the last entry, as one does in main's array, so the count is the only bound.
    parsed.ok = tovrel::parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.line, parsed.error);
    return parsed;
}

// Rows fill these fields by position, so a new field belongs at the end, with a default that suits
// the rows that don't name it.
struct AcceptedCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<const char*> arguments;
    std::string vertex;
    std::string fragment;
    int frames;
    int width;
    int height;
    std::string folder;
    bool help;
    bool overwrite = false;
    // The rate expected when a row gives no --fps is 60/1, whether or not it renders.
    int rateFrames = 60;
    int rateSeconds = 1;
};

// Each table needs a fixture class of its own, because a TEST_P runs for every row instantiated
// for its class. The first row here runs as CommandLine/Accepted.GivesPathsAndOptions/Nothing.
class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, GivesPathsAndOptions)
{
    const AcceptedCase& c = GetParam();
    const Parsed parsed = parse(c.arguments);
    // Stops this row with the parser's own message, so that a refused command line isn't followed
    // by a string of field mismatches.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.line.vertexShader, c.vertex);
    EXPECT_EQ(parsed.line.fragmentShader, c.fragment);
    EXPECT_EQ(parsed.line.renderFrames, c.frames);
    // The rows have no column for this: rendering() must be true exactly when a frame count was
    // given.
    EXPECT_EQ(parsed.line.rendering(), c.frames > 0);
    EXPECT_EQ(parsed.line.renderWidth, c.width);
    EXPECT_EQ(parsed.line.renderHeight, c.height);
    EXPECT_EQ(parsed.line.renderFolder, c.folder);
    EXPECT_EQ(parsed.line.help, c.help);
    EXPECT_EQ(parsed.line.overwrite, c.overwrite);
    EXPECT_EQ(parsed.line.renderRate.frames, c.rateFrames);
    EXPECT_EQ(parsed.line.renderRate.seconds, c.rateSeconds);
}

// Among the rules these rows pin down: after "--" even "/?" and "-odd.frag" are paths, options may
// stand before, between or after the paths, and the size takes a small or a capital x. A rate
// given as a fraction is kept as written, so "2000/2" stays 2000 and 2 instead of becoming 1000
// and 1, while the decimal "29.97" turns into 2997 and 100.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Accepted,
    testing::Values(AcceptedCase{"Nothing", {}, "", "", 0, 0, 0, "", false},
                    AcceptedCase{"FragmentAlone", {"a.frag"}, "", "a.frag", 0, 0, 0, "", false},
                    AcceptedCase{"VertexAndFragment", {"a.vert", "b.frag"}, "a.vert", "b.frag", 0, 0, 0, "", false},
                    AcceptedCase{"JsonInTheVertexPlace", {"a.json", "b.frag"}, "a.json", "b.frag", 0, 0, 0, "", false},
                    AcceptedCase{"Help", {"--help"}, "", "", 0, 0, 0, "", true},
                    AcceptedCase{"HelpShort", {"-h"}, "", "", 0, 0, 0, "", true},
                    AcceptedCase{"HelpAsWindowsAsksForIt", {"/?"}, "", "", 0, 0, 0, "", true},
                    AcceptedCase{"HelpAsAWord", {"a.frag", "/help"}, "", "a.frag", 0, 0, 0, "", true},
                    AcceptedCase{"SlashQuestionAfterDashesIsAPath", {"--", "/?"}, "", "/?", 0, 0, 0, "", false},
                    AcceptedCase{"SizeWithCapitalX",
                                 {"--render", "1", "--size", "1280X720", "--out", "o"},
                                 "", "", 1, 1280, 720, "o", false},
                    AcceptedCase{"DashesEndTheOptions", {"--", "-odd.frag"}, "", "-odd.frag", 0, 0, 0, "", false},
                    AcceptedCase{"Render",
                                 {"--render", "12", "--size", "64x48", "--out", "frames", "s.frag"},
                                 "", "s.frag", 12, 64, 48, "frames", false},
                    AcceptedCase{"RenderOptionsInAnyOrder",
                                 {"v.vert", "--out", "o", "f.frag", "--size", "1x1", "--render", "1"},
                                 "v.vert", "f.frag", 1, 1, 1, "o", false},
                    AcceptedCase{"RenderOverwriting",
                                 {"--overwrite", "--render", "2", "--size", "4x4", "--out", "o"},
                                 "", "", 2, 4, 4, "o", false, true},
                    AcceptedCase{"RenderToStandardOutputAtNTSCRate",
                                 {"--render", "2", "--size", "4x4", "--out", "-", "--fps", "30000/1001"},
                                 "", "", 2, 4, 4, "-", false, false, 30000, 1001},
                    AcceptedCase{"SlowestRate", {"--render", "2", "--size", "4x4", "--out", "o", "--fps", "1"},
                                 "", "", 2, 4, 4, "o", false, false, 1, 1},
                    AcceptedCase{"FastestRate", {"--render", "2", "--size", "4x4", "--out", "o", "--fps", "2000/2"},
                                 "", "", 2, 4, 4, "o", false, false, 2000, 2},
                    AcceptedCase{"DecimalRate", {"--render", "2", "--size", "4x4", "--out", "o", "--fps", "29.97"},
                                 "", "", 2, 4, 4, "o", false, false, 2997, 100}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return info.param.name; });

// A row expects its last path in just one of the two strings: as the project, with no fragment
// shader, or as the fragment shader, with no project.
struct ProjectCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string project;
    std::string fragment;
};

class Project : public testing::TestWithParam<ProjectCase> {};

// Only the FRAGMENT place ends in ".json" for a project; anywhere else it is a shader file's name.
TEST_P(Project, IsTheFragmentPathEndingInJson)
{
    const ProjectCase& c = GetParam();
    const Parsed parsed = parse(c.arguments);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.line.project, c.project);
    EXPECT_EQ(parsed.line.fragmentShader, c.fragment);
    // None of the rows gives two paths, so the vertex shader must stay empty, also when the single
    // path turns out to be a project.
    EXPECT_EQ(parsed.line.vertexShader, "");
}

// The ending is compared without regard to case and the path is kept as typed, so "p.Json" is a
// project. In "a.json.frag" the ending is ".frag", which makes it a shader.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Project,
    testing::Values(ProjectCase{"Json", {"shader.json"}, "shader.json", ""},
                    ProjectCase{"AnyCase", {"dir\\Shader.JSON"}, "dir\\Shader.JSON", ""},
                    ProjectCase{"WithRender", {"--render", "2", "--size", "4x4", "--out", "o", "p.Json"}, "p.Json", ""},
                    ProjectCase{"JsonInsideTheName", {"a.json.frag"}, "", "a.json.frag"}),
    [](const testing::TestParamInfo<ProjectCase>& info) { return info.param.name; });

// The error is the complete message and is compared exactly, so rewording one in the parser means
// changing its rows here.
struct RejectedCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string error;
};

class Rejected : public testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, SaysWhyInOneLine)
{
    const Parsed parsed = parse(GetParam().arguments);
    // An expectation instead of an assertion, so that the message is still compared when a command
    // line is wrongly accepted.
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// The same message serves whichever of the two is left out, so the rows RenderWithoutSize and
// RenderWithoutFolder share it.
const char* const renderNeedsBoth = "--render needs --size WIDTHxHEIGHT and --out FOLDER";

// A number has to be positive, fit its type and use up its whole text: "0", "-3", "10x" and
// 99999999999, which is beyond a 32-bit int, all get the same message, quoting the argument as
// typed. Sizes follow suit, so "64x" and "4xX4" fail as a whole. Options that only make sense
// together, such as --size with --render, are named in the message when one stands alone.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Rejected,
    testing::Values(
        RejectedCase{"UnknownOption", {"--fast"}, "unknown option \"--fast\""},
        RejectedCase{"SingleDashIsAnOption", {"-x", "a.frag"}, "unknown option \"-x\""},
        RejectedCase{"ThirdPath", {"a", "b", "c"},
                     "too many shader files at \"c\": give the fragment shader, or the vertex and the fragment shader"},
        RejectedCase{"RenderWithoutCount", {"--render"}, "--render needs a value"},
        RejectedCase{"CountNotANumber", {"--render", "abc", "--size", "4x4", "--out", "o"},
                     "--render takes a positive whole number of frames, not \"abc\""},
        RejectedCase{"CountWithTrailingLetters", {"--render", "10x", "--size", "4x4", "--out", "o"},
                     "--render takes a positive whole number of frames, not \"10x\""},
        RejectedCase{"CountZero", {"--render", "0", "--size", "4x4", "--out", "o"},
                     "--render takes a positive whole number of frames, not \"0\""},
        RejectedCase{"CountNegative", {"--render", "-3", "--size", "4x4", "--out", "o"},
                     "--render takes a positive whole number of frames, not \"-3\""},
        RejectedCase{"CountBeyondAnyUse", {"--render", "99999999999", "--size", "4x4", "--out", "o"},
                     "--render takes a positive whole number of frames, not \"99999999999\""},
        RejectedCase{"RenderWithoutSize", {"--render", "3", "--out", "o"}, renderNeedsBoth},
        RejectedCase{"RenderWithoutFolder", {"--render", "3", "--size", "4x4"}, renderNeedsBoth},
        RejectedCase{"SizeWithoutRender", {"--size", "4x4"}, "--size goes with --render"},
        RejectedCase{"FolderWithoutRender", {"--out", "o"}, "--out goes with --render"},
        RejectedCase{"OverwriteWithoutRender", {"--overwrite", "a.frag"}, "--overwrite goes with --render"},
        RejectedCase{"SizeWithTwoXs", {"--render", "3", "--size", "4xX4", "--out", "o"},
                     "--size takes WIDTHxHEIGHT, two positive whole numbers, not \"4xX4\""},
        RejectedCase{"OverwriteStandardOutput", {"--render", "2", "--size", "4x4", "--out", "-", "--overwrite"},
                     "--overwrite goes with an output folder, not with --out - (standard output)"},
        RejectedCase{"RateWithoutRender", {"--fps", "30"}, "--fps goes with --render"},
        RejectedCase{"SizeMalformed", {"--render", "3", "--size", "64", "--out", "o"},
                     "--size takes WIDTHxHEIGHT, two positive whole numbers, not \"64\""},
        RejectedCase{"SizeZero", {"--render", "3", "--size", "0x48", "--out", "o"},
                     "--size takes WIDTHxHEIGHT, two positive whole numbers, not \"0x48\""},
        RejectedCase{"SizeWithoutHeight", {"--render", "3", "--size", "64x", "--out", "o"},
                     "--size takes WIDTHxHEIGHT, two positive whole numbers, not \"64x\""},
        RejectedCase{"FolderEmpty", {"--render", "3", "--size", "4x4", "--out", ""}, "--out needs a folder"},
        RejectedCase{"ChannelTwice", {"--channel2", "a.png", "--channel2", "b.png", "s.frag"},
                     "--channel2 is given twice"},
        RejectedCase{"ChannelWithoutValue", {"s.frag", "--channel0"}, "--channel0 needs a value"},
        RejectedCase{"ChannelEmpty", {"--channel1", "", "s.frag"},
                     "--channel1 needs a file, \"cube:FILE\", \"keyboard\" or \"mic\""},
        RejectedCase{"ChannelBeyondThree", {"--channel4", "a.png"}, "unknown option \"--channel4\""},
        RejectedCase{"ChannelWithoutNumber", {"--channel", "a.png"}, "unknown option \"--channel\""},
        RejectedCase{"MediaWithoutValue", {"--media"}, "--media needs a value"},
        RejectedCase{"AudioUnknown", {"--audio", "alsa", "s.json"}, "--audio takes wasapi or waveout, not \"alsa\""},
        RejectedCase{"AudioWithoutValue", {"s.json", "--audio"}, "--audio needs a value"},
        RejectedCase{"ChannelWithProject", {"--channel1", "a.png", "shader.json"},
                     "--channel1 goes with a fragment shader: the project \"shader.json\" names what its passes read"},
        RejectedCase{"VertexWithProject", {"a.vert", "shader.json"},
                     "a project brings its own shaders: give \"shader.json\" without the vertex shader \"a.vert\""},
        RejectedCase{"WindowWithoutShader", {"--window", "400x300"},
                     "--window goes with a shader or project of yours: the program's own window keeps its size"},
        RejectedCase{"WindowMalformed", {"--window", "400", "s.frag"},
                     "--window takes WIDTHxHEIGHT, two positive whole numbers, not \"400\""},
        RejectedCase{"WindowWithRender", {"--render", "1", "--size", "4x4", "--out", "o", "--window", "4x4", "s.frag"},
                     "--window goes with the window, not with --render (whose frames take --size)"}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

// Covers --window and --pause-inactive with a project, then the values that an empty command line
// leaves.
TEST(CommandLineWindow, GivesTheClientSizeAndThePauseWhileInactive)
{
    const Parsed parsed = parse({"--window", "800x450", "--pause-inactive", "shader.json"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.line.windowWidth, 800);
    EXPECT_EQ(parsed.line.windowHeight, 450);
    EXPECT_TRUE(parsed.line.pauseInactive);
    // A project counts as the user's own shaders. The empty command line below must give false,
    // and it is for that case that --window is refused in the row WindowWithoutShader.
    EXPECT_TRUE(parsed.line.playsOwnShaders());
    const Parsed plain = parse({});
    ASSERT_TRUE(plain.ok);
    // A width of 0 stands for no --window given, since the option itself takes only positive
    // numbers.
    EXPECT_EQ(plain.line.windowWidth, 0);
    EXPECT_FALSE(plain.line.pauseInactive);
    EXPECT_FALSE(plain.line.playsOwnShaders());
}

TEST(CommandLineAudio, ChoosesWaveOutOnlyWhenAsked)
{
    EXPECT_TRUE(parse({"--audio", "waveout", "s.json"}).line.waveOut);
    // Kept in a variable so that success can be asserted first: false is also the value without
    // --audio, so alone it wouldn't show that "wasapi" was accepted.
    const Parsed wasapi = parse({"--audio", "wasapi", "s.json"});
    ASSERT_TRUE(wasapi.ok) << wasapi.error;
    EXPECT_FALSE(wasapi.line.waveOut);
    EXPECT_FALSE(parse({"s.json"}).line.waveOut);
}

// --version needs no shader path beside it, and a command line without the option leaves the flag
// false.
TEST(CommandLine, VersionIsAskedFor)
{
    const Parsed parsed = parse({"--version"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.line.version);
    EXPECT_FALSE(parse({"a.frag"}).line.version);
}

// A decimal is read exactly and becomes the nearest fraction whose denominator is at most 1001,
// the smallest such denominator where several are as near.
TEST(CommandLineRates, DecimalsBecomeTheNearestFraction)
{
    // "23.976" is 23976/1000, which reduces by 8 to 2997/125, so it is kept exactly. "29.97002997"
    // would need a denominator far above 1001 and becomes 30000/1001. "1.0009" shows the limit at
    // work: 1002/1001 is about 0.000099 away, nearer than 1001/1000 at 0.0001. Leading zeros and a
    // point with nothing after it are accepted.
    const struct {
        const char* text;
        int frames;
        int seconds;
    } cases[] = {
        {"29.97", 2997, 100},  {"30.", 30, 1},         {"59.94", 2997, 50},        {"23.976", 2997, 125},
        {"25.0", 25, 1},       {"29.97002997", 30000, 1001}, {"1000.0", 1000, 1}, {"0001.5", 3, 2},
        {"3.14159265", 355, 113}, {"1.0009", 1002, 1001},
    };
    for (const auto& test : cases) {
        // A fresh rate for each row, so that the result of the row before can't pass for this
        // one's.
        tovrel::FrameRate rate;
        // A failure here ends the whole test, leaving the later rows unchecked. The text is added
        // to each message because rows of a loop have no test name to tell them apart.
        ASSERT_TRUE(tovrel::parseFrameRate(test.text, rate)) << test.text;
        EXPECT_EQ(rate.frames, test.frames) << test.text;
        EXPECT_EQ(rate.seconds, test.seconds) << test.text;
    }
}

// One column settles both outcomes: an empty error means the arguments must be accepted, any other
// text means they must be refused with exactly that message.
struct UnpackCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string error; // empty when accepted
};

class Unpack : public testing::TestWithParam<UnpackCase> {};

TEST_P(Unpack, TakesAProjectAndAFolder)
{
    const UnpackCase& c = GetParam();
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.ok, c.error.empty());
    // Compared for accepted rows too, where the parser must leave the error empty.
    EXPECT_EQ(parsed.error, c.error);
    if (parsed.ok) {
        EXPECT_TRUE(parsed.line.unpacking());
        // These paths are fixed here and not read from the row, so every accepted row has to use
        // "shader.json" and "passes".
        EXPECT_EQ(parsed.line.project, "shader.json");
        EXPECT_EQ(parsed.line.unpackFolder, "passes");
        // With --unpack the second path is the folder; without it, the same two paths would be a
        // vertex and a fragment shader.
        EXPECT_EQ(parsed.line.fragmentShader, "");
        EXPECT_FALSE(parsed.line.rendering());
    }
}

// Shared by the rows with a missing path, an empty folder or a first path that is not a project.
const char* const unpackTakes = "--unpack takes a project (a .json file) and a folder";

// --unpack is a switch that takes no value of its own: the two paths may stand before it, and
// alone it gets the message about both paths instead of "needs a value". It also makes --overwrite
// valid without --render. --channel0 and --render are refused beside it, each with its own
// message.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Unpack,
    testing::Values(UnpackCase{"ProjectAndFolder", {"--unpack", "shader.json", "passes"}, ""},
                    UnpackCase{"OverwritingAfterThePaths", {"shader.json", "passes", "--unpack", "--overwrite"}, ""},
                    UnpackCase{"WithMedia", {"--media", "m", "--unpack", "shader.json", "passes"}, ""},
                    UnpackCase{"NoFolder", {"--unpack", "shader.json"}, unpackTakes},
                    UnpackCase{"Nothing", {"--unpack"}, unpackTakes},
                    UnpackCase{"NotAProject", {"--unpack", "a.frag", "passes"}, unpackTakes},
                    UnpackCase{"EmptyFolder", {"--unpack", "shader.json", ""}, unpackTakes},
                    UnpackCase{"ThirdPath", {"--unpack", "shader.json", "passes", "more"},
                               "too many paths at \"more\": --unpack takes a project and a folder"},
                    UnpackCase{"Channel", {"--unpack", "--channel0", "a.png", "shader.json", "passes"},
                               "--channel0 goes with a fragment shader, not with --unpack"},
                    UnpackCase{"Render", {"--unpack", "--render", "2", "--size", "4x4", "--out", "o", "shader.json", "passes"},
                               "--render and --unpack go separately"}),
    [](const testing::TestParamInfo<UnpackCase>& info) { return info.param.name; });

// No error column is needed, since every refused rate gives the same message with only the quoted
// rate changing.
struct RateCase {
    const char* name;
    const char* rate;
};

class RejectedRate : public testing::TestWithParam<RateCase> {};

TEST_P(RejectedRate, SaysWhatARateIs)
{
    // Everything but the rate is valid here, so the rate alone can be the cause of the refusal.
    const Parsed parsed = parse({"--render", "2", "--size", "4x4", "--out", "o", "--fps", GetParam().rate});
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, std::string("--fps takes frames per second from 1 to 1000, N, N/D (30000/1001) or a "
                                        "decimal (29.97), not \"") +
                                GetParam().rate + "\"");
}

// The range is checked on the value, so "0.5" and "1/2" both fall below 1, and "1000.01" and
// "1001" above 1000. The form is limited as well: "99999999999/99999999999" equals 1 but is
// refused, and ten decimal places are too many, where the eight of "29.97002997" are accepted
// above.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RejectedRate,
    testing::Values(RateCase{"Zero", "0"}, RateCase{"Negative", "-30"}, RateCase{"NotANumber", "fast"},
                    RateCase{"TwoPoints", "29.9.7"}, RateCase{"PointAlone", "."},
                    RateCase{"DecimalBelowTheSlowest", "0.5"}, RateCase{"DecimalAboveTheFastest", "1000.01"},
                    RateCase{"Exponent", "3e1"}, RateCase{"DecimalWithSign", "+29.97"},
                    RateCase{"TooManyPlaces", "29.9700000001"}, RateCase{"DecimalBeyondAnyUse", "99999999999.5"}, RateCase{"AboveTheFastest", "1001"},
                    RateCase{"BelowTheSlowest", "1/2"}, RateCase{"NoDenominator", "30/"},
                    RateCase{"ZeroDenominator", "30/0"}, RateCase{"TwoSlashes", "60/1/1"},
                    RateCase{"BeyondAnyUse", "99999999999/99999999999"}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST(CommandLineChannels, GivesEachChannelItsSourceAndEveryMediaFolderInOrder)
{
    // The options are mixed on purpose: channel 3 comes before channel 0, and the shader path
    // stands between options, so a source that was stored by order of appearance would land in the
    // wrong place.
    const Parsed parsed = parse({"--channel3", "cube:sky.png", "--media", "a", "s.frag", "--channel0", "noise.png",
                                 "--media", "b\\c", "--channel1", "keyboard"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.line.fragmentShader, "s.frag");
    EXPECT_EQ(parsed.line.channels[0], "noise.png");
    EXPECT_EQ(parsed.line.channels[1], "keyboard");
    // A channel without an option keeps an empty source.
    EXPECT_EQ(parsed.line.channels[2], "");
    // The line keeps the source as typed, prefix included; taking "cube:" off is left to
    // commandLineChannel.
    EXPECT_EQ(parsed.line.channels[3], "cube:sky.png");
    EXPECT_EQ(parsed.line.mediaFolders, (std::vector<std::string>{"a", "b\\c"}));
}

TEST(CommandLineChannels, TakeTheSamplerOfTheirKind)
{
    using namespace tovrel;
    // The kind comes from the prefix, a whole word or the ending of the path, in any case.
    // "keyboard" is the keyboard with an empty path, but "keyboard.png" is a texture. In
    // "clip.mp4\still.png" only the last ending counts, so the folder's name doesn't make it a
    // video. Each kind then brings its own filter, wrap and third sampler value.
    const struct {
        const char* source;
        ChannelKind kind;
        const char* path;
        ChannelSampler sampler;
    } cases[] = {
        {"images/wood.jpg", ChannelKind::texture, "images/wood.jpg", {TextureFilter::mipmap, TextureWrap::repeat, true}},
        {"cube:sky\\a.png", ChannelKind::cubemap, "sky\\a.png", {TextureFilter::mipmap, TextureWrap::clamp, false}},
        {"noise.BIN", ChannelKind::volume, "noise.BIN", {TextureFilter::linear, TextureWrap::repeat, false}},
        {"keyboard", ChannelKind::keyboard, "", {TextureFilter::nearest, TextureWrap::clamp, false}},
        {"keyboard.png", ChannelKind::texture, "keyboard.png", {TextureFilter::mipmap, TextureWrap::repeat, true}},
        {"films\\clip.MP4", ChannelKind::video, "films\\clip.MP4", {TextureFilter::linear, TextureWrap::clamp, true}},
        {"clip.webm", ChannelKind::video, "clip.webm", {TextureFilter::linear, TextureWrap::clamp, true}},
        {"webcam", ChannelKind::webcam, "", {TextureFilter::linear, TextureWrap::clamp, true}},
        {"webcam.png", ChannelKind::texture, "webcam.png", {TextureFilter::mipmap, TextureWrap::repeat, true}},
        {"clip.mp4\\still.png", ChannelKind::texture, "clip.mp4\\still.png", {TextureFilter::mipmap, TextureWrap::repeat, true}},
    };
    for (const auto& test : cases) {
        // Channel 2 is used throughout, as the number has no bearing on the kind or sampler; it
        // only has to come back unchanged.
        const ChannelInput input = commandLineChannel(2, test.source);
        EXPECT_EQ(input.channel, 2);
        EXPECT_EQ(input.kind, test.kind) << test.source;
        EXPECT_EQ(input.source, test.path) << test.source;
        // Compares the whole sampler at once through its own comparison, so a failure names the
        // source but not the value that differs.
        EXPECT_TRUE(input.sampler == test.sampler) << test.source;
    }
}


TEST(CommandLineUsage, NamesTheGrammarTheKeysAndTheInputs)
{
    const std::string usage = tovrel::commandLineUsage("Parvane.exe", "  Esc  quit\n");
    // Position 0 means that the text begins with this line, which must carry the program name
    // passed in.
    EXPECT_EQ(usage.find("Usage: Parvane.exe [OPTIONS] [[VERTEX] FRAGMENT]\n"), 0u);
    // These parts are looked for anywhere in the text, so its sections can be moved without
    // breaking the test. The line for the Esc key is the one passed in above, and it must appear
    // unchanged, with its spaces and line end.
    for (const char* part : {"--render FRAMES", "--size WIDTHxHEIGHT", "--out FOLDER", "--channel0 SOURCE", "--media DIR",
                             "  Esc  quit\n", "iResolution", "iMouse", "u_mouse", "PositionNDC",
                             ".json is a playground project", "--version", "--unpack PROJECT FOLDER", "/?",
                             "-pix_fmt yuv420p"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

} // namespace
