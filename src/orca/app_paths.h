// How a value of the App Paths key through which an installed PowerBuilder names its folder
// (where it keeps ORCA; the key is the version table's) gives that folder. Portable and header
// only: the ORCA binding and the command-line tool read it.
#pragma once

#include <string.h>
#include <strings.h>

#include "common/pb_versions.h"

// The version whose folder the App Paths key names: the newest that registers one.
inline const PBVersion& RegisteredPBVersion()
{
    for (const PBVersion& v : kPBVersions)
        if (v.AppPathsKey != nullptr) return v;
    return kPBVersions[0];
}

// Cuts a value of the key down to the directory it names, in place: the "Path" value (its name
// in any case) up to its first ';', the default value (the path of the executable) without the
// executable's file name, so the trailing backslash stays. Empty when the value names none.
inline void CutToPBDirectory(const char* valueName, char* value)
{
    if (strcasecmp(valueName, "path") == 0) {
        char* separator = strchr(value, ';');
        if (separator) *separator = '\0';
    } else {
        size_t executable = strlen(RegisteredPBVersion().Executable);
        size_t length = strlen(value);
        value[length > executable ? length - executable : 0] = '\0';
    }
}
