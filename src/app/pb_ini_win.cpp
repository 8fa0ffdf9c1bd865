// The running PowerBuilder's current application.
#include "app/pb_ini.h"

#include <windows.h>

#include <string.h>

#include "orca/orca_binding.h"
#include "platform/system.h"

namespace {

// Detects a running PowerBuilder by its frame window, finds the PB.INI that has that version's
// marker key, and reads the current application from it into the caller's buffers.
const int kPathSize = 260;

// The capacity of a blank-filled caller buffer: the length of the text it holds.
int32_t Capacity(const char* text) { return text ? (int32_t)strlen(text) : 0; }

}  // namespace

int32_t CurrentPBInfo(char* appName, char* appLibrary, char* iniPath, int32_t* version)
{
    // Each buffer must arrive filled with text, since its string length is taken as its room; a
    // null or empty one counts as 0 and gives -1.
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

    int32_t running = 0;
    // With versions 5 and 4 both running, 5 is found first and reported.
    const int32_t kByPreference[] = {5, 4, 3};
    for (int32_t candidate : kByPreference) {
        if (FindWindowA(FrameWindowClass(candidate), nullptr) != nullptr) {
            running = candidate;
            break;
        }
    }
    if (running == 0) return 0;

    char path[kPathSize];
    const char* marker = running == 5 ? "FindCase" : "FontBold";
    int32_t pathLength = FindPBIni(path, sizeof path, "PB", marker);
    if (pathLength == 0) return 0;

    const SystemServices& system = System();
    // From here on a failure can leave appLibrary or appName already overwritten, while iniPath
    // and version change only on success.
    if (system.ProfileString("Application", "AppLib", "", appLibrary, libraryCapacity, path) ==
        0) {
        return pathLength;
    }
    if (system.ProfileString("Application", "AppName", "", appName, nameCapacity, path) == 0) {
        return pathLength;
    }
    // A path that the caller's text cannot hold is refused, not cut.
    if (pathLength >= iniCapacity) return pathLength;
    if (version) *version = running;
    strcpy(iniPath, path);
    return running;
}
