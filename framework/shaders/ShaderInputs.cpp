#include "ShaderInputs.h"

#include "input/Mouse.h"

namespace tovrel {

namespace {

const char* const inputNames[ShaderInputs::inputCount] = {
    "iResolution", "iTime", "iTimeDelta", "iFrame", "iMouse", "iDate", "iFrameRate", "u_resolution", "u_time", "u_mouse",
};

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

void ShaderInputs::Locations::locate(GLuint program)
{
    for (int input = 0; input < inputCount; ++input)
        at[input] = program == 0 ? -1 : glGetUniformLocation(program, inputNames[input]);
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
    values_ = ShaderInputValues();
    values_.time = static_cast<float>(static_cast<double>(n) * updateStep);
    values_.timeDelta = updateStep;
    values_.frame = n;
    setResolution(values_, width, height);
    values_.date[3] = values_.time;
    values_.frameRate = 60.0f;
    return values_;
}

void ShaderInputs::apply(const Locations& locations, const ShaderInputValues& values, const float* resolution)
{
    const GLint* at = locations.at;
    const float* size = resolution != nullptr ? resolution : values.resolution;
    if (at[iResolution] != -1)
        glUniform3f(at[iResolution], size[0], size[1], size[2]);
    if (at[iTime] != -1)
        glUniform1f(at[iTime], values.time);
    if (at[iTimeDelta] != -1)
        glUniform1f(at[iTimeDelta], values.timeDelta);
    if (at[iFrame] != -1)
        glUniform1i(at[iFrame], values.frame);
    if (at[iMouse] != -1)
        glUniform4f(at[iMouse], values.mouse[0], values.mouse[1], values.mouse[2], values.mouse[3]);
    if (at[iDate] != -1)
        glUniform4f(at[iDate], values.date[0], values.date[1], values.date[2], values.date[3]);
    if (at[iFrameRate] != -1)
        glUniform1f(at[iFrameRate], values.frameRate);
    if (at[u_resolution] != -1)
        glUniform2f(at[u_resolution], size[0], size[1]);
    if (at[u_time] != -1)
        glUniform1f(at[u_time], values.time);
    if (at[u_mouse] != -1)
        glUniform2f(at[u_mouse], values.cursor[0], values.cursor[1]);
}

} // namespace tovrel
