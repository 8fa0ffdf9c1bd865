// The stand-in's files on disk: whole-file reads, replacement that never leaves a half-written
// library behind, deletion, and the test whether two names mean one file.
#pragma once

#include <stdint.h>

#include <string>

// Reads a whole file. kStandinOk, kErrLibraryNotFound, kErrReadFailed or kErrLibraryTooLarge.
int32_t ReadWholeFile(const std::string& path, std::string* bytes);

// Writes the bytes to a new file in the same directory, flushes it and then puts it in the
// place of path in one step, so that path holds either its old or its new content whatever
// happens meanwhile. kStandinOk or kErrWriteFailed (path is then unchanged).
int32_t ReplaceWholeFile(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);

// kStandinOk or kErrDeleteFailed.
int32_t DeleteWholeFile(const std::string& path);

// Whether two paths name the same file (full paths compared without regard to case).
bool SameFilePath(const std::string& a, const std::string& b);
