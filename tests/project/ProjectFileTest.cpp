/*
 * Checks how project JSON is parsed, how its pass files are found and loaded, and what a bad
 * project is told. The table tests go through parse(), which keeps the verdict, the project and
 * the error together; describe() turns a result into text, so that one string comparison covers
 * passes, inputs and samplers. Small builders assemble the JSON by joining text and leave commas
 * and quotes to their callers. The tests on real files use a fixture that writes into a folder
 * first and loads from it afterwards, keeping the project and the failure as members.
 */
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "shaders/ShaderSource.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

const char* kindWord(ChannelKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case ChannelKind::none:
        return "none";
    case ChannelKind::buffer:
        return "buffer";
    case ChannelKind::cubeA:
        return "cubeA";
    case ChannelKind::keyboard:
        return "keyboard";
    case ChannelKind::texture:
        return "texture";
    case ChannelKind::cubemap:
        return "cubemap";
    case ChannelKind::volume:
        return "volume";
    case ChannelKind::music:
        return "music";
    case ChannelKind::musicstream:
        return "musicstream";
    case ChannelKind::mic:
        return "mic";
    case ChannelKind::video:
        return "video";
    case ChannelKind::webcam:
        return "webcam";
    }
    // Reached only by a value that is none of the enumerators above; the question mark then shows
    // up in the compared text.
    return "?";
}

// One input as a line: "c1 buffer 2 id=XsXGR8 src=/media/previz/buffer01.png linear clamp flip".
std::string describe(const ChannelInput& input)
{
    // Indexed by the filter's numeric value, so the order must be that of the enum; a filter added
    // there needs a word here, or the index runs past the array.
    const char* filters[] = {"nearest", "linear", "mipmap"};
    std::string line = "c" + std::to_string(input.channel) + " " + kindWord(input.kind);
    // Only a buffer input has a number worth showing: 0 to 3 for Buffer A to D. The other kinds go
    // straight on to the id.
    if (input.kind == ChannelKind::buffer)
        line += " " + std::to_string(input.buffer);
    line += " id=" + input.id + " src=" + input.source + " " + filters[static_cast<int>(input.sampler.filter)];
    line += input.sampler.wrap == TextureWrap::clamp ? " clamp" : " repeat";
    line += input.sampler.vflip ? " flip" : " noflip";
    return line;
}

// The passes, a line each with their inputs indented below, so that a table can say at a glance
// what a project reads as.
std::string describe(const ShaderProject& project)
{
    // In the order of the PassType enum, whose value is the index below; both have to change
    // together.
    const char* types[] = {"image", "buffer", "common", "cubemap", "sound"};
    std::string text;
    for (const ProjectPass& pass : project.passes) {
        text += pass.name + " (" + types[static_cast<int>(pass.type)] + " " + std::to_string(pass.output) + ")";
        // A pass shows either its code or its file and path, never both, so a pass with a file
        // hides its code here and the Files test checks that code separately.
        text += pass.file.empty() ? " code=" + pass.code : " file=" + pass.file + " path=" + pass.path;
        text += "\n";
        for (const ChannelInput& input : pass.inputs)
            text += "  " + describe(input) + "\n";
    }
    return text;
}

// One parse in full. When ok is false, error holds the one line to report and project is expected
// to have no passes, which the Failures test checks.
struct Parsed {
    bool ok;
    ShaderProject project;
    std::string error;
};

// The path is not opened. It stands at the front of errors and warnings, and its folder is where
// pass files are looked for, so most cases can leave the default.
Parsed parse(const std::string& json, const std::string& path = "shader.json")
{
    Parsed parsed;
    parsed.ok = parseShaderProject(json, path, parsed.project, parsed.error);
    return parsed;
}

// The page's form of one real export, cut down: Buffer A reads itself and the keyboard; the image
// reads Buffer A and a texture.
const char* const pageForm = R"({"ver": "0.1", "info": {"id": "abcdef", "name": "demo"}, "renderpass": [
  {"name": "Buf A", "type": "buffer", "code": "a", "outputs": [{"id": "4dXGR8", "channel": 0}], "inputs": [
    {"id": "4dXGR8", "filepath": "/media/previz/buffer00.png", "type": "buffer", "channel": 0,
     "sampler": {"filter": "linear", "wrap": "clamp", "vflip": "true", "srgb": "false", "internal": "byte"}},
    {"id": "4dXsDs", "filepath": "/presets/tex00.jpg", "type": "keyboard", "channel": 3,
     "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": "false"}}]},
  {"name": "Image", "type": "image", "code": "i", "outputs": [{"id": "4dfGRr", "channel": 0}], "inputs": [
    {"id": "4dXGR8", "filepath": "/media/previz/buffer00.png", "type": "buffer", "channel": 1,
     "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": "true"}},
    {"id": "XsXGRn", "filepath": "/media/a/wood.jpg", "type": "texture", "channel": 0,
     "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": "false"}}]}]})";

// The same project as the API gives it: numbers for ids, ctype and src, booleans in samplers.
const char* const apiPasses = R"({"ver": "0.1", "info": {"id": "abcdef"}, "renderpass": [
  {"name": "", "type": "buffer", "code": "a", "outputs": [{"id": 257, "channel": 0}], "inputs": [
    {"id": 257, "src": "/media/previz/buffer00.png", "ctype": "buffer", "channel": 0,
     "sampler": {"filter": "linear", "wrap": "clamp", "vflip": true, "srgb": false, "internal": "byte"}},
    {"id": 33, "src": "/presets/tex00.jpg", "ctype": "keyboard", "channel": 3,
     "sampler": {"filter": "nearest", "wrap": "clamp", "vflip": false}}]},
  {"name": "", "type": "image", "code": "i", "outputs": [], "inputs": [
    {"id": 257, "src": "/media/previz/buffer00.png", "ctype": "buffer", "channel": 1,
     "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": true}},
    {"id": 7, "src": "/media/a/wood.jpg", "ctype": "texture", "channel": 0,
     "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": false}}]}]})";

// Wraps the passes in the object that the API puts around a project, under the key "Shader"; the
// parser has to look inside it for "renderpass".
std::string apiForm()
{
    return std::string("{\"Shader\": ") + apiPasses + "}";
}

// The forms differ only in how they write ids, so ids is the one part of the expected text that
// varies: the buffer's, the keyboard's and the texture's.
struct FormCase {
    const char* name;
    std::string json;
    std::string ids[3]; // the inputs' ids, in the file's order
};

class Forms : public testing::TestWithParam<FormCase> {};

TEST_P(Forms, ReadAlike)
{
    const FormCase& c = GetParam();
    const Parsed parsed = parse(c.json);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The names come from the type and the output, not from the JSON: "Buf A" and an empty name
    // both read as Buffer A. The image's output is -1 even where the page form gives it an output
    // id. Inputs keep the file's order, so channel 1 comes before channel 0, and Buffer A's id
    // occurs twice because Buffer A reads itself.
    EXPECT_EQ(describe(parsed.project), "Buffer A (buffer 0) code=a\n"
                                        "  c0 buffer 0 id=" + c.ids[0] + " src=/media/previz/buffer00.png linear clamp flip\n"
                                        "  c3 keyboard id=" + c.ids[1] + " src=/presets/tex00.jpg nearest clamp noflip\n"
                                        "Image (image -1) code=i\n"
                                        "  c1 buffer 0 id=" + c.ids[0] + " src=/media/previz/buffer00.png mipmap repeat flip\n"
                                        "  c0 texture id=" + c.ids[2] + " src=/media/a/wood.jpg mipmap repeat noflip\n");
    EXPECT_TRUE(parsed.project.warnings.empty());
}

// The array forms hold a single project, which is read as if the brackets were not there. The last
// function names each case in the test's name, so names must be unique within the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, Forms,
    testing::Values(FormCase{"Page", pageForm, {"4dXGR8", "4dXsDs", "XsXGRn"}},
                    FormCase{"Api", apiForm(), {"257", "33", "7"}},
                    FormCase{"ArrayOfPage", std::string("[") + pageForm + "]", {"4dXGR8", "4dXsDs", "XsXGRn"}},
                    FormCase{"ArrayOfApi", "[" + apiForm() + "]", {"257", "33", "7"}},
                    FormCase{"ByteOrderMark", std::string("\xEF\xBB\xBF") + pageForm,
                             {"4dXGR8", "4dXsDs", "XsXGRn"}}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// A project of an image pass with `passes` before it and `inputs` of its own.
std::string project(const std::string& passes, const std::string& inputs)
{
    // The text of passes goes right in front of the image pass, so it must be empty or end with a
    // comma; inputs is a plain list without one. The image is the last pass, which the Inputs test
    // relies on.
    return R"({"renderpass": [)" + passes + R"({"type": "image", "code": "", "inputs": [)" + inputs + "]}]}";
}

// The id is pasted as it stands: a text id must bring its own quotes, as in "\"4dXGR8\"", while
// 259 becomes a JSON number. The trailing comma lets further passes follow.
std::string bufferPass(const char* id)
{
    return std::string(R"({"type": "buffer", "code": "", "outputs": [{"id": )") + id + "}]},";
}

// passes is the JSON that comes before the image pass, and input is the image's one input. An
// empty warnings list is a claim too: the case must then read without any.
struct InputCase {
    const char* name;
    std::string passes;
    std::string input;
    std::string read; // the image's input as describe() gives it
    std::vector<std::string> warnings;
};

class Inputs : public testing::TestWithParam<InputCase> {};

TEST_P(Inputs, ReadAsTheSiteReadsThem)
{
    const InputCase& c = GetParam();
    const Parsed parsed = parse(project(c.passes, c.input));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // Stops the test here if the input was dropped or doubled, as the next line reads inputs[0].
    ASSERT_EQ(parsed.project.passes.back().inputs.size(), 1u);
    EXPECT_EQ(describe(parsed.project.passes.back().inputs[0]), c.read);
    // Compares the whole list, in order, so an extra warning fails a case as much as a missing
    // one.
    EXPECT_EQ(parsed.project.warnings, c.warnings);
}

// Ends with a comma for the same reason as bufferPass(): another pass has to follow it.
const char* const cubePass = R"({"type": "cubemap", "code": "", "outputs": [{"id": "4dX3Rr"}]},)";
// A path that marks the input as Cube A even when no pass writes it, as CubeANoPassWrites shows.
// It is a bare member without braces, to be placed inside an input's object.
const char* const previzCube = R"("filepath": "/media/a//media/previz/cubemap00.png")";

// Both spellings of an id lead to the same number: "4dXGR8" and 257 are Buffer A, 0, and 259 is
// two further on, Buffer C, 2. With a cubemap pass in the project, an input is Cube A only if it
// matches; CubemapTexture has another id and stays a texture. In SoundPass the sound's volume and
// the image's own keyboard give no line, and the sound's buffer gets only the sound line, although
// no pass writes Buffer A.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, Inputs,
    testing::Values(
        // Samplers: strings or booleans; what the site does not know, or a sampler leaves out, is
        // nearest, repeat, not flipped; no sampler at all keeps the defaults.
        InputCase{"SamplerStrings", "",
                  R"({"type": "texture", "channel": 2, "id": "x", "src": "a.png",
                      "sampler": {"filter": "linear", "wrap": "clamp", "vflip": "true"}})",
                  "c2 texture id=x src=a.png linear clamp flip", {}},
        InputCase{"SamplerBooleans", "",
                  R"({"type": "texture", "channel": 0, "sampler": {"filter": "mipmap", "wrap": "repeat", "vflip": true}})",
                  "c0 texture id= src= mipmap repeat flip", {}},
        InputCase{"SamplerUnknownValues", "",
                  R"({"type": "texture", "channel": 0, "sampler": {"filter": "none", "wrap": "mirror", "vflip": "yes"}})",
                  "c0 texture id= src= nearest repeat noflip", {}},
        InputCase{"SamplerEmpty", "", R"({"type": "texture", "channel": 0, "sampler": {}})",
                  "c0 texture id= src= nearest repeat noflip", {}},
        InputCase{"NoSampler", "", R"({"type": "volume", "channel": 0, "src": "/media/a/noise.bin"})",
                  "c0 volume id= src=/media/a/noise.bin mipmap repeat flip", {}},
        InputCase{"NullSampler", "", R"({"type": "texture", "channel": 0, "sampler": null})",
                  "c0 texture id= src= mipmap repeat flip", {}},
        // Buffers and Cube A by id, whatever src says; one that no pass writes reads cleared.
        InputCase{"BufferD", bufferPass("\"XdfGR8\""), R"({"type": "buffer", "channel": 0, "id": "XdfGR8"})",
                  "c0 buffer 3 id=XdfGR8 src= mipmap repeat flip", {}},
        InputCase{"ApiBufferC", bufferPass("259"), R"({"ctype": "buffer", "channel": 0, "id": 259})",
                  "c0 buffer 2 id=259 src= mipmap repeat flip", {}},
        InputCase{"BufferNoPassWrites", bufferPass("\"4dXGR8\""), R"({"type": "buffer", "channel": 1, "id": "XsXGR8"})",
                  "c1 buffer 1 id=XsXGR8 src= mipmap repeat flip",
                  {"shader.json: Image: channel 1: no pass writes Buffer B; the channel reads a cleared buffer"}},
        InputCase{"CubeA", cubePass, std::string(R"({"type": "cubemap", "channel": 0, "id": "4dX3Rr", )") + previzCube + "}",
                  "c0 cubeA id=4dX3Rr src=/media/a//media/previz/cubemap00.png mipmap repeat flip", {}},
        InputCase{"CubeAByItsPassOutput", R"({"type": "cubemap", "code": "", "outputs": [{"id": 41}]},)",
                  R"({"ctype": "cubemap", "channel": 0, "id": 41})", "c0 cubeA id=41 src= mipmap repeat flip", {}},
        InputCase{"CubeANoPassWrites", "", std::string(R"({"type": "cubemap", "channel": 3, "id": "4dX3Rr", )") + previzCube + "}",
                  "c3 cubeA id=4dX3Rr src=/media/a//media/previz/cubemap00.png mipmap repeat flip",
                  {"shader.json: Image: channel 3: no pass writes Cube A; the channel reads a cleared cube map"}},
        InputCase{"CubemapTexture", cubePass, R"({"type": "cubemap", "channel": 0, "id": "XdX3Rn", "src": "/media/a/c.jpg"})",
                  "c0 cubemap id=XdX3Rn src=/media/a/c.jpg mipmap repeat flip", {}},
        InputCase{"Video", "", R"({"type": "video", "channel": 2, "src": "/media/a/v.webm", "sampler": {"filter": "linear", "wrap": "clamp", "vflip": "true"}})",
                  "c2 video id= src=/media/a/v.webm linear clamp flip", {}},
        InputCase{"Webcam", "", R"({"ctype": "webcam", "channel": 1, "sampler": {"filter": "mipmap", "vflip": false}})",
                  "c1 webcam id= src= mipmap repeat noflip", {}},
        // Kinds that are not played read as empty channels, each with a line.
        // Sounds: a music file, the microphone, and a stream read as the stand-in, with a line.
        InputCase{"Music", "", R"({"ctype": "music", "channel": 1, "src": "/media/a/t.mp3"})",
                  "c1 music id= src=/media/a/t.mp3 mipmap repeat flip", {}},
        InputCase{"Mic", "", R"({"ctype": "mic", "channel": 0})", "c0 mic id= src= mipmap repeat flip", {}},
        InputCase{"MusicStream", "", R"({"ctype": "musicstream", "channel": 3, "src": "https://soundcloud.com/a/b"})",
                  "c3 musicstream id= src=https://soundcloud.com/a/b mipmap repeat flip",
                  {"shader.json: Image: channel 3: musicstream is not played offline; the channel reads the "
                   "playground's stand-in for a sound"}},
        // A sound pass reads textures, cube maps and volumes; what changes each frame reads as empty.
        InputCase{"SoundPass",
                  R"({"type": "sound", "code": "s", "inputs": [{"ctype": "keyboard", "channel": 0},
                      {"type": "buffer", "channel": 1, "id": "4dXGR8"}, {"type": "volume", "channel": 2}]},)",
                  R"({"type": "keyboard", "channel": 0})", "c0 keyboard id= src= mipmap repeat flip",
                  {"shader.json: Sound: channel 0: keyboard is not read by a sound pass; the channel reads as empty",
                   "shader.json: Sound: channel 1: buffer is not read by a sound pass; the channel reads as empty"}}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// The image comes first and reads Buffer C, which the third pass writes. Whether a buffer is
// written can therefore be judged only once all passes are known; judging it while reading the
// image would give a false warning.
TEST(ProjectFile, ReadsABufferThatALaterPassWrites)
{
    const Parsed parsed = parse(R"({"renderpass": [
      {"type": "image", "code": "", "inputs": [{"type": "buffer", "channel": 0, "id": "4sXGR8"}]},
      {"type": "common", "code": "c"},
      {"type": "buffer", "code": "", "outputs": [{"id": "4sXGR8"}]}]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The passes stay in the file's order, with the image first; reading does not sort them.
    EXPECT_EQ(describe(parsed.project), "Image (image -1) code=\n"
                                        "  c0 buffer 2 id=4sXGR8 src= mipmap repeat flip\n"
                                        "Common (common -1) code=c\n"
                                        "Buffer C (buffer 2) code=\n");
    EXPECT_TRUE(parsed.project.warnings.empty());
}

// project is the path given to the parser, file is what the pass says, and folder and path are
// what must come out of the two.
struct FileCase {
    const char* name;
    std::string project;
    std::string file;
    std::string folder;
    std::string path;
};

class Files : public testing::TestWithParam<FileCase> {};

TEST_P(Files, AreFoundBesideTheProject)
{
    const FileCase& c = GetParam();
    // The file name is pasted into the JSON without escaping, so a case must write it with forward
    // slashes; a backslash would be taken as the start of a JSON escape.
    const Parsed parsed = parse(R"({"renderpass": [{"type": "image", "file": ")" + c.file + "\"}]}", c.project);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.project.path, c.project);
    EXPECT_EQ(parsed.project.folder, c.folder);
    const ProjectPass& image = parsed.project.passes[0];
    EXPECT_EQ(image.file, c.file);
    EXPECT_EQ(image.path, c.path);
    // Parsing only works out where the file is. The code stays empty until loadShaderProject()
    // reads it, which is why these paths need not exist.
    EXPECT_EQ(image.code, "");
    // The project's own path comes first, then the pass files by their resolved paths.
    EXPECT_EQ(projectFiles(parsed.project), (std::vector<std::string>{c.project, c.path}));
}

// The folder keeps its last separator, in the style the project's path used, and the file is put
// straight behind it: "a/b/" and "sub/image.glsl" give "a/b/sub/image.glsl". A project without a
// folder adds nothing. A file that starts with a drive or a slash ignores the folder, but folder
// itself is still filled in.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, Files,
    testing::Values(FileCase{"SameFolder", "shader.json", "image.glsl", "", "image.glsl"},
                    FileCase{"Backslash", "work\\shader.json", "image.glsl", "work\\", "work\\image.glsl"},
                    FileCase{"Slash", "a/b/shader.json", "sub/image.glsl", "a/b/", "a/b/sub/image.glsl"},
                    FileCase{"Absolute", "work\\shader.json", "C:/shaders/image.glsl", "work\\", "C:/shaders/image.glsl"},
                    FileCase{"Rooted", "work\\shader.json", "/shaders/image.glsl", "work\\", "/shaders/image.glsl"}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(ProjectFile, InlineCodeLosesItsByteOrderMarkAndPassFilesAreListedOnce)
{
    const Parsed parsed = parse(R"({"renderpass": [{"type": "common", "code": "\ufeffcommon"},
      {"type": "buffer", "file": "b.glsl", "outputs": [{"id": "4dXGR8"}]},
      {"type": "buffer", "file": "b.glsl", "outputs": [{"id": "XsXGR8"}]},
      {"type": "image", "file": "i.glsl"}]})", "p\\shader.json");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.project.passes[0].code, "common");
    // Four passes, one inline and two on the same file, leave three entries; the order is that of
    // first use.
    EXPECT_EQ(projectFiles(parsed.project), (std::vector<std::string>{"p\\shader.json", "p\\b.glsl", "p\\i.glsl"}));
}

// A case is the whole JSON text and the exact line it must produce, including the leading
// "shader.json: ".
struct FailureCase {
    const char* name;
    std::string json;
    std::string error;
};

class Failures : public testing::TestWithParam<FailureCase> {};

// An error says where it is by what is known at that point: "renderpass[1]" while the pass's type
// or output is still in question, "Image" once the pass has its name, and "inputs[0]" or "channel
// 1" inside it.
TEST_P(Failures, SayWhereInOneLine)
{
    const Parsed parsed = parse(GetParam().json);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, GetParam().error);
    // Even when an early pass was fine, as in NumberTooLarge or PassNotAnObject, nothing of it may
    // remain in the project of a failed parse.
    EXPECT_TRUE(parsed.project.passes.empty());
}

// The smallest pass that makes a valid project. It has no trailing comma, so a case that adds a
// pass after it writes the comma itself.
const std::string image = R"({"type": "image", "code": ""})";

// The list is placed between the brackets unchanged, so it needs commas between passes and none at
// the end. An empty list is valid JSON, but a project without an image.
std::string passes(const std::string& list)
{
    return R"({"renderpass": [)" + list + "]}";
}

// Writes all openings, then all closings. Two levels of the object form give {"a":{"a":}}, which
// has no value in the middle and is not valid JSON, so its case passes only if the depth is
// reported before the middle is reached.
std::string nested(const char* open, const char* close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

// In Syntax the stray brace is the 20th character of the second line. FifthBuffer ends with 257
// again, so the count must be checked before the repeated output, or it would report a second
// Buffer A. TwoPassesOneBuffer mixes "4dXGR8" and 257, which differ as text and still clash.
// Over16MiB is a valid project followed by as many spaces as the limit allows in all, so it
// exceeds the limit by the length of the project.
INSTANTIATE_TEST_SUITE_P(
    ProjectFile, Failures,
    testing::Values(
        FailureCase{"Syntax", "{\"renderpass\": [\n  {\"type\": \"image\",}\n]}",
                    "shader.json: line 2, column 20: syntax error while parsing object key - unexpected '}'; "
                    "expected string literal"},
        FailureCase{"Empty", "", "shader.json: line 1, column 1: syntax error while parsing value - unexpected "
                                 "end of input; expected '[', '{', or a literal"},
        FailureCase{"NotAnObject", "42", "shader.json: a project is a JSON object, not number"},
        FailureCase{"ArrayOfTwo", "[" + passes(image) + ", " + passes(image) + "]",
                    "shader.json: the array holds 2 entries; a project is one shader"},
        FailureCase{"NoRenderpass", R"({"ver": "0.1"})", "shader.json: no \"renderpass\""},
        FailureCase{"ShaderNotAnObject", R"({"Shader": []})", "shader.json: \"Shader\" should be an object, not array"},
        FailureCase{"RenderpassNotAnArray", R"({"renderpass": {}})",
                    "shader.json: \"renderpass\" should be an array, not object"},
        FailureCase{"NetworkFile", passes(R"({"type": "image", "file": "//host/share/image.glsl"})"),
                    "shader.json: Image: \"file\" is a network path; pass files are read from this computer's disks"},
        FailureCase{"NumberTooLarge", passes(image + ", 1e999"), "shader.json: number overflow parsing '1e999'"},
        FailureCase{"PassNotAnObject", passes(image + ", 3"), "shader.json: renderpass[1]: a pass should be an object, not number"},
        FailureCase{"NoImage", passes(R"({"type": "common", "code": ""})"), "shader.json: no image pass"},
        FailureCase{"TwoImages", passes(image + "," + image), "shader.json: renderpass[1]: a second image pass"},
        FailureCase{"UnknownPassType", passes(R"({"type": "compute", "code": ""})"),
                    "shader.json: renderpass[0]: unknown pass type \"compute\""},
        FailureCase{"TypeNotAString", passes(R"({"type": 1})"),
                    "shader.json: renderpass[0]: \"type\" should be a string, not number"},
        FailureCase{"CodeNotAString", passes(R"({"type": "image", "code": ["x"]})"),
                    "shader.json: Image: \"code\" should be a string, not array"},
        FailureCase{"NoCode", passes(R"({"type": "image"})"), "shader.json: Image: gives no \"code\" and no \"file\""},
        FailureCase{"CodeAndFile", passes(R"({"type": "image", "code": "", "file": "a.glsl"})"),
                    "shader.json: Image: gives both \"code\" and \"file\""},
        FailureCase{"NulInCode", passes(R"({"type": "image", "code": "void main() {}\u0000 trailing"})"),
                    "shader.json: Image: \"code\" holds a NUL character"},
        FailureCase{"NulInFile", passes(R"({"type": "image", "file": "image.glsl\u0000.txt"})"),
                    "shader.json: Image: \"file\" holds a NUL character"},
        FailureCase{"EmptyFile", passes(R"({"type": "image", "file": ""})"), "shader.json: Image: \"file\" is empty"},
        FailureCase{"BufferWithoutOutput", passes(R"({"type": "buffer", "code": "", "outputs": []},)" + image),
                    "shader.json: renderpass[0]: a buffer pass that names no output"},
        FailureCase{"BufferOfUnknownId", passes(bufferPass("\"4dfGRr\"") + image),
                    "shader.json: renderpass[0]: a buffer pass writes \"4dfGRr\", which is none of Buffer A to D"},
        FailureCase{"TwoPassesOneBuffer", passes(bufferPass("\"4dXGR8\"") + bufferPass("257") + image),
                    "shader.json: renderpass[1]: a second pass writes Buffer A"},
        FailureCase{"TwoPassesOneId", passes(cubePass + std::string(R"({"type": "image", "code": "", "outputs": [{"id": "4dX3Rr"}]})")),
                    "shader.json: renderpass[1]: a second pass writes \"4dX3Rr\""},
        FailureCase{"FifthBuffer",
                    passes(bufferPass("257") + bufferPass("258") + bufferPass("259") + bufferPass("260") + bufferPass("257") + image),
                    "shader.json: renderpass[4]: a fifth buffer pass; a project has at most four (Buffer A to D)"},
        FailureCase{"SecondCommon", passes(R"({"type": "common", "code": ""}, {"type": "common", "code": ""},)" + image),
                    "shader.json: renderpass[1]: a second common pass"},
        FailureCase{"SecondCubemap", passes(cubePass + std::string(R"({"type": "cubemap", "code": ""},)") + image),
                    "shader.json: renderpass[1]: a second cubemap pass"},
        FailureCase{"InputsNotAnArray", passes(R"({"type": "image", "code": "", "inputs": {}})"),
                    "shader.json: Image: \"inputs\" should be an array, not object"},
        FailureCase{"InputNotAnObject", project("", "\"tex\""),
                    "shader.json: Image: inputs[0]: an input should be an object, not string"},
        FailureCase{"ChannelFour", project("", R"({"type": "texture", "channel": 4})"),
                    "shader.json: Image: inputs[0]: channel 4 is outside 0 to 3"},
        FailureCase{"ChannelNegative", project("", R"({"type": "texture", "channel": -1})"),
                    "shader.json: Image: inputs[0]: channel -1 is outside 0 to 3"},
        FailureCase{"ChannelFraction", project("", R"({"type": "texture", "channel": 0.5})"),
                    "shader.json: Image: inputs[0]: channel 0.5 is outside 0 to 3"},
        FailureCase{"ChannelAsText", project("", R"({"type": "texture", "channel": "0"})"),
                    "shader.json: Image: inputs[0]: \"channel\" should be a number, not string"},
        FailureCase{"NoChannel", project("", R"({"type": "texture"})"), "shader.json: Image: inputs[0]: no \"channel\""},
        FailureCase{"ChannelTwice", project("", R"({"type": "texture", "channel": 1}, {"type": "keyboard", "channel": 1})"),
                    "shader.json: Image: channel 1: given twice"},
        FailureCase{"NoKind", project("", R"({"channel": 1})"), "shader.json: Image: inputs[0]: no \"type\""},
        FailureCase{"UnknownKind", project("", R"({"ctype": "hologram", "channel": 1})"),
                    "shader.json: Image: inputs[0]: unknown input kind \"hologram\""},
        FailureCase{"BufferOfNoKnownId", project("", R"({"type": "buffer", "channel": 0, "id": "4dfGRr"})"),
                    "shader.json: Image: inputs[0]: a buffer input reads \"4dfGRr\", which is none of Buffer A to D"},
        FailureCase{"IdNotTextOrNumber", project("", R"({"type": "texture", "channel": 0, "id": {}})"),
                    "shader.json: Image: inputs[0]: \"id\" should be a string or a whole number, not object"},
        FailureCase{"SourceNotAString", project("", R"({"type": "texture", "channel": 0, "src": 5})"),
                    "shader.json: Image: inputs[0]: \"src\" should be a string, not number"},
        FailureCase{"SamplerNotAnObject", project("", R"({"type": "texture", "channel": 0, "sampler": "linear"})"),
                    "shader.json: Image: inputs[0]: \"sampler\" should be an object, not string"},
        FailureCase{"SamplerValueANumber", project("", R"({"type": "texture", "channel": 0, "sampler": {"wrap": 1}})"),
                    "shader.json: Image: inputs[0]: \"wrap\" should be a string or a boolean, not number"},
        // Neither reading nor releasing so deep a text may recurse once per level.
        FailureCase{"MillionArrays", nested("[", "]", 1000000), "shader.json: nested deeper than 64 levels"},
        FailureCase{"MillionObjects", nested("{\"a\":", "}", 1000000), "shader.json: nested deeper than 64 levels"},
        FailureCase{"Over16MiB", passes(image) + std::string(maxProjectFileSize, ' '),
                    "shader.json: larger than 16 MiB"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

struct PathCase {
    const char* path;
    bool project;
};

// Only the last extension counts, whatever its case: "a.json.frag" is not a project, and neither
// is "json", which has no dot.
TEST(ProjectFile, IsProjectPath)
{
    for (const PathCase& c : {PathCase{"shader.json", true}, PathCase{"D:\\x\\S.JSON", true}, PathCase{"a.Json", true},
                              PathCase{"a.json.frag", false}, PathCase{"json", false}, PathCase{"a.jsn", false},
                              PathCase{"", false}})
        EXPECT_EQ(isProjectPath(c.path), c.project) << c.path;
}

// Real files in a folder of the test's own.
class ProjectFileLoad : public testing::Test {
protected:
    // The assertion leaves only this helper, not the test that called it, and needs it to return
    // void. Writing a name again replaces the file.
    void write(const std::string& name, const std::string& contents)
    {
        // Binary mode keeps the bytes as given, which the byte order marks, the NUL byte and the
        // sizes in these tests depend on.
        std::ofstream file(folder.path(name), std::ios::binary);
        file << contents;
        ASSERT_TRUE(file.good()) << name;
    }

    // Fills the members below, so a second load in one test writes to the same project and failure
    // as the first. Check the members before loading again.
    bool load(const std::string& name)
    {
        return loadShaderProject(folder.path(name), project, failure);
    }

    TestFolder folder;
    // Inside the fixture's tests this name hides the function project() above; passes() and image
    // are still within reach. Each test gets a fresh fixture, so nothing carries over between
    // tests.
    ShaderProject project;
    ShaderBuildFailure failure;
};

TEST_F(ProjectFileLoad, ReadsPassFilesBesideTheProjectWithoutByteOrderMarks)
{
    // The mark is a literal of its own, joined to the raw string after it, because escapes are not
    // read inside a raw string.
    write("shader.json", "\xEF\xBB\xBF" R"({"renderpass": [
      {"type": "buffer", "file": "bufferA.glsl", "outputs": [{"id": "4dXGR8"}]},
      {"type": "image", "code": "inline", "inputs": [{"type": "buffer", "channel": 0, "id": "4dXGR8"}]}]})");
    // A hex escape takes in every hex digit that follows. It ends here because v is not one; code
    // that starts with "float" would need the literal split after the mark.
    write("bufferA.glsl", "\xEF\xBB\xBFvoid mainImage(out vec4 c, in vec2 p) { c = vec4(1); }\n");
    ASSERT_TRUE(load("shader.json")) << failure.message;
    ASSERT_EQ(project.passes.size(), 2u);
    EXPECT_EQ(project.passes[0].code, "void mainImage(out vec4 c, in vec2 p) { c = vec4(1); }\n");
    EXPECT_EQ(project.passes[0].path, folder.path("bufferA.glsl"));
    EXPECT_EQ(project.passes[1].code, "inline");
    // The inline image pass adds no entry, so the list has the project and one pass file.
    EXPECT_EQ(projectFiles(project), (std::vector<std::string>{folder.path("shader.json"), folder.path("bufferA.glsl")}));
}

TEST_F(ProjectFileLoad, ReadsAProjectOverTheShaderFileLimit)
{
    // One newline more than a shader file may have, plus the project itself. Blank space after the
    // JSON is allowed, so size alone could make this fail, and a project has its own, larger
    // limit.
    write("shader.json", passes(image) + std::string(maxShaderSourceSize + 1, '\n'));
    EXPECT_TRUE(load("shader.json")) << failure.message;
}

TEST_F(ProjectFileLoad, FailsNamingAPassFileThatCannotBeRead)
{
    // The first pass file is there and the second is not, so the failure has to name the file that
    // is missing, not the project or the first file.
    write("shader.json", R"({"renderpass": [{"type": "common", "file": "common.glsl"}, {"type": "image", "file": "image.glsl"}]})");
    write("common.glsl", "float f;");
    ASSERT_FALSE(load("shader.json"));
    EXPECT_EQ(failure.file, folder.path("image.glsl"));
    EXPECT_EQ(failure.message, "Cannot load shader file \"" + folder.path("image.glsl") + "\".");
    // The reason stands apart from the message, which for a file that cannot be opened does not
    // repeat it.
    EXPECT_EQ(failure.reason, "cannot be opened");

    // The code has 14 characters, and the NUL is the 15th. Without the length the string would end
    // before the NUL and the file would be an ordinary shader.
    write("image.glsl", std::string("void main() {}\0", 15));
    ASSERT_FALSE(load("shader.json"));
    EXPECT_EQ(failure.message, "Cannot load shader file \"" + folder.path("image.glsl") + "\": it holds a NUL byte.");
}

TEST_F(ProjectFileLoad, FailsForAProjectThatCannotBeReadOrParsed)
{
    // The project file itself is missing here, so it is the one named, with the same message as
    // for a missing pass file.
    ASSERT_FALSE(load("missing.json"));
    EXPECT_EQ(failure.file, folder.path("missing.json"));
    EXPECT_EQ(failure.message, "Cannot load shader file \"" + folder.path("missing.json") + "\".");

    // Over the limit by the length of the project. On loading, the size is reported as a failure
    // to read the file, with the reason added to the message, unlike the line that parsing alone
    // gives.
    write("big.json", passes(image) + std::string(maxProjectFileSize, ' '));
    ASSERT_FALSE(load("big.json"));
    EXPECT_EQ(failure.file, folder.path("big.json"));
    EXPECT_EQ(failure.reason, "is larger than 16 MiB");
    EXPECT_EQ(failure.message, "Cannot load shader file \"" + folder.path("big.json") + "\": it is larger than 16 MiB.");

    // The file can be read and is valid JSON, but its list of passes is empty. The message then
    // starts with the full path that was loaded, and the reason is the same text without that
    // path.
    write("bad.json", passes(""));
    ASSERT_FALSE(load("bad.json"));
    EXPECT_EQ(failure.file, folder.path("bad.json"));
    EXPECT_EQ(failure.message, folder.path("bad.json") + ": no image pass");
    EXPECT_EQ(failure.reason, "no image pass");
}

} // namespace

// This stands outside the unnamed namespace, but parse() and Parsed can still be used, as they
// belong to the same source file.
TEST(ProjectFile, SaysThatASecondSoundPassIsNotPlayed)
{
    const Parsed parsed = parse(R"({"renderpass": [
      {"type": "sound", "code": "a"}, {"type": "image", "code": ""}, {"type": "sound", "code": "b"}]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The index counts all passes from zero, so the second sound pass, third in the list, is
    // renderpass[2]. Unlike a second image or common pass, it is a warning and the project still
    // reads.
    EXPECT_EQ(parsed.project.warnings,
              std::vector<std::string>{"shader.json: renderpass[2]: a second sound pass, which is not played"});
    // The first sound pass in the file is the one that is played, even though the later one was
    // read as well.
    EXPECT_EQ(soundPass(parsed.project)->code, "a");
}
