// The calls and records of PowerBuilder's library interface (ORCA), as Zendry uses them.
// Portable and header only: the DLL, our ORCA and the command-line tool read it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "common/codes.h"

#if defined(_WIN32)
#define ORCA_CALL __stdcall
#else
#define ORCA_CALL
#endif

typedef void* HPBORCA;  // an ORCA session handle; null = no session

// ORCA's comment fields: 256 bytes that need not hold their NUL, so the text is at most the
// first 255 of them.
const int kOrcaCommentsSize = 256;

// Copies a comment field into a destination of kOrcaCommentsSize bytes, terminated.
inline void CopyOrcaComments(char* destination, const char* comments)
{
    memcpy(destination, comments, kOrcaCommentsSize - 1);
    destination[kOrcaCommentsSize - 1] = '\0';
}

// One entry of a library directory listing.
struct OrcaDirEntry {
    char Comments[kOrcaCommentsSize];
    int32_t CreateTime;      // seconds since 1970
    int32_t EntrySize;
    const char* EntryName;
    int32_t EntryType;
};

// The entry information that ORCA fills for one library entry.
struct EntryInformation {
    char Comments[kOrcaCommentsSize];  // at most 255 characters: see CopyOrcaComments
    int32_t CreateTime;      // seconds since 1970
    int32_t ObjectSize;
    int32_t SourceSize;
};

// One compile message (20 bytes on the 32-bit platform): the text is the third field and the
// line number the fifth.
struct OrcaCompileError {
    int32_t Level;
    const char* MessageNumber;
    const char* MessageText;
    uint32_t ColumnNumber;
    uint32_t LineNumber;
};

// One ancestor reported by a hierarchy query.
struct OrcaHierarchy {
    const char* AncestorName;
};

// One entry that an object refers to.
struct OrcaReference {
    const char* LibraryName;
    const char* EntryName;
    int32_t EntryType;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(OrcaCompileError) == 20, "compile-error record is 20 bytes");
static_assert(sizeof(OrcaDirEntry) == 272, "directory record layout");
static_assert(sizeof(EntryInformation) == 268, "entry information layout");
static_assert(sizeof(OrcaReference) == 12, "reference record layout");
#endif
static_assert(sizeof(ZendryDirectoryNotice::Comments) == kOrcaCommentsSize,
              "the directory notice holds a whole comment field");
// Callers read the reference and ancestor records through the public notices.
static_assert(sizeof(OrcaReference) == sizeof(ZendryReferenceNotice) &&
                  offsetof(OrcaReference, EntryType) == offsetof(ZendryReferenceNotice, EntryType) &&
                  sizeof(OrcaHierarchy) == sizeof(ZendryAncestorNotice),
              "the public notices describe ORCA's records");

typedef void(ORCA_CALL* OrcaDirCallback)(OrcaDirEntry* entry, void* userData);
typedef void(ORCA_CALL* OrcaCompileCallback)(OrcaCompileError* error, void* userData);
typedef void(ORCA_CALL* OrcaHierarchyCallback)(OrcaHierarchy* ancestor, void* userData);
typedef void(ORCA_CALL* OrcaReferenceCallback)(OrcaReference* reference, void* userData);

// The 20 entry points. All but SessionOpen take the session handle first; 0 = success,
// ORCA's failures are negative.
typedef HPBORCA(ORCA_CALL* PfnSessionOpen)(void);
typedef void(ORCA_CALL* PfnSessionClose)(HPBORCA session);
typedef int32_t(ORCA_CALL* PfnSessionSetLibraryList)(HPBORCA session, char** libraries, int32_t count);
typedef int32_t(ORCA_CALL* PfnSessionSetCurrentAppl)(HPBORCA session, const char* applLibrary,
                                                     const char* applName);
typedef void(ORCA_CALL* PfnSessionGetError)(HPBORCA session, char* buffer, int32_t size);
typedef int32_t(ORCA_CALL* PfnObjectQueryReference)(HPBORCA session, const char* library,
                                                    const char* entry, int32_t type,
                                                    OrcaReferenceCallback callback, void* userData);
typedef int32_t(ORCA_CALL* PfnObjectQueryHierarchy)(HPBORCA session, const char* library,
                                                    const char* entry, int32_t type,
                                                    OrcaHierarchyCallback callback, void* userData);
typedef int32_t(ORCA_CALL* PfnLibraryDirectory)(HPBORCA session, const char* library,
                                                char* commentBuffer, int32_t commentSize,
                                                OrcaDirCallback callback, void* userData);
typedef int32_t(ORCA_CALL* PfnLibraryEntryInformation)(HPBORCA session, const char* library,
                                                       const char* entry, int32_t type,
                                                       EntryInformation* info);
typedef int32_t(ORCA_CALL* PfnLibraryEntryExport)(HPBORCA session, const char* library,
                                                  const char* entry, int32_t type, char* buffer,
                                                  int32_t size);
typedef int32_t(ORCA_CALL* PfnCompileEntryImport)(HPBORCA session, const char* library,
                                                  const char* entry, int32_t type,
                                                  const char* comments, const char* text,
                                                  int32_t length, OrcaCompileCallback callback,
                                                  void* userData);
typedef int32_t(ORCA_CALL* PfnCompileEntryRegenerate)(HPBORCA session, const char* library,
                                                      const char* entry, int32_t type,
                                                      OrcaCompileCallback callback, void* userData);
typedef int32_t(ORCA_CALL* PfnLibraryEntryCopy)(HPBORCA session, const char* sourceLibrary,
                                                const char* destinationLibrary, const char* entry,
                                                int32_t type);
typedef PfnLibraryEntryCopy PfnLibraryEntryMove;
typedef int32_t(ORCA_CALL* PfnLibraryEntryDelete)(HPBORCA session, const char* library,
                                                  const char* entry, int32_t type);
typedef int32_t(ORCA_CALL* PfnLibraryCreate)(HPBORCA session, const char* library,
                                             const char* comments);
typedef int32_t(ORCA_CALL* PfnLibraryDelete)(HPBORCA session, const char* library);
typedef int32_t(ORCA_CALL* PfnLibraryCommentModify)(HPBORCA session, const char* library,
                                                    const char* comments);
// Looked up but never called: building executables is outside Zendry's work.
typedef int32_t(ORCA_CALL* PfnExecutableCreate)(HPBORCA session, const char* exeName,
                                                const char* iconName, const char* pbrName,
                                                void* callback, void* userData,
                                                int32_t* pbdFlags, int32_t pbdCount,
                                                int32_t flags);
typedef int32_t(ORCA_CALL* PfnDynamicLibraryCreate)(HPBORCA session, const char* library,
                                                    const char* pbrName, int32_t flags);

// The 20 entry points of one ORCA library; one it lacks is null. The first five are the
// mandatory ones, without which a library is no ORCA.
struct OrcaEntryPoints {
    PfnSessionOpen SessionOpen;
    PfnSessionClose SessionClose;
    PfnSessionSetLibraryList SessionSetLibraryList;
    PfnSessionSetCurrentAppl SessionSetCurrentAppl;
    PfnSessionGetError SessionGetError;
    PfnObjectQueryReference ObjectQueryReference;
    PfnObjectQueryHierarchy ObjectQueryHierarchy;
    PfnLibraryDirectory LibraryDirectory;
    PfnLibraryEntryInformation LibraryEntryInformation;
    PfnLibraryEntryExport LibraryEntryExport;
    PfnCompileEntryImport CompileEntryImport;
    PfnCompileEntryRegenerate CompileEntryRegenerate;
    PfnLibraryEntryCopy LibraryEntryCopy;
    PfnLibraryEntryMove LibraryEntryMove;
    PfnLibraryEntryDelete LibraryEntryDelete;
    PfnLibraryCreate LibraryCreate;
    PfnLibraryDelete LibraryDelete;
    PfnLibraryCommentModify LibraryCommentModify;
    PfnExecutableCreate ExecutableCreate;
    PfnDynamicLibraryCreate DynamicLibraryCreate;
};

// Fills every entry point from the address that resolve(name) gives for its exported name
// (PBORCA_SessionOpen, ...), null when the library has none: the one list of those names, for
// every caller that loads an ORCA library itself.
template <typename Resolve>
void ResolveOrcaEntryPoints(OrcaEntryPoints* e, Resolve resolve)
{
    auto take = [&](auto* entry, const char* name) {
        *entry = reinterpret_cast<std::remove_reference_t<decltype(*entry)>>(resolve(name));
    };
    take(&e->SessionOpen, "PBORCA_SessionOpen");
    take(&e->SessionClose, "PBORCA_SessionClose");
    take(&e->SessionSetLibraryList, "PBORCA_SessionSetLibraryList");
    take(&e->SessionSetCurrentAppl, "PBORCA_SessionSetCurrentAppl");
    take(&e->SessionGetError, "PBORCA_SessionGetError");
    take(&e->ObjectQueryReference, "PBORCA_ObjectQueryReference");
    take(&e->ObjectQueryHierarchy, "PBORCA_ObjectQueryHierarchy");
    take(&e->LibraryDirectory, "PBORCA_LibraryDirectory");
    take(&e->LibraryEntryInformation, "PBORCA_LibraryEntryInformation");
    take(&e->LibraryEntryExport, "PBORCA_LibraryEntryExport");
    take(&e->CompileEntryImport, "PBORCA_CompileEntryImport");
    take(&e->CompileEntryRegenerate, "PBORCA_CompileEntryRegenerate");
    take(&e->LibraryEntryCopy, "PBORCA_LibraryEntryCopy");
    take(&e->LibraryEntryMove, "PBORCA_LibraryEntryMove");
    take(&e->LibraryEntryDelete, "PBORCA_LibraryEntryDelete");
    take(&e->LibraryCreate, "PBORCA_LibraryCreate");
    take(&e->LibraryDelete, "PBORCA_LibraryDelete");
    take(&e->LibraryCommentModify, "PBORCA_LibraryCommentModify");
    take(&e->ExecutableCreate, "PBORCA_ExecutableCreate");
    take(&e->DynamicLibraryCreate, "PBORCA_DynamicLibraryCreate");
}
