// A lock file natively: flock's exclusive lock on a file made for it, which goes with the lock.
// Header only: our ORCA's POSIX file store and the native system layer both lock this way, and
// the store cannot go through the system table, which tests replace.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

// A held lock: the lock file's descriptor, which holds the flock, and its path.
struct HeldLockFile {
    int File;
    std::string Path;
};

enum class LockFileTry {
    kHeld,
    kBusy,      // another open of the file holds it
    kReplaced,  // its holder deleted the file meanwhile (releasing it): the path's new file may be free
    kFailed,    // no lock file can be made or locked; errno says why
};

// One try at the lock on path; with kHeld, *held is the lock until ReleaseLockFile. flock's lock
// is held by the open file, so a second open of the path conflicts in this process too, as
// Windows' unshared open does.
inline LockFileTry TryLockFile(const std::string& path, HeldLockFile** held)
{
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return LockFileTry::kFailed;
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(file);
        errno = error;
        return error == EWOULDBLOCK ? LockFileTry::kBusy : LockFileTry::kFailed;
    }
    // A lock taken on a file that its holder deleted meanwhile is no lock on the path.
    struct stat locked, named;
    if (fstat(file, &locked) != 0 || stat(path.c_str(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
        close(file);
        return LockFileTry::kReplaced;
    }
    *held = new (std::nothrow) HeldLockFile{file, path};
    if (*held == nullptr) {
        close(file);
        errno = ENOMEM;
        return LockFileTry::kFailed;
    }
    return LockFileTry::kHeld;
}

// The file goes first, while the lock still keeps others from taking it.
inline void ReleaseLockFile(HeldLockFile* held)
{
    if (held == nullptr) return;
    unlink(held->Path.c_str());
    close(held->File);
    delete held;
}
