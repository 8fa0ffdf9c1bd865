// The stand-in's files on disk: whole-file reads, replacement that never leaves a half-written
// library behind, deletion, the test whether two names mean one file, and a test hook that
// makes one of a write's file operations fail.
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
// happens meanwhile. kStandinOk or kErrWriteFailed (path is then unchanged).
int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);

// kStandinOk or kErrDeleteFailed.
int32_t DeleteWholeFile(const std::string& path);

// Whether two paths name the same file (full paths compared without regard to case).
bool SameFilePath(const std::string& a, const std::string& b);

// For tests: the n-th file operation of the writes that follow (1 = the first: making the
// new file, each write of a piece, the flush, the replacement) fails; a failing write of a
// piece first writes half of it, as a disk that fills up does. 0 ends the injection. Returns
// how many operations the writes have made since the last call.
int32_t InjectStoreFault(int32_t n);
