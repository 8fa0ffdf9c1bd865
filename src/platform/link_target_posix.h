// The file that a path names through a symbolic link, natively: a write that renames a new file
// into place must land on that file, not on the link. Header only: our ORCA's POSIX file store
// and the native tool's system layer both write that way.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

// Where a link at path points (a link's link followed through); path itself when it is no link
// or the link leads nowhere.
inline std::string LinkTarget(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    free(resolved);
    return target;
}
