#include "base/SystemError.h"

#include "base/WideText.h"

#include <windows.h>

namespace tovrel {

std::string systemErrorText(unsigned long code)
{
    // In the user's language, which the code page of the ANSI form may not hold.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? utf8Text(text, length) : "Windows error " + std::to_string(code) + ".";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace tovrel
