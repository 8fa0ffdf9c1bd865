// POSIX file handling of the stand-in's libraries: the contract of library_store.h with the
// system's calls. A library reached through a symbolic link is written, locked and replaced
// where the link points, so the link stays and the library itself changes. POSIX keeps no file
// from being replaced while another program has it open, so no write waits for one.
#include "library_store.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "library_file.h"
#include "platform/link_target_posix.h"
#include "platform/lock_file_posix.h"
#include "standin_errors.h"
#include "store_system.h"

namespace {

// Closed however the caller leaves.
struct Descriptor {
    int File;
    ~Descriptor()
    {
        if (File >= 0) close(File);
    }
};

// The cause of a failed call from its errno.
FileFailure FailureOf(int error)
{
    switch (error) {
    case ENOENT: return FileFailure::kNoSuchFile;
    case ENOTDIR: return FileFailure::kNoSuchFolder;
    case EISDIR: return FileFailure::kNotAFile;
    case EROFS: return FileFailure::kReadOnly;
    case ENOSPC:
    case EDQUOT: return FileFailure::kDiskFull;
    case EACCES:
    case EPERM: return FileFailure::kNoPermission;
    case ENAMETOOLONG: return FileFailure::kPathTooLong;
    default: return FileFailure::kOther;
    }
}

// The problem text of a failure, with the system's number when the cause has no words.
std::string Problem(const std::string& path, FileFailure failure, int error = 0)
{
    return FileProblem(path, failure, "errno", (long)error);
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A missing file's cause: its own absence, or its folder's.
FileFailure MissingFailure(const std::string& path)
{
    struct stat folder;
    bool hasFolder = stat(DirectoryOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
    return hasFolder ? FileFailure::kNoSuchFile : FileFailure::kNoSuchFolder;
}

// The cause that keeps an existing path from being replaced or deleted as a file, or none: a
// folder of the name, or a file that nobody may write (no write bit, as Windows' read-only
// attribute, which holds for administrators too).
bool RefusesChange(const std::string& path, FileFailure* failure)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode)) *failure = FileFailure::kNotAFile;
    else if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) *failure = FileFailure::kReadOnly;
    else return false;
    return true;
}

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
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        done += (size_t)written;
    }
    return true;
}

// The rename reaches the disk with the folder's own flush.
void FlushDirectory(const std::string& directory)
{
    int file = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) return;
    fsync(file);
    close(file);
}

// The path with its folders resolved: the file's own name stays, so a missing file has one.
std::string ResolvedPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    char* full = realpath(DirectoryOf(path).c_str(), nullptr);
    if (full == nullptr) return path;
    std::string text = std::string(full) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    free(full);
    return text;
}


// What the lock file of a held lock says of its holder.
std::string HolderOf(const std::string& lockPath)
{
    Descriptor file{open(lockPath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.File < 0) return std::string();
    char text[512];
    ssize_t got = read(file.File, text, sizeof text - 1);
    return got > 0 ? std::string(text, (size_t)got) : std::string();
}

// Writes who holds the lock into its file: the process, its program and the time. Other
// processes read it from the system's cache, so it is not flushed to the disk.
void NameHolder(int lock)
{
    char program[4096];
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char text[4096 + 96];
    int n = snprintf(text, sizeof text, "process %ld (%s) since %04d-%02d-%02d %02d:%02d:%02d",
                     (long)getpid(), program, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec);
    if (n <= 0) return;
    if (ftruncate(lock, 0) == 0) (void)!write(lock, text, std::min<size_t>((size_t)n, sizeof text - 1));
}

uint32_t MillisecondsSince(const struct timespec& start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

}  // namespace

int32_t ReadWholeFile(const std::string& path, std::string* bytes, std::string* problem)
{
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.File < 0) {
        int error = errno;
        FileFailure failure = error == ENOENT ? MissingFailure(path) : FailureOf(error);
        bool missing = failure == FileFailure::kNoSuchFile || failure == FileFailure::kNoSuchFolder;
        TellProblem(problem, Problem(path, failure, error));
        return missing ? kErrLibraryNotFound : kErrReadFailed;
    }
    struct stat status;
    if (fstat(file.File, &status) != 0) {
        TellProblem(problem, path + ": the file's size cannot be read");
        return kErrReadFailed;
    }
    if (S_ISDIR(status.st_mode)) {
        TellProblem(problem, Problem(path, FileFailure::kNotAFile));
        return kErrReadFailed;
    }
    if ((uint64_t)status.st_size > kMaxLibraryFileSize) {
        TellProblem(problem, path + ": the file is larger than 256 MB");
        return kErrLibraryTooLarge;
    }
    bytes->assign((size_t)status.st_size, '\0');
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t got = read(file.File, &(*bytes)[done], bytes->size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            TellProblem(problem, Problem(path, FailureOf(error), error));
            return kErrReadFailed;
        }
        // A file that shrank while it was read is read as far as it goes: the format check then
        // refuses it.
        if (got == 0) break;
        done += (size_t)got;
    }
    bytes->resize(done);
    return kStandinOk;
}

int32_t CheckReplaceable(const std::string& path, std::string* problem)
{
    FileFailure refusal;
    if (!RefusesChange(LinkTarget(path), &refusal)) return kStandinOk;
    TellProblem(problem, Problem(path, refusal));
    return kErrWriteFailed;
}

int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes, std::string* problem)
{
    std::string target = LinkTarget(path);
    if (CheckReplaceable(path, problem) != kStandinOk) return kErrWriteFailed;
    std::string directory = DirectoryOf(target);
    std::string temporary = directory + "/zslXXXXXX";
    // A step that the tests make fail fails as a write to a bad disk does.
    auto faulted = [] {
        if (!StoreFaultNow()) return false;
        errno = EIO;
        return true;
    };
    Descriptor file{faulted() ? -1 : mkstemp(&temporary[0])};
    if (file.File < 0) {
        int error = errno;
        FileFailure failure = error == ENOENT ? FileFailure::kNoSuchFolder : FailureOf(error);
        TellProblem(problem, Problem(path, failure, error));
        return kErrWriteFailed;
    }
    // The new file takes the old one's mode, or a new library the mode the umask gives.
    mode_t mask = umask(0);
    umask(mask);
    struct stat existing;
    mode_t mode = stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~mask;
    bool written = !faulted() && fchmod(file.File, mode) == 0 && WriteAll(file.File, bytes) &&
                   !faulted() && fsync(file.File) == 0;
    int error = errno;
    if (close(file.File) != 0 && written) {
        written = false;
        error = errno;
    }
    file.File = -1;
    if (written && faulted()) {
        written = false;
        error = errno;
    } else if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        TellProblem(problem, Problem(path, FailureOf(error), error));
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

int32_t DeleteWholeFile(const std::string& path, std::string* problem)
{
    FileFailure refusal;
    if (RefusesChange(path, &refusal)) {
        TellProblem(problem, Problem(path, refusal));
        return kErrDeleteFailed;
    }
    // A fault of the tests leaves the file where it is, as a file the system protects does.
    if (!StoreFaultNow() && unlink(path.c_str()) != 0) {
        int error = errno;
        FileFailure failure = error == ENOENT ? MissingFailure(path) : FailureOf(error);
        TellProblem(problem, Problem(path, failure, error));
        return kErrDeleteFailed;
    }
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) {
        TellProblem(problem, Problem(path, FileFailure::kStillThere));
        return kErrDeleteFailed;
    }
    return kStandinOk;
}

// One file when both exist and are the same file; otherwise the same path once their folders
// are resolved. Unlike Windows, case makes names differ.
bool SameFilePath(const std::string& a, const std::string& b)
{
    struct stat first, second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}

void LibraryLock::Release()
{
    ReleaseLockFile(static_cast<HeldLockFile*>(handle_));
    handle_ = nullptr;
}

int32_t LockLibrary(const std::string& path, LibraryLock* lock, std::string* problem)
{
    lock->Release();
    std::string lockPath = LockPathOf(path);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (useconds_t pause = 1000;; pause = std::min<useconds_t>(pause * 2, 20000)) {
        HeldLockFile* held = nullptr;
        LockFileTry tried = TryLockFile(lockPath, &held);
        if (tried == LockFileTry::kHeld) {
            NameHolder(held->File);
            lock->handle_ = held;
            return kStandinOk;
        }
        // A lock file that its holder deleted is tried again, as a held one is.
        if (tried == LockFileTry::kFailed) {
            int error = errno;
            FileFailure failure = error == ENOENT ? FileFailure::kNoSuchFolder : FailureOf(error);
            TellProblem(problem, Problem(path, failure, error) + " (its lock file " + lockPath +
                              " cannot be made)");
            return kErrWriteFailed;
        }
        uint32_t waited = MillisecondsSince(start);
        if (waited >= StoreWaitMilliseconds()) {
            TellProblem(problem, LockHeldProblem(path, lockPath, HolderOf(lockPath), waited));
            return kErrWriteFailed;
        }
        usleep(pause);
    }
}

// The lock file of a library: beside the file the path names, whatever its spelling or links,
// with ".lck" added.
std::string LockPathOf(const std::string& library)
{
    return ResolvedPath(LinkTarget(library)) + ".lck";
}

int CompareLockPaths(const std::string& a, const std::string& b) { return a.compare(b); }
