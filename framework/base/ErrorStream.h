#pragma once

#include <string>

namespace tovrel {

// Messages for whoever started the program, outside its window: the usage, command-line errors,
// reload reports, saved screenshots, render progress.
//
// They go to the process's standard error when it has one (a pipe, a file, a console). A program
// of the Windows subsystem started from a console window has none: the first time there is
// something to write, it attaches to the parent's console and writes there. With no console at
// all, the text goes to the debugger output only. The text is UTF-8: a file or a pipe gets it as it
// is, a console as UTF-16 (WriteConsoleW), so that a file name in any script shows as it is.
void writeErrorStream(const std::string& text);

// Whether the messages go to a console, where a line can be rewritten in place.
bool errorStreamIsConsole();

// The same text to the debugger output (OutputDebugStringW) and to the standard error stream, for
// reports that a developer may follow in either.
void reportMessage(const std::string& text);

} // namespace tovrel
