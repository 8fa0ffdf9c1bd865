// The stand-in's own failure codes (negative, 0 = success) and the texts that
// PBORCA_SessionGetError hands out for them.
#pragma once

#include <stdint.h>

enum StandinError : int32_t {
    kStandinOk = 0,
    kErrBadSession = -1,
    kErrBadArgument = -2,
    kErrLibraryNotFound = -3,
    kErrNotALibrary = -4,
    kErrLibraryDamaged = -5,
    kErrWrongVersion = -6,
    kErrEntryNotFound = -7,
    kErrLibraryExists = -8,  // callers take this answer of PBORCA_LibraryCreate as success
    kErrBufferTooSmall = -9,
    kErrCompileFailed = -10,
    kErrWriteFailed = -11,
    kErrReadFailed = -12,
    kErrNoSuchApplication = -13,
    kErrBadEntryName = -14,
    kErrBadEntryType = -15,
    kErrCommentTooLong = -16,
    kErrLibraryTooLarge = -17,
    kErrDeleteFailed = -18,
    kErrNotProvided = -19,
    kErrNoMemory = -20,
};

// The text of a code; never null ("Unknown error" for a code not listed above).
const char* StandinErrorText(int32_t code);
