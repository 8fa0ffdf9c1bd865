// Compiling an object back through the work library, and regenerating entries.
#include "edit/compile.h"

#include <stdio.h>
#include <string.h>

#include "app/app_record.h"
#include "object/object_record.h"
#include "orca/orca_session.h"

namespace {

// Room for one compile's messages. Each compile starts the buffer afresh, for CompileErrors is
// its only list, so repeated compiles reuse the same memory.
const uint32_t kCompileErrorRoom = 4096;

// One compile-error line is formed here: the line number, ':', the kept message text.
const int kMessageAreaSize = 512;
char messageArea[kMessageAreaSize];

// Where each operation reads an entry's information after changing the library.
EntryInformation compileInformation;
EntryInformation regenerateInformation;

bool IsListed(const AppRecord* app, const ObjectRecord* obj)
{
    return app->Objects != nullptr && app->Objects->IndexOf(obj) != 0;
}

// Takes the entry's time, sizes and comments from its library, when ORCA gives them; when it
// does not (some types have none), the compile's or regeneration's own failure stays the one
// told.
void RefreshEntryInformation(AppRecord* app, ObjectRecord* obj, EntryInformation* info)
{
    memset(info, 0, sizeof *info);
    KeptOrcaFailure kept(app->Session);
    if (LibraryEntryInformation(app->Session, obj->LibraryName, obj->EntryName, obj->EntryType,
                                info) != 0) {
        return;
    }
    obj->CreateTime = info->CreateTime;
    obj->ObjectSize = info->ObjectSize;
    // Readers and editors take SourceSize as the length of the text held: while one is held
    // (it may differ from the library's export, say without its header lines) it keeps its
    // own length, and the library's figure comes with the next load.
    if (obj->SourceText == nullptr) obj->SourceSize = info->SourceSize;
    char comments[kOrcaCommentsSize];
    CopyOrcaComments(comments, info->Comments);
    CopyField(obj->Comments, kCommentsSize, comments);
}

void ClearError(AppRecord* app)
{
    app->LastError = kErrNone;
    memset(app->DetailText, 0, sizeof app->DetailText);
}

}  // namespace

void ORCA_CALL CollectCompileError(OrcaCompileError* error, void* userData)
{
    memset(messageArea, 0, sizeof messageArea);
    if (error == nullptr) return;
    const char* text = error->MessageText ? error->MessageText : "";
    // The area bounds the line: a line number of many digits shortens the kept text.
    snprintf(messageArea, sizeof messageArea, "%d:%.*s", (int)(int32_t)error->LineNumber,
             kCompileMessageKept, text);
    ObjectRecord* obj = static_cast<ObjectRecord*>(userData);
    if (obj != nullptr && obj->CompileErrors != nullptr) obj->CompileErrors->AddString(messageArea);
}

int32_t CompileObject(AppRecord* app, ObjectRecord* obj)
{
    if (app->ReadOnly == 1) return kErrReadOnly;
    if (!IsListed(app, obj)) return -1;
    if (obj->CompileErrors != nullptr) obj->CompileErrors->Clear();
    TextBuffer& messages = obj->ErrorBuffer;
    messages.Reset();
    if (messages.Free < kCompileErrorRoom) messages.Grow(kCompileErrorRoom - messages.Free);

    const char* text = EnsureSource(obj);
    if (text == nullptr) return kErrLoadSource;
    const char* workLibrary = app->Libraries[0];
    // The whole text, NUL bytes too: SourceSize is its length.
    int32_t result = CompileEntryImport(app->Session, workLibrary, obj->EntryName, obj->Comments,
                                        text, obj->SourceSize, obj->EntryType,
                                        CollectCompileError, obj);
    if (result != 0) return result;
    result = LibraryEntryMove(obj->Session, workLibrary, obj->LibraryName, obj->EntryName,
                              obj->EntryType);
    // Refreshed whether the move worked or not: the library then still holds its old entry.
    RefreshEntryInformation(app, obj, &compileInformation);
    return result;
}

int32_t RegenerateEntry(AppRecord* app, const char* library, const char* entry, int32_t type)
{
    ClearError(app);
    return CompileEntryRegenerate(app->Session, library, entry, type);
}

int32_t RegenerateListedObject(AppRecord* app, ObjectRecord* obj)
{
    if (!IsListed(app, obj)) return -1;
    int32_t result = RegenerateEntry(app, obj->LibraryName, obj->EntryName, obj->EntryType);
    RefreshEntryInformation(app, obj, &regenerateInformation);
    return result;
}
