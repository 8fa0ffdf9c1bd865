// PowerBuilder 5's App Paths key, in which an installed PowerBuilder 5 names its directory (where
// it keeps ORCA), and how a value of the key gives that directory. Portable and header only:
// the ORCA binding and the command-line tool read it.
#pragma once

#include <string.h>
#include <strings.h>

const char kPB5AppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE";

// Cuts a value of the key down to the directory it names, in place: the "Path" value (its name
// in any case) up to its first ';', the default value (the path of PB050.EXE) without its last
// nine characters, so the trailing backslash stays. Empty when the value names none.
inline void CutToPBDirectory(const char* valueName, char* value)
{
    const size_t kExecutableNameLength = 9;  // "PB050.EXE"
    if (strcasecmp(valueName, "path") == 0) {
        char* separator = strchr(value, ';');
        if (separator) *separator = '\0';
    } else {
        size_t length = strlen(value);
        value[length > kExecutableNameLength ? length - kExecutableNameLength : 0] = '\0';
    }
}
