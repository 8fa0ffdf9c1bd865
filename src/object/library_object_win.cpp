// Library entries: their opening, their export text, their references and ancestors.
#include "object/library_object.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "object/object_query.h"
#include "object/platform.h"
#include "orca/orca_session.h"

namespace {

// Export area for an entry whose source size is not known.
const int32_t kUnknownSourceArea = 65535;
// Room beyond the known source size, for text that grew since the information was read.
const int32_t kSourceSlack = 256;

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
    int32_t size = (SourceSize > 0 && SourceSize <= INT32_MAX - kSourceSlack)
                       ? SourceSize + kSourceSlack
                       : kUnknownSourceArea;
    char* memory = static_cast<char*>(calloc((size_t)size, 1));
    if (memory == nullptr) return nullptr;
    if (LibraryEntryExport(Session, LibraryName, EntryName, EntryType, memory, size) != 0) {
        free(memory);
        return nullptr;
    }
    memory[size - 1] = '\0';  // a text that filled the area ends within it all the same
    SourceSize = (int32_t)strlen(memory);
    char* trimmed = static_cast<char*>(realloc(memory, (size_t)SourceSize + 1));
    if (trimmed != nullptr) memory = trimmed;
    SourceMemory = memory;
    SourceText = memory;
    Mode = 2;
    return SourceText;
}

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
