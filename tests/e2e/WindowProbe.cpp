// Reads Parvane's windows from outside, for the end-to-end tests, which cannot see into a Windows
// program from the X side: xdotool finds windows and presses keys, but cannot read a message box
// or a client rectangle.
//
//   WindowProbe client     the main window's client area in screen coordinates: left top width height
//   WindowProbe box        the failure box's text in UTF-8; then presses its OK button
//   WindowProbe box-rect   the failure box's rectangle, frame included: left top width height
//   WindowProbe frame      "sizable" or "fixed", and "maximisable" or not, as the window's style has it
//   WindowProbe maximise   asks the main window to maximise, as its maximise box does
//   WindowProbe state      "minimised", "maximised" or "normal"
//   WindowProbe drop PATH...
//                          drops the files on the main window as Explorer does: a WM_DROPFILES
//                          whose HDROP (a DROPFILES block with the wide paths) lies in the
//                          program's own memory, where DragQueryFile reads it
//
// The main window is the program's window of the framework's class, whatever its title.
// Only windows of a process running Parvane.exe count: the framework's own tests make windows and
// boxes with the same class names and captions in processes of their own, at the same time.
// Exit code 0 when the window was found, 2 when there is none.

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Search {
    const char* className;
    const char* title;
    HWND found;
};

bool ownedByParvane(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return false;
    char image[MAX_PATH] = {};
    DWORD size = sizeof image;
    const bool named = QueryFullProcessImageNameA(process, 0, image, &size) != 0;
    CloseHandle(process);
    const char* base = std::strrchr(image, '\\');
    return named && lstrcmpiA(base != nullptr ? base + 1 : image, "Parvane.exe") == 0;
}

BOOL CALLBACK match(HWND window, LPARAM parameter)
{
    Search& search = *reinterpret_cast<Search*>(parameter);
    char className[64] = {};
    char title[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (lstrcmpA(className, search.className) == 0 && (search.title == nullptr || lstrcmpA(title, search.title) == 0) &&
        IsWindowVisible(window) && ownedByParvane(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND find(const char* className, const char* title)
{
    Search search = {className, title, nullptr};
    EnumWindows(&match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Byte for byte, without the C runtime's text mode turning line feeds into CR LF.
void write(HANDLE stream, const char* text)
{
    DWORD written = 0;
    WriteFile(stream, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

void printRect(const RECT& rect)
{
    char line[64];
    wsprintfA(line, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    write(GetStdHandle(STD_OUTPUT_HANDLE), line);
}

HWND mainWindow()
{
    return find("GL3ApplicationWindowClass", nullptr);
}

// The DROPFILES block of `paths`, wide, each ended by a NUL and the list by another.
std::vector<char> dropBlock(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const std::wstring& path : paths) {
        names += path;
        names.push_back(L'\0');
    }
    names.push_back(L'\0');
    DROPFILES header = {};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::vector<char> block(sizeof header + names.size() * sizeof(wchar_t));
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    return block;
}

// The arguments after the first two, from the wide command line, so that a name in any script
// is dropped as it is written.
std::vector<std::wstring> pathArguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> paths;
    for (int i = 2; i < count; ++i)
        paths.push_back(arguments[i]);
    LocalFree(arguments);
    return paths;
}

int drop()
{
    const HWND window = mainWindow();
    if (window == nullptr)
        return 2;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr)
        return 1;
    const std::vector<char> block = dropBlock(pathArguments());
    void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool written = remote != nullptr && WriteProcessMemory(process, remote, block.data(), block.size(), nullptr);
    CloseHandle(process);
    if (!written || !PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* command = argc >= 2 ? argv[1] : "";
    if (std::strcmp(command, "drop") == 0 && argc > 2)
        return drop();
    if (std::strcmp(command, "frame") == 0 || std::strcmp(command, "maximise") == 0 ||
        std::strcmp(command, "state") == 0) {
        const HWND window = mainWindow();
        if (window == nullptr)
            return 2;
        if (std::strcmp(command, "maximise") == 0) {
            PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            return 0;
        }
        if (std::strcmp(command, "state") == 0) {
            write(GetStdHandle(STD_OUTPUT_HANDLE), IsIconic(window)   ? "minimised\n"
                                                   : IsZoomed(window) ? "maximised\n"
                                                                      : "normal\n");
            return 0;
        }
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        write(GetStdHandle(STD_OUTPUT_HANDLE), (style & WS_THICKFRAME) != 0 ? "sizable" : "fixed");
        write(GetStdHandle(STD_OUTPUT_HANDLE), (style & WS_MAXIMIZEBOX) != 0 ? " maximisable\n" : "\n");
        return 0;
    }
    if (argc != 2)
        command = "";
    if (std::strcmp(command, "client") == 0) {
        const HWND window = mainWindow();
        if (window == nullptr)
            return 2;
        RECT client = {};
        GetClientRect(window, &client);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        printRect(client);
    } else if (std::strcmp(command, "box") == 0 || std::strcmp(command, "box-rect") == 0) {
        const HWND box = find("#32770", "GL3Application Unhandled Exception");
        if (box == nullptr)
            return 2;
        if (std::strcmp(command, "box-rect") == 0) {
            RECT rect = {};
            GetWindowRect(box, &rect);
            printRect(rect);
        } else {
            // The text of a message box is its static control 0xFFFF; it is written as UTF-8, so
            // that a file name in any script reads as the program wrote it.
            wchar_t text[8192] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 8192);
            char utf8[4 * 8192] = {};
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
            write(GetStdHandle(STD_OUTPUT_HANDLE), utf8);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    } else {
        write(GetStdHandle(STD_ERROR_HANDLE), "usage: WindowProbe client|box|box-rect|frame|maximise|state|drop PATH...\n");
        return 1;
    }
    return 0;
}
