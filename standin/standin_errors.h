// The stand-in's failure codes and the texts that PBORCA_SessionGetError hands out for them.
// The codes are ORCA's documented result codes, so that a tool reads the stand-in's results
// as it reads ORCA's; several causes share a code, and the session's error text tells them
// apart.
#pragma once

#include <stdint.h>

#include <string>

enum StandinError : int32_t {
    kStandinOk = 0,
    kErrBadSession = -1,        // invalid parameters
    kErrBadArgument = -1,
    kErrBadEntryType = -1,
    kErrCommentTooLong = -1,
    kErrEntryNotFound = -3,     // object not found
    kErrNoSuchApplication = -3,
    kErrLibraryNotFound = -4,   // bad library name
    kErrNotALibrary = -4,       // not a library of this version, or damaged
    kErrReadFailed = -7,        // library I/O error
    kErrWriteFailed = -7,
    kErrLibraryTooLarge = -7,
    kErrDeleteFailed = -7,
    kErrLibraryExists = -8,     // object exists; callers take this answer of
                                // PBORCA_LibraryCreate as success
    kErrBadEntryName = -9,      // invalid name
    kErrBufferTooSmall = -10,
    kErrCompileFailed = -11,
    // Beyond ORCA's documented codes: answers that no ORCA code describes.
    kErrNotProvided = -19,
    kStandinNoMemory = -20,
};

// The text of a code; never null ("Unknown error" for a code not listed above).
const char* StandinErrorText(int32_t code);

// Why a file could not be read, written, deleted or locked: the causes every store of the
// stand-in tells apart, whatever its system.
enum class FileFailure {
    kNoSuchFile,
    kNoSuchFolder,
    kNotAFile,       // a folder of that name
    kReadOnly,
    kHeldOpen,       // another program keeps the file open
    kDiskFull,
    kNoPermission,
    kStillThere,     // deleted as far as the system said, yet still there
    kPathTooLong,
    kOther,          // the store adds the system's error number
};

// The words of a cause, for problem texts "<path>: <words>"; never null.
const char* FileFailureText(FileFailure failure);

// The problem text "<path>: <words>"; a cause without words of its own (kOther) adds the
// system's error, named as the system names its errors ("Windows error", "errno").
std::string FileProblem(const std::string& path, FileFailure failure, const char* errorName,
                        long error);

// Puts text into *problem, when the caller asked for one.
inline void TellProblem(std::string* problem, const std::string& text)
{
    if (problem) *problem = text;
}
