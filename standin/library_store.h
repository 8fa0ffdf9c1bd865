// The stand-in's files on disk: whole-file reads, replacement that never leaves a half-written
// library behind, deletion that is checked, the write lock of a library, the test whether two
// names mean one file, and test hooks that make a write's file operations fail or shorten the
// waits.
//
// Every failure comes with a problem text: the path, a colon and the reason in words (the
// reasons are FileFailure's, phrased by FileFailureText), so a caller of ORCA learns why.
#pragma once

#include <stdint.h>

#include <string>

// Reads a whole file. kStandinOk, kErrLibraryNotFound, kErrReadFailed or kErrLibraryTooLarge,
// with *problem (when given) saying what went wrong.
int32_t ReadWholeFile(const std::string& path, std::string* bytes, std::string* problem = nullptr);

// The file's size and last write time, which change whenever the file is written. False when
// the file cannot be asked.
bool FileStamp(const std::string& path, uint64_t* size, uint64_t* writeTime);

// Writes the bytes to a new file in the same directory, flushes it and then puts it in the
// place of path in one step, so that path holds either its old or its new content whatever
// happens meanwhile. A read-only file, a folder of that name, a missing folder, a full disk
// and a file that another program keeps open (waited for up to the store's wait) each fail
// with their reason. kStandinOk or kErrWriteFailed (path is then unchanged).
int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes,
                         std::string* problem = nullptr);

// Whether ReplaceWholeFile may replace the file as far as the file itself tells (it is no
// folder and not read-only): kStandinOk, or kErrWriteFailed with the reason.
int32_t CheckReplaceable(const std::string& path, std::string* problem);

bool FileExists(const std::string& path);

// Deletes a file, and tells success only when it is gone: a read-only file is not deleted,
// and one that the system keeps although it was asked to delete it is a failure too.
// kStandinOk or kErrDeleteFailed.
int32_t DeleteWholeFile(const std::string& path, std::string* problem = nullptr);

// Whether two paths name the same file (full paths compared without regard to case).
bool SameFilePath(const std::string& a, const std::string& b);

// A library's write lock, held from a write's read of the library through its replacement or
// deletion, so that no two writes of any processes overlap and none undoes another. It is a
// file beside the library, "<library>.lck", kept open while the lock is held and gone with
// it, also when its process ends in any way; it names its holder for those who wait.
class LibraryLock {
public:
    LibraryLock() = default;
    ~LibraryLock() { Release(); }
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
    void Release();
    bool Held() const { return handle_ != nullptr; }

private:
    friend int32_t LockLibrary(const std::string& path, LibraryLock* lock, std::string* problem);
    void* handle_ = nullptr;
};

// Takes the write lock of a library, which need not exist yet; a lock held by another write
// (of this or another process) is waited for up to the store's wait. kStandinOk, or
// kErrWriteFailed with *problem naming the holder (its process, program and since when), or
// saying why the lock file cannot be made (a missing folder, say).
int32_t LockLibrary(const std::string& path, LibraryLock* lock, std::string* problem);

// Takes the locks of two libraries in an order that every process keeps, so two writes that
// each want both never wait for each other; one file named twice is locked once (*second
// stays free).
int32_t LockLibraries(const std::string& a, const std::string& b, LibraryLock* first,
                      LibraryLock* second, std::string* problem);

// For tests: the n-th file operation of the writes that follow (1 = the first: making the
// new file, each write of a piece, the flush, the replacement; for a deletion, the deletion,
// which then leaves the file where it is as a protected file does) fails; a failing write of
// a piece first writes half of it, as a disk that fills up does. 0 ends the injection.
// Returns how many operations the writes have made since the last call.
int32_t InjectStoreFault(int32_t n);

// For tests: how long a write waits for a lock or for a file that another program holds open,
// in milliseconds; returns the wait before.
uint32_t SetStoreWait(uint32_t milliseconds);
