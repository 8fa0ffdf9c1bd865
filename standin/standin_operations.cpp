// The stand-in's ORCA operations over its library files.
#include "standin_operations.h"

#include <string.h>
#include <time.h>

#include <map>
#include <memory>
#include <set>

#include "common/fixed_now.h"
#include "compile_check.h"
#include "export_text.h"
#include "library_file.h"
#include "library_store.h"
#include "source_scan.h"
#include "standin_errors.h"

namespace {

// Carries out library requests by reading a whole library file, checking or changing its entries
// in memory and, for a change, writing the whole file back. Operations that only read share a
// cached snapshot through a shared_ptr, while those that change something edit a copy of their own
// and finish in WriteLibrary, which drops the cached one. Failures go through s.Fail, which takes
// the code and the detail for the session. Compile and the two queries look names up across
// several libraries through LookupList.
std::string Describe(const std::string& entry, int32_t type, const std::string& library)
{
    return entry + " (" + TypeWord(type) + ") in " + library;
}

// Copies text into a caller's buffer of size bytes, cut to fit, always terminated.
void CopyCut(const std::string& text, char* buffer, size_t size)
{
    // A size of zero has to leave here, because size - 1 below would wrap round to a huge count.
    if (buffer == nullptr || size == 0) return;
    // One byte is kept for the terminator: a buffer of 5 takes "abcdefg" as "abcd".
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The library's content, from the session's cache when the file has not changed since.
// kStandinOk or a failure code, without recording it.
int32_t LoadLibrary(StandinSession& s, const std::string& path,
                    std::shared_ptr<const LibraryFile>* library, std::string* problem)
{
    // Paths that differ only in ASCII case share one cache entry; the file itself is opened by the
    // path as given.
    std::string key = LowerCase(path);
    uint64_t size = 0, writeTime = 0;
    // The stamp is taken before the read so that it can be compared with a second one afterwards.
    // Without a stamp the cache is neither used nor filled.
    bool stamped = FileStamp(path, &size, &writeTime);
    auto cached = s.Libraries.find(key);
    if (stamped && cached != s.Libraries.end() && cached->second.Size == size &&
        cached->second.WriteTime == writeTime) {
        *library = cached->second.Library;
        return kStandinOk;
    }
    // The stale entry goes before the read, so a file that can no longer be read or parsed leaves
    // nothing behind in the cache.
    if (cached != s.Libraries.end()) s.Libraries.erase(cached);
    std::string bytes;
    int32_t result = ReadWholeFile(path, &bytes, problem);
    if (result != kStandinOk) return result;
    std::shared_ptr<LibraryFile> read(new LibraryFile);
    std::string why;
    result = ParseLibrary(bytes, s.Version, read.get(), &why);
    if (result != kStandinOk) {
        *problem = path + ": " + why;
        return result;
    }
    // A file that changed while it was read is not kept: its stamp may belong to either.
    uint64_t sizeAfter = 0, timeAfter = 0;
    // The byte count must agree as well as the two stamps. When any of them differs the content is
    // still handed to the caller, and the next call reads the file again.
    if (stamped && FileStamp(path, &sizeAfter, &timeAfter) && sizeAfter == size &&
        timeAfter == writeTime && bytes.size() == size)
        s.Libraries[key] = CachedLibrary{size, writeTime, read};
    *library = read;
    return kStandinOk;
}

// Adds the recording of the failure to LoadLibrary. LookupList calls LoadLibrary directly, so that
// a listed library it passes over does not replace the session's error text.
int32_t ReadLibrary(StandinSession& s, const char* path, std::shared_ptr<const LibraryFile>* library)
{
    if (path == nullptr || *path == '\0') return s.Fail(kErrBadArgument, "no library name given");
    std::string problem;
    int32_t result = LoadLibrary(s, path, library, &problem);
    return result == kStandinOk ? kStandinOk : s.Fail(result, problem);
}

// Refuses a change of a library that is damaged in a way a rewrite would make worse. The
// advice comes before the details, which the caller's buffer may cut.
int32_t RefuseDamaged(StandinSession& s, const char* path, const LibraryFile& library)
{
    if (library.Damage.empty()) return kStandinOk;
    return s.Fail(kErrNotALibrary, std::string(path) + " is damaged and was not written " +
                                       "(zendry salvage recovers its sources): " + library.Damage);
}

// Reads the library for a change, under its write lock: from the file as it is now, not from
// the cache, and refused when it is damaged.
int32_t ReadLibraryForChange(StandinSession& s, const char* path, LibraryFile* library)
{
    if (path == nullptr || *path == '\0') return s.Fail(kErrBadArgument, "no library name given");
    s.Libraries.erase(LowerCase(path));
    std::string bytes, problem;
    int32_t result = ReadWholeFile(path, &bytes, &problem);
    if (result != kStandinOk) return s.Fail(result, problem);
    result = ParseLibrary(bytes, s.Version, library, &problem);
    if (result != kStandinOk) return s.Fail(result, std::string(path) + ": " + problem);
    return RefuseDamaged(s, path, *library);
}

int32_t WriteLibrary(StandinSession& s, const char* path, const LibraryFile& library)
{
    s.Libraries.erase(LowerCase(path));
    std::string bytes = SerializeLibrary(library);
    if (bytes.size() > kMaxLibraryFileSize)
        return s.Fail(kErrLibraryTooLarge, std::string(path) + ": the library would be larger than 256 MB");
    std::string problem;
    int32_t result = ReplaceWholeFile(path, bytes, &problem);
    return result == kStandinOk ? kStandinOk
                                : s.Fail(result, problem + "; the library could not be written, it is as it was");
}

// Takes a library's write lock for a change; a failure is recorded.
int32_t Lock(StandinSession& s, const char* path, LibraryLock* lock)
{
    if (path == nullptr || *path == '\0') return s.Fail(kErrBadArgument, "no library name given");
    std::string problem;
    int32_t result = LockLibrary(path, lock, &problem);
    return result == kStandinOk ? kStandinOk : s.Fail(result, problem);
}

// Looks at a library before a change takes its lock: a missing one fails as no such file, also
// in a missing folder, where the lock file cannot be made and would answer an I/O error, and a
// damaged one as it would under the lock. The change reads the library afresh under the lock.
int32_t LookBeforeChange(StandinSession& s, const char* path)
{
    std::shared_ptr<const LibraryFile> current;
    int32_t result = ReadLibrary(s, path, &current);
    return result == kStandinOk ? RefuseDamaged(s, path, *current) : result;
}

// One change of one library, whole or not at all: under the library's write lock the file is
// read as it is, `change` edits the copy (or fails, and nothing is written) and the copy is
// written back before the lock goes.
template <typename Change>
int32_t ChangeLibrary(StandinSession& s, const char* path, Change change)
{
    int32_t result = LookBeforeChange(s, path);
    if (result != kStandinOk) return result;
    LibraryLock lock;
    LibraryFile file;
    result = Lock(s, path, &lock);
    if (result == kStandinOk) result = ReadLibraryForChange(s, path, &file);
    if (result == kStandinOk) result = change(file);
    return result == kStandinOk ? WriteLibrary(s, path, file) : result;
}

int32_t CheckEntryArguments(StandinSession& s, const char* entry, int32_t type)
{
    if (entry == nullptr || !IsValidEntryName(entry))
        return s.Fail(kErrBadEntryName, entry ? "\"" + std::string(entry) + "\"" : "none given");
    if (!IsValidEntryType(type)) return s.Fail(kErrBadEntryType, std::to_string(type));
    return kStandinOk;
}

int32_t CheckComment(StandinSession& s, const char* comment)
{
    // A null comment passes and is stored as an empty one by the callers; a comment of exactly
    // kMaxCommentLength characters is still accepted.
    if (comment != nullptr && strlen(comment) > kMaxCommentLength)
        return s.Fail(kErrCommentTooLong, std::to_string(strlen(comment)) + " characters");
    return kStandinOk;
}

// Reads the library and finds one entry in it; *found points into *library.
int32_t ReadEntry(StandinSession& s, const char* path, const char* entry, int32_t type,
                  std::shared_ptr<const LibraryFile>* library, const LibraryEntry** found)
{
    // The arguments are checked before the file is read, so a bad name or type is reported even
    // when the library is missing too. The caller must hold on to *library for as long as it uses
    // *found.
    int32_t result = CheckEntryArguments(s, entry, type);
    if (result == kStandinOk) result = ReadLibrary(s, path, library);
    if (result != kStandinOk) return result;
    *found = (*library)->Find(entry, type);
    if (*found == nullptr) return s.Fail(kErrEntryNotFound, Describe(entry, type, path));
    return kStandinOk;
}

// As ReadEntry, for the calls that hand out the entry's source: a damaged entry fails.
int32_t ReadSound(StandinSession& s, const char* path, const char* entry, int32_t type,
                  std::shared_ptr<const LibraryFile>* library, const LibraryEntry** found)
{
    int32_t result = ReadEntry(s, path, entry, type, library, found);
    if (result != kStandinOk) return result;
    const std::string& damage = (*found)->Damage;
    if (damage.empty()) return kStandinOk;
    return s.Fail(kErrNotALibrary, Describe((*found)->Name, type, path) + " is damaged: " + damage +
                                       "; its source cannot be read");
}

bool CanBeInherited(int32_t type)
{
    return type == kEntryApplication || type == kEntryMenu || type == kEntryUserObject ||
           type == kEntryWindow;
}

// The libraries that names are looked up in, each read at most once per operation. A library
// of the list that cannot be read is passed over.
class LookupList {
public:
    LookupList(StandinSession& s, const std::string& calledLibrary)
        : s_(s), names_(s.LookupLibraries(calledLibrary)), read_(names_.size()),
          tried_(names_.size(), false) {}

    const std::string& Name(size_t i) const { return names_[i]; }

    // The library's content, or null when it cannot be read.
    const LibraryFile* Library(size_t i)
    {
        if (!tried_[i]) {
            std::string problem;
            if (LoadLibrary(s_, names_[i], &read_[i], &problem) != kStandinOk) read_[i].reset();
            tried_[i] = true;
        }
        return read_[i].get();
    }

    // The session's index of the list's entry names, rebuilt first when a library changed.
    EntryNameIndex& Index()
    {
        for (size_t i = 0; i < names_.size(); ++i) Library(i);
        if (!s_.EntryNames.Describes(names_, read_)) s_.EntryNames.Build(names_, read_);
        return s_.EntryNames;
    }

    // An entry the index gives: its library was read.
    const LibraryEntry& Entry(const EntryPlace& place)
    {
        return Library(place.Library)->Entries[place.Entry];
    }

    // The first entry of that name that an object can inherit from, preferring the type given:
    // the first library that holds one decides.
    const LibraryEntry* FindInheritable(std::string_view name, int32_t preferredType)
    {
        const LibraryEntry* other = nullptr;
        uint32_t otherLibrary = 0;
        for (const EntryPlace& place : Index().Named(name)) {
            const LibraryEntry& e = Entry(place);
            if (!CanBeInherited(e.Type)) continue;
            if (other != nullptr && place.Library != otherLibrary) break;
            if (e.Type == preferredType) return &e;
            if (other == nullptr) {
                other = &e;
                otherLibrary = place.Library;
            }
        }
        return other;
    }

private:
    StandinSession& s_;
    std::vector<std::string> names_;
    EntryNameIndex::Libraries read_;
    std::vector<bool> tried_;
};

// Runs the compile check and reports every message; kStandinOk when there were none.
int32_t Compile(StandinSession& s, const std::string& library, const std::string& entry,
                int32_t type, std::string_view source, int32_t firstLine,
                OrcaCompileCallback callback, void* userData)
{
    LookupList lookup(s, library);
    // The check asks back for each name it wants resolved. All these questions share one
    // LookupList, so a source with several ancestors does not load the same library again for each
    // of them.
    std::vector<CompileMessage> messages =
        CheckSource(source, type, firstLine, [&](std::string_view name) {
            return lookup.FindInheritable(name, type) != nullptr;
        });
    for (const CompileMessage& m : messages) {
        if (callback == nullptr) break;
        // The record and the text it points to last only for this call, so a callback that needs
        // them later must copy them. Fields not set below stay zero.
        OrcaCompileError record = {};
        record.Level = 1;
        record.MessageNumber = m.Number;
        record.MessageText = m.Text.c_str();
        record.ColumnNumber = 1;
        record.LineNumber = (uint32_t)m.Line;
        callback(&record, userData);
    }
    if (messages.empty()) return kStandinOk;
    // Recorded after the callbacks have run, so the session ends up with this error even if a
    // callback made calls that failed for other reasons.
    return s.Fail(kErrCompileFailed, std::to_string(messages.size()) + " error(s) in " +
                                         Describe(entry, type, library) + ", the first at line " +
                                         std::to_string(messages[0].Line) + ": " +
                                         messages[0].Text);
}

// Whether the file is one that DeleteLibrary deletes: only libraries of this version, damaged
// ones included; a file of any other kind is left alone.
int32_t CheckDeletable(StandinSession& s, const char* library)
{
    if (library == nullptr || *library == '\0') return s.Fail(kErrBadArgument, "no library name given");
    std::string bytes, problem;
    int32_t result = ReadWholeFile(library, &bytes, &problem);
    if (result != kStandinOk) return s.Fail(result, problem);
    int32_t version = LibraryHeaderVersion(bytes);
    if (version == 0)
        return s.Fail(kErrNotALibrary, std::string(library) + ": not a library of the 3/4/5 family");
    if (version != s.Version)
        return s.Fail(kErrNotALibrary, std::string(library) + " is a version " +
                                           std::to_string(version) + " library, this ORCA is version " +
                                           std::to_string(s.Version));
    return kStandinOk;
}

// The time stamped into what the session writes; ZENDRY_NOW fixes it for runs that must repeat.
int32_t Now()
{
    int64_t fixed = 0;
    return FixedNow(&fixed) ? (int32_t)fixed : (int32_t)time(nullptr);
}

}  // namespace

int32_t SetLibraryList(StandinSession& s, char** names, int32_t count)
{
    if (count < 0 || (count > 0 && names == nullptr))
        return s.Fail(kErrBadArgument, "library list of " + std::to_string(count) + " names");
    // Built aside and moved in at the end: a null name halfway through leaves the previous list in
    // force. The names are copied, and a count of 0 sets an empty list.
    std::vector<std::string> list;
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] == nullptr)
            return s.Fail(kErrBadArgument, "library name " + std::to_string(i + 1) + " is null");
        list.push_back(names[i]);
    }
    s.LibraryList = std::move(list);
    return kStandinOk;
}

int32_t SetCurrentApplication(StandinSession& s, const char* library, const char* application)
{
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, application, kEntryApplication, &file, &found);
    // A missing application and an invalid or null name both come back as kErrNoSuchApplication,
    // with a text that speaks of the application. Failures of the library itself pass through
    // unchanged below.
    if (result == kErrEntryNotFound || result == kErrBadEntryName)
        return s.Fail(kErrNoSuchApplication, "no application " + std::string(application ? application : "") +
                                                 " in " + (library ? library : ""));
    if (result != kStandinOk) return result;
    // Set only after the entry was found, so a failed call keeps the previous application. The
    // name is taken in the library's spelling, not the caller's.
    s.CurrentLibrary = library;
    s.CurrentApplication = found->Name;
    return kStandinOk;
}

void GetLastErrorText(const StandinSession& s, char* buffer, int32_t size)
{
    // The sign is tested before the cast, since -1 as size_t would pass for an enormous buffer.
    if (size > 0) CopyCut(s.LastErrorText, buffer, (size_t)size);
}

int32_t ListLibrary(StandinSession& s, const char* library, char* commentBuffer,
                    int32_t commentSize, OrcaDirCallback callback, void* userData)
{
    std::shared_ptr<const LibraryFile> file;
    int32_t result = ReadLibrary(s, library, &file);
    if (result != kStandinOk) return result;
    // The comment is delivered before the entries, and a caller that wants nothing else can pass a
    // null callback.
    if (commentSize > 0) CopyCut(file->Comment, commentBuffer, (size_t)commentSize);
    if (callback == nullptr) return kStandinOk;
    // A callback that calls the stand-in again may replace the cached library: file keeps
    // this one alive.
    for (const LibraryEntry& e : file->Entries) {
        OrcaDirEntry record = {};
        CopyCut(e.Comments, record.Comments, sizeof record.Comments);
        record.CreateTime = e.CreateTime;
        // ORCA's entry size: the source and the compiled object together.
        record.EntrySize = e.ObjectSize + (int32_t)e.Source.size();
        // Points into the snapshot and is valid only during the callback, unlike Comments, which
        // is copied into the record.
        record.EntryName = e.Name.c_str();
        record.EntryType = e.Type;
        callback(&record, userData);
    }
    return kStandinOk;
}

int32_t GetEntryInformation(StandinSession& s, const char* library, const char* entry,
                            int32_t type, EntryInformation* info)
{
    if (info == nullptr) return s.Fail(kErrBadArgument, "no entry information record");
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    // Cleared only once the entry is found, so a failed call leaves the caller's record as it was.
    memset(info, 0, sizeof *info);
    CopyCut(found->Comments, info->Comments, sizeof info->Comments);
    info->CreateTime = found->CreateTime;
    info->ObjectSize = found->ObjectSize;
    // The stored source whole, a final NUL too: a buffer of this size and a NUL holds the export.
    info->SourceSize = (int32_t)found->Source.size();
    return kStandinOk;
}

int32_t ExportEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                    char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 0) return s.Fail(kErrBadArgument, "no export buffer");
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadSound(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    const std::string& text = found->Source;
    if ((size_t)size < text.size() + 1)
        return s.Fail(kErrBufferTooSmall, Describe(entry, type, library) + " needs " +
                                              std::to_string(text.size() + 1) + " bytes, " +
                                              std::to_string(size) + " given");
    // The source exactly as stored, every byte (its size tells where it ends), and a NUL.
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return kStandinOk;
}

int32_t ImportEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                    const char* comments, const char* text, int32_t length,
                    OrcaCompileCallback callback, void* userData)
{
    int32_t result = CheckEntryArguments(s, entry, type);
    if (result == kStandinOk) result = CheckComment(s, comments);
    if (result != kStandinOk) return result;
    if (length < 0 || (text == nullptr && length > 0))
        return s.Fail(kErrBadArgument, "text of length " + std::to_string(length));
    std::string_view whole(text ? text : "", text ? (size_t)length : 0);
    // Every byte of the text is stored; only a caller that counted a PowerScript text's
    // terminating NUL in its length gives none more (PowerScript source holds no NUL).
    if (HasPowerScriptStructure(type)) whole = whole.substr(0, whole.find_last_not_of('\0') + 1);
    ImportedSource imported = SourceOfImportText(whole);

    // The library is looked at first, so that a missing or damaged one fails before any message.
    result = LookBeforeChange(s, library);
    if (result != kStandinOk) return result;
    result = Compile(s, library, entry, type, imported.Source, imported.SkippedLines + 1,
                     callback, userData);
    if (result != kStandinOk) return result;

    LibraryEntry stored;
    stored.Name = entry;
    stored.Type = type;
    stored.Comments = comments ? comments : "";
    stored.CreateTime = Now();
    stored.Source = std::string(imported.Source);
    // Replaces the source entry (keeping its name's spelling) and drops the compiled one.
    return ChangeLibrary(s, library, [&](LibraryFile& file) {
        file.Put(stored);
        return kStandinOk;
    });
}

int32_t RegenerateEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                        OrcaCompileCallback callback, void* userData)
{
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadSound(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    // The check only: there is no compiler to make a compiled entry, and the library stays as
    // it was.
    return Compile(s, library, found->Name, type, found->Source, 1, callback, userData);
}

int32_t CopyEntry(StandinSession& s, const char* source, const char* destination,
                  const char* entry, int32_t type, bool move)
{
    std::shared_ptr<const LibraryFile> read;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadSound(s, source, entry, type, &read, &found);
    if (result != kStandinOk) return result;
    if (destination == nullptr || *destination == '\0')
        return s.Fail(kErrBadArgument, "no destination library given");
    // Within one library there is nothing to do (and a move must not delete the entry).
    if (SameFilePath(source, destination)) return kStandinOk;
    std::string name = found->Name;
    result = LookBeforeChange(s, destination);
    if (result != kStandinOk) return result;
    // A move locks both libraries: no other write comes between the entry's arrival in one and
    // its removal from the other.
    LibraryLock toLock, fromLock;
    std::string problem;
    result = move ? LockLibraries(destination, source, &toLock, &fromLock, &problem)
                  : LockLibrary(destination, &toLock, &problem);
    if (result != kStandinOk) return s.Fail(result, problem);
    // A copy takes its source from the read above, as any read does; a move changes it, so it
    // reads it afresh, and makes sure first that it can change it: the entry must not end up in
    // both libraries.
    LibraryFile moved, to;
    if (move) {
        read.reset();
        if (CheckReplaceable(source, &problem) != kStandinOk)
            return s.Fail(kErrWriteFailed, problem + "; nothing was moved");
        result = ReadLibraryForChange(s, source, &moved);
    }
    if (result == kStandinOk) result = ReadLibraryForChange(s, destination, &to);
    if (result != kStandinOk) return result;
    const LibraryFile& from = move ? moved : *read;
    if (from.Find(name, type) == nullptr) return s.Fail(kErrEntryNotFound, Describe(entry, type, source));
    // The source and compiled entries go as they are stored, with their times and tags, and
    // replace the destination's: a compiled entry left there would not match the new source.
    to.Remove(name, type);
    to.PutRecords(from.ObjectRecords(name, type));
    result = WriteLibrary(s, destination, to);
    if (result != kStandinOk || !move) return result;
    moved.Remove(name, type);
    result = WriteLibrary(s, source, moved);
    if (result != kStandinOk)
        s.LastErrorText += std::string("; the entry was copied to ") + destination + " and is in both";
    return result;
}

int32_t DeleteEntry(StandinSession& s, const char* library, const char* entry, int32_t type)
{
    std::shared_ptr<const LibraryFile> read;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &read, &found);
    if (result != kStandinOk) return result;
    read.reset();
    return ChangeLibrary(s, library, [&](LibraryFile& file) {
        // Gone meanwhile: another write deleted it first.
        return file.Remove(entry, type) ? kStandinOk
                                        : s.Fail(kErrEntryNotFound, Describe(entry, type, library));
    });
}

int32_t CreateLibrary(StandinSession& s, const char* library, const char* comment)
{
    int32_t result = CheckComment(s, comment);
    if (result != kStandinOk) return result;
    LibraryLock lock;
    result = Lock(s, library, &lock);
    if (result != kStandinOk) return result;
    if (FileExists(library)) return s.Fail(kErrLibraryExists, std::string(library) + " exists already");
    LibraryFile file = LibraryFile::Empty(s.Version, (uint32_t)Now(), comment ? comment : "");
    return WriteLibrary(s, library, file);
}

int32_t DeleteLibrary(StandinSession& s, const char* library)
{
    // Checked before the lock, so that a library in a missing folder fails as no such file, not
    // as the lock file that cannot be made there; and again under the lock, which a write under
    // way holds until it finishes, so that it cannot bring the library back.
    int32_t result = CheckDeletable(s, library);
    if (result != kStandinOk) return result;
    LibraryLock lock;
    result = Lock(s, library, &lock);
    if (result == kStandinOk) result = CheckDeletable(s, library);
    if (result != kStandinOk) return result;
    s.Libraries.erase(LowerCase(library));
    std::string problem;
    result = DeleteWholeFile(library, &problem);
    return result == kStandinOk ? kStandinOk : s.Fail(result, problem + "; the library was not deleted");
}

int32_t SetLibraryComment(StandinSession& s, const char* library, const char* comment)
{
    int32_t result = CheckComment(s, comment);
    if (result != kStandinOk) return result;
    return ChangeLibrary(s, library, [&](LibraryFile& file) {
        file.Comment = comment ? comment : "";
        return kStandinOk;
    });
}

int32_t QueryHierarchy(StandinSession& s, const char* library, const char* entry, int32_t type,
                       OrcaHierarchyCallback callback, void* userData)
{
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    // A type that cannot be inherited from is no error: the call returns kStandinOk without a
    // callback.
    if (result != kStandinOk || !CanBeInherited(type)) return result;

    // Collected first, reported afterwards: a callback may call the stand-in again.
    std::vector<std::string> ancestors;
    // Starts with the entry's own name, so an object that names itself as its ancestor ends the
    // walk with nothing reported.
    std::set<std::string> seen = {LowerCase(found->Name)};
    LookupList lookup(s, library);
    std::string name = found->Name;
    std::string source = found->Source;
    // Climbs one ancestor at a time, nearest first. With w_main from w_base and w_base from
    // window, the first round collects w_base and the second stops at the system class, so only
    // w_base is reported.
    for (;;) {
        std::string ancestor = DeclaredAncestor(source, name);
        if (ancestor.empty() || IsSystemClass(ancestor)) break;
        if (!seen.insert(LowerCase(ancestor)).second) break;  // a cycle of imports
        // Added before it is looked up, so an ancestor that is in none of the readable libraries
        // is still reported, as the last one.
        ancestors.push_back(ancestor);
        const LibraryEntry* next = lookup.FindInheritable(ancestor, type);
        if (next == nullptr) break;
        // The spelling of the entry found is carried on, and DeclaredAncestor then looks for the
        // global type line of that name in its source.
        name = next->Name;
        source = next->Source;
    }
    for (const std::string& a : ancestors) {
        if (callback == nullptr) break;
        OrcaHierarchy record = {a.c_str()};
        callback(&record, userData);
    }
    return kStandinOk;
}

int32_t QueryReferences(StandinSession& s, const char* library, const char* entry, int32_t type,
                        OrcaReferenceCallback callback, void* userData)
{
    std::shared_ptr<const LibraryFile> file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;

    struct Reference {
        std::string library;
        std::string name;
        int32_t type;
    };
    std::vector<Reference> references;
    std::set<std::string> seen = {LowerCase(found->Name) + ":" + std::to_string(type)};
    LookupList lookup(s, library);
    for (const EntryPlace& place : lookup.Index().NamedIn(found->Source)) {
        const LibraryEntry& e = lookup.Entry(place);
        if (!seen.insert(LowerCase(e.Name) + ":" + std::to_string(e.Type)).second) continue;
        references.push_back({lookup.Name(place.Library), e.Name, e.Type});
    }
    for (const Reference& r : references) {
        if (callback == nullptr) break;
        OrcaReference record = {r.library.c_str(), r.name.c_str(), r.type};
        callback(&record, userData);
    }
    return kStandinOk;
}

int32_t RefuseBuild(StandinSession& s, const char* what) { return s.Fail(kErrNotProvided, what); }
