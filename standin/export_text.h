// The export text of an entry (header line, comments line, source) and the reverse: the
// stored source of a text handed to an import.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "library_entry.h"

// "$PBExportHeader$<name>.<ext>" CR LF, then "$PBExportComments$<comments>" CR LF when the
// entry has comments, then the source.
std::string ExportText(const LibraryEntry& entry);

// What an import stores of a text: the text without a leading export header line and a
// leading comments line (each recognised without regard to case, each ending at its first
// line feed; a line without one leaves nothing).
struct ImportedSource {
    std::string_view Source;
    int32_t SkippedLines = 0;  // lines left out before Source
};
ImportedSource SourceOfImportText(std::string_view text);
