// The stored source of a text handed to an import: exported files begin with header lines
// that a library does not store.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "library_entry.h"

// What an import stores of a text: the text without a leading export header line and a
// leading comments line (each recognised without regard to case, each ending at its first
// line feed; a line without one leaves nothing).
struct ImportedSource {
    std::string_view Source;
    int32_t SkippedLines = 0;  // lines left out before Source
};
ImportedSource SourceOfImportText(std::string_view text);
