/*
 * Converts between UTF-8 and UTF-16 with a first call that measures and a second that fills, and
 * finds where UTF-8 text can be cut.
 */
#include "base/WideText.h"

#include <windows.h>

namespace tovrel {

std::wstring wideText(const std::string& text)
{
    // The system call treats a size of 0 as an error, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
    return wide;
}

std::string utf8Text(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return std::string();
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, size, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::string utf8Text(const std::wstring& text)
{
    return utf8Text(text.data(), text.size());
}

std::string::size_type utf8PrefixLength(const std::string& text, std::string::size_type maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text[length] is the first byte left out. For "aä" (61 C3 A4) and maxBytes 2 it is A4, a
    // continuation byte, so the length drops to 1, where C3 starts a character.
    std::string::size_type length = maxBytes;
    // Back from a continuation byte (10xxxxxx) to the start of its character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace tovrel
