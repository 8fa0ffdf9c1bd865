// Fuzz target: the stand-in's reader of library files, its salvage read, and its writer on
// whatever the reader accepts. Any input must give a result and a message (or a salvage
// report), never a crash, a hang or a large allocation; a library it reads must be written
// back, sound, and read again with the same objects.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "library_file.h"
#include "library_salvage.h"
#include "standin_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes((const char*)data, size);
    SalvageReport salvaged = SalvageLibrary(bytes);
    if (salvaged.Sources.size() > salvaged.SourcesNamed) abort();
    int32_t version = LibraryHeaderVersion(bytes);
    LibraryFile library;
    std::string problem;
    if (ParseLibrary(bytes, version ? version : 5, &library, &problem) != kStandinOk) {
        if (problem.empty()) abort();  // every refusal says why
        return 0;
    }
    LibraryFile again;
    if (ParseLibrary(SerializeLibrary(library), library.Version, &again, &problem) != kStandinOk)
        abort();
    if (again.Entries.size() != library.Entries.size() || again.Comment != library.Comment ||
        !again.Damage.empty())
        abort();
    return 0;
}
