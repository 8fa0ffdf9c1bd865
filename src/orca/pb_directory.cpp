// The temporary change into PowerBuilder 5's directory, found through its App Paths key.
#include "orca/orca_binding.h"

#include <string.h>

#include "orca/app_paths.h"
#include "platform/system.h"

namespace {

// One size for the saved directory and the registered one: a current directory that does not
// fit is not left (it could not be gone back to), a registered value that does not fit is cut.
const int kDirectorySize = 256;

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
    system.MachineString(RegisteredPBVersion().AppPathsKey, valueName, directory, kDirectorySize);
    if (directory[0] == '\0') return;
    CutToPBDirectory(valueName, directory);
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
