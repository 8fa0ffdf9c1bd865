// The object record's common part: its life, its text and its plain fields.
#include "object/object_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "common/timestamp.h"
#include "orca/orca_session.h"

namespace {

// First room of the two analysis buffers, by whether the entry's text is analysed.
const uint32_t kAnalysedBufferSize = 65535;
const uint32_t kOtherDeclSize = 4096;
const uint32_t kOtherBlockSize = 256;

uint32_t FirstDeclRoom(int32_t type) { return IsAnalysedType(type) ? kAnalysedBufferSize : kOtherDeclSize; }
uint32_t FirstBlockRoom(int32_t type) { return IsAnalysedType(type) ? kAnalysedBufferSize : kOtherBlockSize; }

// Takes the pointer by reference so that the record's own field becomes null and a later drop,
// such as the destructor's, does not meet a destroyed list.
void DropList(ItemList*& list)
{
    ItemList::Destroy(list);
    list = nullptr;
}

// Grows the buffer until room bytes are free again. Its lists append whole items and read
// only those, so the room is not cleared: for every analysed object that would be 128 KB.
void RestoreRoom(TextBuffer& buffer, uint32_t room)
{
    if (buffer.Free < room) buffer.GrowUncleared(room - buffer.Free);
}

}  // namespace

void CopyField(char* field, int size, const char* text)
{
    // Without room for even the NUL, nothing is written. Otherwise a size of 44 takes up to 43
    // characters, and a null text gives an empty field.
    if (size <= 0) return;
    size_t n = text ? strlen(text) : 0;
    if (n > (size_t)size - 1) n = (size_t)size - 1;
    if (n > 0) memcpy(field, text, n);
    field[n] = '\0';
}

bool IsAnalysedType(int32_t type)
{
    return type == kEntryApplication || type == kEntryMenu || type == kEntryUserObject ||
           type == kEntryWindow;
}

// The pointers start null because the destructor releases each of them however far the record got,
// even when Open failed or was never called.
ObjectRecord::ObjectRecord()
    : EntryType(-1),
      Ancestors(nullptr),
      References(nullptr),
      SourceText(nullptr),
      CreateTime(0),
      SourceSize(0),
      ObjectSize(0),
      CompileErrors(nullptr),
      Variables(nullptr),
      SharedVariables(nullptr),
      ExtFunctions(nullptr),
      UserEvents(nullptr),
      Blocks(nullptr),
      FunctionCount(0),
      ComponentCount(0),
      StructureCount(0),
      EventScriptCount(0),
      Session(nullptr),
      Notify(nullptr),
      LibraryFlag(0),
      SourceMemory(nullptr),
      Mode(0),
      DeclBufferKept(0)
{
    memset(EntryName, 0, sizeof EntryName);
    memset(LibraryName, 0, sizeof LibraryName);
    memset(Comments, 0, sizeof Comments);
    memset(Timings, 0, sizeof Timings);
    BlockBuffer.Init();
    DeclBuffer.Init();
    ErrorBuffer.Init();
}

char* ObjectRecord::LoadSource() { return nullptr; }

int ObjectRecord::Open(OrcaSession*, const char*, const char*, int32_t, const EntryInformation&)
{
    return 0;
}

ObjectRecord::~ObjectRecord()
{
    // Text and lists go before the buffers, so no list outlives the memory its items lie in.
    ReleaseSource(this);
    DropList(Ancestors);
    DropList(References);
    DropList(CompileErrors);
    DropList(Variables);
    DropList(SharedVariables);
    DropList(ExtFunctions);
    DropList(Blocks);
    DropList(UserEvents);
    ErrorBuffer.Release();
    DeclBuffer.Release();
    BlockBuffer.Release();
}

int ObjectRecord::OpenCommon(OrcaSession* session, const char* name, int32_t type,
                             const EntryInformation& info)
{
    // A longer name is no entry name: cutting it would name another entry.
    if (name == nullptr || strlen(name) >= (size_t)kEntryNameSize) return 0;
    memset(Timings, 0, sizeof Timings);
    Mode = kModeOpened;
    // A failed growth only leaves the record with less room for its lists, whose room is not
    // cleared (see RestoreRoom).
    DeclBuffer.GrowUncleared(FirstDeclRoom(type));
    BlockBuffer.GrowUncleared(FirstBlockRoom(type));
    Ancestors = ItemList::Create(&DeclBuffer);
    References = ItemList::Create(&DeclBuffer);
    CompileErrors = ItemList::Create(&ErrorBuffer);
    if (Ancestors == nullptr || References == nullptr || CompileErrors == nullptr) return 0;
    EntryType = type;
    Session = session;
    CreateTime = info.CreateTime;
    SourceSize = info.SourceSize;
    ObjectSize = info.ObjectSize;
    CopyField(EntryName, kEntryNameSize, name);
    char comments[kOrcaCommentsSize];
    CopyOrcaComments(comments, info.Comments);
    CopyField(Comments, kCommentsSize, comments);
    return 1;
}

// A non-null SourceText is taken as current; after ReleaseSource the next call here loads the text
// again.
char* EnsureSource(ObjectRecord* obj)
{
    if (obj->SourceText != nullptr) return obj->SourceText;
    return obj->LoadSource();
}

void ReleaseSource(ObjectRecord* obj)
{
    free(obj->SourceMemory);
    obj->SourceMemory = nullptr;
    // SourceText points into the block just freed, so it must be cleared too, or EnsureSource
    // would return freed memory.
    obj->SourceText = nullptr;
}

void DestroyObject(ObjectRecord* obj) { delete obj; }

void PrepareAnalysis(ObjectRecord* obj)
{
    // Blocks serves as the mark of an earlier analysis, so this must run before the new analysis
    // creates it.
    if (obj->Blocks == nullptr) {
        // The first analysis: what lies in DeclBuffer now is kept by every later one.
        obj->DeclBufferKept = obj->DeclBuffer.Used;
        return;
    }
    DropList(obj->Variables);
    DropList(obj->SharedVariables);
    DropList(obj->ExtFunctions);
    DropList(obj->UserEvents);
    DropList(obj->Blocks);
    obj->FunctionCount = 0;
    obj->ComponentCount = 0;
    obj->StructureCount = 0;
    obj->EventScriptCount = 0;
    TextBuffer& decl = obj->DeclBuffer;
    // Used and Free shift by the same amount: with 3000 used and 1000 kept, Free gains 2000.
    // References and Ancestors lie in the kept part, so those two lists remain valid.
    if (decl.Used > obj->DeclBufferKept) {
        decl.Free += decl.Used - obj->DeclBufferKept;
        decl.Used = obj->DeclBufferKept;
    }
    obj->BlockBuffer.Reset();
    // An analysis trims both buffers when it ends, so without this a repeated one would start with
    // little free space.
    RestoreRoom(decl, FirstDeclRoom(obj->EntryType));
    RestoreRoom(obj->BlockBuffer, FirstBlockRoom(obj->EntryType));
}

int32_t CopySource(ObjectRecord* obj, char* buffer, int32_t size)
{
    // Loaded first: the size that decides is the one of the text that will be copied.
    const char* text = EnsureSource(obj);
    if (text == nullptr) return -1;
    // The size must exceed the text's length although no NUL is copied: 100 bytes need a size of
    // 101, and a size of 100 returns 100. For an empty text the result is 0 either way.
    if (buffer == nullptr || size <= obj->SourceSize) return obj->SourceSize;
    memcpy(buffer, text, (size_t)obj->SourceSize);
    return 0;
}

int32_t FormatCreateTime(const ObjectRecord* obj, char* buffer, int32_t size)
{
    // The text takes 17 characters and the NUL makes 18.
    if (buffer == nullptr || size < 18) return -2;
    // Entry times are unsigned seconds since 1970.
    time_t seconds = (time_t)(uint32_t)obj->CreateTime;
    const struct tm* local = localtime(&seconds);
    // A time that cannot be converted gives an empty text, yet CreateTime is still returned.
    if (local == nullptr) {
        buffer[0] = '\0';
    } else {
        FormatTimestamp(*local, kYearZeroPadded, buffer, (size_t)size);
    }
    return obj->CreateTime;
}

int32_t CopyComments(const ObjectRecord* obj, char* buffer, int32_t size)
{
    int32_t length = (int32_t)strlen(obj->Comments);
    // Unlike CopySource, a length equal to size is accepted: 10 characters with size 10 write 11
    // bytes. A result of 0 can mean a refusal or empty comments.
    if (buffer == nullptr || length > size) return 0;
    memcpy(buffer, obj->Comments, (size_t)length + 1);
    return length;
}

int32_t SetComments(ObjectRecord* obj, const char* text)
{
    if (text == nullptr) return 0;
    size_t length = strlen(text);
    // Too long a text is refused rather than cut: 255 characters fit, 256 do not.
    if (length >= (size_t)kCommentsSize) return 0;
    // Clears the whole field so that no tail of longer old comments remains; text must therefore
    // not point into obj->Comments.
    memset(obj->Comments, 0, sizeof obj->Comments);
    memcpy(obj->Comments, text, length + 1);
    // Counting the NUL makes setting empty comments return 1, distinct from the 0 of a refusal.
    return (int32_t)length + 1;
}
