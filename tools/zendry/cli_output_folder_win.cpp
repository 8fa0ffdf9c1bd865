// Writing an export's files: Windows paths, or Wine's Unix names for files not yet there.
#include "cli_output_folder.h"

#include <windows.h>

#include "tool_platform_win.h"

namespace {

bool IsPlainAscii(const std::string& text)
{
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

std::wstring Widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring UpperCased(std::wstring name)
{
    if (!name.empty()) CharUpperBuffW(&name[0], (DWORD)name.size());
    return name;
}

// Wine's "\\?\unix\..." path of a folder; empty off Wine, or when the Unix path is not plain
// ASCII (whose wide form would depend on Wine's Unix code page).
std::wstring WineUnixFolder(const std::wstring& folder)
{
    typedef char*(__cdecl * UnixFileName)(const WCHAR*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    UnixFileName unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (unixFileName == nullptr) return std::wstring();
    char* unixPath = unixFileName(folder.c_str());
    if (unixPath == nullptr) return std::wstring();
    std::string path = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.size() < 2 || path[0] != '/' || !IsPlainAscii(path)) return std::wstring();
    std::wstring wide = L"\\\\?\\unix" + Widened(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : Folder(path)
{
    std::wstring folder = WidePath(path);
    UnixFolder = WineUnixFolder(folder);
    if (UnixFolder.empty()) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        UnixFolder.clear();  // unread: every name might be there
        return;
    }
    do {
        Held.insert(UpperCased(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool OutputFolder::Write(const std::string& name, const std::string& bytes, std::string* error)
{
    // The temporary file beside it must be new as well.
    const std::wstring upper = UpperCased(Widened(name));
    const bool unheld = !UnixFolder.empty() && IsPlainAscii(name) && Held.count(upper) == 0 &&
                        Held.count(upper + L".ZENDRY-TMP") == 0;
    const std::wstring target =
        unheld ? UnixFolder + L"\\" + Widened(name) : WidePath(Folder + "\\" + name);
    Held.insert(upper);
    return WriteFileAtomicallyWide(target, bytes, false, error);
}
