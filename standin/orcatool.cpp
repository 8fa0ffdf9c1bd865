// orcatool: makes a stand-in library from exported source files and lists or exports its
// entries, for builds, test fixtures and users trying Zendry without PowerBuilder.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/pb_versions.h"
#include "export_text.h"
#include "library_file.h"
#include "library_store.h"
#include "standin_errors.h"
#include "standin_operations.h"
#include "standin_session.h"

namespace {

// Turns exported source files into a library, or reads one to list its entries or write out one
// source. main picks Create, List or Export, whose return value becomes the exit code: 0 for done,
// 1 for a failure told on stderr, 2 for a wrong command line. Create reads its files into
// SourceFile records, imports them through a StandinSession into a library beside the target, and
// then copies that over the target. List and Export use no session: both go through
// ReadAnyLibrary, which takes the version from the file itself.
const char kUsage[] =
    "usage: orcatool create <library> <version 3|4|5> <comment> <export files...>\n"
    "       orcatool list <library>\n"
    "       orcatool export <library> <name.ext>\n";

// One file named on the command line. ReadExportFile fills everything but messages; type stays -1
// until the header's extension has been looked up.
struct SourceFile {
    std::string path;
    std::string name;
    int32_t type = -1;
    std::string comments;
    std::string text;
    std::vector<std::string> messages;  // of its latest import attempt
};

bool ReadText(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// The entry name and type from "$PBExportHeader$<name>.<ext>", the comments from the
// "$PBExportComments$" line that may follow.
bool ReadExportFile(const std::string& path, SourceFile* file)
{
    // The path is set before anything can fail, since CollectMessage puts it in front of each
    // compile message.
    file->path = path;
    if (!ReadText(path, &file->text)) {
        fprintf(stderr, "orcatool: cannot read %s\n", path.c_str());
        return false;
    }
    const std::string header = "$PBExportHeader$";
    size_t lineEnd = file->text.find_first_of("\r\n");
    std::string first = file->text.substr(0, lineEnd);
    // The last dot splits name from extension. In "$PBExportHeader$w_main.srw" the prefix takes 16
    // characters and the dot is at 22, so the name is the 6 characters "w_main" and the extension
    // "srw". A dot at 16 would mean an empty name and is refused.
    size_t dot = first.rfind('.');
    if (first.compare(0, header.size(), header) != 0 || dot == std::string::npos ||
        dot <= header.size()) {
        fprintf(stderr, "orcatool: %s does not begin with an export header line\n", path.c_str());
        return false;
    }
    file->name = first.substr(header.size(), dot - header.size());
    file->type = TypeOfExtension(first.substr(dot + 1));
    if (file->type < 0 || !IsValidEntryName(file->name)) {
        fprintf(stderr, "orcatool: %s: unknown entry name or extension in \"%s\"\n", path.c_str(),
                first.c_str());
        return false;
    }
    const std::string commentsPrefix = "$PBExportComments$";
    size_t second = file->text.find('\n');
    // The comments count only when they stand directly on the second line. When the text ends at
    // that newline, the comparison starts at the end of the string, which is allowed and simply
    // does not match.
    if (second != std::string::npos &&
        file->text.compare(second + 1, commentsPrefix.size(), commentsPrefix) == 0) {
        size_t start = second + 1 + commentsPrefix.size();
        // Without a line end after the comments, the search gives npos and the length becomes
        // huge; substr then stops at the end of the text.
        file->comments = file->text.substr(start, file->text.find_first_of("\r\n", start) - start);
    }
    return true;
}

// Called by ImportEntry for each compile message, with the SourceFile that ImportAll passed as
// userData. The text is copied into a string of the file's own, so it can be printed after the
// import has returned.
void __stdcall CollectMessage(OrcaCompileError* error, void* userData)
{
    SourceFile* file = static_cast<SourceFile*>(userData);
    file->messages.push_back(file->path + "(" + std::to_string(error->LineNumber) +
                             "): " + (error->MessageText ? error->MessageText : ""));
}

// Prints the error the session recorded last, so call it before another operation on that session
// can replace the text. It returns 1 so that callers can end with it as their exit code.
int Fail(const StandinSession& s, const char* doing)
{
    fprintf(stderr, "orcatool: %s: %s\n", doing, s.LastErrorText.c_str());
    return 1;
}

// Refuses to replace a file that is not a library of ours of that version.
bool MayReplace(StandinSession& s, const std::string& library)
{
    std::string bytes;
    int32_t result = ReadWholeFile(library, &bytes);
    if (result == kErrLibraryNotFound) return true;
    if (result != kStandinOk) {
        s.Fail(result, library);
        return false;
    }
    int32_t version = LibraryHeaderVersion(bytes);
    if (version == 0) s.Fail(kErrNotALibrary, library + ": not a library of the 3/4/5 family");
    else if (version != s.Version)
        s.Fail(kErrNotALibrary, library + " is a version " + std::to_string(version) + " library");
    return version == s.Version;
}

// Imports the files into a new library, trying again those whose ancestor comes later until a
// round makes no progress. Those left are returned with their messages.
int32_t ImportAll(StandinSession& s, const std::string& library, std::vector<SourceFile>* pending)
{
    bool progress = true;
    while (!pending->empty() && progress) {
        progress = false;
        std::vector<SourceFile> again;
        for (SourceFile& file : *pending) {
            // Cleared for each attempt, or a file would report errors from earlier rounds that
            // have since been solved.
            file.messages.clear();
            int32_t result = ImportEntry(s, library.c_str(), file.name.c_str(), file.type,
                                         file.comments.c_str(), file.text.c_str(),
                                         (int32_t)file.text.size(), CollectMessage, &file);
            if (result == kStandinOk) {
                progress = true;
            } else if (result == kErrCompileFailed) {
                // The copy is made after the import has filled messages, so they travel with the
                // file into the next round or the final report.
                again.push_back(file);
            } else {
                // Only a compile failure can be cured by importing other files first. Any other
                // code ends the run here, already reported, and pending keeps the files of this
                // round.
                Fail(s, file.path.c_str());
                return result;
            }
        }
        pending->swap(again);
    }
    return kStandinOk;
}

// Puts the finished library in its place in one step, under the library's write lock.
int PutInPlace(StandinSession& s, const std::string& building, const std::string& library)
{
    std::string bytes, problem;
    LibraryLock lock;
    int32_t result = LockLibrary(library, &lock, &problem);
    if (result == kStandinOk) result = ReadWholeFile(building, &bytes, &problem);
    if (result == kStandinOk) result = ReplaceWholeFile(library, bytes, &problem);
    if (result == kStandinOk) return 0;
    s.Fail(result, problem);
    return Fail(s, "writing the library");
}

void ReportUncompiled(const std::string& library, const std::vector<SourceFile>& pending)
{
    for (const SourceFile& file : pending) {
        for (const std::string& m : file.messages) fprintf(stderr, "%s\n", m.c_str());
    }
    fprintf(stderr, "orcatool: %s not made: %u file(s) do not compile\n", library.c_str(),
            (unsigned)pending.size());
}

// The library is made beside its place and put there only when every file compiled, so a
// failure leaves an earlier library as it was.
int Create(const std::string& library, int32_t version, const std::string& comment,
           const std::vector<std::string>& paths)
{
    std::vector<SourceFile> pending;
    // All files are read before any library is touched, so one bad path or header ends the run
    // with nothing to undo.
    for (const std::string& path : paths) {
        SourceFile file;
        if (!ReadExportFile(path, &file)) return 1;
        pending.push_back(file);
    }
    StandinSession s;
    s.Version = version;
    if (!MayReplace(s, library)) return Fail(s, "replacing the library");
    const std::string building = library + ".new";
    // The result is ignored because there is normally nothing to delete. If DeleteLibrary refuses
    // the file, for instance because it has another version, CreateLibrary finds it still there
    // and fails.
    DeleteLibrary(s, building.c_str());  // one left by an interrupted run
    if (CreateLibrary(s, building.c_str(), comment.c_str()) != kStandinOk)
        return Fail(s, "creating the library");
    // Ancestors are looked up through the session's libraries, so the list names the one being
    // built: that is where earlier imports of this run can be found.
    s.LibraryList = {building};
    // Only PutInPlace can turn this into 0; a failed import and files left over both keep it at 1.
    int status = 1;
    if (ImportAll(s, building, &pending) == kStandinOk) {
        if (pending.empty()) status = PutInPlace(s, building, library);
        else ReportUncompiled(library, pending);
    }
    StandinSession cleanup;
    // DeleteLibrary refuses a library whose version differs from its session's, so without this
    // the building file would stay behind. The delete runs after success and failure alike and
    // does not alter status.
    cleanup.Version = version;
    DeleteLibrary(cleanup, building.c_str());
    return status;
}

// Reads a library of whatever version its header names.
bool ReadAnyLibrary(const std::string& library, LibraryFile* file, int32_t* version)
{
    std::string bytes;
    std::string problem;
    int32_t result = ReadWholeFile(library, &bytes, &problem);
    if (result == kStandinOk) {
        *version = LibraryHeaderVersion(bytes);
        // A header that names no version (0) is still handed to the parser, as version 5, and the
        // parser's result decides.
        result = ParseLibrary(bytes, *version ? *version : 5, file, &problem);
        problem = library + ": " + problem;
    }
    if (result != kStandinOk) {
        fprintf(stderr, "orcatool: %s: %s\n", StandinErrorText(result), problem.c_str());
        return false;
    }
    return true;
}

int List(const std::string& library)
{
    LibraryFile file;
    int32_t version = 0;
    if (!ReadAnyLibrary(library, &file, &version)) return 1;
    printf("%s: version %d, %u entries, comment: %s\n", library.c_str(), version,
           (unsigned)file.Entries.size(), file.Comment.c_str());
    for (const LibraryEntry& e : file.Entries) {
        // gmtime needs a time_t, which may be wider than the stored field. If it cannot convert
        // the time it gives null, and the column stays empty.
        time_t t = e.CreateTime;
        char when[32] = "";
        struct tm* utc = gmtime(&t);
        if (utc) strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", utc);
        // The size is that of the source alone, whereas ListLibrary adds the compiled object's
        // size.
        printf("%s.%s\t%s\t%d bytes\t%s\t%s\n", e.Name.c_str(), ExtensionOfType(e.Type),
               TypeWord(e.Type), (int)e.Source.size(), when, e.Comments.c_str());
    }
    return 0;
}

int Export(const std::string& library, const std::string& entry)
{
    LibraryFile file;
    int32_t version = 0;
    if (!ReadAnyLibrary(library, &file, &version)) return 1;
    size_t dot = entry.rfind('.');
    // A name without a dot gets type -1, which skips the lookup below and ends as "no entry".
    int32_t type = dot == std::string::npos ? -1 : TypeOfExtension(entry.substr(dot + 1));
    const LibraryEntry* found = type < 0 ? nullptr : file.Find(entry.substr(0, dot), type);
    if (found == nullptr) {
        fprintf(stderr, "orcatool: %s: no entry %s\n", library.c_str(), entry.c_str());
        return 1;
    }
    // Written by size, since a stored source may contain NUL bytes. found points into file, which
    // must live until here.
    fwrite(found->Source.data(), 1, found->Source.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    // Five arguments are enough: with no export files given, pending is empty from the start and
    // an empty library is put in place.
    if (command == "create" && argc >= 5) {
        int32_t version = PBVersionOfWord(argv[3]);
        if (version == 0) {
            fprintf(stderr, "orcatool: the version must be 3, 4 or 5\n");
            return 2;
        }
        return Create(argv[2], version, argv[4],
                      std::vector<std::string>(argv + 5, argv + argc));
    }
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "export" && argc == 4) {
        // The export text goes out byte for byte.
        _setmode(_fileno(stdout), _O_BINARY);
        return Export(argv[2], argv[3]);
    }
    fputs(kUsage, stderr);
    return 2;
}
