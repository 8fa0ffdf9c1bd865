// The 20 ORCA entry points of the stand-in. Built once per PowerBuilder version from this one
// source: STANDIN_VERSION is 3, 4 or 5. Each frame finds the session behind its handle and
// hands the call to one operation, guarded so that no exception reaches the caller.
#include <windows.h>

#include "orca/orca_api.h"
#include "standin_errors.h"
#include "standin_operations.h"
#include "standin_session.h"

#ifndef STANDIN_VERSION
#error STANDIN_VERSION must be 3, 4 or 5
#endif

// Exported through the module definition only, so a test build can leave an entry point out.
#define ORCA_EXPORT extern "C"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

/***********************************************************************
 *              PBORCA_SessionOpen
 * Returns a new session of this version's libraries, or null.
 * (The test build "open-fails" always returns null.)
 */
ORCA_EXPORT HPBORCA ORCA_CALL PBORCA_SessionOpen(void)
{
#ifdef STANDIN_OPEN_FAILS
    return nullptr;
#else
    return OpenStandinSession(STANDIN_VERSION);
#endif
}

/***********************************************************************
 *              PBORCA_SessionClose
 * Closes the session and frees it.
 * A null or unknown handle is ignored.
 */
ORCA_EXPORT void ORCA_CALL PBORCA_SessionClose(HPBORCA handle) { CloseStandinSession(handle); }

/***********************************************************************
 *              PBORCA_SessionSetLibraryList
 * Returns 0 after copying the names as the session's library list.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_SessionSetLibraryList(HPBORCA handle, char** names,
                                                           int32_t count)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return SetLibraryList(*s, names, count); });
}

/***********************************************************************
 *              PBORCA_SessionSetCurrentAppl
 * Returns 0 when the library holds the application entry, which becomes current.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_SessionSetCurrentAppl(HPBORCA handle, const char* library,
                                                           const char* application)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return SetCurrentApplication(*s, library, application); });
}

/***********************************************************************
 *              PBORCA_SessionGetError
 * Copies the text of the session's last failure, cut to size - 1 characters and terminated.
 * A null or unknown handle gives the text of kErrBadSession.
 */
ORCA_EXPORT void ORCA_CALL PBORCA_SessionGetError(HPBORCA handle, char* buffer, int32_t size)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) {
        StandinSession none;
        RunGuarded(none, [&] { return none.Fail(kErrBadSession, "the session handle names no open session"); });
        GetLastErrorText(none, buffer, size);
        return;
    }
    GetLastErrorText(*s, buffer, size);
}

/***********************************************************************
 *              PBORCA_ObjectQueryReference
 * Returns 0 after one callback per library-list entry that the object's source names.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_ObjectQueryReference(HPBORCA handle, const char* library,
                                                          const char* entry, int32_t type,
                                                          OrcaReferenceCallback callback,
                                                          void* userData)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] {
        return QueryReferences(*s, library, entry, type, callback, userData);
    });
}

/***********************************************************************
 *              PBORCA_ObjectQueryHierarchy
 * Returns 0 after one callback per ancestor, the nearest first.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_ObjectQueryHierarchy(HPBORCA handle, const char* library,
                                                          const char* entry, int32_t type,
                                                          OrcaHierarchyCallback callback,
                                                          void* userData)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] {
        return QueryHierarchy(*s, library, entry, type, callback, userData);
    });
}

/***********************************************************************
 *              PBORCA_LibraryDirectory
 * Returns 0 after one callback per entry; the library's comment goes into the buffer.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryDirectory(HPBORCA handle, const char* library,
                                                      char* commentBuffer, int32_t commentSize,
                                                      OrcaDirCallback callback, void* userData)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] {
        return ListLibrary(*s, library, commentBuffer, commentSize, callback, userData);
    });
}

/***********************************************************************
 *              PBORCA_LibraryEntryInformation
 * Returns 0 when the entry exists; the record is then filled.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryInformation(HPBORCA handle, const char* library,
                                                             const char* entry, int32_t type,
                                                             EntryInformation* info)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return GetEntryInformation(*s, library, entry, type, info); });
}

/***********************************************************************
 *              PBORCA_LibraryEntryExport
 * Returns 0 with the NUL-terminated export text in the buffer; a buffer too small is refused.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryExport(HPBORCA handle, const char* library,
                                                        const char* entry, int32_t type,
                                                        char* buffer, int32_t size)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return ExportEntry(*s, library, entry, type, buffer, size); });
}

/***********************************************************************
 *              PBORCA_CompileEntryImport
 * Returns 0 when the text compiled and was stored; each compile message reaches the callback.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_CompileEntryImport(HPBORCA handle, const char* library,
                                                        const char* entry, int32_t type,
                                                        const char* comments, const char* text,
                                                        int32_t length,
                                                        OrcaCompileCallback callback,
                                                        void* userData)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] {
        return ImportEntry(*s, library, entry, type, comments, text, length, callback, userData);
    });
}

/***********************************************************************
 *              PBORCA_CompileEntryRegenerate
 * Returns 0 when the stored source compiles; each compile message reaches the callback.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_CompileEntryRegenerate(HPBORCA handle, const char* library,
                                                            const char* entry, int32_t type,
                                                            OrcaCompileCallback callback,
                                                            void* userData)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] {
        return RegenerateEntry(*s, library, entry, type, callback, userData);
    });
}

/***********************************************************************
 *              PBORCA_LibraryEntryCopy
 * Returns 0 when the entry is stored in the destination library too.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryCopy(HPBORCA handle, const char* source,
                                                      const char* destination, const char* entry,
                                                      int32_t type)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return CopyEntry(*s, source, destination, entry, type, false); });
}

/***********************************************************************
 *              PBORCA_LibraryEntryMove
 * Returns 0 when the entry is stored in the destination library and left the source.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryMove(HPBORCA handle, const char* source,
                                                      const char* destination, const char* entry,
                                                      int32_t type)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return CopyEntry(*s, source, destination, entry, type, true); });
}

/***********************************************************************
 *              PBORCA_LibraryEntryDelete
 * Returns 0 when the entry was removed from the library.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryDelete(HPBORCA handle, const char* library,
                                                        const char* entry, int32_t type)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return DeleteEntry(*s, library, entry, type); });
}

/***********************************************************************
 *              PBORCA_LibraryCreate
 * Returns 0 for a new empty library, kErrLibraryExists (-8) when the file exists already.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryCreate(HPBORCA handle, const char* library,
                                                   const char* comment)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return CreateLibrary(*s, library, comment); });
}

/***********************************************************************
 *              PBORCA_LibraryDelete
 * Returns 0 when the library file was deleted; files that are not our libraries stay.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryDelete(HPBORCA handle, const char* library)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return DeleteLibrary(*s, library); });
}

/***********************************************************************
 *              PBORCA_LibraryCommentModify
 * Returns 0 when the library's comment was replaced.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryCommentModify(HPBORCA handle, const char* library,
                                                          const char* comment)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return SetLibraryComment(*s, library, comment); });
}

/***********************************************************************
 *              PBORCA_ExecutableCreate
 * Returns kErrNotProvided: the stand-in builds no executables.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_ExecutableCreate(HPBORCA handle, const char* exeName,
                                                      const char* iconName, const char* pbrName,
                                                      void* callback, void* userData,
                                                      int32_t* pbdFlags, int32_t pbdCount,
                                                      int32_t flags)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return RefuseBuild(*s, "executable"); });
}

/***********************************************************************
 *              PBORCA_DynamicLibraryCreate
 * Returns kErrNotProvided: the stand-in builds no dynamic libraries.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_DynamicLibraryCreate(HPBORCA handle, const char* library,
                                                          const char* pbrName, int32_t flags)
{
    StandinSession* s = FindStandinSession(handle);
    if (s == nullptr) return kErrBadSession;
    return RunGuarded(*s, [&] { return RefuseBuild(*s, "dynamic library"); });
}
