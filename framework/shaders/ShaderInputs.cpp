#include "ShaderInputs.h"

#include "input/Mouse.h"

#include <cstdio>

namespace tovrel {

namespace {

const GLenum GL_FLOAT_VEC2_TYPE = 0x8B50;
const GLenum GL_FLOAT_VEC3_TYPE = 0x8B51;
const GLenum GL_FLOAT_VEC4_TYPE = 0x8B52;
const GLenum GL_ACTIVE_UNIFORMS_QUERY = 0x8B86;

// Each input's name and the type of its value.
struct InputKind {
    const char* name;
    GLenum type;
};

const InputKind inputKinds[ShaderInputs::inputCount] = {
    {"iResolution", GL_FLOAT_VEC3_TYPE}, {"iTime", GL_FLOAT},           {"iTimeDelta", GL_FLOAT},
    {"iFrame", GL_INT},                  {"iMouse", GL_FLOAT_VEC4_TYPE}, {"iDate", GL_FLOAT_VEC4_TYPE},
    {"iFrameRate", GL_FLOAT},            {"u_resolution", GL_FLOAT_VEC2_TYPE}, {"u_time", GL_FLOAT},
    {"u_mouse", GL_FLOAT_VEC2_TYPE},
};

// The components of a float type; 0 for any other.
int floatComponents(GLenum type)
{
    switch (type) {
    case GL_FLOAT:
        return 1;
    case GL_FLOAT_VEC2_TYPE:
        return 2;
    case GL_FLOAT_VEC3_TYPE:
        return 3;
    case GL_FLOAT_VEC4_TYPE:
        return 4;
    default:
        return 0;
    }
}

// Whether a uniform declared as `declared` holds a value of type `value`: the count in any
// scalar type that keeps it whole, a float vector in as many of its first components as the
// uniform has.
bool holds(GLenum declared, GLenum value)
{
    if (value == GL_INT)
        return declared == GL_INT || declared == GL_UNSIGNED_INT || declared == GL_FLOAT;
    const int components = floatComponents(declared);
    return components != 0 && components <= floatComponents(value);
}

std::string typeName(GLenum type)
{
    static const struct {
        GLenum type;
        const char* name;
    } names[] = {
        {GL_FLOAT, "float"}, {GL_FLOAT_VEC2_TYPE, "vec2"}, {GL_FLOAT_VEC3_TYPE, "vec3"}, {GL_FLOAT_VEC4_TYPE, "vec4"},
        {GL_INT, "int"},     {0x8B53, "ivec2"},            {0x8B54, "ivec3"},            {0x8B55, "ivec4"},
        {GL_UNSIGNED_INT, "uint"}, {0x8DC6, "uvec2"},      {0x8DC7, "uvec3"},            {0x8DC8, "uvec4"},
        {0x8B56, "bool"},    {0x8B57, "bvec2"},            {0x8B58, "bvec3"},            {0x8B59, "bvec4"},
        {0x8B5A, "mat2"},    {0x8B5B, "mat3"},             {0x8B5C, "mat4"},             {0x8B5E, "sampler2D"},
        {0x8B5F, "sampler3D"}, {0x8B60, "samplerCube"},
    };
    for (const auto& entry : names)
        if (entry.type == type)
            return entry.name;
    char text[32];
    std::snprintf(text, sizeof text, "type 0x%04X", static_cast<unsigned>(type));
    return text;
}

// Sets a float input declared as `type` (one that holds it) from its first components.
void setFloats(GLint location, GLenum type, const float* value)
{
    if (location == -1)
        return;
    switch (type) {
    case GL_FLOAT:
        glUniform1f(location, value[0]);
        break;
    case GL_FLOAT_VEC2_TYPE:
        glUniform2f(location, value[0], value[1]);
        break;
    case GL_FLOAT_VEC3_TYPE:
        glUniform3f(location, value[0], value[1], value[2]);
        break;
    default:
        glUniform4f(location, value[0], value[1], value[2], value[3]);
        break;
    }
}

void setCount(GLint location, GLenum type, int count)
{
    if (location == -1)
        return;
    if (type == GL_UNSIGNED_INT)
        glUniform1ui(location, static_cast<GLuint>(count));
    else if (type == GL_FLOAT)
        glUniform1f(location, static_cast<float>(count));
    else
        glUniform1i(location, count);
}

void setResolution(ShaderInputValues& values, int width, int height)
{
    values.resolution[0] = static_cast<float>(width);
    values.resolution[1] = static_cast<float>(height);
    values.resolution[2] = 1.0f;
}

// Local date and time as iDate gives them.
void setLocalDate(float date[4])
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    date[0] = static_cast<float>(now.wYear);
    date[1] = static_cast<float>(now.wMonth - 1);
    date[2] = static_cast<float>(now.wDay);
    date[3] = static_cast<float>(now.wHour * 3600 + now.wMinute * 60 + now.wSecond) +
              static_cast<float>(now.wMilliseconds) / 1000.0f;
}

} // namespace

std::string ShaderInputs::Locations::locate(GLuint program)
{
    for (int input = 0; input < inputCount; ++input) {
        at[input] = program == 0 ? -1 : glGetUniformLocation(program, inputKinds[input].name);
        types[input] = inputKinds[input].type;
    }
    if (program == 0)
        return std::string();

    // A glUniform call of another type than the declaration's sets nothing and raises
    // GL_INVALID_OPERATION, which nobody reads: the declared types are looked up once here.
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS_QUERY, &count);
    for (GLint index = 0; index < count; ++index) {
        // Longer names are no input's.
        GLchar name[32] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(index), static_cast<GLsizei>(sizeof name), &length, &size,
                           &type, name);
        // An array is named by its first element, which the input's location is.
        std::string uniform(name, static_cast<std::string::size_type>(length > 0 ? length : 0));
        if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0)
            uniform.resize(uniform.size() - 3);
        for (int input = 0; input < inputCount; ++input)
            if (uniform == inputKinds[input].name)
                types[input] = type;
    }

    std::string unset;
    for (int input = 0; input < inputCount; ++input) {
        if (at[input] == -1 || holds(types[input], inputKinds[input].type))
            continue;
        unset += std::string(inputKinds[input].name) + ": declared as " + typeName(types[input]) +
                 ", which cannot hold its " + typeName(inputKinds[input].type) + " value; it is not set\n";
        at[input] = -1;
    }
    return unset;
}

const ShaderInputValues& ShaderInputs::nextLiveFrame(int width, int height, float averageFrameTime, bool dateWanted)
{
    const ProgramClock::Frame frame = clock_.nextFrame();
    values_.time = frame.time;
    values_.timeDelta = frame.delta;
    values_.frame = frame.index;
    setResolution(values_, width, height);

    const Mouse& mouse = Mouse::instance();
    mouse_.nextFrame(mouse.cursorX(), mouse.cursorY(), mouse.buttonDown(Mouse::leftButton), height);
    for (int i = 0; i < 4; ++i)
        values_.mouse[i] = mouse_.iMouse()[i];
    values_.cursor[0] = mouse_.uMouse()[0];
    values_.cursor[1] = mouse_.uMouse()[1];

    // The clock is asked only for a program that reads it.
    if (dateWanted)
        setLocalDate(values_.date);
    values_.frameRate = averageFrameTime > 0.0f ? 1.0f / averageFrameTime : 0.0f;
    return values_;
}

const ShaderInputValues& ShaderInputs::nextOffscreenFrame(int n, int width, int height)
{
    // At 60 frames per second the step is the live clock's, updateStep.
    const float step = offscreenRate_.step();
    values_ = ShaderInputValues();
    values_.time = static_cast<float>(static_cast<double>(n) * step);
    values_.timeDelta = step;
    values_.frame = n;
    setResolution(values_, width, height);
    values_.date[3] = values_.time;
    values_.frameRate = static_cast<float>(offscreenRate_.perSecond());
    return values_;
}

void ShaderInputs::apply(const Locations& locations, const ShaderInputValues& values, const float* resolution)
{
    const GLint* at = locations.at;
    const GLenum* type = locations.types;
    const float* size = resolution != nullptr ? resolution : values.resolution;
    setFloats(at[iResolution], type[iResolution], size);
    setFloats(at[iTime], type[iTime], &values.time);
    setFloats(at[iTimeDelta], type[iTimeDelta], &values.timeDelta);
    setCount(at[iFrame], type[iFrame], values.frame);
    setFloats(at[iMouse], type[iMouse], values.mouse);
    setFloats(at[iDate], type[iDate], values.date);
    setFloats(at[iFrameRate], type[iFrameRate], &values.frameRate);
    setFloats(at[u_resolution], type[u_resolution], size);
    setFloats(at[u_time], type[u_time], &values.time);
    setFloats(at[u_mouse], type[u_mouse], values.cursor);
}

} // namespace tovrel
