// Every export of the built DLL, called through GetProcAddress with hostile arguments: each
// pointer null in turn, buffers of exactly their size, one byte less and none, ending where a
// page that can be neither read nor written begins, and lengths, positions and counts that are
// negative, zero and huge. Each call must give one of its documented results and not crash.
#include <windows.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "object/object_record.h"
#include "zendry32.h"

namespace {

// Set by SetUp and put back to null by TearDown. Export resolves names through it, so DLL(...)
// works only between those two.
HMODULE g_dll = nullptr;
std::string g_call;  // the call under way, named when it faults

// Runs before frame-based handlers because SetUp registers it at the head of the vectored chain.
// It only prints the label in g_call and passes the exception on, so the fault then ends the
// process or is handled just as it would be without this handler.
LONG CALLBACK NameTheFaultingCall(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        fprintf(stderr, "access violation in %s\n", g_call.c_str());
    return EXCEPTION_CONTINUE_SEARCH;
}

// Resolves the name anew at each use, so nothing holds an address beyond the unload in TearDown.
// The check is an EXPECT because gtest's ASSERT macros return without a value and cannot stand in
// a function that returns one. The cast goes through void* so that the change of function type is
// explicit.
template <typename Fn>
Fn Export(const char* name)
{
    FARPROC address = GetProcAddress(g_dll, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
}
// The export of that name, with the type of its declaration in zendry32.h.
#define DLL(name) Export<decltype(&name)>(#name)

// Bytes that end where a no-access page begins; n may be 0.
class Guarded {
public:
    // Puts n bytes flush against a page without access, so the first byte past the end faults at
    // once. For n = 18, span is 4096 and data_ is base_ + 4078; for n = 5001, span is 8192 and
    // data_ is base_ + 3191. For n = 0, span is 0 and data_ is the guard page itself, so reading
    // or writing a single byte there faults.
    explicit Guarded(size_t n)
    {
        const size_t page = 4096;
        size_t span = (n + page - 1) / page * page;
        base_ = static_cast<char*>(
            VirtualAlloc(nullptr, span + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + span, page, PAGE_NOACCESS, &old);
        data_ = base_ + span - n;
        // The filler holds no NUL. A text read back from the buffer therefore ends only where the
        // export wrote a terminator; without one, strlen runs into the guard page.
        memset(data_, 'x', n);
    }
    // MEM_RELEASE requires a size of 0 and frees the whole reservation, guard page included.
    // Copying is deleted because two objects with the same base_ would release it twice.
    ~Guarded() { VirtualFree(base_, 0, MEM_RELEASE); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    char* Data() const { return data_; }

private:
    char* base_;
    char* data_;
};

// A text whose NUL is the last readable byte.
struct GuardedText : Guarded {
    // "sales" takes 6 bytes and the empty text takes 1, its NUL. An export that reads one
    // character past the terminator faults.
    explicit GuardedText(const std::string& text) : Guarded(text.size() + 1)
    {
        memcpy(Data(), text.c_str(), text.size() + 1);
    }
};

// A blank-filled buffer of capacity n: n blanks and the NUL, the last readable byte.
struct GuardedBlanks : Guarded {
    // For exports that are given no size and take the run of blanks as the room. GuardedBlanks(0)
    // still has one readable byte, the NUL, so it is an empty string, whereas Guarded(0) has no
    // readable byte at all.
    explicit GuardedBlanks(size_t n) : Guarded(n + 1)
    {
        memset(Data(), ' ', n);
        Data()[n] = '\0';
    }
};

// Values no index, type or count in the rows should accept as ordinary. Several exports still
// accept them where the value does not matter, as VInit does, so the expected result differs from
// row to row.
const int32_t kHostileInts[] = {INT_MIN, -1, 0, INT_MAX};
// INT_MAX is left out because these sizes go with buffers of no bytes: a huge size would promise
// room that is not there, and a correct export would then fault. Zero and the negative values
// promise nothing, so any write is an error of the export.
const int32_t kHostileSizes[] = {INT_MIN, -1, 0};

// For calls where more than one result is acceptable. The failure text takes its label from
// g_call, so CALL has to be set before the call whose result is passed here.
void ExpectIn(int64_t result, std::initializer_list<int64_t> documented)
{
    EXPECT_TRUE(std::set<int64_t>(documented).count(result)) << g_call << " gave " << result;
}

// The label stays until the next CALL, so several calls in a row share one. Give a call its own
// label when a fault in it must be told from its neighbours.
#define CALL(text) g_call = text

// What the rows work on: the example application opened through the DLL, an analysed window
// of it, and a window that receives notices.
struct Scene {
    // Opened by SetUp and closed by TearDown, which expects that close to be the last one. A row
    // that opens the same application again must close it again.
    ZendryApp app = nullptr;
    // VFindObject and VGetObject must give back this same handle for w_main, and many later rows
    // read from it. No row may close it or leave its source changed.
    ZendryObject window = nullptr;  // w_main at level 3
    // A message-only window of class STATIC made by SetUp, so it is a valid target for notices
    // without showing on the screen.
    HWND sink = nullptr;
    std::string library;            // w_main's library
};

// One count reader on a handle: -1 for null, a count otherwise.
void CountReader(const char* name, void* handle)
{
    // The signature is written out because the name is a run-time string, while the DLL macro
    // needs a declared identifier. With __stdcall the callee removes the arguments in a 32-bit
    // process, so only exports that take exactly one handle may be listed for this reader.
    auto fn = Export<int32_t(__stdcall*)(void*)>(name);
    CALL(std::string(name) + "(null)");
    EXPECT_EQ(fn(nullptr), -1) << name;
    CALL(std::string(name) + "(handle)");
    EXPECT_GE(fn(handle), 0) << name;
}

// One reader of string entries into blank-filled buffers: (handle, n, buffer). Each entry is
// read into exactly its room, one byte less and none.
void ListReader(const char* name, void* handle, int32_t count)
{
    auto fn = Export<int32_t(__stdcall*)(void*, int32_t, char*)>(name);
    GuardedBlanks room(40);
    CALL(std::string(name) + " null handle");
    EXPECT_EQ(fn(nullptr, 1, room.Data()), -1);
    CALL(std::string(name) + " null buffer");
    // Both answers are allowed because count may be 0: entry 1 is then outside the list, and the
    // loop below expects 0 for entries outside it.
    ExpectIn(fn(handle, 1, nullptr), {0, -1});
    for (int32_t n : kHostileInts) {
        // An entry number inside 1..count is a legitimate request and is left to the second loop.
        // The test also keeps this loop right should a small positive number join kHostileInts.
        if (n >= 1 && n <= count) continue;
        CALL(std::string(name) + " entry " + std::to_string(n));
        EXPECT_EQ(fn(handle, n, room.Data()), 0) << g_call;
    }
    // Entries count from 1. At most three are measured, and a count of 0 or -1 skips the loop
    // altogether.
    for (int32_t n = 1; n <= count && n <= 3; ++n) {
        // The first read goes into ample room, 600 blanks followed by the string's own NUL, and
        // yields the true length and text that the tighter rooms below are compared with.
        std::string big(600, ' ');
        int32_t length = fn(handle, n, &big[0]);
        ASSERT_GE(length, 0) << name << " " << n;
        std::string entry = big.substr(0, (size_t)length);
        {
            // The reader needs one blank more than the entry has characters. An entry of 10
            // characters is accepted with 11 blanks, here, and refused with 10, below. The
            // comparison of the text also proves that the terminator was written, because the rest
            // of the buffer is blanks.
            GuardedBlanks exact((size_t)length + 1);
            CALL(std::string(name) + " exact room");
            EXPECT_EQ(fn(handle, n, exact.Data()), length);
            EXPECT_EQ(std::string(exact.Data()), entry);
        }
        {
            GuardedBlanks less((size_t)length);
            CALL(std::string(name) + " one byte less");
            EXPECT_EQ(fn(handle, n, less.Data()), -1);
        }
        // An empty string offers no blanks, so even the shortest entry must be refused and the
        // single NUL must stay the only byte touched.
        GuardedBlanks none(0);
        CALL(std::string(name) + " no room");
        EXPECT_EQ(fn(handle, n, none.Data()), -1);
    }
}

// The outputs of the block readers, each a guarded field of its own size.
struct BlockFields {
    // Each output has its own allocation, so an overrun in one hits its own guard page and not a
    // neighbouring field. The type is one byte: an export that stored it as a 32-bit value would
    // fault. The two 4-byte fields start at page offset 4092 and so stay aligned for int32_t.
    Guarded type{1}, offset{4}, length{4}, name{64};
    unsigned char* Type() { return reinterpret_cast<unsigned char*>(type.Data()); }
    int32_t* Offset() { return reinterpret_cast<int32_t*>(offset.Data()); }
    int32_t* Length() { return reinterpret_cast<int32_t*>(length.Data()); }
};

using Row = std::function<void(Scene&)>;

// Name must be spelled exactly as in the export table, because the test looks the table's names up
// among these. The pointer is kept as it is, so it has to refer to text that outlives the rows,
// such as a literal.
struct NamedRow {
    const char* Name;
    Row Probe;
};

// Builds the probes without running them; the test runs them in this order against one Scene. The
// order matters: VCreateLibrary makes hostile.pbl, the copy, move and delete rows use it, and
// VDeleteLibrary removes it. A row that changes something shared must put it back before it
// returns.
std::vector<NamedRow> Rows()
{
    std::vector<NamedRow> rows;
    // The probes run after this function has returned. They may capture only by value, as the rows
    // made in loops do with name and l; a reference to a local would dangle.
    auto row = [&](const char* name, Row probe) { rows.push_back({name, probe}); };

    // Frame and errors
    row("VGetError", [](Scene& s) {
        CALL("VGetError(null)");
        EXPECT_GE(DLL(VGetError)(nullptr), 0);
        EXPECT_GE(DLL(VGetError)(s.app), 0);
    });
    row("VGetErrorExt", [](Scene& s) {
        auto fn = DLL(VGetErrorExt);
        CALL("VGetErrorExt null");
        EXPECT_EQ(fn(nullptr, nullptr, 64), 0);
        char probe[64] = "";
        // Reads the current message with plenty of room so that its length is known. The row
        // expects reading to leave the error in place, since the same code must come back again
        // with the exact buffer.
        fn(s.app, probe, sizeof probe);
        int32_t code = DLL(VGetError)(s.app);
        ExpectIn(fn(s.app, nullptr, 64), {0});
        size_t length = strlen(probe);
        for (int32_t size : kHostileSizes) {
            Guarded none(0);
            CALL("VGetErrorExt size " + std::to_string(size));
            ExpectIn(fn(s.app, none.Data(), size), {0});
        }
        // The size counts the terminator. A message of 20 characters is delivered with a size of
        // 21, which gives the error code, and with 20 the call gives 0.
        Guarded exact(length + 1), less(length);
        CALL("VGetErrorExt exact");
        ExpectIn(fn(s.app, exact.Data(), (int32_t)length + 1), {code});
        CALL("VGetErrorExt one less");
        ExpectIn(fn(s.app, less.Data(), (int32_t)length), {0});
    });
    row("VGetOrcaError", [](Scene& s) {
        auto fn = DLL(VGetOrcaError);
        CALL("VGetOrcaError null");
        EXPECT_EQ(fn(nullptr, nullptr, 256), -1);
        // Each round has a failure to tell: no such library to delete.
        for (int32_t size : kHostileSizes) {
            // The deletion is made to fail afresh in each round because reading the ORCA error
            // takes it. Without this line the second round would find nothing to tell and could
            // not give -4.
            DLL(VDeleteLibrary)(s.app, "no_such.pbl");
            Guarded none(0);
            CALL("VGetOrcaError size " + std::to_string(size));
            ExpectIn(fn(s.app, none.Data(), size), {-4});
        }
        DLL(VDeleteLibrary)(s.app, "no_such.pbl");
        Guarded one(1);
        CALL("VGetOrcaError one byte");
        ExpectIn(fn(s.app, one.Data(), 1), {-4});
        // One byte has room for the terminator alone, so the result is still -4 but the text must
        // be left empty and ended.
        EXPECT_EQ(one.Data()[0], '\0');
        CALL("VGetOrcaError taken");
        // The one-byte call just above has taken the error, so 0 is expected here even though the
        // buffer is null: there is nothing left to copy.
        ExpectIn(fn(s.app, nullptr, 256), {0});
    });
    for (const char* name : {"GetPBVersion", "VGetReadOnly", "VGetLibrariesCount"}) {
        row(name, [name](Scene& s) { CountReader(name, s.app); });
    }

    // Start and end (WEP comes last of all, in the test itself)
    row("VInit", [](Scene&) {
        for (int32_t v : kHostileInts) {
            CALL("VInit " + std::to_string(v));
            EXPECT_EQ(DLL(VInit)(v, v), 0);
        }
    });
    // Only looks the name up. A call here would end the DLL's work under the remaining rows, so
    // TearDown makes the calls after it has closed the application.
    row("WEP", [](Scene&) { EXPECT_NE(GetProcAddress(g_dll, "WEP"), nullptr); });
    // This export is a variable, so GetProcAddress gives the address of the data and not of a
    // function. SetUp stored the anchor module in it; the old value is therefore saved and written
    // back.
    row("hDLLInstance", [](Scene&) {
        auto* data = reinterpret_cast<ZendryModule*>(GetProcAddress(g_dll, "hDLLInstance"));
        ASSERT_NE(data, nullptr);
        MEMORY_BASIC_INFORMATION info = {};
        ASSERT_NE(VirtualQuery(data, &info, sizeof info), 0u);
        // Writable data of a loaded image is reported as write-copy until its page is first
        // written and as read-write afterwards, so either protection shows that a host can assign
        // the variable.
        EXPECT_TRUE(info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY)) << info.Protect;
        ZendryModule saved = *data;
        *data = nullptr;
        EXPECT_EQ(*data, nullptr);
        *data = saved;
    });

    // Running PowerBuilder (none runs here)
    row("GetCurrentPBInfo", [](Scene&) {
        auto fn = DLL(GetCurrentPBInfo);
        GuardedBlanks a(40), b(127), c(254);
        Guarded version(4);
        int32_t* v = reinterpret_cast<int32_t*>(version.Data());
        CALL("GetCurrentPBInfo nulls");
        // Each of the four outputs is null in turn while the others stay valid, so a fault points
        // to the one missing pointer. The result may be -1 or 0 in each case; the row checks
        // mainly that nothing is dereferenced or overrun.
        ExpectIn(fn(nullptr, b.Data(), c.Data(), v), {-1, 0});
        ExpectIn(fn(a.Data(), nullptr, c.Data(), v), {-1, 0});
        ExpectIn(fn(a.Data(), b.Data(), nullptr, v), {-1, 0});
        ExpectIn(fn(a.Data(), b.Data(), c.Data(), nullptr), {-1, 0});
        GuardedBlanks none1(0), none2(0), none3(0);
        CALL("GetCurrentPBInfo no room");
        ExpectIn(fn(none1.Data(), none2.Data(), none3.Data(), v), {-1, 0});
    });

    // Applications
    row("OpenApp", [](Scene& s) {
        auto fn = DLL(OpenApp);
        auto close = DLL(CloseApp);
        GuardedText name("sales"), library("sales.pbl"), empty("");
        GuardedBlanks ini(0);
        auto check = [&](ZendryApp got) {
            // The open application again, held once more; or one opened anew (a PB.INI given
            // as blanks is searched for, so it names no open application).
            if (got != nullptr) {
                // Keeps the number of opens and closes equal. Opening the fixture's application
                // again gives the same handle, and closing it gives 0 because SetUp's hold
                // remains. An application opened anew has only this hold, so its close gives 1. An
                // open left unclosed would make TearDown's final close fail.
                EXPECT_EQ(close(got), got == s.app ? 0 : 1) << g_call;
            }
        };
        CALL("OpenApp null name");
        check(fn(nullptr, library.Data(), ini.Data(), 0));
        CALL("OpenApp null library");
        check(fn(name.Data(), nullptr, ini.Data(), 0));
        CALL("OpenApp null ini path");
        check(fn(name.Data(), library.Data(), nullptr, 0));
        CALL("OpenApp empty names");
        check(fn(empty.Data(), empty.Data(), ini.Data(), 0));
        for (int32_t version : kHostileInts) {
            CALL("OpenApp version " + std::to_string(version));
            check(fn(name.Data(), library.Data(), ini.Data(), version));
        }
        // A blank path states its room by its length, from none at all up to 300 characters. If a
        // path is written into the blanks, going past the NUL faults.
        for (size_t n : {0, 1, 40, 254, 255, 300}) {
            GuardedBlanks blanks(n);
            CALL("OpenApp blank ini path " + std::to_string(n));
            check(fn(name.Data(), library.Data(), blanks.Data(), 0));
        }
        GuardedText longName(std::string(100, 'n')), longLibrary(std::string(5000, 'l'));
        CALL("OpenApp long names");
        check(fn(longName.Data(), library.Data(), ini.Data(), 0));
        check(fn(name.Data(), longLibrary.Data(), ini.Data(), 0));
    });
    row("CloseApp", [](Scene&) {
        // Sixty-four readable bytes that were never handed out as an application. The export must
        // recognise that the pointer is not one of its own and answer 0, not act on what the bytes
        // contain.
        Guarded stranger(64);
        CALL("CloseApp null");
        EXPECT_EQ(DLL(CloseApp)(nullptr), 0);
        CALL("CloseApp of no application");
        EXPECT_EQ(DLL(CloseApp)(stranger.Data()), 0);
    });
    row("VGetLibrary", [](Scene& s) {
        auto fn = DLL(VGetLibrary);
        char path[MAX_PATH] = "";
        // The first read learns the length of entry 1, which the exact and short buffers depend
        // on. The ASSERT below leaves only this row when it fails; the other rows still run.
        int32_t length = fn(s.app, 1, path, sizeof path);
        ASSERT_GT(length, 0);
        CALL("VGetLibrary null");
        EXPECT_EQ(fn(nullptr, 1, path, sizeof path), -1);
        CALL("VGetLibrary null buffer");
        ExpectIn(fn(s.app, 1, nullptr, MAX_PATH), {-2});
        for (int32_t index : kHostileInts) {
            CALL("VGetLibrary index " + std::to_string(index));
            ExpectIn(fn(s.app, index, path, sizeof path), {0});
        }
        // The size includes the terminator and the result does not. A path of 20 characters gives
        // 20 for a size of 21 and -2 for a size of 20.
        Guarded exact((size_t)length + 1), less((size_t)length), none(0);
        CALL("VGetLibrary exact");
        EXPECT_EQ(fn(s.app, 1, exact.Data(), length + 1), length);
        CALL("VGetLibrary one less");
        EXPECT_EQ(fn(s.app, 1, less.Data(), length), -2);
        for (int32_t size : kHostileSizes) {
            CALL("VGetLibrary size " + std::to_string(size));
            EXPECT_EQ(fn(s.app, 1, none.Data(), size), -2);
        }
    });
    row("VSetLibrary", [](Scene& s) {
        auto fn = DLL(VSetLibrary);
        CALL("VSetLibrary null");
        EXPECT_EQ(fn(nullptr, "x.pbl"), -1);
        CALL("VSetLibrary null text");
        ExpectIn(fn(s.window, nullptr), {0});
        GuardedText longText(std::string(5000, 'l'));
        CALL("VSetLibrary long text");
        ExpectIn(fn(s.window, longText.Data()), {0});
        // Ends by giving the window the library it came from. Later rows find the window by
        // s.library, so this row must not leave another name in it.
        GuardedText library(s.library);
        EXPECT_EQ(fn(s.window, library.Data()), 0);
    });
    row("RegisterCallBack", [](Scene& s) {
        auto fn = DLL(RegisterCallBack);
        CALL("RegisterCallBack null");
        EXPECT_EQ(fn(nullptr, s.sink, WM_USER), 0);
        CALL("RegisterCallBack no window");
        EXPECT_EQ(fn(s.app, nullptr, WM_USER), 0);
        EXPECT_EQ(fn(s.app, reinterpret_cast<ZendryWindow>(0x12345), WM_USER), 0);
        for (int32_t message : kHostileInts) {
            CALL("RegisterCallBack message " + std::to_string(message));
            // Only the low 16 bits of the message come back, as a signed value. INT_MAX has the
            // low word 0xFFFF and gives -1, as -1 itself does; INT_MIN has the low word 0 and
            // gives 0.
            EXPECT_EQ(fn(s.app, s.sink, message), (int16_t)(message & 0xFFFF));
        }
        fn(s.app, s.sink, 0);  // no notices from here on
    });
    row("VGetAppDirectory", [](Scene& s) {
        auto fn = DLL(VGetAppDirectory);
        CALL("VGetAppDirectory null");
        EXPECT_EQ(fn(nullptr, 1, s.sink, WM_USER), -1);
        for (int32_t index : kHostileInts) {
            CALL("VGetAppDirectory index " + std::to_string(index));
            int32_t result = fn(s.app, index, s.sink, WM_USER);
            // Index 0 may give any result up to 0. The other three values are neither a list
            // position nor 0 and must give exactly -1.
            EXPECT_TRUE(index == 0 ? result <= 0 : result == -1) << g_call << " " << result;
        }
        CALL("VGetAppDirectory without window");
        EXPECT_LE(fn(s.app, 2, nullptr, 0), 0);
        EXPECT_LE(fn(s.app, 2, reinterpret_cast<ZendryWindow>(0x12345), INT_MAX), 0);
    });

    // Objects from files and object fields
    row("VGetObjectFromFile", [](Scene& s) {
        auto fn = DLL(VGetObjectFromFile);
        // The first file is the small one SetUp writes, so that path is valid and only the level
        // is hostile further down. The 5,000-character path must be refused without overrunning a
        // fixed path buffer.
        GuardedText path("w_hostile.srw"), empty(""), longPath(std::string(5000, 'p'));
        CALL("VGetObjectFromFile null");
        EXPECT_EQ(fn(nullptr, path.Data(), 2), nullptr);
        EXPECT_EQ(fn(s.app, nullptr, 2), nullptr);
        EXPECT_EQ(fn(s.app, empty.Data(), 2), nullptr);
        EXPECT_EQ(fn(s.app, longPath.Data(), 2), nullptr);
        for (int32_t level : kHostileInts) {
            CALL("VGetObjectFromFile level " + std::to_string(level));
            // A strange level is no error: the file must still give an object. Each one is closed
            // at once, and the result 1 shows that the application knew it.
            ZendryObject obj = fn(s.app, path.Data(), level);
            EXPECT_NE(obj, nullptr) << g_call;
            if (obj) {
                EXPECT_EQ(DLL(VCloseObject)(s.app, obj), 1);
            }
        }
    });
    row("VFindObject", [](Scene& s) {
        auto fn = DLL(VFindObject);
        GuardedText name("w_main"), library(s.library);
        CALL("VFindObject nulls");
        EXPECT_EQ(fn(nullptr, name.Data(), library.Data(), 7), nullptr);
        EXPECT_EQ(fn(s.app, nullptr, library.Data(), 7), nullptr);
        fn(s.app, name.Data(), nullptr, 7);  // null or an object listed without a library
        for (int32_t type : kHostileInts) {
            CALL("VFindObject type " + std::to_string(type));
            // Only the type differs from the successful lookup at the end of the row, so a null
            // result here is due to the type and not to the name or the library.
            EXPECT_EQ(fn(s.app, name.Data(), library.Data(), type), nullptr);
        }
        EXPECT_EQ(fn(s.app, name.Data(), library.Data(), 7), s.window);
    });
    row("VCloseObject", [](Scene& s) {
        auto fn = DLL(VCloseObject);
        Guarded stranger(64);
        CALL("VCloseObject nulls");
        // The window is passed only together with a null application, so it stays open. A null
        // argument gives -1, while an address that is no object of the application gives 0.
        EXPECT_EQ(fn(nullptr, s.window), -1);
        EXPECT_EQ(fn(s.app, nullptr), -1);
        CALL("VCloseObject of no object");
        EXPECT_EQ(fn(s.app, stranger.Data()), 0);
    });
    row("FreeSource", [](Scene& s) {
        CALL("FreeSource");
        EXPECT_EQ(DLL(FreeSource)(nullptr), -1);
        EXPECT_EQ(DLL(FreeSource)(s.app), 1);
    });
    row("GetObjectSource", [](Scene& s) {
        auto fn = DLL(GetObjectSource);
        char probe[1];
        // With a size of 0 nothing is written and the needed length comes back. The same length is
        // the answer for a null buffer and for every size that is too small; 0 means the text was
        // copied.
        int32_t size = fn(s.window, probe, 0);
        ASSERT_GT(size, 0);
        CALL("GetObjectSource null");
        EXPECT_EQ(fn(nullptr, probe, 1), -1);
        EXPECT_EQ(fn(s.window, nullptr, size + 1), size);
        for (int32_t given : kHostileSizes) {
            Guarded none(0);
            CALL("GetObjectSource size " + std::to_string(given));
            EXPECT_EQ(fn(s.window, none.Data(), given), size);
        }
        Guarded exact((size_t)size + 1), less((size_t)size);
        CALL("GetObjectSource exact");
        EXPECT_EQ(fn(s.window, exact.Data(), size + 1), 0);
        CALL("GetObjectSource one less");
        EXPECT_EQ(fn(s.window, less.Data(), size), size);
        // The text comes without a terminator: a room of exactly its size is enough for it.
        Guarded tight((size_t)size);
        // The size passed is one more than the bytes there are. For a source of 100 bytes the call
        // states 101, and a terminator written at index 100 would land in the no-access page and
        // fault.
        EXPECT_EQ(fn(s.window, tight.Data(), size + 1), 0) << "the terminator is not written";
    });
    row("GetObjectTime", [](Scene& s) {
        auto fn = DLL(GetObjectTime);
        CALL("GetObjectTime null");
        EXPECT_EQ(fn(nullptr, nullptr, 18), -1);
        EXPECT_EQ(fn(s.window, nullptr, 18), -2);
        // The time text has 17 characters, so 18 bytes with the NUL is the smallest size accepted
        // and 17 gives -2.
        Guarded exact(18), less(17), none(0);
        CALL("GetObjectTime exact");
        int32_t time = fn(s.window, exact.Data(), 18);
        EXPECT_EQ(strlen(exact.Data()), 17u);
        CALL("GetObjectTime one less");
        EXPECT_EQ(fn(s.window, less.Data(), 17), -2);
        for (int32_t size : kHostileSizes) {
            CALL("GetObjectTime size " + std::to_string(size));
            EXPECT_EQ(fn(s.window, none.Data(), size), -2);
        }
        // The buffer still has only 18 bytes although the size says INT_MAX. This passes only if
        // the export writes what the text needs and does not clear or pad the room it was
        // promised.
        EXPECT_EQ(fn(s.window, exact.Data(), INT_MAX), time);
    });
    row("SetObjectComments", [](Scene& s) {
        auto fn = DLL(SetObjectComments);
        // A stored comment gives its length plus one: 1 for the empty text and 256 for 255
        // characters. From 256 characters on the call gives 0, as it does for a null text, so 0 is
        // the refusal and not a length.
        GuardedText most(std::string(255, 'c')), over(std::string(256, 'c')),
            huge(std::string(100000, 'c')), empty("");
        CALL("SetObjectComments null");
        EXPECT_EQ(fn(nullptr, most.Data()), -1);
        EXPECT_EQ(fn(s.window, nullptr), 0);
        CALL("SetObjectComments sizes");
        EXPECT_EQ(fn(s.window, over.Data()), 0);
        EXPECT_EQ(fn(s.window, huge.Data()), 0);
        EXPECT_EQ(fn(s.window, empty.Data()), 1);
        EXPECT_EQ(fn(s.window, most.Data()), 256);
    });
    row("GetObjectComments", [](Scene& s) {
        auto fn = DLL(GetObjectComments);
        // Sets a known text first, because the row for SetObjectComments leaves 255 characters
        // behind. "hostile" has 7 characters, so storing it gives 8.
        ASSERT_EQ(DLL(SetObjectComments)(s.window, "hostile"), 8);
        CALL("GetObjectComments null");
        EXPECT_EQ(fn(nullptr, nullptr, 7), -1);
        EXPECT_EQ(fn(s.window, nullptr, 7), 0);
        Guarded exact(8), less(7), none(0);
        CALL("GetObjectComments exact");  // size counts the characters: the buffer holds one more
        EXPECT_EQ(fn(s.window, exact.Data(), 7), 7);
        EXPECT_STREQ(exact.Data(), "hostile");
        CALL("GetObjectComments one less");
        // A size too small for the whole comment gives 0; the text is not cut to fit.
        EXPECT_EQ(fn(s.window, less.Data(), 6), 0);
        for (int32_t size : kHostileSizes) {
            CALL("GetObjectComments size " + std::to_string(size));
            EXPECT_EQ(fn(s.window, none.Data(), size), 0);
        }
    });
    for (const char* name : {"GetSourceSize", "GetObjectLibraryFlag", "GetObjectMode",
                             "GetObjectSize"}) {
        row(name, [name](Scene& s) { CountReader(name, s.window); });
    }

    // Objects from libraries
    row("VGetObject", [](Scene& s) {
        auto fn = DLL(VGetObject);
        GuardedText name("w_main"), none("w_none");
        GuardedBlanks empty(0);
        CALL("VGetObject nulls");
        EXPECT_EQ(fn(nullptr, name.Data(), empty.Data(), 7, 3), nullptr);
        EXPECT_EQ(fn(s.app, nullptr, empty.Data(), 7, 3), nullptr);
        // With neither a library nor room to report one in, the object must still be found through
        // the application's library list.
        ZendryObject found = fn(s.app, name.Data(), nullptr, 7, 0);
        EXPECT_NE(found, nullptr) << "a null library searches the list";
        for (int32_t type : kHostileInts) {
            CALL("VGetObject type " + std::to_string(type));
            EXPECT_EQ(fn(s.app, name.Data(), empty.Data(), type, 0), nullptr);
        }
        GuardedText library(s.library);
        for (int32_t level : kHostileInts) {
            CALL("VGetObject level " + std::to_string(level));
            // The object is already open, so the same handle must come back whatever level is
            // asked for. Later rows go on reading its blocks and source through that handle.
            EXPECT_EQ(fn(s.app, name.Data(), library.Data(), 7, level), s.window);
        }
        // A blank-filled library receives the found library's name when that is shorter.
        size_t length = s.library.size();
        for (size_t room : {length + 1, length, (size_t)1}) {
            GuardedBlanks blanks(room);
            CALL("VGetObject searched with " + std::to_string(room) + " blanks");
            ZendryObject searched = fn(s.app, name.Data(), blanks.Data(), 7, 0);
            // The object is found even when its library's name does not fit. For a name of 9
            // characters, 10 blanks receive it, while 9 blanks or 1 stay exactly as they were,
            // with no partial name written.
            EXPECT_NE(searched, nullptr);
            if (room > length) {
                EXPECT_EQ(std::string(blanks.Data()), s.library);
            }
            if (room <= length) {
                EXPECT_EQ(std::string(blanks.Data()), std::string(room, ' '));
            }
        }
        CALL("VGetObject missing entry");
        EXPECT_EQ(fn(s.app, none.Data(), empty.Data(), 7, 3), nullptr);
    });

    // Object queries
    row("GetGlobalVariablesCount", [](Scene& s) { CountReader("GetGlobalVariablesCount", s.app); });
    row("GetGlobalExtFunctionsCount",
        [](Scene& s) { CountReader("GetGlobalExtFunctionsCount", s.app); });
    row("GetGlobalVariables", [](Scene& s) {
        ListReader("GetGlobalVariables", s.app, DLL(GetGlobalVariablesCount)(s.app));
    });
    row("GetGlobalExtFunctions", [](Scene& s) {
        ListReader("GetGlobalExtFunctions", s.app, DLL(GetGlobalExtFunctionsCount)(s.app));
    });
    for (const char* name :
         {"GetObjectReferencesCount", "GetObjectAncestorsCount", "GetObjectComponentsCount",
          "GetObjectStructuresCount", "GetObjectFunctionsCount", "GetObjectVariablesCount",
          "GetObjectSharedVarsCount", "GetObjectUEventsCount", "GetObjectExtFunctionsCount",
          "GetObjectEventScriptsCount", "GetObjectBlockCount"}) {
        row(name, [name](Scene& s) { CountReader(name, s.window); });
    }
    // Reader and counter are paired by hand because one name does not follow from the other:
    // GetObjectSharedVariables goes with GetObjectSharedVarsCount, and GetObjectUserEvents with
    // GetObjectUEventsCount.
    struct Listed {
        const char* Reader;
        const char* Counter;
    };
    for (Listed l : {Listed{"GetObjectAncestors", "GetObjectAncestorsCount"},
                     Listed{"GetObjectVariables", "GetObjectVariablesCount"},
                     Listed{"GetObjectSharedVariables", "GetObjectSharedVarsCount"},
                     Listed{"GetObjectExtFunctions", "GetObjectExtFunctionsCount"},
                     Listed{"GetObjectUserEvents", "GetObjectUEventsCount"}}) {
        row(l.Reader, [l](Scene& s) {
            // The count is read when the row runs, so it describes the window as the earlier rows
            // left it.
            ListReader(l.Reader, s.window, Export<int32_t(__stdcall*)(void*)>(l.Counter)(s.window));
        });
    }
    row("GetObjectError", [](Scene& s) {
        auto fn = DLL(GetObjectError);
        GuardedBlanks room(40);
        CALL("GetObjectError null");
        EXPECT_EQ(fn(nullptr, 1, room.Data(), 0), -1);
        ExpectIn(fn(s.window, 1, nullptr, 0), {0, -1});
        for (int32_t n : kHostileInts) {
            CALL("GetObjectError entry " + std::to_string(n));
            // The hostile number serves both as the entry and as the last argument, and none of
            // the four may give anything but 0.
            ExpectIn(fn(s.window, n, room.Data(), n), {0});
        }
    });
    row("GetObjectReferences", [](Scene& s) {
        auto fn = DLL(GetObjectReferences);
        Guarded type(4), name(41);
        int32_t* t = reinterpret_cast<int32_t*>(type.Data());
        CALL("GetObjectReferences null");
        EXPECT_EQ(fn(nullptr, 1, name.Data(), t), -1);
        for (int32_t n : kHostileInts) {
            CALL("GetObjectReferences entry " + std::to_string(n));
            EXPECT_EQ(fn(s.window, n, name.Data(), t), 0);
        }
        int32_t count = DLL(GetObjectReferencesCount)(s.window);
        for (int32_t n = 1; n <= count && n <= 3; ++n) {
            char big[64];
            int32_t length = fn(s.window, n, big, t);
            ASSERT_GT(length, 0);
            // No size is passed to this export, so the guard page is what checks the write: the
            // name and its NUL take length + 1 bytes and nothing may follow.
            Guarded exact((size_t)length + 1);
            CALL("GetObjectReferences exact");
            EXPECT_EQ(fn(s.window, n, exact.Data(), t), length);
            CALL("GetObjectReferences null outputs");
            // With one output missing, the export may either refuse with 0 or fill the other
            // output and give the usual length. Both are accepted, a fault is not.
            ExpectIn(fn(s.window, n, nullptr, t), {0, length});
            ExpectIn(fn(s.window, n, exact.Data(), nullptr), {0, length});
        }
    });
    row("GetObjectComponent", [](Scene& s) {
        auto fn = DLL(GetObjectComponent);
        GuardedBlanks room(64);
        CALL("GetObjectComponent null");
        EXPECT_EQ(fn(nullptr, 1, room.Data()), -1);
        EXPECT_EQ(fn(s.window, 1, nullptr), 0);
        for (int32_t n : kHostileInts) {
            CALL("GetObjectComponent entry " + std::to_string(n));
            EXPECT_EQ(fn(s.window, n, room.Data()), 0);
        }
        // The name comes without a terminator: a room of exactly its length is enough.
        int32_t count = DLL(GetObjectComponentsCount)(s.window);
        for (int32_t n = 1; n <= count && n <= 3; ++n) {
            // Filled with zeros because the name is written without a terminator; the zeros left
            // behind it are what lets strlen find its end.
            std::string big(64, '\0');
            fn(s.window, n, &big[0]);
            size_t length = strlen(big.c_str());
            Guarded exact(length);
            CALL("GetObjectComponent exact");
            EXPECT_EQ(fn(s.window, n, exact.Data()), 0);
            // The bytes have to be compared because the result tells nothing: it is 0 for a name
            // that was copied and also 0 for an entry outside the list.
            EXPECT_EQ(std::string(exact.Data(), length), big.substr(0, length));
        }
    });
    row("GetObjectBlock", [](Scene& s) {
        auto fn = DLL(GetObjectBlock);
        BlockFields f;
        CALL("GetObjectBlock null");
        EXPECT_EQ(fn(nullptr, 1, f.Type(), f.Offset(), f.Length(), f.name.Data()), -1);
        for (int32_t n : kHostileInts) {
            CALL("GetObjectBlock entry " + std::to_string(n));
            EXPECT_EQ(fn(s.window, n, f.Type(), f.Offset(), f.Length(), f.name.Data()), 0);
        }
        CALL("GetObjectBlock null outputs");
        // Each output may be left out on its own, and the result is still the block's number. The
        // loop below uses this to fetch the name alone.
        EXPECT_EQ(fn(s.window, 1, nullptr, f.Offset(), f.Length(), f.name.Data()), 1);
        EXPECT_EQ(fn(s.window, 1, f.Type(), nullptr, f.Length(), f.name.Data()), 1);
        EXPECT_EQ(fn(s.window, 1, f.Type(), f.Offset(), nullptr, f.name.Data()), 1);
        EXPECT_EQ(fn(s.window, 1, f.Type(), f.Offset(), f.Length(), nullptr), 1);
        int32_t count = DLL(GetObjectBlockCount)(s.window);
        for (int32_t n = 1; n <= count; ++n) {
            std::string big(600, '\0');
            // The name has no terminator of its own, so it is read into 600 zeros to find its
            // length. Every block is tried, not just the first three, and a successful read gives
            // back the number asked for.
            fn(s.window, n, nullptr, nullptr, nullptr, &big[0]);
            size_t length = strlen(big.c_str());
            Guarded exact(length);
            CALL("GetObjectBlock exact name " + std::to_string(n));
            EXPECT_EQ(fn(s.window, n, f.Type(), f.Offset(), f.Length(), exact.Data()), n);
        }
    });
    row("GetObjectBlockByType", [](Scene& s) {
        auto fn = DLL(GetObjectBlockByType);
        BlockFields f;
        CALL("GetObjectBlockByType null");
        EXPECT_EQ(fn(nullptr, 1, 0, f.Type(), f.Offset(), f.Length(), f.name.Data()), -1);
        for (int32_t k : kHostileInts) {
            for (int32_t selector : kHostileInts) {
                CALL("GetObjectBlockByType " + std::to_string(k) + " " + std::to_string(selector));
                int32_t result = fn(s.window, k, selector, f.Type(), f.Offset(), f.Length(),
                                    f.name.Data());
                // The result is a block number, or 0 when no block matches, so it must lie within
                // 0..count. A position below 1 can match nothing and must give exactly 0; INT_MAX
                // is held to the range only.
                EXPECT_TRUE(result >= 0 && result <= DLL(GetObjectBlockCount)(s.window));
                if (k < 1) {
                    EXPECT_EQ(result, 0) << g_call;
                }
            }
        }
        CALL("GetObjectBlockByType null outputs");
        EXPECT_GE(fn(s.window, 1, 0x30, nullptr, nullptr, nullptr, nullptr), 0);
    });
    row("GetObjectBlockByControl", [](Scene& s) {
        auto fn = DLL(GetObjectBlockByControl);
        BlockFields f;
        GuardedText control("cb_ok"), empty(""), longControl(std::string(5000, 'c'));
        CALL("GetObjectBlockByControl null");
        EXPECT_EQ(fn(nullptr, 1, 0, control.Data(), f.Type(), f.Offset(), f.Length(),
                     f.name.Data()),
                  -1);
        // A missing control name counts as no match and gives 0, unlike a missing object, which
        // gives -1.
        EXPECT_EQ(fn(s.window, 1, 0, nullptr, f.Type(), f.Offset(), f.Length(), f.name.Data()),
                  0);
        // A control name, an empty one and one of 5,000 characters are each combined with every
        // hostile position, twelve calls in all. The pointers belong to the guarded texts above,
        // which live until the row ends.
        for (const char* c : {control.Data(), empty.Data(), longControl.Data()}) {
            for (int32_t k : kHostileInts) {
                CALL("GetObjectBlockByControl " + std::to_string(k));
                int32_t result =
                    fn(s.window, k, 0x30, c, f.Type(), f.Offset(), f.Length(), f.name.Data());
                EXPECT_TRUE(result >= 0 && result <= DLL(GetObjectBlockCount)(s.window));
                if (k < 1) {
                    EXPECT_EQ(result, 0) << g_call;
                }
            }
        }
        CALL("GetObjectBlockByControl null outputs");
        EXPECT_GE(fn(s.window, 1, 0x30, control.Data(), nullptr, nullptr, nullptr, nullptr), 0);
    });
    row("FunctionMatch", [](Scene&) {
        auto fn = DLL(FunctionMatch);
        GuardedText a("public function integer of_x (string as_a)"), empty(""),
            huge("public function integer of_x (" + std::string(100000, 's') + ")");
        CALL("FunctionMatch");
        EXPECT_EQ(fn(nullptr, a.Data()), -1);
        EXPECT_EQ(fn(a.Data(), nullptr), -1);
        EXPECT_EQ(fn(a.Data(), a.Data()), 1);
        EXPECT_EQ(fn(empty.Data(), a.Data()), -1);
        // A parameter list of 100,000 characters may be judged unreadable, -1, or different, 0. It
        // must not be taken for a match or overrun a fixed buffer.
        ExpectIn(fn(huge.Data(), a.Data()), {-1, 0});
    });

    // Compile and regenerate
    row("VCompileObject", [](Scene& s) {
        auto fn = DLL(VCompileObject);
        Guarded stranger(64);
        CALL("VCompileObject");
        // A null argument and an address that is no object of the application all give -1, and
        // only the real pair gives 0. The RegenerateObject row expects the same results.
        EXPECT_EQ(fn(nullptr, s.window), -1);
        EXPECT_EQ(fn(s.app, nullptr), -1);
        EXPECT_EQ(fn(s.app, stranger.Data()), -1);
        EXPECT_EQ(fn(s.app, s.window), 0);
    });
    row("RegenerateObject", [](Scene& s) {
        auto fn = DLL(RegenerateObject);
        Guarded stranger(64);
        CALL("RegenerateObject");
        EXPECT_EQ(fn(nullptr, s.window), -1);
        EXPECT_EQ(fn(s.app, nullptr), -1);
        EXPECT_EQ(fn(s.app, stranger.Data()), -1);
        EXPECT_EQ(fn(s.app, s.window), 0);
    });
    row("VRegenerateObject", [](Scene& s) {
        auto fn = DLL(VRegenerateObject);
        GuardedText library(s.library), entry("w_main"), none("w_none");
        CALL("VRegenerateObject nulls");
        EXPECT_EQ(fn(nullptr, library.Data(), entry.Data(), 7), -1);
        // A null application must give exactly -1. For the other bad arguments any negative code
        // will do, since 0 is success here.
        EXPECT_LT(fn(s.app, nullptr, entry.Data(), 7), 0);
        EXPECT_LT(fn(s.app, library.Data(), nullptr, 7), 0);
        for (int32_t type : kHostileInts) {
            CALL("VRegenerateObject type " + std::to_string(type));
            EXPECT_LT(fn(s.app, library.Data(), entry.Data(), type), 0);
        }
        EXPECT_LT(fn(s.app, library.Data(), none.Data(), 7), 0);
        EXPECT_EQ(fn(s.app, library.Data(), entry.Data(), 7), 0);
    });
    row("SaveDatawindow", [](Scene& s) {
        auto fn = DLL(SaveDatawindow);
        // The calls depend on each other: a null text with a positive length opens the entry and
        // declares its length, calls with a text add pieces, and a null text with length 0 ends
        // it. The DLL has to remember the entry between calls.
        GuardedText library(s.library), entry("d_hostile"), text("release 5;");
        CALL("SaveDatawindow nulls");
        EXPECT_EQ(fn(5, nullptr, entry.Data(), nullptr, 100), -1);
        EXPECT_EQ(fn(5, library.Data(), nullptr, nullptr, 100), -1);
        for (int32_t version : kHostileInts) {
            CALL("SaveDatawindow open for version " + std::to_string(version));
            int32_t opened = fn(version, library.Data(), entry.Data(), nullptr, 100);
            ExpectIn(opened, {1, -3});
            CALL("SaveDatawindow final for version " + std::to_string(version));
            // Ends the entry whether or not the open succeeded, so that the next version starts
            // with nothing pending.
            EXPECT_LE(fn(version, library.Data(), entry.Data(), nullptr, 0), 1);
        }
        // Declared lengths from huge to one, then pieces of hostile lengths, then the end.
        for (int32_t declared : {INT_MAX, 1}) {
            CALL("SaveDatawindow open with length " + std::to_string(declared));
            ExpectIn(fn(5, library.Data(), entry.Data(), nullptr, declared), {1, -4});
            for (int32_t piece : kHostileInts) {
                CALL("SaveDatawindow piece of " + std::to_string(piece));
                // The text has 10 characters and its NUL. A piece length of INT_MAX must therefore
                // not be followed blindly, or the read would run into the guard page. The result
                // is the amount collected so far or -4.
                int32_t collected = fn(5, library.Data(), entry.Data(), text.Data(), piece);
                EXPECT_TRUE(collected >= 0 || collected == -4) << g_call << " " << collected;
            }
            CALL("SaveDatawindow null piece");
            int32_t collected = fn(5, library.Data(), entry.Data(), nullptr, 10);
            EXPECT_TRUE(collected >= 0 || collected == -4) << g_call << " " << collected;
            CALL("SaveDatawindow final");
            EXPECT_LE(fn(5, library.Data(), entry.Data(), nullptr, 0), 1);
        }
    });

    // Block editing and replacement
    row("GetSourceBlock", [](Scene& s) {
        auto fn = DLL(GetSourceBlock);
        CALL("GetSourceBlock null");
        EXPECT_EQ(fn(nullptr, 1, nullptr, 10), -1);
        for (int32_t n : kHostileInts) {
            GuardedBlanks room(40);
            CALL("GetSourceBlock block " + std::to_string(n));
            // The size of 41 matches the buffer, 40 blanks and the NUL, so the refusal can only
            // come from the block number.
            EXPECT_EQ(fn(s.window, n, room.Data(), 41), -1);
        }
        // A null buffer with size 0 asks for the length. The same null buffer with a real size is
        // an error and gives -1, as checked below.
        int32_t length = fn(s.window, 1, nullptr, 0);
        ASSERT_GT(length, 0);
        CALL("GetSourceBlock null buffer");
        ExpectIn(fn(s.window, 1, nullptr, length + 1), {-1});
        Guarded exact((size_t)length + 1), less((size_t)length), none(0);
        CALL("GetSourceBlock exact");
        EXPECT_EQ(fn(s.window, 1, exact.Data(), length + 1), 0);
        CALL("GetSourceBlock one less");
        // A buffer that is too small gives the needed length, as the question with size 0 does,
        // and a complete copy gives 0.
        EXPECT_EQ(fn(s.window, 1, less.Data(), length), length);
        for (int32_t size : kHostileSizes) {
            CALL("GetSourceBlock size " + std::to_string(size));
            EXPECT_EQ(fn(s.window, 1, none.Data(), size), length);
        }
    });
    row("GetSourceExtent", [](Scene& s) {
        auto fn = DLL(GetSourceExtent);
        int32_t size = DLL(GetSourceSize)(s.window);
        Guarded room(64);
        CALL("GetSourceExtent null");
        EXPECT_EQ(fn(nullptr, 0, 10, room.Data(), 64), -1);
        ExpectIn(fn(s.window, 0, 10, nullptr, 64), {-1});
        for (int32_t position : kHostileInts) {
            for (int32_t count : kHostileInts) {
                Guarded none(0);
                CALL("GetSourceExtent " + std::to_string(position) + " " + std::to_string(count));
                ExpectIn(fn(s.window, position, count, room.Data(), 64),
                         {-1, -2, -3, -4, position == 0 && count == 0 ? 0 : -1});
                // With no room at all even the empty extent must fail, because its terminator has
                // nowhere to go. That is why 0 is missing from this list.
                ExpectIn(fn(s.window, position, count, none.Data(), 0), {-1, -2, -3, -4});
            }
        }
        Guarded exact(11), less(10), none(0);
        CALL("GetSourceExtent exact");
        // Reads ten characters near the end into 11 bytes, one of them for the NUL. For a source
        // of 500 bytes this is 489 to 498, inside the text, so only the room decides between this
        // call and the shorter one below.
        EXPECT_EQ(fn(s.window, size - 11, 10, exact.Data(), 11), 10);
        CALL("GetSourceExtent one less");
        EXPECT_EQ(fn(s.window, size - 11, 10, less.Data(), 10), -2);
        for (int32_t given : kHostileSizes) {
            CALL("GetSourceExtent size " + std::to_string(given));
            EXPECT_EQ(fn(s.window, 0, 10, none.Data(), given), -2);
        }
        CALL("GetSourceExtent past the end");
        // One character too far: for a source of 500 bytes, position 491 plus 10 ends at 501. The
        // room is sufficient, so -4 is about the extent and not the buffer.
        EXPECT_EQ(fn(s.window, size - 9, 10, exact.Data(), 11), -4);
    });
    row("SaveSourceBlock", [](Scene& s) {
        auto fn = DLL(SaveSourceBlock);
        int32_t size = DLL(GetSourceSize)(s.window);
        char head[8] = "";
        // Takes the first four bytes of the source as the replacement, so that the one edit that
        // succeeds below writes back what was there and leaves the source as it was for later
        // rows.
        ASSERT_EQ(DLL(GetSourceExtent)(s.window, 0, 4, head, sizeof head), 4);
        CALL("SaveSourceBlock null");
        EXPECT_EQ(fn(nullptr, 0, 4, head, 4), -1);
        EXPECT_EQ(fn(s.window, 0, 4, nullptr, 4), -1);
        for (int32_t position : kHostileInts) {
            for (int32_t length : kHostileInts) {
                CALL("SaveSourceBlock " + std::to_string(position) + " " +
                     std::to_string(length));
                // The replacement length is held to the four bytes that head really contains,
                // while negative and zero lengths pass through unchanged. Only the position and
                // length of the replaced part are huge.
                int32_t result = fn(s.window, position, length, head, length > 4 ? 4 : length);
                // Replacing nothing at position 0 may give 0; all other combinations must be
                // refused with -1. Where 0 comes back, the source must not have changed in size.
                EXPECT_TRUE(result == -1 || (position == 0 && length == 0 && result == 0))
                    << g_call << " " << result;
                if (result == 0) {
                    EXPECT_EQ(DLL(GetSourceSize)(s.window), size);
                }
            }
        }
        // The replacement is read to its length, not to a NUL: exactly that many bytes.
        Guarded text(4);
        memcpy(text.Data(), head, 4);
        CALL("SaveSourceBlock exact text");
        EXPECT_EQ(fn(s.window, 0, 4, text.Data(), 4), 4);
        // A length beyond the text's NUL is refused without reading past the NUL.
        GuardedText terminated(std::string(head, 4));
        CALL("SaveSourceBlock length beyond the text");
        EXPECT_EQ(fn(s.window, 0, 4, terminated.Data(), 5), -1);
        EXPECT_EQ(fn(s.window, 0, 4, terminated.Data(), INT_MAX), -1);
        EXPECT_EQ(DLL(GetSourceSize)(s.window), size);
    });
    row("VObjectReplaceText", [](Scene& s) {
        auto fn = DLL(VObjectReplaceText);
        GuardedText find("zzq_none"), other("zzq_other"), empty("");
        CALL("VObjectReplaceText nulls");
        EXPECT_EQ(fn(nullptr, find.Data(), other.Data(), 0, nullptr, 0), -1);
        EXPECT_EQ(fn(s.window, nullptr, other.Data(), 0, nullptr, 0), 0);
        EXPECT_EQ(fn(s.window, find.Data(), nullptr, 0, nullptr, 0), 0);
        EXPECT_EQ(fn(s.window, empty.Data(), other.Data(), 0, nullptr, 0), 0);
        for (int32_t v : kHostileInts) {
            CALL("VObjectReplaceText " + std::to_string(v));
            EXPECT_EQ(fn(s.window, find.Data(), other.Data(), v, s.sink, v), 0);
        }
        // Replaces a word by itself, so however many places match, the source reads the same
        // afterwards. The window handle is no real window, and sending notices to it must not make
        // the call fail.
        GuardedText same("integer");
        EXPECT_GE(fn(s.window, same.Data(), same.Data(), 1,
                     reinterpret_cast<ZendryWindow>(0x12345), WM_USER),
                  0);
    });

    // Search
    row("VBrowseObjectSource", [](Scene& s) {
        auto fn = DLL(VBrowseObjectSource);
        GuardedText text("integer"), empty(""), huge(std::string(100000, 'i'));
        CALL("VBrowseObjectSource");
        EXPECT_EQ(fn(nullptr, text.Data(), 0, s.sink, WM_USER), -1);
        EXPECT_EQ(fn(s.window, nullptr, 0, s.sink, WM_USER), 0);
        EXPECT_EQ(fn(s.window, empty.Data(), 0, s.sink, WM_USER), 0);
        // The text sought is 100,000 characters long and matches nothing, so the result is 0 and
        // not an error.
        EXPECT_EQ(fn(s.window, huge.Data(), 0, s.sink, WM_USER), 0);
        for (int32_t v : kHostileInts) {
            CALL("VBrowseObjectSource " + std::to_string(v));
            // The hostile value is both the option and the message number, first with a window and
            // then without one. Neither may turn the number of matches negative.
            EXPECT_GE(fn(s.window, text.Data(), v, s.sink, v), 0);
            EXPECT_GE(fn(s.window, text.Data(), v, nullptr, v), 0);
        }
    });
    row("VBrowseObject", [](Scene& s) {
        auto fn = DLL(VBrowseObject);
        GuardedText entry("w_main"), library(s.library), text("integer");
        CALL("VBrowseObject nulls");
        EXPECT_EQ(fn(nullptr, entry.Data(), library.Data(), 7, text.Data(), 0, s.sink, WM_USER),
                  -1);
        EXPECT_EQ(fn(s.app, nullptr, library.Data(), 7, text.Data(), 0, s.sink, WM_USER), 0);
        EXPECT_EQ(fn(s.app, entry.Data(), nullptr, 7, text.Data(), 0, s.sink, WM_USER), 0);
        EXPECT_EQ(fn(s.app, entry.Data(), library.Data(), 7, nullptr, 0, s.sink, WM_USER), 0);
        for (int32_t v : kHostileInts) {
            CALL("VBrowseObject " + std::to_string(v));
            EXPECT_EQ(fn(s.app, entry.Data(), library.Data(), v, text.Data(), 0, s.sink,
                         WM_USER),
                      0);
            EXPECT_GE(fn(s.app, entry.Data(), library.Data(), 7, text.Data(), v, nullptr, v), 0);
        }
    });

    // Library maintenance, on names that hold nothing the other rows need
    row("VCreateLibrary", [](Scene& s) {
        auto fn = DLL(VCreateLibrary);
        GuardedText library("hostile.pbl"), comment("c"), longComment(std::string(5000, 'c'));
        CALL("VCreateLibrary");
        EXPECT_EQ(fn(nullptr, library.Data(), comment.Data()), -1);
        EXPECT_LE(fn(s.app, nullptr, comment.Data()), 0);
        // A null or overlong comment may either be refused or leave the library created. The last
        // call must give 0 in both cases, so hostile.pbl exists for the rows that follow.
        EXPECT_LE(fn(s.app, library.Data(), nullptr), 0);
        EXPECT_LE(fn(s.app, library.Data(), longComment.Data()), 0);
        EXPECT_EQ(fn(s.app, library.Data(), comment.Data()), 0);
    });
    row("VSetLibraryComment", [](Scene& s) {
        auto fn = DLL(VSetLibraryComment);
        GuardedText library("hostile.pbl"), comment("c"), longComment(std::string(5000, 'c'));
        CALL("VSetLibraryComment");
        EXPECT_EQ(fn(nullptr, library.Data(), comment.Data()), -1);
        EXPECT_LT(fn(s.app, nullptr, comment.Data()), 0);
        EXPECT_LE(fn(s.app, library.Data(), nullptr), 0);
        EXPECT_LE(fn(s.app, library.Data(), longComment.Data()), 0);
        EXPECT_EQ(fn(s.app, library.Data(), comment.Data()), 0);
    });
    for (const char* name : {"VCopyObject", "VMoveObject"}) {
        row(name, [name](Scene& s) {
            // Both exports share this signature, so one probe serves the two. The entry w_none
            // does not exist, so a move cannot take anything the other rows need out of the
            // window's library.
            auto fn = Export<decltype(&VCopyObject)>(name);
            GuardedText from(s.library), to("hostile.pbl"), entry("w_none");
            CALL(std::string(name) + " nulls");
            EXPECT_EQ(fn(nullptr, from.Data(), to.Data(), entry.Data(), 7), -1);
            EXPECT_LT(fn(s.app, nullptr, to.Data(), entry.Data(), 7), 0);
            EXPECT_LT(fn(s.app, from.Data(), nullptr, entry.Data(), 7), 0);
            EXPECT_LT(fn(s.app, from.Data(), to.Data(), nullptr, 7), 0);
            for (int32_t type : kHostileInts) {
                CALL(std::string(name) + " type " + std::to_string(type));
                EXPECT_LT(fn(s.app, from.Data(), to.Data(), entry.Data(), type), 0);
            }
        });
    }
    row("VDeleteObject", [](Scene& s) {
        auto fn = DLL(VDeleteObject);
        GuardedText library("hostile.pbl"), entry("w_none");
        CALL("VDeleteObject");
        EXPECT_EQ(fn(nullptr, library.Data(), entry.Data(), 7), -1);
        EXPECT_LT(fn(s.app, nullptr, entry.Data(), 7), 0);
        EXPECT_LT(fn(s.app, library.Data(), nullptr, 7), 0);
        for (int32_t type : kHostileInts) {
            CALL("VDeleteObject type " + std::to_string(type));
            EXPECT_LT(fn(s.app, library.Data(), entry.Data(), type), 0);
        }
    });
    row("VDeleteLibrary", [](Scene& s) {
        auto fn = DLL(VDeleteLibrary);
        GuardedText library("hostile.pbl"), none("none.pbl");
        CALL("VDeleteLibrary");
        EXPECT_EQ(fn(nullptr, library.Data()), -1);
        EXPECT_LT(fn(s.app, nullptr), 0);
        EXPECT_LT(fn(s.app, none.Data()), 0);
        // Removes the library made by the VCreateLibrary row, so this has to stay behind all rows
        // that use hostile.pbl.
        EXPECT_EQ(fn(s.app, library.Data()), 0);
    });

    // Select Application dialog: no owner, so no dialog is shown
    row("VOpenApplication", [](Scene&) {
        auto fn = DLL(VOpenApplication);
        GuardedBlanks name(40), path(127);
        CALL("VOpenApplication");
        EXPECT_EQ(fn(nullptr, nullptr, name.Data(), path.Data(), 0, 0), 0);
        EXPECT_EQ(fn(reinterpret_cast<ZendryWindow>(0x12345), nullptr, nullptr, nullptr, -1, -1),
                  0);
    });
    for (const char* name : {"OpenAppDialogProc", "VOpenAppDialogProc"}) {
        row(name, [name](Scene& s) {
            auto fn = Export<decltype(&OpenAppDialogProc)>(name);
            // The casts give the list one element type, without which it could not be deduced. The
            // last value is no message a dialog knows.
            for (UINT message : {(UINT)WM_INITDIALOG, (UINT)WM_COMMAND, (UINT)WM_NOTIFY,
                                 (UINT)WM_DESTROY, 0xFFFFFFFFu}) {
                for (HWND window : {(HWND) nullptr, (HWND)0x12345, s.sink}) {
                    CALL(std::string(name) + " message " + std::to_string(message));
                    // For WM_COMMAND the low word is the control's id, 1120, and the high word the
                    // notification, a changed list selection. The same value goes with the other
                    // messages, and the last argument is 0, so WM_NOTIFY arrives with a null
                    // pointer in place of its header.
                    intptr_t answer = fn(window, message, (WPARAM)(1120 | (LBN_SELCHANGE << 16)), 0);
                    EXPECT_TRUE(answer == 0 || answer == 1) << g_call << " " << answer;
                }
            }
        });
    }

    // Dumps (dump.out in the test's directory)
    row("VDump", [](Scene& s) {
        CALL("VDump");
        EXPECT_EQ(DLL(VDump)(nullptr), -1);
        EXPECT_GE(DLL(VDump)(s.app), 0);
    });
    row("VObjectDump", [](Scene& s) {
        CALL("VObjectDump");
        EXPECT_EQ(DLL(VObjectDump)(nullptr), -1);
        EXPECT_GE(DLL(VObjectDump)(s.window), 0);
    });

    // Utilities
    row("MyCopyFile", [](Scene&) {
        auto fn = DLL(MyCopyFile);
        GuardedText from("pb.ini"), to("hostile.ini"), empty(""), none("none.ini");
        CALL("MyCopyFile");
        EXPECT_EQ(fn(nullptr, to.Data()), 0);
        EXPECT_EQ(fn(from.Data(), nullptr), 0);
        EXPECT_EQ(fn(empty.Data(), to.Data()), 0);
        EXPECT_EQ(fn(from.Data(), empty.Data()), 0);
        EXPECT_EQ(fn(none.Data(), to.Data()), 0);
        // The only call that should copy comes last. All before it must fail, and the source is
        // the pb.ini that SetUp placed in the directory.
        EXPECT_EQ(fn(from.Data(), to.Data()), 1);
    });
    row("GetFileTimestamp", [](Scene&) {
        auto fn = DLL(GetFileTimestamp);
        GuardedText path("pb.ini"), none("none.ini");
        Guarded exact(18), less(17), zero(0);
        CALL("GetFileTimestamp");
        ExpectIn(fn(nullptr, exact.Data(), 18), {-1});
        ExpectIn(fn(path.Data(), nullptr, 18), {-1, -2});
        EXPECT_EQ(fn(none.Data(), exact.Data(), 18), -1);
        EXPECT_EQ(fn(path.Data(), exact.Data(), 18), 0);
        EXPECT_EQ(strlen(exact.Data()), 17u);
        // The text has the same form of length as in GetObjectTime: 17 characters and the NUL, so
        // 17 bytes are one too few.
        EXPECT_EQ(fn(path.Data(), less.Data(), 17), -2);
        for (int32_t size : kHostileSizes) {
            CALL("GetFileTimestamp size " + std::to_string(size));
            EXPECT_EQ(fn(path.Data(), zero.Data(), size), -2);
        }
    });
    row("MemCopy32", [](Scene&) {
        auto fn = DLL(MemCopy32);
        Guarded from(16), to(16), none(0);
        for (int32_t count : kHostileSizes) {
            CALL("MemCopy32 count " + std::to_string(count));
            // Neither pointer has a readable byte, so copying even one would fault. A count of
            // zero or less copies nothing and still gives the destination back, also when that is
            // null.
            EXPECT_EQ(fn(none.Data(), none.Data(), count), none.Data());
            EXPECT_EQ(fn(nullptr, nullptr, count), nullptr);
        }
        CALL("MemCopy32 exact");
        memset(from.Data(), 'f', 16);
        EXPECT_EQ(fn(to.Data(), from.Data(), 16), to.Data());
        EXPECT_EQ(std::string(to.Data(), 16), std::string(16, 'f'));
    });
    row("GetCredits", [](Scene&) {
        auto fn = DLL(GetCredits);
        for (int32_t line : kHostileInts) {
            Guarded none(0);
            CALL("GetCredits line " + std::to_string(line));
            // A line number without a text is handed back and the buffer is left alone; a mere
            // terminator would already fault here.
            EXPECT_EQ(fn(line, none.Data()), line);
        }
        for (int32_t line = 1; line <= 3; ++line) {
            char big[256] = "";
            // Reads the line into ample room to learn its length. The guarded buffer then has just
            // that and the NUL, and a null buffer must give the line number all the same.
            fn(line, big);
            Guarded exact(strlen(big) + 1);
            CALL("GetCredits exact " + std::to_string(line));
            EXPECT_EQ(fn(line, exact.Data()), line);
            EXPECT_STREQ(exact.Data(), big);
            EXPECT_EQ(fn(line, nullptr), line);
        }
    });
    return rows;
}

// The example application, its libraries and the ORCA stand-in copied here and opened
// through the DLL, whose hDLLInstance names a module of this directory for the work library.
class HostileArguments : public ::testing::Test {
protected:
    // The order matters: the libraries must be in place before the application is opened, and
    // hDLLInstance must be set before VInit and OpenApp. After a failed ASSERT gtest skips the
    // test body but still runs TearDown, which therefore checks each handle before it releases it.
    void SetUp() override
    {
        for (const char* name : {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"}) {
            std::string from = std::string(ZENDRY_EXAMPLES_DIR) + "\\" + name;
            ASSERT_TRUE(CopyFileA(from.c_str(), name, FALSE)) << from;
        }
        std::string orca = std::string(ZENDRY_STANDIN_DIR) + "\\pborc050.dll";
        ASSERT_TRUE(CopyFileA(orca.c_str(), "pborc050.dll", FALSE));
        // The same DLL under a second name gives a module separate from pborc050.dll, one whose
        // path lies in this directory.
        ASSERT_TRUE(CopyFileA(orca.c_str(), "anchor.dll", FALSE));
        std::string header = "$PBExportHeader$w_hostile.srw\r\nforward\r\nend forward\r\n";
        HANDLE file = CreateFileA("w_hostile.srw", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                  nullptr);
        DWORD written = 0;
        WriteFile(file, header.data(), (DWORD)header.size(), &written, nullptr);
        // Opened without sharing, so it has to be closed here before the DLL can read it in the
        // VGetObjectFromFile row.
        CloseHandle(file);

        std::string dll = std::string(ZENDRY_BIN_DIR) + "\\zendry32.dll";
        g_dll = LoadLibraryA(dll.c_str());
        ASSERT_NE(g_dll, nullptr) << GetLastError();
        char anchor[MAX_PATH];
        // The full path makes LoadLibraryA take the copy in this directory instead of searching
        // for the name.
        GetFullPathNameA("anchor.dll", sizeof anchor, anchor, nullptr);
        *reinterpret_cast<ZendryModule*>(GetProcAddress(g_dll, "hDLLInstance")) =
            LoadLibraryA(anchor);
        DLL(VInit)(0, 0);
        char ini[1] = "";
        scene.app = DLL(OpenApp)("sales", "sales.pbl", ini, 0);
        ASSERT_NE(scene.app, nullptr) << DLL(VGetError)(nullptr);
        char library[1] = "";
        scene.window = DLL(VGetObject)(scene.app, "w_main", library, 7, 3);
        ASSERT_NE(scene.window, nullptr);
        // Read straight from the record behind the handle, not through an export. The test
        // therefore has to be built with the same layout of ObjectRecord as the DLL.
        scene.library = static_cast<ObjectRecord*>(scene.window)->LibraryName;
        scene.sink = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        // Installed last, so only faults from here on are named; before the first row g_call is
        // still empty. The 1 puts the handler ahead of those already registered.
        handler = AddVectoredExceptionHandler(1, NameTheFaultingCall);
    }
    void TearDown() override
    {
        if (handler) RemoveVectoredExceptionHandler(handler);
        if (scene.sink) DestroyWindow(scene.sink);
        if (scene.app) {
            // The result 1 means that this was the last hold on the application. A row that opened
            // it again without closing it would show up here as 0.
            EXPECT_EQ(DLL(CloseApp)(scene.app), 1);
        }
        // WEP must accept any value and also being called again. It comes after CloseApp and
        // before FreeLibrary, while its code is still loaded.
        for (int32_t v : kHostileInts) EXPECT_EQ(DLL(WEP)(v), 1);
        FreeLibrary(g_dll);
        g_dll = nullptr;
    }
    Scene scene;
    void* handler = nullptr;
};

TEST_F(HostileArguments, EveryExportGivesADocumentedResult)
{
    std::vector<NamedRow> rows = Rows();
    std::set<std::string> covered;
    for (const NamedRow& r : rows) {
        SCOPED_TRACE(r.Name);
        covered.insert(r.Name);
        // An ASSERT that fails inside a probe only leaves that probe, so the loop goes on and the
        // row still counts as covered. SCOPED_TRACE adds the row's name to whatever fails in it.
        r.Probe(scene);
    }
    // Every export of the DLL's table has a row.
    std::ifstream def(std::string(ZENDRY_SOURCE_DIR) + "\\src\\exports\\zendry32.def");
    std::string line;
    size_t named = 0;
    while (std::getline(def, line)) {
        size_t first = line.find_first_not_of(' ');
        // Entries of the table are indented. Blank lines, lines that start in the first column,
        // such as section keywords, and comments after a semicolon are passed over.
        if (first == std::string::npos || first == 0 || line[first] == ';') continue;
        // Takes the name up to the first blank or @. A line of four blanks and "VInit @2" gives
        // first = 4 and the name "VInit". When neither follows, the search gives npos, the length
        // becomes huge, and substr stops at the end of the line.
        std::string name = line.substr(first, line.find_first_of("@ ", first) - first);
        EXPECT_TRUE(covered.count(name)) << name << " has no row";
        ++named;
    }
    // If the table could not be opened, the loop would not run once and the check for missing rows
    // would pass without having compared anything.
    EXPECT_GT(named, 0u) << "the export table was read";
}

}  // namespace
