// Parvane.exe's manifest and version, read back from the built file as Windows reads them, and
// the manifest at work in this test program, which carries the same one.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The supported versions that the manifest names, from Windows 7 to Windows 10.
const GUID windows7 = {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}};
const GUID windows8 = {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}};
const GUID windows81 = {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}};
const GUID windows10 = {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};

// Parvane.exe in the build, found from this program's own folder.
std::string parvanePath()
{
    char own[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    std::string path(own);
    path.erase(path.find_last_of('\\') + 1);
    path += PARVANE_EXE_FROM_TEST;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string guidText(const GUID& id)
{
    char text[40];
    wsprintfA(text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", id.Data1, id.Data2, id.Data3,
              id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
              id.Data4[7]);
    return text;
}

std::vector<std::string> sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The supported versions of an activation context, sorted. Windows 10 1903 gave each element a
// maximum tested version after its type, and Wine answers in that layout: the size of the answer
// tells which one the system uses.
std::vector<std::string> supportedVersions(HANDLE context)
{
    struct ElementWithMaxVersion {
        GUID Id;
        ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
        ULONGLONG MaxVersionTested;
    };
    struct InformationWithMaxVersion {
        DWORD ElementCount;
        ElementWithMaxVersion Elements[32];
    };
    std::vector<char> buffer(sizeof(InformationWithMaxVersion));
    SIZE_T size = 0;
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer.data(), buffer.size(),
                      &size))
        return {"(query failed)"};
    const DWORD count = *reinterpret_cast<const DWORD*>(buffer.data());
    if (count > 32)
        return {"(too many elements)"};
    const bool withMaxVersion =
        size >= offsetof(InformationWithMaxVersion, Elements) + count * sizeof(ElementWithMaxVersion);
    std::vector<std::string> versions;
    for (DWORD i = 0; i < count; ++i) {
        const auto& old = reinterpret_cast<const ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION*>(buffer.data())->Elements[i];
        const auto& now = reinterpret_cast<const InformationWithMaxVersion*>(buffer.data())->Elements[i];
        const ACTCTX_COMPATIBILITY_ELEMENT_TYPE type = withMaxVersion ? now.Type : old.Type;
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            versions.push_back(guidText(withMaxVersion ? now.Id : old.Id));
    }
    return sorted(versions);
}

// The value of a string of the version resource, in its first translation.
std::string versionString(const std::vector<char>& info, const char* name)
{
    WORD* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size) ||
        size < 2 * sizeof(WORD))
        return "(no translation)";
    char path[64];
    wsprintfA(path, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), path, reinterpret_cast<void**>(&value), &size))
        return "(none)";
    return value;
}

} // namespace

TEST(ParvaneResources, ManifestNamesDpiAwarenessTheSupportedVersionsAndCommonControls6)
{
    const std::string path = parvanePath();
    const HMODULE parvane = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(parvane, nullptr) << path;
    const HRSRC resource = FindResourceA(parvane, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_NE(resource, nullptr) << "no manifest with the identifier that process creation reads";
    const HGLOBAL loaded = LoadResource(parvane, resource);
    const std::string manifest(static_cast<const char*>(LockResource(loaded)), SizeofResource(parvane, resource));
    FreeLibrary(parvane);

    std::vector<std::string> expected = {
        "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<assemblyIdentity type=\"win32\" name=\"Parvane\" version=\"" PARVANE_VERSION ".0\"/>",
    };
    for (const GUID& os : {windows7, windows8, windows81, windows10})
        expected.push_back("<supportedOS Id=\"" + guidText(os) + "\"/>");
    for (const std::string& text : expected)
        EXPECT_NE(manifest.find(text), std::string::npos) << "missing: " << text << "\nin:\n" << manifest;
}

// The manifest of Parvane.exe as the system reads it into an activation context.
TEST(ParvaneResources, SystemReadsTheFourSupportedVersionsAndDpiAwareness)
{
    const std::string path = parvanePath();
    const std::wstring widePath(path.begin(), path.end());
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = widePath.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1); // CREATEPROCESS_MANIFEST_RESOURCE_ID
    const HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    EXPECT_EQ(supportedVersions(context),
              sorted({guidText(windows7), guidText(windows8), guidText(windows81), guidText(windows10)}));

    WCHAR dpiAware[16] = {};
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", dpiAware, 16, nullptr))
        << "error " << GetLastError();
    EXPECT_STREQ(dpiAware, L"true");
    ReleaseActCtx(context);
}

TEST(ParvaneResources, VersionNamesTheProductAndTheProjectVersion)
{
    const std::string path = parvanePath();
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    ASSERT_NE(size, 0u) << "no version resource in " << path;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    const DWORD major = PARVANE_VERSION_MAJOR, minor = PARVANE_VERSION_MINOR, patch = PARVANE_VERSION_PATCH;
    EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwProductVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(versionString(info, "ProductName"), "Parvane");
    EXPECT_EQ(versionString(info, "ProductVersion"), PARVANE_VERSION);
    EXPECT_EQ(versionString(info, "FileVersion"), PARVANE_VERSION ".0");
    EXPECT_EQ(versionString(info, "OriginalFilename"), "Parvane.exe");
}

// This program carries the same manifest as Parvane.exe, and the loader applies it to the process.
// Wine makes every process aware of the system's DPI, with a manifest or without: the setting in
// the process's own activation context is what shows that the manifest was applied.
// Four buffers at 3840x2160 take 1 GiB of float textures, which a 32-bit process with 2 GiB of
// address space can hardly place beside the driver's own: the program asks for the 4 GiB that
// 64-bit Windows gives a large-address-aware one.
TEST(ParvaneResources, ProgramIsLargeAddressAware)
{
    const HMODULE parvane = LoadLibraryExA(parvanePath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(parvane, nullptr);
    const BYTE* image = reinterpret_cast<const BYTE*>(parvane);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    EXPECT_NE(nt->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
    FreeLibrary(parvane);
}

TEST(Manifest, MakesTheProcessDpiAware)
{
    EXPECT_TRUE(IsProcessDPIAware());
    WCHAR dpiAware[16] = {};
    EXPECT_TRUE(QueryActCtxSettingsW(0, nullptr, nullptr, L"dpiAware", dpiAware, 16, nullptr))
        << "error " << GetLastError();
    EXPECT_STREQ(dpiAware, L"true");
}

// The loader takes comctl32.dll from the side-by-side assembly of common controls 6, not from the
// system folder, which holds version 5.
TEST(Manifest, LoadsCommonControls6)
{
    const HMODULE commonControls = LoadLibraryA("comctl32.dll");
    ASSERT_NE(commonControls, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(commonControls, path, MAX_PATH);
    std::string lowered(path);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    EXPECT_NE(lowered.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos)
        << path;
    FreeLibrary(commonControls);
}
