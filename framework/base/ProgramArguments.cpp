/*
 * Converts the arguments first, then builds the argv-style pointer table into them.
 */
#include "base/ProgramArguments.h"

#include "base/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace tovrel {

ProgramArguments::ProgramArguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i)
            arguments.push_back(utf8Text(wide[i], std::wcslen(wide[i])));
        LocalFree(wide);
    }
    // Pointers are taken only once `arguments` is complete, since its growth could move the
    // strings.
    for (std::string& argument : arguments)
        pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
}

} // namespace tovrel
