// The stand-in's compile check on the text an import hands it, as the import prepares it: the
// messages come in line order with known numbers and lines inside the text, and the export
// text of an entry imports back to its source.
//
// Input: the import text, then optionally a NUL, an entry type byte and the names the library
// list holds (one a line).
#include <stdint.h>
#include <string.h>

#include <set>
#include <string>
#include <string_view>

#include "compile_check.h"
#include "export_text.h"
#include "fuzz_support.h"
#include "library_entry.h"
#include "source_scan.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

int32_t LineCount(std::string_view text)
{
    int32_t lines = 0;
    ForEachLine(text, 1, [&](std::string_view, int32_t) { ++lines; });
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input((const char*)data, size);
    size_t nul = input.find('\0');
    std::string_view whole = input.substr(0, nul);
    int32_t type = 7;
    std::set<std::string> names;
    if (nul != std::string_view::npos && nul + 1 < size) {
        type = (uint8_t)input[nul + 1] % (kMaxEntryType + 1);
        std::string_view rest = input.substr(nul + 2);
        size_t start = 0;
        while (start < rest.size()) {
            size_t end = rest.find('\n', start);
            if (end == std::string_view::npos) end = rest.size();
            names.insert(LowerCase(rest.substr(start, end - start)));
            start = end + 1;
        }
    }

    ImportedSource imported = SourceOfImportText(whole);
    FUZZ_CHECK(imported.SkippedLines >= 0 && imported.SkippedLines <= 2);
    const int32_t firstLine = imported.SkippedLines + 1;
    std::vector<CompileMessage> messages =
        CheckSource(imported.Source, type, firstLine,
                    [&](std::string_view name) { return names.count(LowerCase(name)) != 0; });
    const int32_t lastLine = firstLine + LineCount(imported.Source);
    int32_t previous = firstLine;
    for (const CompileMessage& m : messages) {
        FUZZ_CHECK(m.Line >= previous && m.Line <= lastLine);
        previous = m.Line;
        FUZZ_CHECK(m.Number != nullptr);
        FUZZ_CHECK(strcmp(m.Number, "C0001") == 0 || strcmp(m.Number, "C0002") == 0 ||
                   strcmp(m.Number, "C0003") == 0 || strcmp(m.Number, "C0004") == 0 ||
                   strcmp(m.Number, "C0005") == 0);
        FUZZ_CHECK(!m.Text.empty());
    }

    // An entry's export is its stored source, which holds no header lines of its own, so it
    // imports back to the same source.
    if (!StartsWithNoCase(imported.Source, "$PBExportHeader$") &&
        !StartsWithNoCase(imported.Source, "$PBExportComments$")) {
        ImportedSource back = SourceOfImportText(imported.Source);
        FUZZ_CHECK(back.Source == imported.Source);
        FUZZ_CHECK(back.SkippedLines == 0);
    }
    return 0;
}
