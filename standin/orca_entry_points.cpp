// Our ORCA's entry points behind the tables of orca_entry_points.h.
#include "orca_entry_points.h"

#include "standin_errors.h"
#include "standin_operations.h"
#include "standin_session.h"

namespace {

// Hands the call to an operation on the session behind the handle, guarded; a null or unknown
// handle gives kErrBadSession.
template <typename Operation>
int32_t OnSession(HPBORCA handle, Operation operation)
{
    // The lookup comes before the guard because RunGuarded needs a session to work on. The lambda
    // then gives the operation that same session by reference, so whatever it changes stays for
    // the handle's later calls.
    StandinSession* s = FindStandinSession(handle);
    // No session exists here to keep an error text, so only the code goes back; SessionGetError
    // makes the matching text when it is asked about such a handle.
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return operation(*s); });
}

// The C signature has no parameter for the version, so it is fixed as a template argument:
// kEntryPoints<4> holds SessionOpen<4>, which calls OpenStandinSession(4).
template <int32_t kVersion>
HPBORCA ORCA_CALL SessionOpen(void)
{
    return OpenStandinSession(kVersion);
}

// Returns nothing, so a caller can't learn from this call whether the handle named a session.
void ORCA_CALL SessionClose(HPBORCA handle) { CloseStandinSession(handle); }

int32_t ORCA_CALL SessionSetLibraryList(HPBORCA handle, char** names, int32_t count)
{
    return OnSession(handle, [&](StandinSession& s) { return SetLibraryList(s, names, count); });
}

int32_t ORCA_CALL SessionSetCurrentAppl(HPBORCA handle, const char* library,
                                        const char* application)
{
    return OnSession(handle, [&](StandinSession& s) {
        return SetCurrentApplication(s, library, application);
    });
}

// Does its own lookup instead of using OnSession, which would answer a bad handle with a code
// alone and leave the buffer without a text.
void ORCA_CALL SessionGetError(HPBORCA handle, char* buffer, int32_t size)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) {
        // A local session stands in for the one not found, so that the text takes the same path
        // through Fail and GetLastErrorText as the text of a real session.
        StandinSession none;
        // The code that RunGuarded returns is dropped, since this function is void; only the text
        // recorded in the local session matters.
        RunGuarded(none, [&] {
            return none.Fail(kErrBadSession, "the session handle names no open session");
        });
        // The text must be copied out before the return, which destroys the local session.
        GetLastErrorText(none, buffer, size);
        return;
    }
    GetLastErrorText(*s, buffer, size);
}

int32_t ORCA_CALL ObjectQueryReference(HPBORCA handle, const char* library, const char* entry,
                                       int32_t type, OrcaReferenceCallback callback, void* userData)
{
    return OnSession(handle, [&](StandinSession& s) {
        return QueryReferences(s, library, entry, type, callback, userData);
    });
}

int32_t ORCA_CALL ObjectQueryHierarchy(HPBORCA handle, const char* library, const char* entry,
                                       int32_t type, OrcaHierarchyCallback callback, void* userData)
{
    return OnSession(handle, [&](StandinSession& s) {
        return QueryHierarchy(s, library, entry, type, callback, userData);
    });
}

// Gives results in two ways: the library's comment through commentBuffer, the entries through the
// callback, which gets userData back.
int32_t ORCA_CALL LibraryDirectory(HPBORCA handle, const char* library, char* commentBuffer,
                                   int32_t commentSize, OrcaDirCallback callback, void* userData)
{
    return OnSession(handle, [&](StandinSession& s) {
        return ListLibrary(s, library, commentBuffer, commentSize, callback, userData);
    });
}

int32_t ORCA_CALL LibraryEntryInformation(HPBORCA handle, const char* library, const char* entry,
                                          int32_t type, EntryInformation* info)
{
    return OnSession(handle, [&](StandinSession& s) {
        return GetEntryInformation(s, library, entry, type, info);
    });
}

int32_t ORCA_CALL LibraryEntryExport(HPBORCA handle, const char* library, const char* entry,
                                     int32_t type, char* buffer, int32_t size)
{
    return OnSession(handle, [&](StandinSession& s) {
        return ExportEntry(s, library, entry, type, buffer, size);
    });
}

int32_t ORCA_CALL CompileEntryImport(HPBORCA handle, const char* library, const char* entry,
                                     int32_t type, const char* comments, const char* text,
                                     int32_t length, OrcaCompileCallback callback, void* userData)
{
    return OnSession(handle, [&](StandinSession& s) {
        return ImportEntry(s, library, entry, type, comments, text, length, callback, userData);
    });
}

int32_t ORCA_CALL CompileEntryRegenerate(HPBORCA handle, const char* library, const char* entry,
                                         int32_t type, OrcaCompileCallback callback, void* userData)
{
    return OnSession(handle, [&](StandinSession& s) {
        return RegenerateEntry(s, library, entry, type, callback, userData);
    });
}

// Copy and move share CopyEntry; the last argument decides whether the entry also leaves the
// source, false here and true in LibraryEntryMove. Source comes before destination, and as both
// are plain strings the compiler would not notice a swap.
int32_t ORCA_CALL LibraryEntryCopy(HPBORCA handle, const char* source, const char* destination,
                                   const char* entry, int32_t type)
{
    return OnSession(handle, [&](StandinSession& s) {
        return CopyEntry(s, source, destination, entry, type, false);
    });
}

int32_t ORCA_CALL LibraryEntryMove(HPBORCA handle, const char* source, const char* destination,
                                   const char* entry, int32_t type)
{
    return OnSession(handle, [&](StandinSession& s) {
        return CopyEntry(s, source, destination, entry, type, true);
    });
}

int32_t ORCA_CALL LibraryEntryDelete(HPBORCA handle, const char* library, const char* entry,
                                     int32_t type)
{
    return OnSession(handle, [&](StandinSession& s) {
        return DeleteEntry(s, library, entry, type);
    });
}

int32_t ORCA_CALL LibraryCreate(HPBORCA handle, const char* library, const char* comment)
{
    return OnSession(handle, [&](StandinSession& s) { return CreateLibrary(s, library, comment); });
}

int32_t ORCA_CALL LibraryDelete(HPBORCA handle, const char* library)
{
    return OnSession(handle, [&](StandinSession& s) { return DeleteLibrary(s, library); });
}

int32_t ORCA_CALL LibraryCommentModify(HPBORCA handle, const char* library, const char* comment)
{
    return OnSession(handle, [&](StandinSession& s) {
        return SetLibraryComment(s, library, comment);
    });
}

// The remaining arguments are not read, so their values don't matter. The handle is still checked
// first: an unknown one gives kErrBadSession, an open session gets the refusal.
int32_t ORCA_CALL ExecutableCreate(HPBORCA handle, const char* exeName, const char* iconName,
                                   const char* pbrName, void* callback, void* userData,
                                   int32_t* pbdFlags, int32_t pbdCount, int32_t flags)
{
    return OnSession(handle, [&](StandinSession& s) { return RefuseBuild(s, "executable"); });
}

int32_t ORCA_CALL DynamicLibraryCreate(HPBORCA handle, const char* library, const char* pbrName,
                                       int32_t flags)
{
    return OnSession(handle, [&](StandinSession& s) { return RefuseBuild(s, "dynamic library"); });
}

// The initializers are matched to the fields of OrcaEntryPoints by position, so their order must
// follow that struct. LibraryEntryCopy and LibraryEntryMove have the same signature, so exchanging
// them would compile and make a copy remove its source.
template <int32_t kVersion>
constexpr OrcaEntryPoints kEntryPoints = {
    SessionOpen<kVersion>,   SessionClose,          SessionSetLibraryList, SessionSetCurrentAppl,
    SessionGetError,         ObjectQueryReference,  ObjectQueryHierarchy,  LibraryDirectory,
    LibraryEntryInformation, LibraryEntryExport,    CompileEntryImport,    CompileEntryRegenerate,
    LibraryEntryCopy,        LibraryEntryMove,      LibraryEntryDelete,    LibraryCreate,
    LibraryDelete,           LibraryCommentModify,  ExecutableCreate,      DynamicLibraryCreate};

}  // namespace

// The tables have static storage, so the pointer needs no freeing and stays good after sessions
// close.
const OrcaEntryPoints* StandinEntryPoints(int32_t version)
{
    // A template argument must be a compile-time constant, so each run-time version needs its own
    // case; a further version needs one here too.
    switch (version) {
    case 3: return &kEntryPoints<3>;
    case 4: return &kEntryPoints<4>;
    case 5: return &kEntryPoints<5>;
    // Load in linked_orca_posix.cpp turns this null into kErrNoOrcaLibrary, while Entries in
    // orca_exports.cpp dereferences the result directly and so relies on STANDIN_VERSION being 3,
    // 4 or 5.
    default: return nullptr;
    }
}
