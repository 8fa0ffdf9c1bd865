// A small reader of library files, for tests and benchmarks that want real export texts: it
// walks the directory tree and joins each source entry's data chain.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct LibrarySource {
    std::string Name;  // the entry name without its suffix
    int32_t Type;      // the entry type of the suffix
    std::string Text;  // the source text, comment left out
    int32_t Version;   // the PowerBuilder version of the library's header: 3, 4 or 5
};

// The source entries (suffix .sr?) of the library at path, in tree order; none when the file
// cannot be read or is no ANSI library.
std::vector<LibrarySource> ReadLibrarySources(const std::string& path);

// The libraries in the folder of real libraries beside the checkout (or in the folder that
// ZENDRY_SHARED_DIR names); none when it is absent.
std::vector<std::string> RealLibraries();
