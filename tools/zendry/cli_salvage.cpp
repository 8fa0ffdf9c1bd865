// zendry salvage: every source that a damaged library still holds, written as export files,
// with a report of what was lost and why. The library is only read, by our ORCA's salvage
// read, whatever ORCA the tool runs on otherwise: an ORCA refuses a damaged library whole.
#include <stdio.h>

#include <set>

#include "cli_salvage.h"

#include "cli_commands.h"
#include "cli_output.h"
#include "cli_targets.h"
#include "library_file.h"
#include "library_salvage.h"
#include "library_store.h"

namespace {

void PrintLines(const char* title, const std::vector<std::string>& lines)
{
    std::string out = std::string(title) + " (" + std::to_string(lines.size()) + ")\n";
    for (const std::string& line : lines) out += "  " + Utf8FromWindows1252(line) + "\n";
    fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int RunSalvage(Context& context, const Arguments& args)
{
    if (context.O.Out.empty() || args.size() != 1) {
        ReportError("salvage", "use: salvage LIBRARY --out DIR");
        return kExitUsage;
    }
    const std::string& library = args[0];
    LibraryName name;
    std::string bytes, problem;
    if (!context.S.NameLibrary(library, &name, &problem) || ReadWholeFile(name.Dll, &bytes, &problem) != 0) {
        ReportError(library, "cannot be read: " + problem);
        return kExitFailure;
    }
    SalvageReport report = SalvageLibrary(bytes);
    std::string out = FullPath(context.O.Out);
    int32_t folderError = 0;
    if (!MakeFolders(out, &folderError)) {
        ReportError(context.O.Out, "the folder could not be made (" + SystemErrorText(folderError) + ")");
        return kExitFailure;
    }
    int status = kExitOk;
    std::vector<std::string> lost = report.Lost;
    std::set<std::string> fileNames;  // lower case: one folder holds each name once
    size_t recovered = 0, doubtful = 0;
    Table table({"entry", "type", "file", "bytes", "doubt"});
    for (const SalvagedSource& source : report.Sources) {
        std::string fileName = source.Name + "." + EntryTypeExtension(source.Type);
        if (!fileNames.insert(LowerCase(fileName)).second) {
            lost.push_back("entry " + fileName + ": another entry's name differs from it only in case, and its file took the name");
            continue;
        }
        std::string file = ExportFileBytes(fileName, source.Comment, source.Source);
        // Written into the folder's full path, shown as the user wrote the folder.
        std::string path = JoinPath(context.O.Out, fileName), error;
        if (!WriteFileAtomically(JoinPath(out, fileName), file, false, &error)) {
            ReportError(path, "could not be written " + error);
            status = kExitFailure;
            continue;
        }
        ++recovered;
        if (!source.Doubt.empty()) ++doubtful;
        if (context.O.Json) {
            JsonRecord().Text("entry", source.Name).Number("type", source.Type).Text("file", path)
                .Number("bytes", (int64_t)file.size()).Text("doubt", source.Doubt).Print();
        } else {
            table.Row({source.Name, EntryTypeName(source.Type), path, std::to_string(file.size()), source.Doubt});
        }
    }
    if (context.O.Json) {
        for (const std::string& line : lost) JsonRecord().Text("lost", line).Print();
        for (const std::string& line : report.Notes) JsonRecord().Text("note", line).Print();
        JsonRecord().Text("library", library).Number("sources_named", (int64_t)report.SourcesNamed)
            .Number("recovered", (int64_t)recovered).Number("doubtful", (int64_t)doubtful)
            .Number("lost", (int64_t)lost.size()).Print();
    } else {
        if (!table.Empty()) table.Print();
        if (!lost.empty()) PrintLines("Lost", lost);
        if (!report.Notes.empty()) PrintLines("Notes", report.Notes);
        std::string summary = library + ": " + std::to_string(recovered) + " source(s) recovered into " + context.O.Out +
                              (doubtful ? " (" + std::to_string(doubtful) + " doubtful)" : std::string()) + ", " +
                              std::to_string(lost.size()) + " loss(es) reported; the library was not changed\n";
        summary = Utf8FromWindows1252(summary);
        fwrite(summary.data(), 1, summary.size(), stdout);
    }
    // Anything lost or in doubt: the folder holds less than the library did.
    if (status == kExitOk && (!lost.empty() || doubtful > 0)) status = kExitNone;
    return status;
}

std::string LibraryDamage(const std::string& path)
{
    std::string bytes;
    if (ReadWholeFile(FullPath(path), &bytes) != 0) return std::string();
    return DamageOfLibrary(bytes);
}
