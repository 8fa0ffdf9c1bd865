// The ORCA library for each PowerBuilder version: an installed one, else Zendry's own.
#include "cli_orca.h"

#include <string>
#include <vector>

#include "cli_output.h"
#include "orca/app_paths.h"
#include "tool_platform.h"

namespace {

bool g_ownFolderAdded = false;  // the tool put Zendry's own ORCA folder on its PATH
unsigned g_notedVersions = 0;   // bit N: the note on using our own ORCA for version N was given

// The folder part of a path: this file's own, as the session's (cli_session.h) stands on the
// system layer (tool_platform_win.cpp) that this file serves.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of zendry.exe, without a trailing backslash; empty when it cannot be told.
std::string ToolFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return std::string();
    return FolderOf(std::string(path, length));
}

// Where the package keeps Zendry's own ORCA: the orca folder beside zendry.exe's folder (bin).
std::string OwnOrcaFolder()
{
    std::string parent = FolderOf(ToolFolder());
    return parent.empty() ? std::string() : parent + "\\orca";
}

// A version's folder as the "Path" value of its App Paths key names it (the value the DLL goes
// by when it loads that version's ORCA); empty when it names none or the version has no key.
std::string RegisteredFolder(const PBVersion& version)
{
    HKEY key;
    if (version.AppPathsKey == nullptr ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, version.AppPathsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::string();
    char text[MAX_PATH] = "";
    DWORD size = sizeof text - 1, type = 0;
    LONG result = RegQueryValueExA(key, "Path", nullptr, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string();
    CutToPBDirectory("Path", text);
    std::string folder = text;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// The installed ORCA library `name` of the version, in the order the DLL searches: a version
// that registers its folder from the tool's folder, then its own (the DLL searches from there),
// and every version on the system's search path. Empty when none is found.
std::string InstalledOrca(const PBVersion& version, const std::string& name)
{
    if (version.AppPathsKey != nullptr) {
        for (const std::string& folder : {ToolFolder(), RegisteredFolder(version)}) {
            if (!folder.empty() && Probe(folder + "\\" + name) == PathKind::kFile) return folder + "\\" + name;
        }
    }
    char found[MAX_PATH];
    DWORD length = SearchPathA(nullptr, name.c_str(), nullptr, sizeof found, found, nullptr);
    return length > 0 && length < sizeof found ? std::string(found, length) : std::string();
}

// Puts the folder at the end of the process's PATH, where the DLL's search meets it only after
// every folder that could hold an installed ORCA.
bool AppendToPath(const std::string& folder)
{
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::vector<char> current(size + 1, '\0');
    DWORD length = size ? GetEnvironmentVariableA("PATH", current.data(), size) : 0;
    std::string path(current.data(), length < size ? length : 0);
    if (!path.empty() && path.back() != ';') path += ';';
    return SetEnvironmentVariableA("PATH", (path + folder).c_str()) != 0;
}

}  // namespace

HMODULE LoadOrcaLibrary(int version, std::string* error)
{
    const PBVersion* facts = FindPBVersion(version);
    if (facts == nullptr) {
        *error = "no PowerBuilder " + std::to_string(version) + " is known";
        return nullptr;
    }
    std::string name = facts->OrcaLibrary;
    std::string file = InstalledOrca(*facts, name);
    std::string own = OwnOrcaFolder();
    if (file.empty() && !own.empty() && Probe(own + "\\" + name) == PathKind::kFile) {
        if (!g_ownFolderAdded && !AppendToPath(own)) {
            *error = "Zendry's own ORCA folder " + own + " could not be put on the PATH (Windows error " +
                     std::to_string(GetLastError()) + ")";
            return nullptr;
        }
        g_ownFolderAdded = true;
        file = own + "\\" + name;
    }
    std::string pb = "PowerBuilder " + std::to_string(version);
    if (file.empty()) {
        *error = "no ORCA for " + pb + ": " + name + " is not installed (" +
                 (facts->AppPathsKey ? "in " + pb + "'s folder or on the PATH" : std::string("on the PATH")) +
                 ") and Zendry's own is not in " + (own.empty() ? std::string("..\\orca") : own) +
                 "; keep the package's orca folder beside its bin folder, or put a folder holding " + name +
                 " on the PATH";
        return nullptr;
    }
    unsigned versionBit = 1u << (version & 15);
    bool ownFile = g_ownFolderAdded && lstrcmpiA(FolderOf(file).c_str(), own.c_str()) == 0;
    if (ownFile && !(g_notedVersions & versionBit)) {
        g_notedVersions |= versionBit;
        ReportError("ORCA", "no installed " + name + " was found for " + pb + "; using Zendry's own, " + file);
    }
    // An installed ORCA may need DLLs of its own folder.
    HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        *error = "the ORCA library " + file + " could not be loaded (Windows error " +
                 std::to_string(GetLastError()) + ")";
    }
    return module;
}
