// Entry types with the extensions of their export files: the one table of them, read by the
// library, the ORCA stand-in and the command-line tool. Portable and header only.
#pragma once

#include <stdint.h>

// ORCA's entry types are numbered 0 (application) to 10 (proxy object): see codes.h.
const int32_t kEntryTypeCount = 11;

// The extension of each entry type's export file, without its dot, indexed by entry type.
constexpr const char* kEntryExtensions[kEntryTypeCount] = {
    "sra",  // application
    "srd",  // DataWindow
    "srf",  // function
    "srm",  // menu
    "srq",  // query
    "srs",  // structure
    "sru",  // user object
    "srw",  // window
    "srp",  // pipeline
    "srj",  // project
    "srx",  // proxy object
};
