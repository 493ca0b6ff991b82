#include "ProjectFile.h"

#include "base/ByteOrderMark.h"
#include "base/PathNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <new>
#include <stdexcept>

namespace tovrel {

namespace {

using Json = nlohmann::json;

// Far deeper than any export (an input's sampler sits six levels down), and shallow enough that
// nothing built from the text grows without bound.
const int maxNesting = 64;

// The output ids that name Buffer A to D: the page's, then the API's.
const char* const bufferIds[4][2] = {{"4dXGR8", "257"}, {"XsXGR8", "258"}, {"4sXGR8", "259"}, {"XdfGR8", "260"}};
// Cube A's output id on the page; the API's is whatever its cubemap pass writes.
const char* const cubeAId = "4dX3Rr";

const char* const bufferNames[4] = {"Buffer A", "Buffer B", "Buffer C", "Buffer D"};

std::string within(const std::string& place, const std::string& part)
{
    return place.empty() ? part : place + ": " + part;
}

// A fault in the project, thrown where it is found and caught by parseProject: the place
// ("Image: channel 2") and what is wrong.
struct ProjectFault : std::runtime_error {
    ProjectFault(const std::string& place, const std::string& what)
        : std::runtime_error(within(place, what))
    {
    }
};

// Thrown by the parser's callback where the text opens one level too many.
struct TooDeep {};

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// A member of an object, or null when it is not there or written as null.
const Json* member(const Json& object, const char* key)
{
    const Json::const_iterator found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void wrongType(const std::string& place, const char* key, const char* expected, const Json& value)
{
    throw ProjectFault(place, inQuotes(key) + " should be " + expected + ", not " + value.type_name());
}

const Json* optionalOf(const Json& object, const char* key, bool (Json::*is)() const noexcept, const char* expected,
                       const std::string& place)
{
    const Json* value = member(object, key);
    if (value != nullptr && !(value->*is)())
        wrongType(place, key, expected, *value);
    return value;
}

const Json& requiredOf(const Json& object, const char* key, bool (Json::*is)() const noexcept, const char* expected,
                       const std::string& place)
{
    const Json* value = optionalOf(object, key, is, expected, place);
    if (value == nullptr)
        throw ProjectFault(place, "no " + inQuotes(key));
    return *value;
}

// A string with a NUL character (written \u0000) would be cut short where code reaches the driver
// or a path reaches the system, so none is taken.
const Json* optionalString(const Json& object, const char* key, const std::string& place)
{
    const Json* value = optionalOf(object, key, &Json::is_string, "a string", place);
    if (value != nullptr && value->get_ref<const std::string&>().find('\0') != std::string::npos)
        throw ProjectFault(place, inQuotes(key) + " holds a NUL character");
    return value;
}

std::string requiredString(const Json& object, const char* key, const std::string& place)
{
    const Json* value = optionalString(object, key, place);
    if (value == nullptr)
        throw ProjectFault(place, "no " + inQuotes(key));
    return value->get<std::string>();
}

const Json* optionalArray(const Json& object, const char* key, const std::string& place)
{
    return optionalOf(object, key, &Json::is_array, "an array", place);
}

// An id as text, whether the file writes a string (the page) or a number (the API).
std::string idText(const Json& object, const std::string& place)
{
    const Json* id = member(object, "id");
    if (id == nullptr)
        return std::string();
    if (id->is_string())
        return optionalString(object, "id", place)->get<std::string>();
    if (id->is_number_integer())
        return std::to_string(id->get<long long>());
    wrongType(place, "id", "a string or a whole number", *id);
}

// 0 to 3 for the ids of Buffer A to D, or -1.
int bufferOfId(const std::string& id)
{
    for (int buffer = 0; buffer < 4; ++buffer) {
        if (id == bufferIds[buffer][0] || id == bufferIds[buffer][1])
            return buffer;
    }
    return -1;
}

bool parsePassType(const std::string& name, PassType& type)
{
    static const std::map<std::string, PassType> types = {{"image", PassType::image},
                                                          {"buffer", PassType::buffer},
                                                          {"common", PassType::common},
                                                          {"cubemap", PassType::cubemap},
                                                          {"sound", PassType::sound}};
    const auto found = types.find(name);
    if (found == types.end())
        return false;
    type = found->second;
    return true;
}

// What the site makes of a sampler value: the string itself, or a boolean as its text.
std::string samplerValue(const Json& sampler, const char* key, const std::string& place)
{
    const Json* value = member(sampler, key);
    if (value == nullptr)
        return std::string();
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_boolean())
        return value->get<bool>() ? "true" : "false";
    wrongType(place, key, "a string or a boolean", *value);
}

// A sampler that is given reads each setting it leaves out, or that the site does not know, as
// the site does: nearest, repeat, not flipped.
ChannelSampler parseSampler(const Json& input, const std::string& place)
{
    ChannelSampler sampler;
    const Json* given = optionalOf(input, "sampler", &Json::is_object, "an object", place);
    if (given == nullptr)
        return sampler;
    const std::string filter = samplerValue(*given, "filter", place);
    sampler.filter = filter == "linear"   ? TextureFilter::linear
                     : filter == "mipmap" ? TextureFilter::mipmap
                                          : TextureFilter::nearest;
    sampler.wrap = samplerValue(*given, "wrap", place) == "clamp" ? TextureWrap::clamp : TextureWrap::repeat;
    sampler.vflip = samplerValue(*given, "vflip", place) == "true";
    return sampler;
}

// What the first pass reading finds out about every pass before any input is read, since an
// input may read a pass that comes later.
struct Outputs {
    bool bufferWritten[4] = {};
    bool cubeWritten = false;
    std::string cubeId; // what the cubemap pass writes, when it says
};

class ProjectReader {
public:
    explicit ProjectReader(ShaderProject& project)
        : project(project)
    {
    }

    void read(const Json& root)
    {
        const Json& shader = shaderOf(root);
        const Json& passes = requiredOf(shader, "renderpass", &Json::is_array, "an array", "");
        for (std::size_t i = 0; i < passes.size(); ++i)
            readPass(passes[i], "renderpass[" + std::to_string(i) + "]");
        if (images == 0)
            throw ProjectFault("", "no image pass");
        for (std::size_t i = 0; i < passes.size(); ++i)
            readInputs(passes[i], project.passes[i]);
    }

private:
    // The shader object of any of the three forms.
    static const Json& shaderOf(const Json& root)
    {
        const Json* shader = &root;
        if (root.is_array()) {
            if (root.size() != 1)
                throw ProjectFault("", "the array holds " + std::to_string(root.size()) +
                                           " entries; a project is one shader");
            shader = &root[0];
        }
        if (!shader->is_object())
            throw ProjectFault("", std::string("a project is a JSON object, not ") + shader->type_name());
        if (member(*shader, "Shader") != nullptr)
            return requiredOf(*shader, "Shader", &Json::is_object, "an object", "");
        return *shader;
    }

    void add(const std::string& warning) { project.warnings.push_back(project.path + ": " + warning); }

    void readPass(const Json& json, const std::string& place)
    {
        if (!json.is_object())
            throw ProjectFault(place, std::string("a pass should be an object, not ") + json.type_name());
        const std::string typeName = requiredString(json, "type", place);
        ProjectPass pass;
        if (!parsePassType(typeName, pass.type))
            throw ProjectFault(place, "unknown pass type " + inQuotes(typeName));

        std::string output;
        if (const Json* outputs = optionalArray(json, "outputs", place)) {
            if (!outputs->empty()) {
                const Json& first = (*outputs)[0];
                if (!first.is_object())
                    throw ProjectFault(place, std::string("an output should be an object, not ") + first.type_name());
                output = idText(first, place + ": outputs[0]");
            }
        }
        name(pass, output, place);

        const Json* code = optionalString(json, "code", pass.name);
        const Json* file = optionalString(json, "file", pass.name);
        if (code != nullptr && file != nullptr)
            throw ProjectFault(pass.name, "gives both \"code\" and \"file\"");
        if (code == nullptr && file == nullptr)
            throw ProjectFault(pass.name, "gives no \"code\" and no \"file\"");
        if (code != nullptr) {
            pass.code = code->get<std::string>();
            dropByteOrderMark(pass.code);
        } else {
            pass.file = file->get<std::string>();
            if (pass.file.empty())
                throw ProjectFault(pass.name, "\"file\" is empty");
            // Opening \\server\share\... would sign in to whatever host the project names.
            if (isNetworkPath(pass.file))
                throw ProjectFault(pass.name, "\"file\" is a network path; pass files are read from this computer's disks");
            pass.path = isAbsolutePath(pass.file) ? pass.file : project.folder + pass.file;
        }

        if (!output.empty()) {
            if (std::find(outputIds.begin(), outputIds.end(), output) != outputIds.end())
                throw ProjectFault(place, "a second pass writes " + inQuotes(output));
            outputIds.push_back(output);
        }
        project.passes.push_back(pass);
    }

    // Counts the pass and names it by what it is.
    void name(ProjectPass& pass, const std::string& output, const std::string& place)
    {
        switch (pass.type) {
        case PassType::image:
            if (++images > 1)
                throw ProjectFault(place, "a second image pass");
            pass.name = "Image";
            break;
        case PassType::buffer:
            if (++buffers > 4)
                throw ProjectFault(place, "a fifth buffer pass; a project has at most four (Buffer A to D)");
            pass.output = bufferOfId(output);
            if (pass.output < 0)
                throw ProjectFault(place, output.empty() ? "a buffer pass that names no output"
                                                         : "a buffer pass writes " + inQuotes(output) +
                                                               ", which is none of Buffer A to D");
            if (outputs.bufferWritten[pass.output])
                throw ProjectFault(place, std::string("a second pass writes ") + bufferNames[pass.output]);
            outputs.bufferWritten[pass.output] = true;
            pass.name = bufferNames[pass.output];
            break;
        case PassType::common:
            if (++commons > 1)
                throw ProjectFault(place, "a second common pass");
            pass.name = "Common";
            break;
        case PassType::cubemap:
            if (outputs.cubeWritten)
                throw ProjectFault(place, "a second cubemap pass");
            outputs.cubeWritten = true;
            outputs.cubeId = output;
            pass.name = "Cube A";
            break;
        case PassType::sound:
            // The site makes one; any other is left as it is, with a line.
            if (++sounds > 1)
                add(place + ": a second sound pass, which is not played");
            pass.name = "Sound";
            break;
        }
    }

    bool readsCubeA(const std::string& id) const
    {
        return id == cubeAId || (!outputs.cubeId.empty() && id == outputs.cubeId);
    }

    void readInputs(const Json& json, ProjectPass& pass)
    {
        const Json* inputs = optionalArray(json, "inputs", pass.name);
        if (inputs == nullptr)
            return;
        bool used[4] = {};
        for (std::size_t i = 0; i < inputs->size(); ++i) {
            const ChannelInput input = readInput((*inputs)[i], within(pass.name, "inputs[" + std::to_string(i) + "]"));
            const std::string place = within(pass.name, "channel " + std::to_string(input.channel));
            if (used[input.channel])
                throw ProjectFault(place, "given twice");
            used[input.channel] = true;
            pass.inputs.push_back(input);
            if (pass.type == PassType::sound)
                keepSoundInput(pass.inputs.back(), place);
            warnAbout(pass.inputs.back(), place);
        }
    }

    ChannelInput readInput(const Json& json, const std::string& place)
    {
        if (!json.is_object())
            throw ProjectFault(place, std::string("an input should be an object, not ") + json.type_name());
        ChannelInput input;
        const Json& channel = requiredOf(json, "channel", &Json::is_number, "a number", place);
        const double number = channel.get<double>();
        if (!(number >= 0 && number <= 3) || number != static_cast<int>(number))
            throw ProjectFault(place, "channel " + channel.dump() + " is outside 0 to 3");
        input.channel = static_cast<int>(number);

        const Json* kindName = optionalString(json, "ctype", place);
        input.kindName = kindName != nullptr ? kindName->get<std::string>() : requiredString(json, "type", place);
        const Json* source = optionalString(json, "src", place);
        if (source == nullptr)
            source = optionalString(json, "filepath", place);
        if (source != nullptr)
            input.source = source->get<std::string>();
        input.id = idText(json, place);
        input.sampler = parseSampler(json, place);

        const std::string& k = input.kindName;
        if ((k == "cubemap" || k == "buffer") && readsCubeA(input.id)) {
            input.kind = ChannelKind::cubeA;
        } else if (k == "buffer") {
            input.kind = ChannelKind::buffer;
            input.buffer = bufferOfId(input.id);
            if (input.buffer < 0)
                throw ProjectFault(place, "a buffer input reads " + inQuotes(input.id) + ", which is none of Buffer A to D");
        } else if (k == "keyboard") {
            input.kind = ChannelKind::keyboard;
        } else if (k == "texture") {
            input.kind = ChannelKind::texture;
        } else if (k == "cubemap") {
            input.kind = ChannelKind::cubemap;
        } else if (k == "volume") {
            input.kind = ChannelKind::volume;
        } else if (k == "video") {
            input.kind = ChannelKind::video;
        } else if (k == "webcam") {
            input.kind = ChannelKind::webcam;
        } else if (k == "music") {
            input.kind = ChannelKind::music;
        } else if (k == "musicstream") {
            input.kind = ChannelKind::musicstream;
        } else if (k == "mic") {
            input.kind = ChannelKind::mic;
        } else {
            throw ProjectFault(place, "unknown input kind " + inQuotes(k));
        }
        return input;
    }

    // A sound pass renders ahead of the frames, so what changes from frame to frame (a buffer,
    // Cube A, the keyboard) is not read there: such a channel reads as empty.
    void keepSoundInput(ChannelInput& input, const std::string& place)
    {
        if (input.kind == ChannelKind::texture || input.kind == ChannelKind::cubemap ||
            input.kind == ChannelKind::volume)
            return;
        add(place + ": " + input.kindName + " is not read by a sound pass; the channel reads as empty");
        input.kind = ChannelKind::none;
        input.buffer = -1;
    }

    void warnAbout(const ChannelInput& input, const std::string& place)
    {
        if (input.kind == ChannelKind::musicstream)
            add(place + ": musicstream is not played offline; the channel reads the playground's stand-in for a sound");
        else if (input.kind == ChannelKind::buffer && !outputs.bufferWritten[input.buffer])
            add(place + ": no pass writes " + bufferNames[input.buffer] + "; the channel reads a cleared buffer");
        else if (input.kind == ChannelKind::cubeA && !outputs.cubeWritten)
            add(place + ": no pass writes Cube A; the channel reads a cleared cube map");
    }

    ShaderProject& project;
    Outputs outputs;
    std::vector<std::string> outputIds;
    int images = 0;
    int buffers = 0;
    int commons = 0;
    int sounds = 0;
};

// The text parsed, or a fault with the line and column of a syntax error.
Json parseJson(const std::string& text)
{
    const std::size_t start = byteOrderMarkLength(text);
    const Json::parser_callback_t limitNesting = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxNesting)
            throw TooDeep();
        return true;
    };
    try {
        return Json::parse(text.begin() + start, text.end(), limitNesting);
    } catch (const TooDeep&) {
        throw ProjectFault("", "nested deeper than " + std::to_string(maxNesting) + " levels");
    } catch (const Json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ...":
        // the place and the fault, without the library's prefix.
        std::string what = error.what();
        const std::string::size_type at = what.find(" at line ");
        what = at == std::string::npos ? what : what.substr(at + 4);
        throw ProjectFault("", what);
    } catch (const Json::exception& error) {
        // Anything else the library refuses, such as a number too large for a double
        // ("[json.exception.out_of_range.406] number overflow parsing '1e999'"): the fault alone.
        std::string what = error.what();
        const std::string::size_type at = what.find("] ");
        throw ProjectFault("", at == std::string::npos ? what : what.substr(at + 2));
    }
}

} // namespace

bool parseShaderProjectText(const std::string& json, const std::string& path, ShaderProject& project, std::string& fault)
{
    project = ShaderProject();
    project.path = path;
    project.folder = folderOf(path);
    try {
        if (json.size() > maxProjectFileSize)
            throw ProjectFault("", "larger than 16 MiB");
        ProjectReader(project).read(parseJson(json));
        return true;
    } catch (const ProjectFault& found) {
        fault = found.what();
    } catch (const std::bad_alloc&) {
        fault = "too large to read";
    }
    project = ShaderProject();
    project.path = path;
    return false;
}

bool isProjectPath(const std::string& path)
{
    const std::string ending = ".json";
    if (path.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), path.end() - ending.size(), [](char wanted, char given) {
        return wanted == std::tolower(static_cast<unsigned char>(given));
    });
}

bool parseShaderProject(const std::string& json, const std::string& path, ShaderProject& project, std::string& error)
{
    std::string fault;
    if (parseShaderProjectText(json, path, project, fault))
        return true;
    error = path + ": " + fault;
    return false;
}

} // namespace tovrel
