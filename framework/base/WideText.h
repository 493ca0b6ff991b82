#pragma once

#include <string>

namespace tovrel {

// Text inside the framework is UTF-8: file names from a project's JSON, from the command line,
// from the system's own lists, and every message made of them. The system's functions that take
// or give names and text are called in their wide (UTF-16) forms, through these, so that a name
// in any script ("bild-ä.png", "σκιά.glsl", "файл.png", "画像.png", "تصویر.png") reaches the
// file system as it is written. The ANSI forms would take the bytes in the user's code page.

// UTF-8 to UTF-16. A byte that is not UTF-8 becomes U+FFFD, so that it can name no file.
std::wstring wideText(const std::string& text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string utf8Text(const wchar_t* text, std::size_t length);
std::string utf8Text(const std::wstring& text);

// The longest start of `text` of at most `maxBytes` bytes that cuts no character in two.
std::string::size_type utf8PrefixLength(const std::string& text, std::string::size_type maxBytes);

} // namespace tovrel
