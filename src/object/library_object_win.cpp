// Library entries: their opening, and (next) their export text, references and ancestors.
#include "object/library_object.h"

#include <string.h>

int LibraryObject::Open(OrcaSession* session, const char* source, const char* name,
                        int32_t type, const EntryInformation& info)
{
    // A cut library path would name another library.
    if (source == nullptr || source[0] == '\0' || strlen(source) >= (size_t)kLibraryNameSize)
        return 0;
    CopyField(LibraryName, kLibraryNameSize, source);
    return OpenCommon(session, name, type, info);
}

char* LibraryObject::LoadSource() { return nullptr; }

int32_t CollectReferences(ObjectRecord* obj) { return 0; }

int32_t CollectAncestors(ObjectRecord* obj) { return 0; }
