#pragma once

#include <cstddef>
#include <string>

namespace tovrel {

// The UTF-8 byte order mark, which editors on Windows write at the start of a file saved as
// "UTF-8 with signature". It is no part of the text: shaders, projects and pass files are read
// without it.

// 3 when `text` begins with the mark, 0 otherwise.
std::size_t byteOrderMarkLength(const std::string& text);

// Removes a leading mark from `text`; the lines keep their numbers.
void dropByteOrderMark(std::string& text);
// `text` without a leading mark, which the driver would take for code.
std::string withoutByteOrderMark(const std::string& text);

} // namespace tovrel
