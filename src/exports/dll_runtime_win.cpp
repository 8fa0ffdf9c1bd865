// What the statically linked C and C++ runtime takes at each load of one of our DLLs, given
// back when the DLL is unloaded, so that a host may load and unload it without end.
//
// Each load runs the runtime's start again: the unwinder registers the DLL's frames under a
// once-guard of the thread library, which then takes a TLS slot and a record of the loading
// thread (with an event and a duplicate of the thread's handle), and the C++ library allocates
// its emergency pool for exceptions. The runtime frees none of it at unload: under Wine the
// 1,088 TLS slots ran out after about a thousand loads, and the process died. So the DLL's
// allocations (the runtime's and its own) come from a heap of its own, and the TLS slots and
// kernel handles that code in the DLL takes are recorded; when the DLL is unloaded while the
// process goes on, after the runtime's last word, the slots and handles still held are given
// back and the heap is destroyed. The link options of zendry_dll_runtime (CMakeLists.txt) route
// the calls here.
#include <windows.h>
#include <errno.h>
#include <string.h>

namespace {

// Marks a block of our heap: a foreign one (the C library's own, as _strdup inside it
// returns) goes to the C library's free.
const uintptr_t kOurs = 0x5A3D7E41;

struct BlockHead {
    uintptr_t Mark;   // kOurs
    uintptr_t Check;  // the block's address mixed with kOurs
};
static_assert(sizeof(BlockHead) == 8, "the head keeps the heap's 8-byte alignment");

HANDLE volatile g_heap = nullptr;

HANDLE Heap()
{
    if (g_heap == nullptr) {
        HANDLE made = HeapCreate(0, 0, 0);
        if (made != nullptr &&
            InterlockedCompareExchangePointer((PVOID volatile*)&g_heap, made, nullptr) != nullptr)
            HeapDestroy(made);
    }
    return g_heap;
}

void* Marked(void* block)
{
    if (block == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    BlockHead* head = static_cast<BlockHead*>(block);
    head->Mark = kOurs;
    head->Check = (uintptr_t)block ^ kOurs;
    return head + 1;
}

// The block of ours that p was handed out from; null for a foreign one.
BlockHead* OurBlock(void* p)
{
    BlockHead* head = static_cast<BlockHead*>(p) - 1;
    return head->Mark == kOurs && head->Check == ((uintptr_t)head ^ kOurs) ? head : nullptr;
}

void* Allocate(size_t size, DWORD flags)
{
    if (size > (size_t)-1 - sizeof(BlockHead) || Heap() == nullptr) return Marked(nullptr);
    return Marked(HeapAlloc(Heap(), flags, size + sizeof(BlockHead)));
}

// The slots and handles taken, in a list of our heap. A spin lock guards it: it is held for a
// few instructions and needs no setting up or tearing down.
struct Held {
    LONG volatile Lock = 0;
    ULONG_PTR* Items = nullptr;
    size_t Count = 0;
    size_t Room = 0;

    void Enter()
    {
        while (InterlockedExchange(&Lock, 1) != 0) Sleep(0);
    }
    void Leave() { InterlockedExchange(&Lock, 0); }

    void Add(ULONG_PTR item)
    {
        Enter();
        if (Count == Room && Heap() != nullptr) {
            size_t room = Room ? Room * 2 : 16;
            void* grown = Items ? HeapReAlloc(Heap(), 0, Items, room * sizeof *Items)
                                : HeapAlloc(Heap(), 0, room * sizeof *Items);
            if (grown != nullptr) {
                Items = static_cast<ULONG_PTR*>(grown);
                Room = room;
            }
        }
        // Without room the item stays unrecorded: it is kept, as without this file.
        if (Count < Room) Items[Count++] = item;
        Leave();
    }

    void Remove(ULONG_PTR item)
    {
        Enter();
        for (size_t i = Count; i-- > 0;) {
            if (Items[i] == item) {
                Items[i] = Items[--Count];
                break;
            }
        }
        Leave();
    }

    // After the heap that held the list is gone.
    void Forget()
    {
        Items = nullptr;
        Count = Room = 0;
    }
};

Held g_slots;
Held g_handles;

typedef DWORD(WINAPI* TlsAllocFunction)();
typedef BOOL(WINAPI* TlsFreeFunction)(DWORD);
typedef HANDLE(WINAPI* CreateEventFunction)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR);
typedef HANDLE(WINAPI* CreateSemaphoreFunction)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCSTR);
typedef BOOL(WINAPI* DuplicateHandleFunction)(HANDLE, HANDLE, HANDLE, LPHANDLE, DWORD, BOOL, DWORD);
typedef BOOL(WINAPI* CloseHandleFunction)(HANDLE);

}  // namespace

// The system's entry points as imported, and the recording ones put in their place.
extern "C" {
extern TlsAllocFunction RealTlsAlloc __asm__("___real__imp__TlsAlloc@0");
extern TlsFreeFunction RealTlsFree __asm__("___real__imp__TlsFree@4");
extern CreateEventFunction RealCreateEventA __asm__("___real__imp__CreateEventA@16");
extern CreateSemaphoreFunction RealCreateSemaphoreA __asm__("___real__imp__CreateSemaphoreA@16");
extern DuplicateHandleFunction RealDuplicateHandle __asm__("___real__imp__DuplicateHandle@28");
extern CloseHandleFunction RealCloseHandle __asm__("___real__imp__CloseHandle@4");
void __real_free(void*);
void* __real_realloc(void*, size_t);
BOOL WINAPI DllMainCRTStartup(HANDLE, DWORD, LPVOID);
}

namespace {

DWORD WINAPI RecordedTlsAlloc()
{
    DWORD slot = RealTlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES) g_slots.Add(slot);
    return slot;
}

BOOL WINAPI RecordedTlsFree(DWORD slot)
{
    g_slots.Remove(slot);
    return RealTlsFree(slot);
}

HANDLE Recorded(HANDLE handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) g_handles.Add((ULONG_PTR)handle);
    return handle;
}

HANDLE WINAPI RecordedCreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL set,
                                   LPCSTR name)
{
    return Recorded(RealCreateEventA(security, manual, set, name));
}

HANDLE WINAPI RecordedCreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG count, LONG most,
                                       LPCSTR name)
{
    return Recorded(RealCreateSemaphoreA(security, count, most, name));
}

BOOL WINAPI RecordedDuplicateHandle(HANDLE fromProcess, HANDLE from, HANDLE toProcess,
                                    LPHANDLE to, DWORD access, BOOL inherit, DWORD options)
{
    BOOL done = RealDuplicateHandle(fromProcess, from, toProcess, to, access, inherit, options);
    // Only handles made for this process are ours to close.
    if (done && to != nullptr && toProcess == GetCurrentProcess()) Recorded(*to);
    // The source is closed even when the duplicate fails: left recorded, its value would be
    // closed again at the end, when it may name another handle.
    if ((options & DUPLICATE_CLOSE_SOURCE) && fromProcess == GetCurrentProcess())
        g_handles.Remove((ULONG_PTR)from);
    return done;
}

BOOL WINAPI RecordedCloseHandle(HANDLE handle)
{
    g_handles.Remove((ULONG_PTR)handle);
    return RealCloseHandle(handle);
}

// Gives back what the DLL still holds, after the runtime's last code ran.
void ReleaseRuntime()
{
    for (size_t i = 0; i < g_slots.Count; ++i) RealTlsFree((DWORD)g_slots.Items[i]);
    for (size_t i = 0; i < g_handles.Count; ++i) RealCloseHandle((HANDLE)g_handles.Items[i]);
    if (g_heap != nullptr) HeapDestroy(g_heap);
    g_heap = nullptr;
    g_slots.Forget();
    g_handles.Forget();
}

}  // namespace

// The imports the runtime's code calls through, and the C library's allocation functions.
extern "C" {
TlsAllocFunction WrapTlsAlloc __asm__("___wrap__imp__TlsAlloc@0") = RecordedTlsAlloc;
TlsFreeFunction WrapTlsFree __asm__("___wrap__imp__TlsFree@4") = RecordedTlsFree;
CreateEventFunction WrapCreateEventA __asm__("___wrap__imp__CreateEventA@16") =
    RecordedCreateEventA;
CreateSemaphoreFunction WrapCreateSemaphoreA __asm__("___wrap__imp__CreateSemaphoreA@16") =
    RecordedCreateSemaphoreA;
DuplicateHandleFunction WrapDuplicateHandle __asm__("___wrap__imp__DuplicateHandle@28") =
    RecordedDuplicateHandle;
CloseHandleFunction WrapCloseHandle __asm__("___wrap__imp__CloseHandle@4") = RecordedCloseHandle;

void* __wrap_malloc(size_t size) { return Allocate(size, 0); }

void* __wrap_calloc(size_t count, size_t size)
{
    if (size != 0 && count > (size_t)-1 / size) return Marked(nullptr);
    return Allocate(count * size, HEAP_ZERO_MEMORY);
}

void __wrap_free(void* p)
{
    if (p == nullptr) return;
    if (BlockHead* head = OurBlock(p)) {
        head->Mark = 0;
        HeapFree(Heap(), 0, head);
    } else {
        __real_free(p);
    }
}

void* __wrap_realloc(void* p, size_t size)
{
    if (p == nullptr) return __wrap_malloc(size);
    BlockHead* head = OurBlock(p);
    if (head == nullptr) return __real_realloc(p, size);
    if (size == 0) {
        __wrap_free(p);
        return nullptr;
    }
    if (size > (size_t)-1 - sizeof(BlockHead)) return Marked(nullptr);
    void* moved = HeapReAlloc(Heap(), 0, head, size + sizeof(BlockHead));
    if (moved == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    return Marked(moved);
}

char* __wrap__strdup(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(__wrap_malloc(size));
    if (copy != nullptr) memcpy(copy, text, size);
    return copy;
}

// The DLL's entry point: the runtime's own, then, when the DLL is unloaded while the process
// goes on, the release of what the runtime kept. At the process's end nothing need be given
// back.
BOOL WINAPI DllRuntimeEntry(HANDLE module, DWORD reason, LPVOID reserved)
{
    BOOL result = DllMainCRTStartup(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) ReleaseRuntime();
    return result;
}
}
