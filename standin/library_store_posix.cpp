// POSIX file handling of the stand-in's libraries: the contract of library_store.h with the
// system's calls. A library reached through a symbolic link is written where the link points,
// so the link stays and the library itself is replaced.
#include "library_store.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "library_file.h"
#include "platform/link_target_posix.h"
#include "standin_errors.h"
#include "store_faults.h"

namespace {

// Closed however the caller leaves.
struct Descriptor {
    int File;
    ~Descriptor()
    {
        if (File >= 0) close(File);
    }
};

bool WriteAll(int file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        size_t piece = std::min<size_t>(bytes.size() - done, 1u << 20);
        if (StoreFaultNow()) {
            // A disk that fills up takes part of the piece and then refuses the rest.
            ssize_t ignored = write(file, bytes.data() + done, piece / 2);
            (void)ignored;
            errno = ENOSPC;
            return false;
        }
        ssize_t written = write(file, bytes.data() + done, piece);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += (size_t)written;
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename reaches the disk with the directory's own flush.
void FlushDirectory(const std::string& directory)
{
    int file = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) return;
    fsync(file);
    close(file);
}

}  // namespace

int32_t ReadWholeFile(const std::string& path, std::string* bytes, std::string* problem)
{
    auto tell = [&](const char* what) {
        if (problem) *problem = path + ": " + what;
    };
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.File < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
        tell(missing ? "no such file" : "the file cannot be opened");
        return missing ? kErrLibraryNotFound : kErrReadFailed;
    }
    struct stat status;
    if (fstat(file.File, &status) != 0) {
        tell("the file's size cannot be read");
        return kErrReadFailed;
    }
    if (S_ISDIR(status.st_mode)) {
        tell("the file cannot be opened");
        return kErrReadFailed;
    }
    if ((uint64_t)status.st_size > kMaxLibraryFileSize) {
        tell("the file is larger than 256 MB");
        return kErrLibraryTooLarge;
    }
    bytes->assign((size_t)status.st_size, '\0');
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t got = read(file.File, &(*bytes)[done], bytes->size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += (size_t)got;
    }
    // A file that shrank while it was read is read as far as it goes: the format check then
    // refuses it.
    bytes->resize(done);
    return kStandinOk;
}

int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes)
{
    std::string target = LinkTarget(path);
    std::string directory = DirectoryOf(target);
    std::string temporary = directory + "/zslXXXXXX";
    Descriptor file{StoreFaultNow() ? -1 : mkstemp(&temporary[0])};
    if (file.File < 0) return kErrWriteFailed;
    // A new library is readable as the system's umask allows, as any file made here is.
    mode_t mask = umask(0);
    umask(mask);
    struct stat existing;
    mode_t mode = stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~mask;
    bool written = !StoreFaultNow() && fchmod(file.File, mode) == 0 && WriteAll(file.File, bytes) &&
                   !StoreFaultNow() && fsync(file.File) == 0;
    int closed = close(file.File);
    file.File = -1;
    if (!written || closed != 0 || StoreFaultNow() || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return kErrWriteFailed;
    }
    FlushDirectory(directory);
    return kStandinOk;
}

bool FileStamp(const std::string& path, uint64_t* size, uint64_t* writeTime)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    *size = (uint64_t)status.st_size;
    *writeTime = (uint64_t)status.st_mtim.tv_sec * 1000000000u + (uint64_t)status.st_mtim.tv_nsec;
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

int32_t DeleteWholeFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? kStandinOk : kErrDeleteFailed;
}

namespace {

// The path with its folders resolved: the file's own name stays, so a missing file has one.
std::string ResolvedPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* full = realpath(folder.c_str(), nullptr);
    if (full == nullptr) return path;
    std::string text = std::string(full) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    free(full);
    return text;
}

}  // namespace

// One file when both exist and are the same file; otherwise the same path once their folders
// are resolved. Unlike Windows, case makes names differ.
bool SameFilePath(const std::string& a, const std::string& b)
{
    struct stat first, second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}
