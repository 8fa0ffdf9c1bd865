// The 20 ORCA entry points of the stand-in's DLLs. Built once per PowerBuilder version from
// this one source: STANDIN_VERSION is 3, 4 or 5. Each export hands the call to the version's
// entry point (orca_entry_points.h).
#include <windows.h>

#include "orca_entry_points.h"

#ifndef STANDIN_VERSION
#error STANDIN_VERSION must be 3, 4 or 5
#endif

// Exported through the module definition only, so a test build can leave an entry point out.
#define ORCA_EXPORT extern "C"

namespace {

const OrcaEntryPoints& Entries() { return *StandinEntryPoints(STANDIN_VERSION); }

}  // namespace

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
    return Entries().SessionOpen();
#endif
}

/***********************************************************************
 *              PBORCA_SessionClose
 * Closes the session and frees it.
 * A null or unknown handle is ignored.
 */
ORCA_EXPORT void ORCA_CALL PBORCA_SessionClose(HPBORCA handle) { Entries().SessionClose(handle); }

/***********************************************************************
 *              PBORCA_SessionSetLibraryList
 * Returns 0 after copying the names as the session's library list.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_SessionSetLibraryList(HPBORCA handle, char** names,
                                                           int32_t count)
{
    return Entries().SessionSetLibraryList(handle, names, count);
}

/***********************************************************************
 *              PBORCA_SessionSetCurrentAppl
 * Returns 0 when the library holds the application entry, which becomes current.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_SessionSetCurrentAppl(HPBORCA handle, const char* library,
                                                           const char* application)
{
    return Entries().SessionSetCurrentAppl(handle, library, application);
}

/***********************************************************************
 *              PBORCA_SessionGetError
 * Copies the text of the session's last failure, cut to size - 1 characters and terminated.
 * A null or unknown handle gives the text of kErrBadSession.
 */
ORCA_EXPORT void ORCA_CALL PBORCA_SessionGetError(HPBORCA handle, char* buffer, int32_t size)
{
    Entries().SessionGetError(handle, buffer, size);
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
    return Entries().ObjectQueryReference(handle, library, entry, type, callback, userData);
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
    return Entries().ObjectQueryHierarchy(handle, library, entry, type, callback, userData);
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
    return Entries().LibraryDirectory(handle, library, commentBuffer, commentSize, callback, userData);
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
    return Entries().LibraryEntryInformation(handle, library, entry, type, info);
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
    return Entries().LibraryEntryExport(handle, library, entry, type, buffer, size);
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
    return Entries().CompileEntryImport(handle, library, entry, type, comments, text, length, callback, userData);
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
    return Entries().CompileEntryRegenerate(handle, library, entry, type, callback, userData);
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
    return Entries().LibraryEntryCopy(handle, source, destination, entry, type);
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
    return Entries().LibraryEntryMove(handle, source, destination, entry, type);
}

/***********************************************************************
 *              PBORCA_LibraryEntryDelete
 * Returns 0 when the entry was removed from the library.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryEntryDelete(HPBORCA handle, const char* library,
                                                        const char* entry, int32_t type)
{
    return Entries().LibraryEntryDelete(handle, library, entry, type);
}

/***********************************************************************
 *              PBORCA_LibraryCreate
 * Returns 0 for a new empty library, kErrLibraryExists (-8) when the file exists already.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryCreate(HPBORCA handle, const char* library,
                                                   const char* comment)
{
    return Entries().LibraryCreate(handle, library, comment);
}

/***********************************************************************
 *              PBORCA_LibraryDelete
 * Returns 0 when the library file was deleted; files that are not our libraries stay.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryDelete(HPBORCA handle, const char* library)
{
    return Entries().LibraryDelete(handle, library);
}

/***********************************************************************
 *              PBORCA_LibraryCommentModify
 * Returns 0 when the library's comment was replaced.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_LibraryCommentModify(HPBORCA handle, const char* library,
                                                          const char* comment)
{
    return Entries().LibraryCommentModify(handle, library, comment);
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
    return Entries().ExecutableCreate(handle, exeName, iconName, pbrName, callback, userData, pbdFlags, pbdCount, flags);
}

/***********************************************************************
 *              PBORCA_DynamicLibraryCreate
 * Returns kErrNotProvided: the stand-in builds no dynamic libraries.
 * A null or unknown handle gives kErrBadSession.
 */
ORCA_EXPORT int32_t ORCA_CALL PBORCA_DynamicLibraryCreate(HPBORCA handle, const char* library,
                                                          const char* pbrName, int32_t flags)
{
    return Entries().DynamicLibraryCreate(handle, library, pbrName, flags);
}
