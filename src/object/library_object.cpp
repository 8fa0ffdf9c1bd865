// Library entries: their opening, their export text, their references and ancestors.
#include "object/library_object.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "object/object_query.h"
#include "orca/orca_session.h"
#include "platform/core_services.h"

namespace {

// The largest export area tried when ORCA keeps finding the area too small.
const int32_t kLargestSourceArea = 64 * 1024 * 1024;

// What an export area is filled with before the export: no NUL, so that the NUL that ends
// the exported text can be told from NUL bytes within it.
const char kUnwritten = '\xFF';

// The export area for the entry's text as the library holds it now, and in *told the size of
// that text as ORCA tells it (-1 when it does not). SourceSize may be the length of an edited
// text since then, shorter or longer than the library's.
int32_t FirstSourceArea(const ObjectRecord* obj, int32_t* told)
{
    int32_t size = obj->SourceSize;
    *told = -1;
    EntryInformation info;
    memset(&info, 0, sizeof info);
    if (LibraryEntryInformation(obj->Session, obj->LibraryName, obj->EntryName, obj->EntryType,
                                &info) == 0) {
        size = *told = info.SourceSize;
    } else {
        AcceptOrcaFailure(obj->Session);  // the export tells; its area is guessed instead
    }
    if (size <= 0 || size > kLargestSourceArea - kSourceSlack) return kUnknownSourceArea;
    return size + kSourceSlack;
}

// The length of the text exported into an area of size bytes: up to its first NUL, or the size
// ORCA told when the NUL that ends an export stands there, after NUL bytes of the text itself.
int32_t ExportedLength(const char* area, int32_t size, int32_t told)
{
    int32_t length = (int32_t)strnlen(area, (size_t)size);
    if (told > length && told < size && area[told] == '\0') length = told;
    return length;
}

bool HasReferences(int32_t type)
{
    return IsAnalysedType(type) || type == kEntryFunction || type == kEntryStructure;
}

// The registered window hears of every reference and ancestor while it is stored.
void NotifyWindow(const ObjectRecord* obj, void* record)
{
    const Notifier* notify = obj->Notify;
    if (notify == nullptr || notify->Message == 0) return;
    SendToWindow(notify->Window, notify->Message, 0, (intptr_t)record);
}

}  // namespace

bool HasEntryInformation(int32_t type)
{
    return type != kEntryQuery && type != kEntryPipeline && type != kEntryProject &&
           type != kEntryProxyObject;
}

void ORCA_CALL ReferenceCallback(OrcaReference* reference, void* userData)
{
    ObjectRecord* obj = static_cast<ObjectRecord*>(userData);
    if (reference == nullptr || obj == nullptr) return;
    const char* name = reference->EntryName ? reference->EntryName : "";
    uint32_t length = (uint32_t)strnlen(name, kMaxReferenceName);
    char item[4 + kMaxReferenceName];
    int32_t type = reference->EntryType;
    memcpy(item, &type, 4);
    memcpy(item + 4, name, length);
    if (obj->References != nullptr) obj->References->AddBlob(item, 4 + length);
    NotifyWindow(obj, reference);
}

void ORCA_CALL AncestorCallback(OrcaHierarchy* hierarchy, void* userData)
{
    ObjectRecord* obj = static_cast<ObjectRecord*>(userData);
    if (hierarchy == nullptr || obj == nullptr) return;
    const char* name = hierarchy->AncestorName ? hierarchy->AncestorName : "";
    if (obj->Ancestors != nullptr) obj->Ancestors->AddString(name);
    NotifyWindow(obj, hierarchy);
}

int LibraryObject::Open(OrcaSession* session, const char* source, const char* name,
                        int32_t type, const EntryInformation& info)
{
    // A cut library path would name another library.
    if (source == nullptr || source[0] == '\0' || strlen(source) >= (size_t)kLibraryNameSize)
        return 0;
    CopyField(LibraryName, kLibraryNameSize, source);
    return OpenCommon(session, name, type, info);
}

char* LibraryObject::LoadSource()
{
    Timings[0] = NowMilliseconds();
    ReleaseSource(this);
    int32_t told = -1;
    int32_t size = FirstSourceArea(this, &told);
    char* memory = nullptr;
    for (;;) {
        memory = static_cast<char*>(malloc((size_t)size));
        if (memory == nullptr) return nullptr;
        memset(memory, kUnwritten, (size_t)size);
        int32_t result =
            LibraryEntryExport(Session, LibraryName, EntryName, EntryType, memory, size);
        if (result == 0) break;
        free(memory);
        // The text grew since its size was told, or its size was never told: a larger area.
        if (!ExportAreaTooSmall(result) || size >= kLargestSourceArea) return nullptr;
        AcceptOrcaFailure(Session);  // the larger area may serve
        size = size > kLargestSourceArea / 2 ? kLargestSourceArea : size * 2;
    }
    memory[size - 1] = '\0';  // a text that filled the area ends within it all the same
    SourceSize = ExportedLength(memory, size, told);
    char* trimmed = static_cast<char*>(realloc(memory, (size_t)SourceSize + 1));
    if (trimmed != nullptr) memory = trimmed;
    SourceMemory = memory;
    SourceText = memory;
    Mode = kModeSource;
    return SourceText;
}

bool ExportAreaTooSmall(int32_t orcaResult) { return orcaResult == kOrcaBufferTooSmall; }

int32_t CollectReferences(ObjectRecord* obj)
{
    if (!HasReferences(obj->EntryType) || obj->LibraryName[0] == '\0') return 0;
    return ObjectQueryReference(obj->Session, obj->LibraryName, obj->EntryName, obj->EntryType,
                                ReferenceCallback, obj);
}

int32_t CollectAncestors(ObjectRecord* obj)
{
    if (!IsAnalysedType(obj->EntryType) || obj->LibraryName[0] == '\0') return 0;
    return ObjectQueryHierarchy(obj->Session, obj->LibraryName, obj->EntryName, obj->EntryType,
                                AncestorCallback, obj);
}
