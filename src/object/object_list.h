// The objects an application owns, by address, in pointer-sized slots.
//
// Listed objects are the ones every lookup sees (finding, reuse, FreeSource, closing,
// compiling). Their slots lie one after another from the start of the list's buffer, in the
// order they were listed, except that removing one moves the last into its place; a full
// buffer refuses a new one. Held objects were handed out unlisted, with the error that stopped
// them (a text that failed to load or analyse): no lookup finds them, but the list owns them,
// so that destroying the list frees them with the listed ones.
#pragma once

#include <stdint.h>

#include "core/text_buffer.h"

class ObjectRecord;

struct ObjectList {
    TextBuffer* Buffer;    // the listed slots; not owned, and used by nothing else
    int32_t Count;         // listed objects
    ObjectRecord** Held;   // HeldCount unlisted objects, in memory of their own
    int32_t HeldCount;
    int32_t HeldRoom;

    static ObjectList* Create(TextBuffer* buffer);  // empty; null when memory is lacking
    // Destroys every object the list owns, listed or held, then the list; null is fine.
    static void Destroy(ObjectList* list);

    ObjectRecord* At(int32_t n) const;        // listed object n (1 to Count), else null
    int32_t IndexOf(const ObjectRecord* obj) const;  // its position among the listed, or 0
    bool Add(ObjectRecord* obj);              // false when the buffer is full
    void RemoveAt(int32_t n);                 // the last listed object takes position n
    bool Hold(ObjectRecord* obj);             // false when memory is lacking
    void Clear();                             // forgets every object without destroying it

    // The listed objects in order, for a range-for; the walk must not add or remove any.
    class Cursor {
    public:
        Cursor(const ObjectList* list, int32_t n) : List(list), N(n) {}
        ObjectRecord* operator*() const { return List->At(N); }
        Cursor& operator++()
        {
            ++N;
            return *this;
        }
        bool operator!=(const Cursor& other) const { return N != other.N; }
        int32_t Position() const { return N; }  // 1 to Count

    private:
        const ObjectList* List;
        int32_t N;
    };
    Cursor begin() const { return Cursor(this, 1); }
    Cursor end() const { return Cursor(this, Count + 1); }
};
