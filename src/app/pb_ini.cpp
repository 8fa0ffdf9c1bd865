// The search for PB.INI through its candidates, and the running PowerBuilder's application.
#include "app/pb_ini.h"

#include <string.h>

#include "common/pb_versions.h"
#include "orca/orca_binding.h"
#include "platform/system.h"

namespace {

const char kIniName[] = "pb.ini";
// The search list has the room of one path (259 characters and the NUL): a variable that does
// not fit the room left is left out whole, never cut into a wrong directory.
const int kSearchListSize = 260;
const int kPathSize = 260;  // a directory or a candidate's path, as the system's paths

// PBINI followed by ';', then PATH; built once and kept.
char g_searchList[kSearchListSize];
bool g_searchListBuilt = false;
const char* g_cursor = g_searchList;

// Appends an environment variable's value (and the suffix) when both fit into the room left.
void AppendVariable(const char* name, const char* suffix)
{
    char value[kSearchListSize];
    uint32_t length = System().Environment(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return;
    size_t used = strlen(g_searchList);
    if (used + length + strlen(suffix) >= sizeof g_searchList) return;
    strcat(g_searchList, value);
    strcat(g_searchList, suffix);
}

void BuildSearchList()
{
    if (g_searchListBuilt) return;
    g_searchList[0] = '\0';
    AppendVariable("PBINI", ";");
    AppendVariable("PATH", "");
    g_searchListBuilt = true;
}

// The next element of the search list into element; false at an empty element or the end.
bool NextElement(char* element)
{
    const char* separator = strchr(g_cursor, ';');
    size_t length = separator ? (size_t)(separator - g_cursor) : strlen(g_cursor);
    memcpy(element, g_cursor, length);
    element[length] = '\0';
    g_cursor += separator ? length + 1 : length;
    return length > 0;
}

// Puts directory + separator + "pb.ini" into the buffer when it fits.
bool FormCandidate(char* buffer, int32_t size, const char* directory, const char* separator)
{
    memset(buffer, 0, size);
    size_t length = strlen(directory) + strlen(separator) + strlen(kIniName);
    if (length >= (size_t)size) return false;
    strcpy(buffer, directory);
    strcat(buffer, separator);
    strcat(buffer, kIniName);
    return true;
}

// A file holds a setting when the key has a non-empty value in the section.
bool HoldsSetting(const char* path, const char* section, const char* key)
{
    char probe[2];
    return System().ProfileString(section, key, "", probe, sizeof probe, path) != 0;
}

bool InCurrentDirectory(char* buffer, int32_t size, const char* section, const char* key)
{
    char directory[kPathSize];
    uint32_t length = System().CurrentDirectory(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory) return false;
    const char separator[] = {System().PathSeparator, '\0'};
    bool ended = directory[length - 1] == separator[0];
    return FormCandidate(buffer, size, directory, ended ? "" : separator) &&
           HoldsSetting(buffer, section, key);
}

// PowerBuilder 5's directory, or the bare name (the Windows directory) when it is unknown.
bool InPB5Directory(char* buffer, int32_t size, const char* section, const char* key)
{
    char directory[kPathSize] = "";
    SwitchToPBDirectory("", directory, sizeof directory);
    bool found = FormCandidate(buffer, size, directory, "") && HoldsSetting(buffer, section, key);
    RestoreDirectory();
    return found;
}

// The capacity of a blank-filled caller buffer: the length of the text it holds.
int32_t Capacity(const char* text) { return text ? (int32_t)strlen(text) : 0; }

bool InSearchList(char* buffer, int32_t size, const char* section, const char* key)
{
    BuildSearchList();
    g_cursor = g_searchList;
    char element[kSearchListSize];
    const char separator[] = {System().PathSeparator, '\0'};
    while (NextElement(element)) {
        if (FormCandidate(buffer, size, element, separator) && System().IsReadable(buffer) &&
            HoldsSetting(buffer, section, key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t FindPBIni(char* buffer, int32_t size, const char* section, const char* key)
{
    if (buffer == nullptr || size <= 0) return 0;
    if (InCurrentDirectory(buffer, size, section, key) ||
        InPB5Directory(buffer, size, section, key) || InSearchList(buffer, size, section, key)) {
        return (int32_t)strlen(buffer);
    }
    memset(buffer, 0, size);
    return 0;
}

void ForgetPBIniSearchList()
{
    g_searchListBuilt = false;
    g_searchList[0] = '\0';
    g_cursor = g_searchList;
}

int32_t CurrentPBInfo(char* appName, char* appLibrary, char* iniPath, int32_t* version)
{
    const int32_t kMinIniPath = 128;
    const int32_t kMinAppLibrary = 128;
    const int32_t kMinAppName = 41;
    int32_t iniCapacity = Capacity(iniPath);
    int32_t libraryCapacity = Capacity(appLibrary);
    int32_t nameCapacity = Capacity(appName);
    if (iniCapacity < kMinIniPath || libraryCapacity < kMinAppLibrary ||
        nameCapacity < kMinAppName) {
        return -1;
    }

    // The newest version whose frame window is there.
    const PBVersion* running = nullptr;
    for (const PBVersion& candidate : kPBVersions) {
        if (System().WindowOfClass(candidate.FrameClass) != nullptr) {
            running = &candidate;
            break;
        }
    }
    if (running == nullptr) return 0;

    char path[kPathSize];
    int32_t pathLength = FindPBIni(path, sizeof path, "PB", running->PBIniMarker);
    if (pathLength == 0) return 0;

    const SystemServices& system = System();
    if (system.ProfileString("Application", "AppLib", "", appLibrary, libraryCapacity, path) ==
        0) {
        return pathLength;
    }
    if (system.ProfileString("Application", "AppName", "", appName, nameCapacity, path) == 0) {
        return pathLength;
    }
    // A path that the caller's text cannot hold is refused, not cut.
    if (pathLength >= iniCapacity) return pathLength;
    if (version) *version = running->Number;
    strcpy(iniPath, path);
    return running->Number;
}
