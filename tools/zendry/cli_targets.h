// What commands work on: export files (found in folders too), libraries and library entries
// written LIBRARY.pbl:NAME, and objects loaded from them through the DLL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli_commands.h"

struct Target {
    enum Kind { kFile, kLibrary, kEntry } Kind = kFile;
    std::string Path;   // the file or library as the user wrote it (folders expanded)
    std::string Entry;  // for kEntry: the name, possibly with its extension
};

// Whether an argument names a library: it ends in .pbl or .pbd (case ignored), or it is an
// existing file that begins with a library's header.
bool NamesLibrary(const std::string& arg);

// Expands the arguments: folders into their export files (recursively, in name order). False
// (with the error reported) when an argument names nothing that exists.
bool ExpandTargets(const std::vector<std::string>& args, std::vector<Target>* targets);

// An object held through the DLL, closed when this goes.
struct Loaded {
    ZendryApp App = nullptr;
    ZendryObject Obj = nullptr;
    std::string Name;
    int32_t Type = -1;
    std::string Source;       // the file, or LIBRARY:NAME
    std::string FilePath;     // the file's full path (files only)
    std::string Header;       // the file's bytes before the object's text (files only)
    int HeaderLines = 0;      // lines of that header
    LibraryName Library;      // library objects only
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded();
    std::string Text() const;  // the object's current text
};

// Reads the application that the options name into the context, names its libraries for the
// DLL and makes its application object current; the exit status (kExitOk on success).
int PrepareApplication(Context& context);

// The version for loose export files and new libraries: --pb when given; else the version of the
// application's libraries; else that of `libraries` when they share one; else 5, a guess
// (*guessed true). Libraries whose files are missing or name no version do not count.
int FileVersion(const Context& context, const std::vector<LibraryName>& libraries, bool* guessed = nullptr);

// Tells that a new library was made at a guessed version (FileVersion's last rule).
void NoteGuessedVersion(const std::string& library, int version);

// Whether the versions of the application's libraries and of `libraries` can be worked with:
// no library's header contradicts --pb, and the application's libraries share one version.
// Reported when not.
bool VersionsAgree(const Context& context, const std::vector<LibraryName>& libraries);

// Opens the applications of the versions of the command's application and of `libraries` with
// those libraries in their lists, and returns the one for loose files (FileVersion). Reports and
// returns null on failure: versions that do not agree (VersionsAgree), an application that does
// not open.
ZendryApp OpenSessionApp(Context& context, const std::vector<LibraryName>& libraries);

// The paths of the application's libraries, which commands on the application work through.
std::vector<std::string> ApplicationPaths(const Context& context);

// The open application whose list holds the library (of its version); null, reported, when it
// cannot be opened.
ZendryApp AppOfLibrary(Context& context, const LibraryName& library);

// One piece of a command's work: an export file, or one entry of a library target.
struct WorkItem {
    const Target* T;
    std::string Entry;    // library entries: NAME.ext
    LibraryName Library;  // library entries: their library, named once per target
};

// Every entry of the targets' libraries and entries, and the files, in the order given; false
// (reported) when a library could not be listed.
bool WorkItems(Context& context, const std::vector<Target>& targets, std::vector<WorkItem>* items);

// Loads a work item: a file through the application for files, an entry through that of its
// library. False with the error reported.
bool LoadItem(Context& context, ZendryApp fileApp, const WorkItem& item, int level, Loaded* out);

// Expands the arguments (the application's libraries when there are none and `orApplication`),
// opens the applications over their libraries and lists the work; returns the application for
// files, or null when nothing can be done at all. *status gets the worst status met.
ZendryApp Prepare(Context& context, const std::vector<std::string>& args, bool orApplication,
                  std::vector<Target>* targets, std::vector<WorkItem>* items, int* status);

// Loads an export file at `level`; false with the error reported.
bool LoadFile(Context& context, ZendryApp app, const std::string& path, int level, Loaded* out);

// Loads an entry of a library in the application's list; the type is found from the
// directory when `name` has no extension. False with the error reported.
bool LoadEntry(Context& context, ZendryApp app, const LibraryName& library,
               const std::string& name, int level, Loaded* out);

// The entry's name and type from NAME or NAME.ext, looked up in the listing when needed.
bool ResolveEntry(Context& context, const LibraryName& library, const std::string& name,
                  std::string* entry, int32_t* type);

// The libraries that the targets name, as DLL names; false with the error reported.
bool TargetLibraries(Session& session, const std::vector<Target>& targets,
                     std::vector<LibraryName>* libraries);

// Makes a folder and the folders above it that are missing; false, with the system's error of
// the last one, when it cannot be made.
bool MakeFolders(const std::string& folder, int32_t* error = nullptr);

// An export file's bytes as PowerBuilder writes them: the header line, the comments line when
// there are comments, then the source. A source that carries its header lines already (as an
// ORCA may export it) is written as it is.
std::string ExportFileBytes(const std::string& fileName, const std::string& comments,
                            const std::string& source);

// Whether name matches the pattern of * and ? (case ignored).
bool WildcardMatch(const char* pattern, const char* name);

// A text that the DLL writes into a blank-filled buffer (zendry32.h) and refuses, with a
// negative answer, when it needs more room: `read` is given `first` blanks, then `growth` times
// as many while no more than `largest`. The DLL's last answer, the text's length when positive;
// *text holds the text, empty when there is none.
int32_t ReadBlankFilled(const std::function<int32_t(char*)>& read, size_t first, size_t largest, size_t growth,
                        std::string* text);

// The compile messages of an object, "line:message" each.
std::vector<std::string> CompileMessages(ZendryObject obj);

// Prints compile messages as "file:line: message" (or JSON); line numbers shifted by offset.
void PrintCompileMessages(Context& context, const std::string& subject,
                          const std::vector<std::string>& messages, int lineOffset);
