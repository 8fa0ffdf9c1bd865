// One ORCA session on a version's library, with one uniform way of calling and of failing.
//
// Every operation returns 0 on success, -1 with LastError 146 when no ORCA session is open
// (nothing is sent to ORCA then), and ORCA's result otherwise, which it also keeps in
// LastError; after a failure ORCA's error text is fetched into one module-wide buffer, and
// the session keeps it with the result as its latest failure until TakeOrcaFailure reads it
// (or AcceptOrcaFailure drops it).
// An operation whose entry point the loaded library lacks calls nothing and gives
// kOrcaMissingEntryPoint, kept in LastError like ORCA's own results. The session's
// ErrorCallback, when there is one, is told of every failure (with no text when ORCA was not
// asked).
#pragma once

#include "orca/orca_api.h"

struct OrcaBinding;

// The result of an operation whose entry point the session's ORCA library lacks.
const int32_t kOrcaMissingEntryPoint = -127;
// The room for ORCA's text of a failure, its NUL included.
const int32_t kOrcaErrorTextSize = 256;

struct OrcaSession {
    OrcaBinding* Binding;     // the binding of the session's version, set by OpenSession
    int32_t LastError;        // result of the last operation; 146 when there was no session
    int32_t Version;          // 3, 4 or 5 after a successful open
    HPBORCA Handle;           // null while no ORCA session is open
    char ApplLibrary[256];    // the application library last made current with success
    OrcaCompileCallback ErrorCallback;  // told of every failure; null in every session made here
    int32_t Failure;          // ORCA's result of the latest failure not yet taken, else 0
    char FailureText[kOrcaErrorTextSize];  // ORCA's text for it, NUL-terminated
};

// A closed session (Handle null); null when memory is lacking.
OrcaSession* CreateSession(OrcaCompileCallback errorCallback);
void DestroySession(OrcaSession* session);  // the session must have been closed first; null: no-op
// 1 on success, 0 on failure. A version other than 3, 4 or 5 gives LastError 144 (no ORCA
// library exists for it); a missing binding (VInit not called) gives 144 too.
int32_t OpenSession(OrcaSession* session, int32_t version);
// As OpenSession with the version read from the library file's header; a file that cannot be
// read or is no library of version 3, 4 or 5 gives LastError 96.
int32_t OpenSessionForLibrary(OrcaSession* session, const char* libraryFile);
// 1. Closes the ORCA session and gives back the binding's use; a session that is not open is
// left alone, so a failed open never gives back a use it did not take.
int32_t CloseSession(OrcaSession* session);

// The error text last fetched from ORCA (kOrcaErrorTextSize bytes, shared by all sessions).
const char* OrcaErrorText();

// The session's latest failure not yet taken: ORCA's result (0 when there is none) with ORCA's
// text for it copied into text (NUL-terminated, cut to size - 1 characters); it is then taken.
int32_t TakeOrcaFailure(OrcaSession* session, char* text, int32_t size);
// Drops the latest failure of a call whose refusal the caller accepts (an ORCA that gives no
// information for a type, an export area to grow), so that it is not told as the cause of a
// later error. LastError still holds the result. A null session: no-op.
void AcceptOrcaFailure(OrcaSession* session);
// Around a call whose refusal the caller accepts after other calls: the session's latest
// failure is put back as it was, so that the refusal neither is told nor hides an earlier
// failure. A null session: no-op.
class KeptOrcaFailure {
public:
    explicit KeptOrcaFailure(OrcaSession* session);
    ~KeptOrcaFailure();
    KeptOrcaFailure(const KeptOrcaFailure&) = delete;
    KeptOrcaFailure& operator=(const KeptOrcaFailure&) = delete;

private:
    OrcaSession* session_;
    int32_t failure_;
    char text_[kOrcaErrorTextSize];
};

int32_t SessionSetLibraryList(OrcaSession* s, char** libraries, int32_t count);
int32_t SessionSetCurrentAppl(OrcaSession* s, const char* applLibrary, const char* applName);
int32_t ObjectQueryReference(OrcaSession* s, const char* library, const char* entry,
                             int32_t type, OrcaReferenceCallback callback, void* userData);
int32_t ObjectQueryHierarchy(OrcaSession* s, const char* library, const char* entry,
                             int32_t type, OrcaHierarchyCallback callback, void* userData);
int32_t LibraryDirectory(OrcaSession* s, const char* library, char* commentBuffer,
                         int32_t commentSize, OrcaDirCallback callback, void* userData);
int32_t LibraryEntryInformation(OrcaSession* s, const char* library, const char* entry,
                                int32_t type, EntryInformation* info);
int32_t LibraryEntryExport(OrcaSession* s, const char* library, const char* entry, int32_t type,
                           char* buffer, int32_t size);
// The text (length bytes, which may hold NULs) may begin with an export header line, which is
// dropped before ORCA sees it. After a failure ORCA's text becomes the session's latest
// failure; the compile messages went to the callback.
int32_t CompileEntryImport(OrcaSession* s, const char* library, const char* entry,
                           const char* comments, const char* text, int32_t length, int32_t type,
                           OrcaCompileCallback callback, void* userData);
int32_t CompileEntryRegenerate(OrcaSession* s, const char* library, const char* entry,
                               int32_t type);
int32_t LibraryEntryCopy(OrcaSession* s, const char* sourceLibrary,
                         const char* destinationLibrary, const char* entry, int32_t type);
int32_t LibraryEntryMove(OrcaSession* s, const char* sourceLibrary,
                         const char* destinationLibrary, const char* entry, int32_t type);
int32_t LibraryEntryDelete(OrcaSession* s, const char* library, const char* entry, int32_t type);
int32_t LibraryCreate(OrcaSession* s, const char* library, const char* comments);  // -8 gives 0
int32_t LibraryDelete(OrcaSession* s, const char* library);
int32_t LibraryCommentModify(OrcaSession* s, const char* library, const char* comments);
