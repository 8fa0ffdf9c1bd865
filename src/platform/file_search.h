// The existence test for files named by callers or by the library itself.
#pragma once

#include <stdint.h>

// Whether a file can be found and opened for reading, as the system's old-style existence test
// finds it (a bare name through the system's file search, in which the current directory takes
// part; any other name where it says), but for full paths up to 259 characters, where that test
// stops at 127. Returns 0, or the system's error code: 2 for a missing file, 3 for a missing
// directory, 13 for a path too long to hold.
uint32_t TestFileExists(const char* name);

// The system's error code for a missing file.
const uint32_t kFileNotFound = 2;
