// The file existence test natively: a bare name is looked for as Windows' file search looks
// for it (the executable's directory, the current directory, then PATH), any other name where
// it says; the answers are Windows' error numbers, as the layers above expect.
#include "platform/file_search.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system.h"

namespace {

const uint32_t kPathNotFound = 3;
const uint32_t kAccessDenied = 5;
const uint32_t kInvalidData = 13;
const size_t kMaxFullPath = 259;

// The search finds folders as well as files, as Windows' does.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string CurrentDirectory()
{
    char* directory = getcwd(nullptr, 0);
    std::string text = directory ? directory : "";
    free(directory);
    return text;
}

// The directories a bare name is searched in, in the order of the system's search.
std::vector<std::string> SearchDirectories()
{
    std::vector<std::string> directories;
    char executable[4096];
    uint32_t length = System().ModulePath(nullptr, executable, sizeof executable);
    if (length > 0 && length < sizeof executable) {
        std::string path(executable, length);
        directories.push_back(path.substr(0, path.find_last_of('/')));
    }
    directories.push_back(CurrentDirectory());
    const char* list = getenv("PATH");
    for (const char* at = list ? list : ""; *at;) {
        const char* end = strchr(at, ':');
        size_t n = end ? (size_t)(end - at) : strlen(at);
        if (n > 0) directories.push_back(std::string(at, n));
        at += end ? n + 1 : n;
    }
    return directories;
}

// The file a name stands for, or empty when the search finds none.
std::string Found(const char* name)
{
    if (strchr(name, '/') != nullptr) return name;
    for (const std::string& directory : SearchDirectories()) {
        std::string candidate = directory + "/" + name;
        if (Exists(candidate)) return candidate;
    }
    return std::string();
}

std::string Absolute(const std::string& path)
{
    return path[0] == '/' ? path : CurrentDirectory() + "/" + path;
}

}  // namespace

uint32_t TestFileExists(const char* name)
{
    if (name == nullptr || name[0] == '\0') return kFileNotFound;
    std::string found = Found(name);
    if (found.empty()) return kFileNotFound;
    struct stat status;
    if (stat(found.c_str(), &status) != 0) {
        // A path whose directory is missing (or is no directory) says so.
        size_t slash = found.find_last_of('/');
        std::string directory = slash == 0 ? "/" : found.substr(0, slash);
        struct stat parent;
        bool noDirectory = errno == ENOTDIR || stat(directory.c_str(), &parent) != 0 ||
                           !S_ISDIR(parent.st_mode);
        return noDirectory ? kPathNotFound : kFileNotFound;
    }
    if (Absolute(found).size() > kMaxFullPath) return kInvalidData;
    if (S_ISDIR(status.st_mode)) return kAccessDenied;
    int file = open(found.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return kAccessDenied;
    close(file);
    return 0;
}
