/*
 * Keeps object record pointers in two arrays: listed ones as raw slots in a text buffer the caller
 * supplies, held ones in a heap block of the list's own. Add and RemoveAt move Count and the
 * buffer's Used in step, and Add refuses once the two disagree. Destroy reads the listed slots to
 * destroy their objects, so it must run while the buffer still holds its data; the buffer itself
 * is left to its owner.
 */
#include "object/object_list.h"

#include <stdlib.h>
#include <string.h>

#include "object/object_record.h"

namespace {

const uint32_t kSlotSize = sizeof(ObjectRecord*);
const int32_t kFirstHeldRoom = 4;

}  // namespace

ObjectList* ObjectList::Create(TextBuffer* buffer)
{
    ObjectList* list = static_cast<ObjectList*>(calloc(1, sizeof(ObjectList)));
    if (list == nullptr) return nullptr;
    list->Buffer = buffer;
    return list;
}

void ObjectList::Destroy(ObjectList* list)
{
    if (list == nullptr) return;
    for (ObjectRecord* obj : *list) DestroyObject(obj);
    for (int32_t i = 0; i < list->HeldCount; ++i) DestroyObject(list->Held[i]);
    free(list->Held);
    free(list);
}

ObjectRecord* ObjectList::At(int32_t n) const
{
    if (n < 1 || n > Count || Buffer == nullptr || Buffer->Data == nullptr) return nullptr;
    ObjectRecord* obj;
    // Slot n starts at byte (n - 1) * kSlotSize, so with 8-byte pointers object 3 is at byte 16.
    // The bytes need not be aligned for a pointer, hence memcpy.
    memcpy(&obj, Buffer->Data + (size_t)(n - 1) * kSlotSize, kSlotSize);
    return obj;
}

int32_t ObjectList::IndexOf(const ObjectRecord* obj) const
{
    for (Cursor at = begin(); at != end(); ++at) {
        if (*at == obj) return at.Position();
    }
    return 0;
}

bool ObjectList::Add(ObjectRecord* obj)
{
    if (Buffer == nullptr || Buffer->Used != (uint32_t)Count * kSlotSize) return false;
    if (Buffer->Append(&obj, kSlotSize) == 0) return false;
    ++Count;
    return true;
}

void ObjectList::RemoveAt(int32_t n)
{
    if (n < 1 || n > Count) return;
    char* slots = Buffer->Data;
    if (n != Count) {
        memcpy(slots + (size_t)(n - 1) * kSlotSize, slots + (size_t)(Count - 1) * kSlotSize,
               kSlotSize);
    }
    --Count;
    Buffer->Used -= kSlotSize;
    Buffer->Free += kSlotSize;
}

bool ObjectList::Hold(ObjectRecord* obj)
{
    if (HeldCount == HeldRoom) {
        if (HeldRoom > INT32_MAX / 2) return false;
        int32_t room = HeldRoom == 0 ? kFirstHeldRoom : HeldRoom * 2;
        // Held is replaced only on success, since a failed realloc leaves the old block valid.
        void* grown = realloc(Held, (size_t)room * sizeof *Held);
        if (grown == nullptr) return false;
        Held = static_cast<ObjectRecord**>(grown);
        HeldRoom = room;
    }
    Held[HeldCount++] = obj;
    return true;
}

void ObjectList::Clear()
{
    Count = 0;
    HeldCount = 0;
    if (Buffer != nullptr) Buffer->Reset();
}
