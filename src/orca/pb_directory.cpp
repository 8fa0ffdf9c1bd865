// The temporary change into PowerBuilder 5's directory, found through its App Paths key.
#include "orca/orca_binding.h"

#include <string.h>
#include <strings.h>

#include "platform/system.h"

namespace {

const char kPB5AppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE";
// One size for the saved directory and the registered one: a current directory that does not
// fit is not left (it could not be gone back to), a registered value that does not fit is cut.
const int kDirectorySize = 256;
const int kExecutableNameLength = 9;  // "PB050.EXE"

char g_savedDirectory[kDirectorySize];

}  // namespace

void SwitchToPBDirectory(const char* valueName, char* output, int32_t outputSize)
{
    const SystemServices& system = System();
    uint32_t saved = system.CurrentDirectory(g_savedDirectory, kDirectorySize);
    // A directory too long for the saved text could not be gone back to: then stay in it.
    bool restorable = saved != 0 && saved < (uint32_t)kDirectorySize;
    if (!restorable) g_savedDirectory[0] = '\0';

    char directory[kDirectorySize];
    system.MachineString(kPB5AppPathsKey, valueName, directory, kDirectorySize);
    if (directory[0] == '\0') return;
    if (strcasecmp(valueName, "path") == 0) {
        char* separator = strchr(directory, ';');
        if (separator) *separator = '\0';
    } else {
        size_t length = strlen(directory);
        directory[length > (size_t)kExecutableNameLength ? length - kExecutableNameLength : 0] =
            '\0';
    }
    if (directory[0] == '\0') return;
    if (output) {
        if ((int32_t)strlen(directory) >= outputSize) return;
        strcpy(output, directory);
    }
    if (restorable) system.ChangeDirectory(directory);
}

void RestoreDirectory()
{
    if (g_savedDirectory[0] != '\0') System().ChangeDirectory(g_savedDirectory);
}
