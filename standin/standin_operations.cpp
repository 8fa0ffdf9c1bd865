// The stand-in's ORCA operations over its library files.
#include "standin_operations.h"

#include <string.h>
#include <time.h>

#include <map>
#include <memory>
#include <set>

#include "compile_check.h"
#include "export_text.h"
#include "library_file.h"
#include "library_store.h"
#include "source_scan.h"
#include "standin_errors.h"

namespace {

std::string Describe(const std::string& entry, int32_t type, const std::string& library)
{
    return entry + " (" + TypeWord(type) + ") in " + library;
}

// Copies text into a caller's buffer of size bytes, cut to fit, always terminated.
void CopyCut(const std::string& text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

int32_t ReadLibrary(StandinSession& s, const char* path, LibraryFile* library)
{
    if (path == nullptr || *path == '\0') return s.Fail(kErrBadArgument, "no library name given");
    std::string bytes;
    int32_t result = ReadWholeFile(path, &bytes);
    if (result != kStandinOk) return s.Fail(result, path);
    int32_t found = 0;
    result = ParseLibrary(bytes, s.Version, library, &found);
    if (result == kErrWrongVersion)
        return s.Fail(result, std::string(path) + " is a version " + std::to_string(found) +
                                  " library, this is version " + std::to_string(s.Version));
    if (result != kStandinOk) return s.Fail(result, path);
    return kStandinOk;
}

int32_t WriteLibrary(StandinSession& s, const char* path, const LibraryFile& library)
{
    std::string bytes = SerializeLibrary(library, s.Version);
    if (bytes.size() > kMaxLibraryFileSize) return s.Fail(kErrLibraryTooLarge, path);
    int32_t result = ReplaceWholeFile(path, bytes);
    return result == kStandinOk ? kStandinOk : s.Fail(result, path);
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
    if (comment != nullptr && strlen(comment) > kMaxCommentLength)
        return s.Fail(kErrCommentTooLong, std::to_string(strlen(comment)) + " characters");
    return kStandinOk;
}

// Reads the library and finds one entry in it; *found points into *library.
int32_t ReadEntry(StandinSession& s, const char* path, const char* entry, int32_t type,
                  LibraryFile* library, const LibraryEntry** found)
{
    int32_t result = CheckEntryArguments(s, entry, type);
    if (result == kStandinOk) result = ReadLibrary(s, path, library);
    if (result != kStandinOk) return result;
    *found = library->Find(entry, type);
    if (*found == nullptr) return s.Fail(kErrEntryNotFound, Describe(entry, type, path));
    return kStandinOk;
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
    LookupList(const StandinSession& s, const std::string& calledLibrary)
        : version_(s.Version), names_(s.LookupLibraries(calledLibrary)) {}

    size_t Count() const { return names_.size(); }
    const std::string& Name(size_t i) const { return names_[i]; }

    // The library's content, or null when it cannot be read.
    const LibraryFile* Library(size_t i)
    {
        auto it = read_.find(i);
        if (it != read_.end()) return it->second.get();
        std::unique_ptr<LibraryFile> library(new LibraryFile);
        std::string bytes;
        if (ReadWholeFile(names_[i], &bytes) != kStandinOk ||
            ParseLibrary(bytes, version_, library.get(), nullptr) != kStandinOk)
            library.reset();
        return (read_[i] = std::move(library)).get();
    }

    // The first entry of that name that an object can inherit from, preferring the type given.
    const LibraryEntry* FindInheritable(std::string_view name, int32_t preferredType)
    {
        for (size_t i = 0; i < Count(); ++i) {
            const LibraryFile* library = Library(i);
            if (library == nullptr) continue;
            const LibraryEntry* other = nullptr;
            for (const LibraryEntry& e : library->Entries) {
                if (!CanBeInherited(e.Type) || !SameName(e.Name, name)) continue;
                if (e.Type == preferredType) return &e;
                if (other == nullptr) other = &e;
            }
            if (other != nullptr) return other;
        }
        return nullptr;
    }

private:
    int32_t version_;
    std::vector<std::string> names_;
    std::map<size_t, std::unique_ptr<LibraryFile>> read_;
};

// Runs the compile check and reports every message; kStandinOk when there were none.
int32_t Compile(StandinSession& s, const std::string& library, const std::string& entry,
                int32_t type, std::string_view source, int32_t firstLine,
                OrcaCompileCallback callback, void* userData)
{
    LookupList lookup(s, library);
    std::vector<CompileMessage> messages =
        CheckSource(source, type, firstLine, [&](std::string_view name) {
            return lookup.FindInheritable(name, type) != nullptr;
        });
    for (const CompileMessage& m : messages) {
        if (callback == nullptr) break;
        OrcaCompileError record = {};
        record.Level = 1;
        record.MessageNumber = m.Number;
        record.MessageText = m.Text.c_str();
        record.ColumnNumber = 1;
        record.LineNumber = (uint32_t)m.Line;
        callback(&record, userData);
    }
    if (messages.empty()) return kStandinOk;
    return s.Fail(kErrCompileFailed, std::to_string(messages.size()) + " error(s) in " +
                                         Describe(entry, type, library) + ", the first at line " +
                                         std::to_string(messages[0].Line) + ": " +
                                         messages[0].Text);
}

int32_t Now() { return (int32_t)time(nullptr); }

}  // namespace

int32_t SetLibraryList(StandinSession& s, char** names, int32_t count)
{
    if (count < 0 || (count > 0 && names == nullptr))
        return s.Fail(kErrBadArgument, "library list of " + std::to_string(count) + " names");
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
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, application, kEntryApplication, &file, &found);
    if (result == kErrEntryNotFound || result == kErrBadEntryName)
        return s.Fail(kErrNoSuchApplication, std::string(application ? application : "") +
                                                 " in " + (library ? library : ""));
    if (result != kStandinOk) return result;
    s.CurrentLibrary = library;
    s.CurrentApplication = found->Name;
    return kStandinOk;
}

void GetLastErrorText(const StandinSession& s, char* buffer, int32_t size)
{
    if (size > 0) CopyCut(s.LastErrorText, buffer, (size_t)size);
}

int32_t ListLibrary(StandinSession& s, const char* library, char* commentBuffer,
                    int32_t commentSize, OrcaDirCallback callback, void* userData)
{
    LibraryFile file;
    int32_t result = ReadLibrary(s, library, &file);
    if (result != kStandinOk) return result;
    if (commentSize > 0) CopyCut(file.Comment, commentBuffer, (size_t)commentSize);
    if (callback == nullptr) return kStandinOk;
    for (const LibraryEntry& e : file.Entries) {
        OrcaDirEntry record = {};
        CopyCut(e.Comments, record.Comments, sizeof record.Comments);
        record.CreateTime = e.CreateTime;
        record.EntrySize = e.ObjectSize + (int32_t)ExportText(e).size();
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
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    memset(info, 0, sizeof *info);
    CopyCut(found->Comments, info->Comments, sizeof info->Comments);
    info->CreateTime = found->CreateTime;
    info->ObjectSize = found->ObjectSize;
    // The size of the export text, so that a buffer of this size and a NUL holds the export.
    info->SourceSize = (int32_t)ExportText(*found).size();
    return kStandinOk;
}

int32_t ExportEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                    char* buffer, int32_t size)
{
    if (buffer == nullptr || size < 0) return s.Fail(kErrBadArgument, "no export buffer");
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    std::string text = ExportText(*found);
    if ((size_t)size < text.size() + 1)
        return s.Fail(kErrBufferTooSmall, Describe(entry, type, library) + " needs " +
                                              std::to_string(text.size() + 1) + " bytes, " +
                                              std::to_string(size) + " given");
    memcpy(buffer, text.c_str(), text.size() + 1);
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
    whole = whole.substr(0, whole.find('\0'));
    ImportedSource imported = SourceOfImportText(whole);

    LibraryFile file;
    result = ReadLibrary(s, library, &file);
    if (result != kStandinOk) return result;
    result = Compile(s, library, entry, type, imported.Source, imported.SkippedLines + 1,
                     callback, userData);
    if (result != kStandinOk) return result;

    LibraryEntry stored;
    // A new import of an entry keeps the name's spelling from its first import.
    const LibraryEntry* previous = file.Find(entry, type);
    stored.Name = previous ? previous->Name : entry;
    stored.Type = type;
    stored.Comments = comments ? comments : "";
    stored.CreateTime = Now();
    stored.Source = std::string(imported.Source);
    stored.ObjectSize = CompiledSize(stored.Source);
    file.Put(stored);
    return WriteLibrary(s, library, file);
}

int32_t RegenerateEntry(StandinSession& s, const char* library, const char* entry, int32_t type,
                        OrcaCompileCallback callback, void* userData)
{
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    LibraryEntry regenerated = *found;
    result = Compile(s, library, regenerated.Name, type, regenerated.Source, 1, callback, userData);
    if (result != kStandinOk) return result;
    regenerated.CreateTime = Now();
    regenerated.ObjectSize = CompiledSize(regenerated.Source);
    file.Put(regenerated);
    return WriteLibrary(s, library, file);
}

int32_t CopyEntry(StandinSession& s, const char* source, const char* destination,
                  const char* entry, int32_t type, bool move)
{
    LibraryFile from;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, source, entry, type, &from, &found);
    if (result != kStandinOk) return result;
    LibraryFile to;
    result = ReadLibrary(s, destination, &to);
    if (result != kStandinOk) return result;
    // Within one library there is nothing to do (and a move must not delete the entry).
    if (SameFilePath(source, destination)) return kStandinOk;
    to.Put(*found);
    result = WriteLibrary(s, destination, to);
    if (result != kStandinOk || !move) return result;
    from.Remove(entry, type);
    return WriteLibrary(s, source, from);
}

int32_t DeleteEntry(StandinSession& s, const char* library, const char* entry, int32_t type)
{
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk) return result;
    file.Remove(entry, type);
    return WriteLibrary(s, library, file);
}

int32_t CreateLibrary(StandinSession& s, const char* library, const char* comment)
{
    if (library == nullptr || *library == '\0')
        return s.Fail(kErrBadArgument, "no library name given");
    int32_t result = CheckComment(s, comment);
    if (result != kStandinOk) return result;
    if (FileExists(library)) return s.Fail(kErrLibraryExists, library);
    LibraryFile file;
    file.Comment = comment ? comment : "";
    return WriteLibrary(s, library, file);
}

int32_t DeleteLibrary(StandinSession& s, const char* library)
{
    if (library == nullptr || *library == '\0')
        return s.Fail(kErrBadArgument, "no library name given");
    std::string bytes;
    int32_t result = ReadWholeFile(library, &bytes);
    if (result != kStandinOk && result != kErrLibraryTooLarge) return s.Fail(result, library);
    // Only our own libraries of this version are deleted, damaged ones included: a file of
    // any other kind is left alone.
    int32_t version = LibraryHeaderVersion(bytes);
    if (version == 0) return s.Fail(kErrNotALibrary, library);
    if (version != s.Version)
        return s.Fail(kErrWrongVersion, std::string(library) + " is a version " +
                                            std::to_string(version) + " library");
    result = DeleteWholeFile(library);
    return result == kStandinOk ? kStandinOk : s.Fail(result, library);
}

int32_t SetLibraryComment(StandinSession& s, const char* library, const char* comment)
{
    int32_t result = CheckComment(s, comment);
    if (result != kStandinOk) return result;
    LibraryFile file;
    result = ReadLibrary(s, library, &file);
    if (result != kStandinOk) return result;
    file.Comment = comment ? comment : "";
    return WriteLibrary(s, library, file);
}

int32_t QueryHierarchy(StandinSession& s, const char* library, const char* entry, int32_t type,
                       OrcaHierarchyCallback callback, void* userData)
{
    LibraryFile file;
    const LibraryEntry* found = nullptr;
    int32_t result = ReadEntry(s, library, entry, type, &file, &found);
    if (result != kStandinOk || !CanBeInherited(type)) return result;

    // Collected first, reported afterwards: a callback may call the stand-in again.
    std::vector<std::string> ancestors;
    std::set<std::string> seen = {LowerCase(found->Name)};
    LookupList lookup(s, library);
    std::string name = found->Name;
    std::string source = found->Source;
    for (;;) {
        std::string ancestor = DeclaredAncestor(source, name);
        if (ancestor.empty() || IsSystemClass(ancestor)) break;
        if (!seen.insert(LowerCase(ancestor)).second) break;  // a cycle of imports
        ancestors.push_back(ancestor);
        const LibraryEntry* next = lookup.FindInheritable(ancestor, type);
        if (next == nullptr) break;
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
    LibraryFile file;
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
    std::set<std::string> words = SourceWords(found->Source);
    LookupList lookup(s, library);
    for (size_t i = 0; i < lookup.Count(); ++i) {
        const LibraryFile* listed = lookup.Library(i);
        if (listed == nullptr) continue;
        for (const LibraryEntry& e : listed->Entries) {
            std::string lower = LowerCase(e.Name);
            if (words.count(lower) == 0) continue;
            if (!seen.insert(lower + ":" + std::to_string(e.Type)).second) continue;
            references.push_back({lookup.Name(i), e.Name, e.Type});
        }
    }
    for (const Reference& r : references) {
        if (callback == nullptr) break;
        OrcaReference record = {r.library.c_str(), r.name.c_str(), r.type};
        callback(&record, userData);
    }
    return kStandinOk;
}

int32_t RefuseBuild(StandinSession& s, const char* what) { return s.Fail(kErrNotProvided, what); }
