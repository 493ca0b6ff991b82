#include "StatusOverlay.h"

#include "base/ErrorStream.h"
#include "gl/GLFunctions.h"
#include "shaders/ShaderPrelude.h"

#include <cstdio>

namespace tovrel {

namespace {

// The problem's lines shown at most; the error stream has the whole log.
const int problemLines = 24;
// Characters of the font at its size, about, with the panel's margins: where long lines break.
const int characterWidth = 12;
const int panelMargins = 16;

// Appends `lines` to `text`, each broken into pieces of at most `columns` characters, up to
// `maximum` lines in all.
void appendWrapped(std::string& text, const std::string& lines, std::size_t columns, int maximum)
{
    int count = 0;
    std::string::size_type start = 0;
    while (start < lines.size() && count < maximum) {
        std::string::size_type end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        std::string::size_type piece = start;
        do {
            const std::string::size_type length = std::min(columns, end - piece);
            text.append(lines, piece, length).push_back('\n');
            piece += length;
            ++count;
        } while (piece < end && count < maximum);
        start = end + 1;
    }
}

} // namespace

void StatusOverlay::release()
{
    panel.release();
    panelTried = false;
}

void StatusOverlay::toggle()
{
    mode = mode == Mode::hidden ? Mode::shown : Mode::hidden;
}

void StatusOverlay::setProblem(const std::string& problem, bool failing)
{
    if (problem != problem_)
        problem_ = problem;
    if (failing && !failing_ && mode == Mode::hidden)
        mode = Mode::failureAlone;
    else if (!failing && mode == Mode::failureAlone)
        mode = Mode::hidden;
    failing_ = failing;
}

void StatusOverlay::draw(const Status& status, int width, int height)
{
    if (mode == Mode::hidden)
        return;
    if (!panelTried) {
        panelTried = true;
        const char* shadingLanguage = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
        std::string error;
        if (!panel.create(preludeVersion(shadingLanguage), error))
            reportMessage("The status overlay cannot be drawn: " + error + "\n");
    }
    text.clear();
    if (mode == Mode::shown) {
        char line[160];
        std::snprintf(line, sizeof line, "%.2f s   frame %d\n%.1f fps   %.2f ms a frame\n%d x %d\n", status.time,
                      status.frame, status.framesPerSecond, status.frameTime * 1000.0f, status.width,
                      status.height);
        text = line;
        if (!status.states.empty())
            text += status.states + "\n";
    }
    const int columns = std::max(16, (width - panelMargins) / characterWidth);
    appendWrapped(text, problem_, static_cast<std::size_t>(columns), problemLines);
    panel.setText(text);
    panel.draw(width, height);
}

} // namespace tovrel
