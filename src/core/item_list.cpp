#include "core/item_list.h"

#include <stdlib.h>
#include <string.h>

#include "common/invariant.h"

namespace {

// Items follow strings and names of any length, so a word may lie at an unaligned address; memcpy
// reads it where a cast pointer could not.
uint32_t ReadWord(const char* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void WriteWord(char* p, uint32_t v) { memcpy(p, &v, 4); }

uint32_t StringItemSize(const char* item) { return (uint32_t)strlen(item) + 1; }
uint32_t BlobItemSize(const char* item) { return ReadWord(item) + 4; }
uint32_t BlockItemSize(const char* item) { return ReadWord(item) + 4; }

}  // namespace

ItemList* ItemList::Create(TextBuffer* buffer)
{
    // malloc runs no constructor, so each field, the private cursor included, has to be set by
    // hand here.
    ItemList* list = static_cast<ItemList*>(malloc(sizeof(ItemList)));
    if (list == nullptr) return nullptr;
    list->Start = 0;
    list->Count = 0;
    list->Buffer = buffer;
    list->Grows = false;
    list->GrowthLimit = UINT32_MAX;
    list->Full = false;
    list->CursorItem = 0;
    list->CursorOffset = 0;
    return list;
}

void ItemList::Destroy(ItemList* list) { free(list); }

// Starts from the remembered item when it is not past n, else from item 1: after item 3, item 5
// costs two steps and item 2 a fresh walk. A list needs the same itemSize each time, since the
// cursor was computed with it.
char* ItemList::ItemAddress(int32_t n, uint32_t (*itemSize)(const char*)) const
{
    if (n < 1 || n > Count || Buffer == nullptr || Buffer->Data == nullptr) return nullptr;
    int32_t i = 1;
    uint32_t offset = 0;
    if (CursorItem >= 1 && CursorItem <= n && CursorItem <= Count) {
        i = CursorItem;
        offset = CursorOffset;
    }
    char* item = Buffer->Data + Start + offset;
    for (; i < n; ++i) item += itemSize(item);
    CursorItem = n;
    // Kept as an offset, so the cursor survives a Grow that moves the memory.
    CursorOffset = (uint32_t)(item - (Buffer->Data + Start));
    return item;
}

bool ItemList::MakeRoom(uint32_t n)
{
    if (Full) return false;
    if (Buffer->Free < n && Grows) {
        // Doubling keeps a long run of adds linear; the exact need is the fallback. Items
        // are written whole before they are read, so the new room is not cleared.
        uint32_t need = n - Buffer->Free;
        if (Buffer->Size <= GrowthLimit && need <= GrowthLimit - Buffer->Size) {
            uint32_t more = Buffer->Size > need ? Buffer->Size : need;
            if (more > GrowthLimit - Buffer->Size) more = GrowthLimit - Buffer->Size;
            Buffer->GrowUncleared(more);
            if (Buffer->Free < n) Buffer->GrowUncleared(need);
        }
    }
    if (Buffer->Free < n || Buffer->Data == nullptr) {
        if (Grows) Full = true;
        return false;
    }
    if (Count == 0) {
        Start = Buffer->Used;
        CursorItem = 0;
    }
    // The run begins inside what the buffer holds, and only a growing list turns full.
    ZENDRY_INVARIANT(Count >= 0 && Start <= Buffer->Used && (!Full || Grows));
    return true;
}

uint32_t ItemList::AddString(const char* text)
{
    uint32_t n = (uint32_t)strlen(text) + 1;
    if (!MakeRoom(n)) return 0;
    Buffer->Append(text, n);
    ++Count;
    return n;
}

const char* ItemList::StringAt(int32_t n) const { return ItemAddress(n, StringItemSize); }

int32_t ItemList::CopyString(int32_t n, char* dest) const
{
    const char* item = StringAt(n);
    if (item == nullptr) return 0;
    size_t length = strlen(item);
    // Strictly shorter: a dest holding 5 characters on entry takes at most 4, so dest must be a
    // terminated string beforehand.
    if (length >= strlen(dest)) return -1;
    memcpy(dest, item, length + 1);
    return (int32_t)length;
}

uint32_t ItemList::AddValue(uint32_t value)
{
    if (!MakeRoom(4)) return 0;
    Buffer->Append(&value, 4);
    ++Count;
    return 4;
}

uint32_t ItemList::ValueAt(int32_t n) const
{
    if (n < 1 || n > Count || Buffer == nullptr || Buffer->Data == nullptr) return 0;
    return ReadWord(Buffer->Data + Start + 4 * (uint32_t)(n - 1));
}

// Order is not kept: removing slot 1 of 7, 8, 9 leaves 9, 8.
void ItemList::RemoveValue(int32_t k)
{
    if (k < 1 || k > Count) return;
    CursorItem = 0;
    // The four bytes given back are the buffer's last ones; were another list stored behind this
    // one, its tail would be lost instead.
    ZENDRY_INVARIANT(Start + 4 * (uint64_t)Count == Buffer->Used);  // the list ends its buffer
    char* first = Buffer->Data + Start;
    char* last = first + 4 * (Count - 1);
    memcpy(first + 4 * (k - 1), last, 4);
    WriteWord(last, 0);
    --Count;
    Buffer->Used -= 4;
    Buffer->Free += 4;
}

// The result is n without the count word, so a stored empty blob returns 0 just as a refused one
// does.
uint32_t ItemList::AddBlob(const void* bytes, uint32_t n)
{
    // The first test must come before n + 4, which would wrap to a tiny size.
    if (n > UINT32_MAX - 4 || !MakeRoom(n + 4)) return 0;
    Buffer->Append(&n, 4);
    Buffer->Append(bytes, n);
    ++Count;
    return n;
}

uint32_t ItemList::CopyBlob(int32_t n, void* dest) const
{
    uint32_t length;
    const char* bytes = BlobAt(n, &length);
    if (bytes == nullptr) return 0;
    memcpy(dest, bytes, length);
    return length;
}

const char* ItemList::BlobAt(int32_t n, uint32_t* length) const
{
    const char* item = ItemAddress(n, BlobItemSize);
    if (item == nullptr) return nullptr;
    *length = ReadWord(item);
    return item + 4;
}

uint32_t ItemList::AddBlock(const BlockInfo& info)
{
    // A block without a name text is stored with an empty name.
    uint16_t nameLength = info.Name ? (uint16_t)info.NameLength : 0;
    // 19 is the length word, three more words, the 2-byte name length and the byte after the name.
    // The stored record length leaves out its own word: a 5-byte name takes 24 bytes and records
    // 20.
    uint32_t total = (uint32_t)nameLength + 19;
    if (!MakeRoom(total)) return 0;
    uint32_t recordLength = (uint32_t)nameLength + 15;
    Buffer->Append(&recordLength, 4);
    Buffer->Append(&info.Type, 4);
    Buffer->Append(&info.Offset, 4);
    Buffer->Append(&info.Length, 4);
    Buffer->Append(&nameLength, 2);
    // The byte after the name is the one that follows it where it was copied from.
    static const char kNoName[1] = {0};
    // One byte beyond the name is read, so info.Name must be readable that far.
    Buffer->Append(info.Name ? info.Name : kNoName, (uint32_t)nameLength + 1);
    ++Count;
    return recordLength;
}

uint32_t ItemList::BlockAt(int32_t n, BlockInfo* info) const
{
    const char* item = ItemAddress(n, BlockItemSize);
    if (item == nullptr) return 0;
    uint16_t nameLength;
    memcpy(&nameLength, item + 16, 2);
    info->Type = ReadWord(item + 4);
    info->Offset = ReadWord(item + 8);
    info->Length = ReadWord(item + 12);
    info->NameLength = nameLength;
    info->Name = item + 18;
    return ReadWord(item);
}

char* ItemList::FirstBlock() const
{
    if (Count <= 0 || Buffer == nullptr || Buffer->Data == nullptr) return nullptr;
    return Buffer->Data + Start;
}

// With delta 5 at pos 10, blocks at 4, 10 and 20 end at 4, 10 and 25; the second grows by 5 and
// the result is 1.
int32_t ItemList::ShiftBlocks(uint32_t pos, int32_t delta)
{
    int32_t moved = 0;
    char* item = FirstBlock();
    for (int32_t i = 1; item != nullptr && i <= Count; ++i) {
        uint32_t offset = ReadWord(item + 8);
        uint32_t length = ReadWord(item + 12);
        if (ShiftBlockSpan(&offset, &length, pos, delta)) ++moved;
        WriteWord(item + 8, offset);
        WriteWord(item + 12, length);
        item += BlockItemSize(item);
    }
    return moved;
}

// Both arrays need room for Count elements.
void ItemList::ReadBlockSpans(uint32_t* offsets, uint32_t* lengths) const
{
    char* item = FirstBlock();
    for (int32_t i = 0; item != nullptr && i < Count; ++i) {
        offsets[i] = ReadWord(item + 8);
        lengths[i] = ReadWord(item + 12);
        item += BlockItemSize(item);
    }
}

void ItemList::WriteBlockSpans(const uint32_t* offsets, const uint32_t* lengths)
{
    char* item = FirstBlock();
    for (int32_t i = 0; item != nullptr && i < Count; ++i) {
        WriteWord(item + 8, offsets[i]);
        WriteWord(item + 12, lengths[i]);
        item += BlockItemSize(item);
    }
}
