// What commands work on: export files (found in folders too), libraries and library entries
// written LIBRARY.pbl:NAME, and objects loaded from them through the DLL.
#pragma once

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

// Opens the scratch application with these libraries; reports and returns null on failure.
ZendryApp OpenSessionApp(Context& context, const std::vector<LibraryName>& libraries);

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

// The compile messages of an object, "line:message" each.
std::vector<std::string> CompileMessages(ZendryObject obj);

// Prints compile messages as "file:line: message" (or JSON); line numbers shifted by offset.
void PrintCompileMessages(Context& context, const std::string& subject,
                          const std::vector<std::string>& messages, int lineOffset);

// The libraries that a PB.INI lists for its applications (relative names taken from the
// PB.INI's folder), appended to *libraries; false with the error reported.
bool IniLibraries(const std::string& ini, std::vector<std::string>* libraries);
