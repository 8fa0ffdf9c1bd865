// Commands on libraries: list, and the maintenance of libraries and entries.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "cli_output.h"
#include "cli_salvage.h"
#include "cli_targets.h"

// Lists each library as a table or, with JSON, as one record per entry. A library that cannot be
// named or listed is reported and the rest are still listed, so the run can print entries and yet
// end with kExitFailure. A session or app that cannot be opened ends the run at once.
int RunList(Context& context, const Arguments& args)
{
    // The application's libraries join those named.
    std::vector<std::string> paths = args;
    for (const std::string& path : ApplicationPaths(context)) paths.push_back(path);
    // Tested after both sources are joined, because the application options alone can supply the
    // libraries.
    if (paths.empty()) {
        ReportError("list", "name a library, or an application (--ini, --app, --lib, --app-file)");
        return kExitUsage;
    }
    std::vector<LibraryName> libraries;
    int status = kExitOk;
    for (const std::string& path : paths) {
        LibraryName name;
        std::string error;
        if (context.S.NameLibrary(path, &name, &error)) libraries.push_back(name);
        else {
            ReportError(path, error);
            status = kExitFailure;
        }
    }
    if (OpenSessionApp(context, libraries) == nullptr) return kExitFailure;
    size_t total = 0;
    for (const LibraryName& library : libraries) {
        std::vector<DirectoryEntry> entries;
        std::string error;
        ZendryApp app = AppOfLibrary(context, library);
        if (app == nullptr) return kExitFailure;
        if (!context.S.ListEntries(library, &entries, &error)) {
            ReportError(library.Given, error);
            status = kExitFailure;
            continue;
        }
        // A library that lists may have lost entries from its directory all the same.
        std::string damage = LibraryDamage(library.Dll);
        // Damage is only reported: the status stays as it is and the entries that the directory
        // still has are listed.
        if (!damage.empty()) ReportError(library.Given, "damaged: " + damage + "; zendry salvage recovers what it holds");
        Table table({"entry", "type", "time", "size", "object", "source", "comments"});
        for (const DirectoryEntry& e : entries) {
            // The compiled and source sizes come with the entry's information.
            std::vector<char> argument(library.Dll.begin(), library.Dll.end());
            // The vector holds just the characters of the path, so the terminator is added by
            // hand. The copy gives VGetObject the writable buffer it takes here, which c_str()
            // would not.
            argument.push_back('\0');
            ZendryObject obj = VGetObject(app, e.Name.c_str(), argument.data(), e.Type, 0);
            // An entry whose object cannot be opened keeps its row, with -1 for both sizes and no
            // change of the status.
            int32_t objectSize = obj ? GetObjectSize(obj) : -1, sourceSize = obj ? GetSourceSize(obj) : -1;
            if (obj) VCloseObject(app, obj);
            if (context.O.Json) {
                JsonRecord()
                    .Text("library", library.Given)
                    .Text("entry", e.Name)
                    .Number("type", e.Type)
                    .Number("time", e.Time)
                    .Text("time_text", LocalTimeText(e.Time))
                    .Number("size", e.Size)
                    .Number("object_size", objectSize)
                    .Number("source_size", sourceSize)
                    .Text("comments", e.Comments)
                    .Print();
            } else {
                table.Row({e.Name, EntryTypeName(e.Type), LocalTimeText(e.Time), std::to_string(e.Size),
                           std::to_string(objectSize), std::to_string(sourceSize), e.Comments});
            }
        }
        // Libraries that failed to list have left the iteration before this, so the total counts
        // listed entries only.
        total += entries.size();
        // JSON records went out inside the loop; the table waits for all its rows. An empty
        // library still gets its heading, with "0 entries", but no table.
        if (!context.O.Json) {
            std::string head = Utf8FromWindows1252(library.Given) + ": " + std::to_string(entries.size()) + " entries\n";
            fwrite(head.data(), 1, head.size(), stdout);
            if (!entries.empty()) table.Print();
        }
    }
    // kExitNone stands for a run without failures that found nothing: two empty libraries give it,
    // one empty and one unreadable library give kExitFailure.
    if (status == kExitOk && total == 0) status = kExitNone;
    return status;
}

namespace {

// Reports one maintenance result; 0 is success.
int Outcome(Context& context, ZendryApp app, const std::string& action, const std::string& subject,
            int32_t result)
{
    // Turns the DLL's result into both the message and the exit status, so that callers can return
    // this call directly. The app serves only to word a failing code.
    if (result != 0) {
        ReportError(subject, action + " failed: " + CodeText(result, app));
        return kExitFailure;
    }
    if (context.O.Json) JsonRecord().Text("action", action).Text("subject", subject).Number("result", 0).Print();
    else printf("%s: %s\n", action.c_str(), Utf8FromWindows1252(subject).c_str());
    return kExitOk;
}

}  // namespace

// Checks the form of the command, then the library's name, then whether the file exists, and calls
// the DLL only after that. The caller must pass at least the action, since args[0] is read before
// the size is tested.
int RunLibrary(Context& context, const Arguments& args)
{
    const std::string& action = args[0];
    // The exact count for "comment" guarantees the args[2] that the last line reads; "create" may
    // leave its comment out.
    if (args.size() < 2 || (action == "comment" && args.size() != 3) ||
        (action != "create" && action != "delete" && action != "comment")) {
        ReportError("library", "use: library create LIBRARY [COMMENT] | delete LIBRARY | comment LIBRARY TEXT");
        return kExitUsage;
    }
    LibraryName library;
    std::string error;
    if (!context.S.NameLibrary(args[1], &library, &error)) {
        ReportError(args[1], error);
        return kExitFailure;
    }
    // One probe serves two opposite conditions: create needs the file to be missing, delete and
    // comment need it to be there.
    bool exists = Probe(FullPath(args[1])) != PathKind::kMissing;
    if (action == "create") {
        // The DLL takes an existing library as created; the tool says so instead.
        if (exists) {
            ReportError(args[1], "a file of that name exists already");
            return kExitFailure;
        }
        // Made by the ORCA of its version: --pb's, the application's, else a guess.
        bool guessed = false;
        int version = FileVersion(context, {}, &guessed);
        ZendryApp app = OpenSessionApp(context, {});
        if (app == nullptr) return kExitFailure;
        std::string comment = args.size() > 2 ? args[2] : "";
        int status = Outcome(context, app, "created", args[1], VCreateLibrary(app, library.Dll.c_str(), comment.c_str()));
        // The note about a guessed version makes sense only once a library of that version exists,
        // so a failed creation leaves it out.
        if (status == kExitOk && guessed) NoteGuessedVersion(args[1], version);
        return status;
    }
    if (!exists) {
        ReportError(args[1], "no such library");
        return kExitFailure;
    }
    // Here the library exists and determines its app, where create had to settle on a version
    // first.
    ZendryApp app = AppOfLibrary(context, library);
    if (app == nullptr) return kExitFailure;
    if (action == "delete") return Outcome(context, app, "deleted", args[1], VDeleteLibrary(app, library.Dll.c_str()));
    // Only "comment" can get here: other words were refused at the top, and create and delete have
    // returned.
    return Outcome(context, app, "commented", args[1], VSetLibraryComment(app, library.Dll.c_str(), args[2].c_str()));
}


// Copies, moves or deletes one entry. The source library is needed for all three actions, the
// destination for copy and move only; for delete it stays default-constructed and args[2] does not
// exist.
int RunEntry(Context& context, const Arguments& args)
{
    const std::string& action = args[0];
    bool twoPlaces = action == "copy" || action == "move";
    // The counts include the action itself: "copy a.pbl:w_main b.pbl" has 3 arguments, "delete
    // a.pbl:w_main" has 2.
    if ((!twoPlaces && action != "delete") || args.size() != (twoPlaces ? 3u : 2u)) {
        ReportError("entry", "use: entry copy|move LIBRARY.pbl:NAME LIBRARY.pbl | entry delete LIBRARY.pbl:NAME");
        return kExitUsage;
    }
    std::vector<Target> targets;
    // targets[0] is read only when the expansion succeeded. A whole library or a file is a usage
    // error here, found before any session is opened.
    if (!ExpandTargets({args[1]}, &targets) || targets[0].Kind != Target::kEntry) {
        ReportError(args[1], "name the entry as LIBRARY.pbl:NAME");
        return kExitUsage;
    }
    LibraryName source, destination;
    std::string error;
    if (!context.S.NameLibrary(targets[0].Path, &source, &error) ||
        (twoPlaces && !context.S.NameLibrary(args[2], &destination, &error))) {
        ReportError(twoPlaces ? args[2] : targets[0].Path, error);
        return kExitFailure;
    }
    // ORCA copies and moves between libraries of its own version.
    if (twoPlaces && destination.Version != 0 && source.Version != 0 && destination.Version != source.Version) {
        // Reached only when both versions are nonzero and differ; a 0 on either side lets the
        // command go on.
        ReportError(args[2], "a PowerBuilder " + std::to_string(destination.Version) + " library; " +
                                 targets[0].Path + " is of PowerBuilder " + std::to_string(source.Version) +
                                 ", and entries go between libraries of one version");
        return kExitFailure;
    }
    if (OpenSessionApp(context, {source}) == nullptr) return kExitFailure;
    ZendryApp app = AppOfLibrary(context, source);
    if (app == nullptr) return kExitFailure;
    std::string entry;
    int32_t type = -1;
    // The DLL calls below need the entry's type beside its name, and the user typed only a name,
    // so both are looked up in the source library.
    if (!ResolveEntry(context, source, targets[0].Entry, &entry, &type)) return kExitFailure;
    std::string subject = targets[0].Path + ":" + entry;
    if (action == "delete") return Outcome(context, app, "deleted", subject, VDeleteObject(app, source.Dll.c_str(), entry.c_str(), type));
    // Delete has returned above, so args[2] exists from here on.
    if (Probe(FullPath(args[2])) == PathKind::kMissing) {
        ReportError(args[2], "no such library");
        return kExitFailure;
    }
    int32_t result = action == "copy"
                         ? VCopyObject(app, source.Dll.c_str(), destination.Dll.c_str(), entry.c_str(), type)
                         : VMoveObject(app, source.Dll.c_str(), destination.Dll.c_str(), entry.c_str(), type);
    return Outcome(context, app, action == "copy" ? "copied" : "moved", subject + " -> " + args[2], result);
}

