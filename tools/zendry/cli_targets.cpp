// Targets and loading objects through the DLL.
#include "cli_targets.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

#include "cli_output.h"
#include "common/pb_versions.h"

namespace {

// Turns command arguments into objects opened through the DLL. Prepare drives the front half:
// ExpandTargets makes targets, TargetLibraries names their libraries, OpenSessionApp opens one
// application per version in use, and WorkItems flattens the targets into single pieces of work.
// LoadItem then opens one piece as a Loaded, whose destructor closes it. The Context carries the
// options, the session and the application's libraries between these steps, so PrepareApplication
// has to fill it before anything relies on the application. The rest handles export headers,
// compile messages and name patterns.
const char kHeaderPrefix[] = "$PBExportHeader$";
const char kCommentsPrefix[] = "$PBExportComments$";
// LoadFile reads two bytes more than this, so that 348 are still left for ParseHeader once a
// leading "HA" is dropped.
const size_t kHeaderArea = 348;

// An export file: an extension of three characters that begins with "sr".
bool IsExportFile(const std::string& name)
{
    size_t dot = name.rfind('.');
    // The size test counts the dot: in "w_main.srw" the dot is at 6 of 10, which leaves 4. Setting
    // bit 0x20 folds ASCII capitals, so ".SRW" passes too.
    return dot != std::string::npos && name.size() - dot == 4 &&
           (name[dot + 1] | 0x20) == 's' && (name[dot + 2] | 0x20) == 'r';
}

void CollectFolder(const std::string& folder, std::vector<Target>* targets)
{
    std::vector<std::string> names, folders, files;
    if (!ListFolder(folder, &names, &folders)) return;
    for (const std::string& name : names)
        if (IsExportFile(name)) files.push_back(name);
    // Both lists are sorted so that the work order does not depend on the order in which the
    // system lists a folder. A folder's own files come before those of its subfolders.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& name : files) {
        Target t;
        t.Path = JoinPath(folder, name);
        targets->push_back(t);
    }
    for (const std::string& name : folders) CollectFolder(JoinPath(folder, name), targets);
}

// The position of the ':' that ends LIBRARY.pbl in LIBRARY.pbl:NAME, or npos.
size_t EntrySeparator(const std::string& arg)
{
    // Searches from the right and stops at index 4, the least that leaves room for ".pbl" before
    // the colon. A drive's colon at index 1 is therefore never tried: "C:\app\main.pbl:w_main"
    // splits at 15.
    for (size_t at = arg.size(); at-- > 4;) {
        if (arg[at] != ':') continue;
        std::string head = arg.substr(0, at);
        if (IsLibraryPath(head)) return at;
    }
    return std::string::npos;
}

// Name, type and header of an export file's first bytes, by the DLL's reading rules.
bool ParseHeader(const std::string& bytes, Loaded* out)
{
    // For "$PBExportHeader$w_main.srw" and CR LF, the prefix is 16 bytes, the dot is at 22, the
    // type is read from 23 to 25 and the text starts at 28.
    size_t prefix = strlen(kHeaderPrefix);
    if (bytes.compare(0, prefix, kHeaderPrefix) != 0) return false;
    // Starting one past the name's first character keeps the name from being empty, and lets it
    // begin with a dot.
    size_t end = bytes.find_first_of(".\r", prefix + 1);
    if (end == std::string::npos) return false;
    out->Name = bytes.substr(prefix, end - prefix);
    // Type is -1 when fewer than three bytes follow the end of the name.
    out->Type = end + 4 <= bytes.size() ? EntryTypeFromText(bytes.substr(end + 1, 3)) : -1;
    size_t lineEnd = bytes.find("\r\n", end);
    if (lineEnd == std::string::npos) return false;
    size_t textStart = lineEnd + 2;
    out->HeaderLines = 1;
    size_t comments = strlen(kCommentsPrefix);
    if (bytes.compare(textStart, comments, kCommentsPrefix) == 0) {
        size_t commentsEnd = bytes.find("\r\n", textStart);
        // A comments line counts as header only if it holds some text and its CR LF lies within
        // the bytes given. Otherwise it stays part of the object's text and HeaderLines remains 1.
        if (commentsEnd != std::string::npos && commentsEnd > textStart + comments) {
            textStart = commentsEnd + 2;
            out->HeaderLines = 2;
        }
    }
    out->Header = bytes.substr(0, textStart);
    return true;
}

}  // namespace

// LoadFile and LoadEntry set Obj back to null after an error, so only objects loaded without one
// are closed here. The application must still be open at this point.
Loaded::~Loaded()
{
    if (Obj != nullptr && App != nullptr) VCloseObject(App, Obj);
}

std::string Loaded::Text() const
{
    int32_t size = GetSourceSize(Obj);
    if (size <= 0) return std::string();
    // One byte more than the size leaves room for the terminating null, which the resize below
    // cuts off again. An empty result means either no text or a failed read.
    std::string text((size_t)size + 1, '\0');
    if (GetObjectSource(Obj, &text[0], size + 1) != 0) return std::string();
    text.resize((size_t)size);
    return text;
}

bool NamesLibrary(const std::string& arg)
{
    // The extension is tested first, so a library that does not exist yet is recognised by its
    // name alone. Only other names need the file to be opened.
    if (IsLibraryPath(arg)) return true;
    std::string head;
    return Probe(arg) == PathKind::kFile && ReadBytes(FullPath(arg), 4, &head) && head == "HDR*";
}

bool ExpandTargets(const std::vector<std::string>& args, std::vector<Target>* targets)
{
    bool ok = true;
    for (const std::string& arg : args) {
        // LIBRARY.pbl:NAME is split before the file system is asked, since the whole argument is
        // not a path. Whether the library exists is not checked here.
        size_t separator = EntrySeparator(arg);
        if (separator != std::string::npos) {
            Target t;
            t.Kind = Target::kEntry;
            t.Path = arg.substr(0, separator);
            t.Entry = arg.substr(separator + 1);
            targets->push_back(t);
            continue;
        }
        int32_t error = 0;
        PathKind kind = Probe(arg, &error);
        if (kind == PathKind::kMissing) {
            ReportError(arg, "no such file or folder (" + SystemErrorText(error) + ")");
            // The remaining arguments are still expanded, so each missing one is reported and the
            // caller may go on with the targets that were found.
            ok = false;
        } else if (kind == PathKind::kFolder) {
            // Trailing separators are dropped, but the last character is kept so that a root such
            // as "/" stays a root.
            std::string folder = arg;
            while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
            CollectFolder(folder, targets);
        } else {
            Target t;
            t.Kind = IsLibraryPath(arg) ? Target::kLibrary : Target::kFile;
            t.Path = arg;
            targets->push_back(t);
        }
    }
    return ok;
}

bool TargetLibraries(Session& session, const std::vector<Target>& targets,
                     std::vector<LibraryName>* libraries)
{
    for (const Target& t : targets) {
        // Loose files have no library. A library named by several targets is added once for each
        // of them.
        if (t.Kind == Target::kFile) continue;
        LibraryName name;
        std::string error;
        if (!session.NameLibrary(t.Path, &name, &error)) {
            ReportError(t.Path, error);
            return false;
        }
        libraries->push_back(name);
    }
    return true;
}

int PrepareApplication(Context& context)
{
    if (!ReadApplication(context.O.Application, &context.A)) return kExitFailure;
    // The list is rebuilt from nothing, in the order of the application's own library list. After
    // a failure it holds only the libraries named before the one that failed.
    context.AppLibraries.clear();
    LibraryName appLibrary;
    for (const ListedLibrary& listed : context.A.Libraries) {
        LibraryName name;
        std::string error;
        if (!context.S.NameLibrary(listed.Path, &name, &error)) {
            ReportError(listed.Path, error);
            return kExitFailure;
        }
        // The library that holds the application object is picked out by path; appLibrary stays
        // blank if no listed path matches.
        if (SameName(listed.Path, context.A.Library)) appLibrary = name;
        context.AppLibraries.push_back(name);
    }
    context.S.UseApplication(context.A.Name, appLibrary);
    return kExitOk;
}

namespace {

// The one version of the libraries that name one, or 0 (none, or several: *several true).
int CommonVersion(const std::vector<LibraryName>& libraries, bool* several)
{
    // *several is only ever set to true, so the caller must start it as false. Versions 0, 6, 6
    // give 6; versions 6, 0, 8 give 0 with *several true.
    int version = 0;
    for (const LibraryName& l : libraries) {
        if (l.Version == 0) continue;
        if (version != 0 && l.Version != version) *several = true;
        if (version == 0) version = l.Version;
    }
    return *several ? 0 : version;
}

std::string VersionsOf(const std::vector<LibraryName>& libraries)
{
    std::string text;
    for (const LibraryName& l : libraries)
        if (l.Version != 0) text += (text.empty() ? "" : ", ") + l.Given + " " + std::to_string(l.Version);
    return text;
}

}  // namespace

int FileVersion(const Context& context, const std::vector<LibraryName>& libraries, bool* guessed)
{
    if (guessed) *guessed = false;
    if (context.O.Version != 0) return context.O.Version;
    bool several = false;
    int version = CommonVersion(context.AppLibraries, &several);
    // `libraries` is asked only when the application's libraries name no version at all. If they
    // name several, the result is the guess, not the version of an unrelated library.
    if (version == 0 && !several) version = CommonVersion(libraries, &several);
    if (version != 0) return version;
    if (guessed) *guessed = true;
    return kPBVersions[0].Number;
}

void NoteGuessedVersion(const std::string& library, int version)
{
    ReportError(library, "made as a PowerBuilder " + std::to_string(version) +
                             " library: neither --pb nor an application names its version");
}

bool VersionsAgree(const Context& context, const std::vector<LibraryName>& libraries)
{
    bool several = false;
    CommonVersion(context.AppLibraries, &several);
    if (several) {
        ReportError("application", "its libraries are of several PowerBuilder versions (" +
                                        VersionsOf(context.AppLibraries) + "); an application is of one");
        return false;
    }
    // The application's libraries come first, so a conflict among them is the one reported.
    // Libraries outside the application may differ from each other: without --pb, 6 beside 8
    // passes; with --pb 8, the 6 fails.
    std::vector<LibraryName> all = context.AppLibraries;
    all.insert(all.end(), libraries.begin(), libraries.end());
    for (const LibraryName& l : all) {
        if (context.O.Version == 0 || l.Version == 0 || l.Version == context.O.Version) continue;
        ReportError(l.Given, "a PowerBuilder " + std::to_string(l.Version) + " library by its header; --pb " +
                                 std::to_string(context.O.Version) + " names another version");
        return false;
    }
    return true;
}

ZendryApp OpenSessionApp(Context& context, const std::vector<LibraryName>& libraries)
{
    if (!VersionsAgree(context, libraries)) return nullptr;
    std::vector<LibraryName> all = context.AppLibraries;
    all.insert(all.end(), libraries.begin(), libraries.end());
    std::string error;
    // Each known version that some library names gets its application now, so a version that
    // cannot be opened stops the command before any object is loaded. All of them receive the same
    // full list.
    for (const PBVersion& v : kPBVersions) {
        bool used = std::any_of(all.begin(), all.end(), [&](const LibraryName& l) { return l.Version == v.Number; });
        if (used && context.S.App(v.Number, all, &error) == nullptr) {
            ReportError("session", error);
            return nullptr;
        }
    }
    // The version for loose files may be one that no library names, as with --pb or a guess, so it
    // is asked for separately.
    ZendryApp app = context.S.App(FileVersion(context, libraries), all, &error);
    if (app == nullptr) ReportError("session", error);
    return app;
}

std::vector<std::string> ApplicationPaths(const Context& context)
{
    std::vector<std::string> paths;
    for (const ListedLibrary& l : context.A.Libraries) paths.push_back(l.Path);
    return paths;
}

ZendryApp AppOfLibrary(Context& context, const LibraryName& library)
{
    std::string error;
    // The library is passed to FileVersion as well, so its own version counts when neither --pb
    // nor the application gives one.
    ZendryApp app = context.S.AppFor(library, FileVersion(context, {library}), &error);
    if (app == nullptr) ReportError("session", error);
    return app;
}

bool LoadFile(Context& context, ZendryApp app, const std::string& path, int level, Loaded* out)
{
    // App is set before anything can fail, because the destructor needs it together with Obj to
    // close the object.
    out->App = app;
    out->Source = path;
    out->FilePath = FullPath(path);
    std::string head;
    int32_t error = 0;
    if (!ReadBytes(out->FilePath, kHeaderArea + 2, &head, &error)) {
        ReportError(path, "no such file (" + SystemErrorText(error) + ")");
        return false;
    }
    // Later releases write "HA" before the header: the DLL reads a copy without it. A path
    // longer than the DLL's file checks take (the existence test holds 127 characters, whatever
    // the current folder) is read from a copy in the scratch folder too.
    bool later = head.compare(0, 2, "HA") == 0 && head.compare(2, 16, kHeaderPrefix) == 0;
    std::string readFrom = out->FilePath;
    if (later || (int32_t)readFrom.size() > kOpenFilePath) {
        std::string bytes;
        bool ok = ReadBytes(out->FilePath, 0, &bytes);
        // The counter lasts across calls, so each copy gets a new name (copy1.srx, copy2.srx) and
        // does not overwrite one made for an earlier object.
        static int copies = 0;
        std::string copy = JoinPath(context.S.ScratchDirectory(), "copy" + std::to_string(++copies) + ".srx");
        std::string why;
        if (!ok || !WriteFileAtomically(copy, later ? bytes.substr(2) : bytes, false, &why)) {
            ReportError(path, "no scratch copy could be made for the DLL " + why);
            return false;
        }
        readFrom = copy;
        // ParseHeader expects the prefix at byte 0, so the bytes already read must lose "HA" as
        // the copy did.
        if (later) head = head.substr(2);
    }
    if (!ParseHeader(head, out)) {
        ReportError(path, "not an exported source file: its first line must be $PBExportHeader$NAME.EXT, ended by CR LF");
        return false;
    }
    // "HA" is put back so that Header again equals the start of the file on disk, not of the copy.
    if (later) out->Header = "HA" + out->Header;
    out->Obj = VGetObjectFromFile(app, readFrom.c_str(), level);
    // The error code is checked even when an object came back, since a load can return both.
    int32_t code = VGetError(app);
    if (out->Obj == nullptr || code != 0) {
        ReportError(path, DllError(app));
        // An object returned with an error is not listed in the application: it stays open.
        out->Obj = nullptr;
        return false;
    }
    return true;
}

bool ResolveEntry(Context& context, const LibraryName& library, const std::string& name,
                  std::string* entry, int32_t* type)
{
    // An extension counts only if EntryTypeFromText knows it. Otherwise the whole name, dot
    // included, is looked up in the directory.
    size_t dot = name.rfind('.');
    int32_t wanted = -1;
    std::string bare = name;
    if (dot != std::string::npos && (wanted = EntryTypeFromText(name.substr(dot + 1))) >= 0) {
        // NAME.ext says all: the DLL tells when there is no such entry.
        *entry = name.substr(0, dot);
        *type = wanted;
        return true;
    }
    std::vector<DirectoryEntry> entries;
    std::string error;
    if (!context.S.ListEntries(library, &entries, &error)) {
        ReportError(library.Given, error);
        return false;
    }
    // The first match wins, so where entries of different types share a name, only NAME.ext
    // reaches the later ones. The directory's spelling replaces the user's.
    for (const DirectoryEntry& e : entries) {
        if (SameName(e.Name, bare)) {
            *entry = e.Name;
            *type = e.Type;
            return true;
        }
    }
    ReportError(library.Given + ":" + name, "no such entry in the library");
    return false;
}

bool LoadEntry(Context& context, ZendryApp app, const LibraryName& library,
               const std::string& name, int level, Loaded* out)
{
    out->App = app;
    out->Library = library;
    if (!ResolveEntry(context, library, name, &out->Name, &out->Type)) return false;
    out->Source = library.Given + ":" + out->Name;
    // The DLL gets a writable, null-terminated copy, so nothing it writes there can alter
    // library.Dll.
    std::vector<char> libraryArgument(library.Dll.begin(), library.Dll.end());
    libraryArgument.push_back('\0');
    out->Obj = VGetObject(app, out->Name.c_str(), libraryArgument.data(), out->Type, level);
    int32_t code = VGetError(app);
    if (out->Obj == nullptr || code != 0) {
        ReportError(out->Source, DllError(app));
        out->Obj = nullptr;
        return false;
    }
    return true;
}

bool MakeFolders(const std::string& folder, int32_t* error)
{
    if (Probe(folder) != PathKind::kMissing) return true;
    std::string parent = FolderOf(folder);
    // The parent's result is ignored: if it could not be made, making this folder fails too and
    // leaves the last error. The test against `folder` ends the recursion at a root that is its
    // own parent.
    if (!parent.empty() && parent != folder) MakeFolders(parent, error);
    // The second probe accepts a folder that something else created in the meantime.
    return MakeFolder(folder, error) || Probe(folder) == PathKind::kFolder;
}

std::string ExportFileBytes(const std::string& fileName, const std::string& comments,
                            const std::string& source)
{
    // The prefix is matched here without regard to case, and `comments` is not used for a source
    // that has it.
    if (strncasecmp(source.c_str(), kHeaderPrefix, strlen(kHeaderPrefix)) == 0) return source;
    std::string bytes = kHeaderPrefix + fileName + "\r\n";
    if (!comments.empty()) bytes += kCommentsPrefix + comments + "\r\n";
    return bytes + source;
}

bool WildcardMatch(const char* pattern, const char* name)
{
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            // Tries `*` against ever longer runs, starting with none: for "w_*n" and "w_main" the
            // rest "n" is tried on "main", "ain", "in" and then "n", which matches. Both exits
            // return, so the outer loop never resumes after a star.
            for (const char* rest = name;; ++rest) {
                if (WildcardMatch(pattern + 1, rest)) return true;
                if (*rest == '\0') return false;
            }
        }
        if (*name == '\0') return false;
        // The casts matter because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        if (*pattern != '?' && tolower((unsigned char)*pattern) != tolower((unsigned char)*name))
            return false;
    }
    return *name == '\0';
}

int32_t ReadBlankFilled(const std::function<int32_t(char*)>& read, size_t first, size_t largest, size_t growth,
                        std::string* text)
{
    std::string buffer;
    int32_t length = -1;
    // Only a negative answer leads to another try; 0 ends the loop with an empty text. `growth`
    // must be at least 2, or repeated refusals would never end it. If `first` exceeds `largest`,
    // `read` is not called and the result is -1.
    for (size_t room = first; room <= largest && length < 0; room *= growth) {
        // The blanks are written afresh for each try, since `read` receives no size and an earlier
        // try may have changed the buffer.
        buffer.assign(room, ' ');
        length = read(&buffer[0]);
    }
    *text = length > 0 ? buffer.substr(0, (size_t)length) : std::string();
    return length;
}

std::vector<std::string> CompileMessages(ZendryObject obj)
{
    std::vector<std::string> messages;
    // Messages are numbered from 1 and the first answer that is not positive ends the list. Each
    // is tried with 600, 2400, 9600 and 38400 blanks; the next step would pass 65536.
    for (int32_t n = 1;; ++n) {
        std::string message;
        if (ReadBlankFilled([&](char* buffer) { return GetObjectError(obj, n, buffer, 0); }, 600, 65536, 4,
                            &message) <= 0)
            break;
        messages.push_back(message);
    }
    return messages;
}

void PrintCompileMessages(Context& context, const std::string& subject,
                          const std::vector<std::string>& messages, int lineOffset)
{
    for (const std::string& message : messages) {
        size_t colon = message.find(':');
        long line = colon == std::string::npos ? 0 : strtol(message.c_str(), nullptr, 10);
        std::string text = colon == std::string::npos ? message : message.substr(colon + 1);
        if (line > 0) line += lineOffset;
        if (context.O.Json) {
            JsonRecord().Text("file", subject).Number("line", line).Text("message", text).Print();
        } else {
            std::string out = Utf8FromWindows1252(subject + ":" + std::to_string(line) + ": " + text) + "\n";
            fwrite(out.data(), 1, out.size(), stdout);
        }
    }
}

bool WorkItems(Context& context, const std::vector<Target>& targets, std::vector<WorkItem>* items)
{
    bool ok = true;
    for (const Target& t : targets) {
        if (t.Kind == Target::kFile) {
            // Items point into `targets`, so that vector must outlive them and must not grow or be
            // reordered while they are in use.
            items->push_back({&t, t.Entry, LibraryName()});
            continue;
        }
        LibraryName library;
        std::string error;
        std::vector<DirectoryEntry> entries;
        // Only whole libraries are listed. For a single entry `entries` stays empty, so the loop
        // below adds nothing beyond the item pushed for it.
        if (!context.S.NameLibrary(t.Path, &library, &error) ||
            (t.Kind == Target::kLibrary && !context.S.ListEntries(library, &entries, &error))) {
            ReportError(t.Path, error);
            ok = false;
            continue;
        }
        if (t.Kind == Target::kEntry) items->push_back({&t, t.Entry, library});
        for (const DirectoryEntry& e : entries)
            items->push_back({&t, e.Name + "." + EntryTypeExtension(e.Type), library});
    }
    return ok;
}

bool LoadItem(Context& context, ZendryApp fileApp, const WorkItem& item, int level, Loaded* out)
{
    // `fileApp` serves loose files only; an entry needs the application of its own library's
    // version, which may be another one.
    if (item.T->Kind == Target::kFile) return LoadFile(context, fileApp, item.T->Path, level, out);
    ZendryApp app = AppOfLibrary(context, item.Library);
    return app != nullptr && LoadEntry(context, app, item.Library, item.Entry, level, out);
}

ZendryApp Prepare(Context& context, const std::vector<std::string>& args, bool orApplication,
                  std::vector<Target>* targets, std::vector<WorkItem>* items, int* status)
{
    // The application's paths come from the context, so PrepareApplication must have run before
    // this for them to be there.
    bool application = args.empty() && orApplication;
    // A missing argument sets the status but does not stop the rest. *status is written only on
    // failure, so the caller must set it beforehand.
    if (!ExpandTargets(application ? ApplicationPaths(context) : args, targets)) *status = kExitFailure;
    std::vector<LibraryName> libraries;
    if (!TargetLibraries(context.S, *targets, &libraries)) {
        *status = kExitFailure;
        return nullptr;
    }
    ZendryApp app = OpenSessionApp(context, libraries);
    if (app == nullptr) {
        *status = kExitFailure;
        return nullptr;
    }
    // The items keep pointers into *targets, so the caller has to hold both together. A library
    // that cannot be listed costs only its own items.
    if (!WorkItems(context, *targets, items)) *status = kExitFailure;
    return app;
}
