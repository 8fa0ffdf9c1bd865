// ORCA sessions: opening and closing them, and the one pattern every ORCA call follows.
#include "orca/orca_session.h"

#include <string.h>
#include <strings.h>

#include <new>

#include "common/codes.h"
#include "common/pb_versions.h"
#include "orca/orca_binding.h"

namespace {

const int32_t kLibraryCreateExists = -8;  // ORCA's answer when the library is there already
const char kExportHeader[] = "$PBExportHeader$";
const int32_t kExportHeaderLength = 16;

char g_orcaErrorText[kOrcaErrorTextSize];

// Tells the session's error callback of a failure; text is null when ORCA was not asked.
void NotifyFailure(OrcaSession* s, const char* text)
{
    if (s->ErrorCallback == nullptr) return;
    OrcaCompileError record = {};
    record.MessageText = text;
    s->ErrorCallback(&record, nullptr);
}

int32_t NoSession(OrcaSession* s)
{
    s->LastError = kErrNoSession;
    NotifyFailure(s, nullptr);
    return -1;
}

int32_t MissingEntryPoint(OrcaSession* s)
{
    s->LastError = kOrcaMissingEntryPoint;
    NotifyFailure(s, nullptr);
    return kOrcaMissingEntryPoint;
}

// Fetches ORCA's text of a failure into the module-wide buffer and keeps it in the session.
void FetchFailureText(OrcaSession* s, int32_t result)
{
    g_orcaErrorText[0] = '\0';
    s->Binding->Entries.SessionGetError(s->Handle, g_orcaErrorText, kOrcaErrorTextSize);
    g_orcaErrorText[kOrcaErrorTextSize - 1] = '\0';
    s->Failure = result;
    memcpy(s->FailureText, g_orcaErrorText, sizeof s->FailureText);
}

// Steps 3 to 5 of the pattern: keep the result, and after a failure fetch ORCA's text.
int32_t Finish(OrcaSession* s, int32_t result)
{
    s->LastError = result;
    if (result == 0) return 0;
    FetchFailureText(s, result);
    NotifyFailure(s, g_orcaErrorText);
    return result;
}

// A caller's missing name or text reaches ORCA as an empty one, which ORCA refuses with an
// error, not as a null address it may not survive. Other arguments pass unchanged.
inline const char* NameOrEmpty(const char* text) { return text ? text : ""; }
template <typename T>
T NameOrEmpty(T value)
{
    return value;
}

// The entry point of the session's library, or null when there is no session to ask.
template <typename Fn>
Fn EntryPoint(OrcaSession* s, Fn OrcaEntryPoints::*entry)
{
    return s->Handle && s->Binding ? s->Binding->Entries.*entry : nullptr;
}

// The pattern shared by the operations: no session gives -1 with 146, a missing entry point
// its own code, any other result is ORCA's.
template <typename Fn, typename... Args>
int32_t CallOrca(OrcaSession* s, Fn OrcaEntryPoints::*entry, Args... args)
{
    if (s == nullptr) return -1;
    if (s->Handle == nullptr) return NoSession(s);
    Fn call = EntryPoint(s, entry);
    if (call == nullptr) return MissingEntryPoint(s);
    return Finish(s, call(s->Handle, NameOrEmpty(args)...));
}

}  // namespace

OrcaSession* CreateSession(OrcaCompileCallback errorCallback)
{
    OrcaSession* s = new (std::nothrow) OrcaSession();
    if (s) s->ErrorCallback = errorCallback;
    return s;
}

void DestroySession(OrcaSession* session) { delete session; }

int32_t OpenSession(OrcaSession* session, int32_t version)
{
    session->Handle = nullptr;
    if (!IsPBVersion(version)) {
        session->LastError = kErrNoOrcaLibrary;
        return 0;
    }
    OrcaBinding* binding = BindingFor(version);
    session->Binding = binding;
    if (binding == nullptr) {
        session->LastError = kErrNoOrcaLibrary;
        return 0;
    }
    if (!AcquireBinding(binding, version)) {
        session->LastError = binding->LastError;
        return 0;
    }
    session->Handle = binding->Entries.SessionOpen();
    if (session->Handle == nullptr) {
        session->LastError = binding->LastError;
        ReleaseBinding(binding);
        return 0;
    }
    session->Version = version;
    return 1;
}

int32_t OpenSessionForLibrary(OrcaSession* session, const char* libraryFile)
{
    session->Handle = nullptr;
    int32_t version = DetectVersion(libraryFile);
    if (!IsPBVersion(version)) {
        session->LastError = kErrOpenLibraryFile;
        return 0;
    }
    return OpenSession(session, version);
}

int32_t CloseSession(OrcaSession* session)
{
    if (session == nullptr || session->Handle == nullptr || session->Binding == nullptr) return 1;
    session->Binding->Entries.SessionClose(session->Handle);
    ReleaseBinding(session->Binding);
    session->Handle = nullptr;
    return 1;
}

const char* OrcaErrorText() { return g_orcaErrorText; }

int32_t TakeOrcaFailure(OrcaSession* session, char* text, int32_t size)
{
    int32_t failure = session->Failure;
    if (text != nullptr && size > 0) {
        size_t n = failure != 0 ? strnlen(session->FailureText, sizeof session->FailureText) : 0;
        if (n > (size_t)size - 1) n = (size_t)size - 1;
        memcpy(text, session->FailureText, n);
        text[n] = '\0';
    }
    session->Failure = 0;
    session->FailureText[0] = '\0';
    return failure;
}

void AcceptOrcaFailure(OrcaSession* session)
{
    if (session != nullptr) TakeOrcaFailure(session, nullptr, 0);
}

KeptOrcaFailure::KeptOrcaFailure(OrcaSession* session)
    : session_(session), failure_(session ? session->Failure : 0)
{
    text_[0] = '\0';
    if (session != nullptr) memcpy(text_, session->FailureText, sizeof text_);
}

KeptOrcaFailure::~KeptOrcaFailure()
{
    if (session_ == nullptr) return;
    session_->Failure = failure_;
    memcpy(session_->FailureText, text_, sizeof text_);
}

int32_t SessionSetLibraryList(OrcaSession* s, char** libraries, int32_t count)
{
    return CallOrca(s, &OrcaEntryPoints::SessionSetLibraryList, libraries, count);
}

int32_t SessionSetCurrentAppl(OrcaSession* s, const char* applLibrary, const char* applName)
{
    int32_t result = CallOrca(s, &OrcaEntryPoints::SessionSetCurrentAppl, applLibrary, applName);
    if (result == 0 && applLibrary != nullptr) {
        strncpy(s->ApplLibrary, applLibrary, sizeof s->ApplLibrary - 1);
        s->ApplLibrary[sizeof s->ApplLibrary - 1] = '\0';
    }
    return result;
}

int32_t ObjectQueryReference(OrcaSession* s, const char* library, const char* entry,
                             int32_t type, OrcaReferenceCallback callback, void* userData)
{
    return CallOrca(s, &OrcaEntryPoints::ObjectQueryReference, library, entry, type, callback,
                    userData);
}

int32_t ObjectQueryHierarchy(OrcaSession* s, const char* library, const char* entry,
                             int32_t type, OrcaHierarchyCallback callback, void* userData)
{
    return CallOrca(s, &OrcaEntryPoints::ObjectQueryHierarchy, library, entry, type, callback,
                    userData);
}

int32_t LibraryDirectory(OrcaSession* s, const char* library, char* commentBuffer,
                         int32_t commentSize, OrcaDirCallback callback, void* userData)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryDirectory, library, commentBuffer, commentSize,
                    callback, userData);
}

int32_t LibraryEntryInformation(OrcaSession* s, const char* library, const char* entry,
                                int32_t type, EntryInformation* info)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryEntryInformation, library, entry, type, info);
}

int32_t LibraryEntryExport(OrcaSession* s, const char* library, const char* entry, int32_t type,
                           char* buffer, int32_t size)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryEntryExport, library, entry, type, buffer, size);
}

int32_t CompileEntryImport(OrcaSession* s, const char* library, const char* entry,
                           const char* comments, const char* text, int32_t length, int32_t type,
                           OrcaCompileCallback callback, void* userData)
{
    if (s == nullptr) return -1;
    // Checked although callers import only on an open session: ORCA must never see a null one.
    if (s->Handle == nullptr) return NoSession(s);
    PfnCompileEntryImport call = EntryPoint(s, &OrcaEntryPoints::CompileEntryImport);
    if (call == nullptr) return MissingEntryPoint(s);
    library = NameOrEmpty(library);
    entry = NameOrEmpty(entry);
    comments = NameOrEmpty(comments);
    if (text == nullptr || length < 0) length = 0;
    text = NameOrEmpty(text);
    // ORCA takes the source without the export header line that exported files begin with.
    if (length >= kExportHeaderLength && strncasecmp(text, kExportHeader, kExportHeaderLength) == 0) {
        const char* lineFeed = static_cast<const char*>(memchr(text, '\n', (size_t)length));
        const char* rest = lineFeed ? lineFeed + 1 : text + length;
        length -= (int32_t)(rest - text);
        text = rest;
    }
    // Compile messages reach the caller's callback, which is not told again; the text of a
    // failure is kept all the same, for the causes that are no compile messages.
    s->LastError = call(s->Handle, library, entry, type, comments, text, length, callback, userData);
    if (s->LastError != 0) FetchFailureText(s, s->LastError);
    return s->LastError;
}

int32_t CompileEntryRegenerate(OrcaSession* s, const char* library, const char* entry,
                               int32_t type)
{
    if (s == nullptr) return -1;
    void* noUserData = nullptr;
    return CallOrca(s, &OrcaEntryPoints::CompileEntryRegenerate, library, entry, type,
                    s->ErrorCallback, noUserData);
}

int32_t LibraryEntryCopy(OrcaSession* s, const char* sourceLibrary,
                         const char* destinationLibrary, const char* entry, int32_t type)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryEntryCopy, sourceLibrary, destinationLibrary, entry,
                    type);
}

int32_t LibraryEntryMove(OrcaSession* s, const char* sourceLibrary,
                         const char* destinationLibrary, const char* entry, int32_t type)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryEntryMove, sourceLibrary, destinationLibrary, entry,
                    type);
}

int32_t LibraryEntryDelete(OrcaSession* s, const char* library, const char* entry, int32_t type)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryEntryDelete, library, entry, type);
}

int32_t LibraryCreate(OrcaSession* s, const char* library, const char* comments)
{
    if (s == nullptr) return -1;
    if (s->Handle == nullptr) return NoSession(s);
    PfnLibraryCreate call = EntryPoint(s, &OrcaEntryPoints::LibraryCreate);
    if (call == nullptr) return MissingEntryPoint(s);
    int32_t result = call(s->Handle, NameOrEmpty(library), NameOrEmpty(comments));
    // A library that exists already serves as well as a new one; LastError still tells.
    if (result == kLibraryCreateExists) {
        s->LastError = result;
        return 0;
    }
    return Finish(s, result);
}

int32_t LibraryDelete(OrcaSession* s, const char* library)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryDelete, library);
}

int32_t LibraryCommentModify(OrcaSession* s, const char* library, const char* comments)
{
    return CallOrca(s, &OrcaEntryPoints::LibraryCommentModify, library, comments);
}
