// A recording ORCA library for the binding and session tests: every entry point writes what it
// received into one line that the test reads back, and returns the result the test set.
// One entry point can be given a result of its own. LibraryCreate makes an empty file when it
// succeeds; LibraryDirectory reports two entries, whose information the probe gives.
// Built in variants: PROBE_WITHOUT_GETERROR lacks a mandatory entry point, PROBE_WITHOUT_DELETE
// an optional one.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Imitates ORCA's interface while doing almost none of its work. Entry points other than
// PBORCA_SessionGetError format their call through Record, which keeps the text, counts the call
// and picks a result. The Probe exports read and set the shared globals, which last until
// ProbeReset or until the library is unloaded. Only the latest call is kept, so a test reads it
// before making another. Callbacks are recorded as pointers, and only PBORCA_LibraryDirectory
// calls one.
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#define PROBE_CALL __stdcall

namespace {
// Not a real address, only a non-null mark that H compares and nothing dereferences.
void* const kHandle = reinterpret_cast<void*>(0x0BCA);
char g_lastCall[4096];
int32_t g_result;
int32_t g_openFails;
int32_t g_errorFetches;
char g_failingEntry[64];
int32_t g_failingResult;
int32_t g_calls;

// "S" when ORCA is handed the session it gave out, "?" otherwise.
const char* H(void* handle) { return handle == kHandle ? "S" : "?"; }
const char* T(const char* text) { return text ? text : "(null)"; }

int32_t Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Records the call and returns its result: the failing entry's own, or the general one.
int32_t Record(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(g_lastCall, sizeof g_lastCall, format, args);
    va_end(args);
    g_calls++;
    // The name ends at the first parenthesis, or at the end of a record without one, such as
    // SessionOpen. For LibraryCreate(S,a.pbl,x) it has 13 characters; comparing the length as well
    // keeps a setting of Library from matching it.
    size_t nameLength = strcspn(g_lastCall, "(");
    if (g_failingEntry[0] && strlen(g_failingEntry) == nameLength &&
        strncmp(g_lastCall, g_failingEntry, nameLength) == 0) {
        return g_failingResult;
    }
    return g_result;
}

// The callback gets this as a raw pointer, so order and sizes must agree with the receiver's own
// declaration. The comment takes bytes 0 to 255, the two numbers follow at 256 and 260, and the
// name pointer starts at 264.
struct DirEntry {
    char Comments[256];
    int32_t CreateTime;
    int32_t EntrySize;
    const char* EntryName;
    int32_t EntryType;
};
// Written straight into the caller's memory, which must hold 268 bytes: 256 for the comment and
// three numbers of 4.
struct EntryInfo {
    char Comments[256];
    int32_t CreateTime;
    int32_t ObjectSize;
    int32_t SourceSize;
};
typedef void(__stdcall* DirCallback)(DirEntry*, void*);
}  // namespace

// The pointer leads into the library itself and is no longer valid once that is unloaded.
PROBE_EXPORT const char* PROBE_CALL ProbeLastCall() { return g_lastCall; }
PROBE_EXPORT int32_t PROBE_CALL ProbeErrorFetches() { return g_errorFetches; }
PROBE_EXPORT void PROBE_CALL ProbeSetResult(int32_t result) { g_result = result; }
PROBE_EXPORT void PROBE_CALL ProbeSetOpenFails(int32_t fails) { g_openFails = fails; }
PROBE_EXPORT int32_t PROBE_CALL ProbeCalls() { return g_calls; }
// Copies the name, so the caller's string need not last. It is given without PBORCA_, as in the
// record; only one can be set, and a second call replaces the first.
PROBE_EXPORT void PROBE_CALL ProbeFailOn(const char* entry, int32_t result)
{
    snprintf(g_failingEntry, sizeof g_failingEntry, "%s", entry);
    g_failingResult = result;
}
// g_failingResult may keep its old value, because Record reads it only while a name is set.
PROBE_EXPORT void PROBE_CALL ProbeReset()
{
    g_lastCall[0] = '\0';
    g_result = 0;
    g_openFails = 0;
    g_errorFetches = 0;
    g_failingEntry[0] = '\0';
    g_calls = 0;
}

PROBE_EXPORT void* PROBE_CALL PBORCA_SessionOpen()
{
    // A refused open is still counted. Record's result is dropped, so only g_openFails makes this
    // fail, not ProbeSetResult or ProbeFailOn.
    Record("SessionOpen");
    return g_openFails ? nullptr : kHandle;
}
PROBE_EXPORT void PROBE_CALL PBORCA_SessionClose(void* h) { Record("SessionClose(%s)", H(h)); }
PROBE_EXPORT int32_t PROBE_CALL PBORCA_SessionSetLibraryList(void* h, char** names, int32_t n)
{
    char joined[1024] = "";
    // Eight names of at most 100 characters and seven bars make 807, which fits in joined. The
    // count is recorded as given, so ten names show as eight followed by 10.
    for (int32_t i = 0; i < n && i < 8; i++) {
        if (i) strcat(joined, "|");
        strncat(joined, T(names[i]), 100);
    }
    return Record("SessionSetLibraryList(%s,%s,%d)", H(h), joined, (int)n);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_SessionSetCurrentAppl(void* h, const char* lib,
                                                              const char* name)
{
    return Record("SessionSetCurrentAppl(%s,%s,%s)", H(h), T(lib), T(name));
}
#ifndef PROBE_WITHOUT_GETERROR
PROBE_EXPORT void PROBE_CALL PBORCA_SessionGetError(void* h, char* buffer, int32_t size)
{
    // Not passed to Record, so the failing call's text stays readable and the call count does not
    // move. The message carries the general result: after ProbeFailOn with -7 it still says 0 if
    // g_result is 0.
    g_errorFetches++;
    snprintf(buffer, size, "probe error %d", (int)g_result);
}
#endif
PROBE_EXPORT int32_t PROBE_CALL PBORCA_ObjectQueryReference(void* h, const char* lib,
                                                             const char* entry, int32_t type,
                                                             void* callback, void* data)
{
    return Record("ObjectQueryReference(%s,%s,%s,%d,%p,%p)", H(h), T(lib), T(entry), (int)type,
                  callback, data);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_ObjectQueryHierarchy(void* h, const char* lib,
                                                             const char* entry, int32_t type,
                                                             void* callback, void* data)
{
    return Record("ObjectQueryHierarchy(%s,%s,%s,%d,%p,%p)", H(h), T(lib), T(entry), (int)type,
                  callback, data);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryDirectory(void* h, const char* lib, char* comment,
                                                         int32_t size, void* callback, void* data)
{
    int32_t result = Record("LibraryDirectory(%s,%s,%p,%d,%p,%p)", H(h), T(lib), comment,
                            (int)size, callback, data);
    if (result != 0 || callback == nullptr) return result;
    // 2005-03-04 05:06:07 UTC and 1999-12-31 23:00:00 UTC.
    DirEntry entries[] = {
        {"dir comment", 1109912767, 1234, "w_probe", 7},
        {"dir comment 2", 946681200, 56, "f_probe", 2},
    };
    // The entries live in this stack frame, so a receiver that wants to keep one must copy it
    // before returning.
    for (DirEntry& e : entries) reinterpret_cast<DirCallback>(callback)(&e, data);
    return 0;
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryEntryInformation(void* h, const char* lib,
                                                                const char* entry, int32_t type,
                                                                void* info)
{
    int32_t result = Record("LibraryEntryInformation(%s,%s,%s,%d,%p)", H(h), T(lib), T(entry),
                            (int)type, info);
    // On failure the caller's record stays untouched. The numbers 1, 2 and 3 differ, so a mixed-up
    // field shows.
    if (result == 0 && info) {
        EntryInfo* filled = static_cast<EntryInfo*>(info);
        snprintf(filled->Comments, sizeof filled->Comments, "info of %s in %s", T(entry), T(lib));
        filled->CreateTime = 1;
        filled->ObjectSize = 2;
        filled->SourceSize = 3;
    }
    return result;
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryEntryExport(void* h, const char* lib,
                                                           const char* entry, int32_t type,
                                                           char* buffer, int32_t size)
{
    // Nothing is written to buffer, even when the result is 0; only its address and size are
    // recorded.
    return Record("LibraryEntryExport(%s,%s,%s,%d,%p,%d)", H(h), T(lib), T(entry), (int)type,
                  buffer, (int)size);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_CompileEntryImport(void* h, const char* lib,
                                                           const char* entry, int32_t type,
                                                           const char* comments,
                                                           const char* text, int32_t length,
                                                           void* callback, void* data)
{
    // Brackets mark where the source text starts and ends. A text that overfills the 4095
    // characters of g_lastCall pushes the length and pointers out of the record.
    return Record("CompileEntryImport(%s,%s,%s,%d,%s,[%s],%d,%p,%p)", H(h), T(lib), T(entry),
                  (int)type, T(comments), T(text), (int)length, callback, data);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_CompileEntryRegenerate(void* h, const char* lib,
                                                               const char* entry, int32_t type,
                                                               void* callback, void* data)
{
    return Record("CompileEntryRegenerate(%s,%s,%s,%d,%p,%p)", H(h), T(lib), T(entry),
                  (int)type, callback, data);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryEntryCopy(void* h, const char* from,
                                                         const char* to, const char* entry,
                                                         int32_t type)
{
    return Record("LibraryEntryCopy(%s,%s,%s,%s,%d)", H(h), T(from), T(to), T(entry), (int)type);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryEntryMove(void* h, const char* from,
                                                         const char* to, const char* entry,
                                                         int32_t type)
{
    return Record("LibraryEntryMove(%s,%s,%s,%s,%d)", H(h), T(from), T(to), T(entry), (int)type);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryEntryDelete(void* h, const char* lib,
                                                           const char* entry, int32_t type)
{
    return Record("LibraryEntryDelete(%s,%s,%s,%d)", H(h), T(lib), T(entry), (int)type);
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryCreate(void* h, const char* lib,
                                                      const char* comments)
{
    int32_t result = Record("LibraryCreate(%s,%s,%s)", H(h), T(lib), T(comments));
    if (result == 0 && lib) {
        // Opening with wb also empties a file that already exists.
        if (FILE* file = fopen(lib, "wb")) fclose(file);
    }
    return result;
}
#ifndef PROBE_WITHOUT_DELETE
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryDelete(void* h, const char* lib)
{
    return Record("LibraryDelete(%s,%s)", H(h), T(lib));
}
#endif
PROBE_EXPORT int32_t PROBE_CALL PBORCA_LibraryCommentModify(void* h, const char* lib,
                                                             const char* comments)
{
    return Record("LibraryCommentModify(%s,%s,%s)", H(h), T(lib), T(comments));
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_ExecutableCreate()
{
    // Without a parenthesis the whole record counts as the name, so ProbeFailOn works here too.
    return Record("ExecutableCreate");
}
PROBE_EXPORT int32_t PROBE_CALL PBORCA_DynamicLibraryCreate()
{
    return Record("DynamicLibraryCreate");
}
