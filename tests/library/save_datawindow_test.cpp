// SaveDatawindow: a DataWindow handed over in pieces, stored through the private session.
#include <windows.h>
#include <string.h>

#include "orca/orca_binding.h"
#include "sales_fixture.h"

namespace {

using SaveDatawindowTest = SalesApp;

// Drives SaveDatawindow through its call protocol: empty text with a positive length opens a save,
// calls with text append a piece and return the running total, and empty text with length 0 stores
// what was collected. The unfinished save lives between calls, so the order of calls matters
// within each test. Results are read back through the fixture's application rather than through
// the save's own session. The binding's RefCount shows whether that session is open: 2 during a
// save, 1 once it has finished.
const int32_t kVersion = 5;

int32_t Save(const char* entry, const char* text, int32_t length)
{
    return SaveDatawindow(kVersion, kDataLibrary, entry, text, length);
}

// The stored text of a DataWindow of the data library, as exported.
std::string StoredText(ZendryApp app, const char* entry)
{
    // VGetObject gets the path as a writable char pointer, so the constant is copied into a string
    // first.
    std::string library = kDataLibrary;
    ZendryObject obj = VGetObject(app, entry, &library[0], kDataWindow, 2);
    // A DataWindow that was not stored reads as empty text, so a comparison fails instead of a
    // null object being used.
    if (obj == nullptr) return "";
    std::string text = SourceOf(obj);
    VCloseObject(app, obj);
    return text;
}

// The last n characters of text; all of it when it is shorter.
std::string Tail(const std::string& text, size_t n)
{
    // Without the size test, 3 - 7 would wrap to a huge position and substr would throw.
    return text.size() < n ? text : text.substr(text.size() - n);
}

TEST_F(SaveDatawindowTest, PiecesAreCollectedAndImported)
{
    std::string library = kDataLibrary;
    ZendryObject orders = VGetObject(app, "d_orders", &library[0], kDataWindow, 2);
    ASSERT_NE(orders, nullptr);
    std::string text = SourceOf(orders);
    // More than 2000 characters guarantee at least three pieces of 700 in the loop below.
    ASSERT_GT(text.size(), 2000u);

    ASSERT_EQ(Save("d_copy", "", (int32_t)text.size()), 1);
    // For 2001 characters the pieces are 700, 700 and 601 long, and the totals returned are 700,
    // 1400 and 2001.
    for (size_t at = 0; at < text.size(); at += 700) {
        std::string piece = text.substr(at, 700);
        EXPECT_EQ(Save("d_copy", piece.c_str(), (int32_t)piece.size()), (int32_t)(at + piece.size()));
    }
    EXPECT_EQ(Save("d_copy", "", 0), 0);
    // A save still open would have returned a total here; 1 is the answer to an append without
    // one.
    EXPECT_EQ(Save("d_copy", "abc", 3), 1) << "no save in progress any more";

    // The library stores the source without export header lines.
    std::string stored = StoredText(app, "d_copy");
    EXPECT_EQ(stored.find("$PBExport"), std::string::npos) << stored.substr(0, 80);
    EXPECT_EQ(stored, text.substr(text.find("release 5;")));
    EXPECT_EQ(BindingFor(kVersion)->RefCount, 1) << "the private session is closed";
}

TEST_F(SaveDatawindowTest, SmallPiecesAddUp)
{
    // The declared 100 is never reached: seven characters arrive and the save still completes.
    EXPECT_EQ(Save("d_small", "", 100), 1);
    EXPECT_EQ(Save("d_small", "abc", 3), 3);
    EXPECT_EQ(Save("d_small", "defg", 4), 7);
    EXPECT_EQ(Save("d_small", nullptr, -5), 7) << "a negative length adds nothing";
    EXPECT_EQ(Save("d_small", "", 0), 0);
    EXPECT_EQ(Tail(StoredText(app, "d_small"), 7), "abcdefg");
}

TEST_F(SaveDatawindowTest, CallsOutsideTheProtocol)
{
    struct Case {
        const char* what;
        int32_t version;
        const char* library;
        const char* entry;
        const char* text;
        int32_t length;
        int32_t result;
    } cases[] = {
        {"append before any open", kVersion, kDataLibrary, "d_x", "abc", 3, 1},
        {"final without a save", kVersion, kDataLibrary, "d_x", "", 0, 1},
        {"open with an empty entry", kVersion, kDataLibrary, "", "", 10, -1},
        {"open without a library", kVersion, nullptr, "d_x", "", 10, -1},
        {"open for version 6", 6, kDataLibrary, "d_x", "", 10, -3},
        {"open", kVersion, kDataLibrary, "d_x", "", 10, 1},
        {"append with an empty entry", kVersion, kDataLibrary, "", "abc", 3, -1},
        {"final with an empty entry", kVersion, kDataLibrary, "", "", 0, -1},
        {"append", kVersion, kDataLibrary, "d_x", "abc", 3, 3},
    };
    // The rows share one save and must run in this order. The last append returns 3 only if the
    // open row succeeded and the two calls with an empty entry after it neither added text nor
    // ended the save.
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDatawindow(c.version, c.library, c.entry, c.text, c.length), c.result)
            << c.what;
    }
    EXPECT_EQ(Save("d_x", "", 0), 0);
    EXPECT_EQ(Tail(StoredText(app, "d_x"), 3), "abc");
}

TEST_F(SaveDatawindowTest, PiecesBeyondTheDeclaredLengthAreKept)
{
    std::string piece(10, 'z');
    // The first piece alone already exceeds the declared 4.
    EXPECT_EQ(Save("d_long", "", 4), 1);
    for (int32_t total = 10; total <= 40; total += 10) {
        EXPECT_EQ(Save("d_long", piece.c_str(), 10), total);
    }
    EXPECT_EQ(Save("d_long", "", 0), 0);
    EXPECT_EQ(StoredText(app, "d_long"), std::string(40, 'z'));
}

// A piece shorter than its stated length, ending just before memory that cannot be read.
TEST_F(SaveDatawindowTest, PieceIsNotReadPastItsEnd)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    char* pages = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    // The three letters and their NUL fill the last four readable bytes, so reading a fifth byte
    // faults. Copying the stated 10 would run six bytes into the blocked page.
    char* piece = pages + page - 4;
    memcpy(piece, "abc", 4);

    EXPECT_EQ(Save("d_short", "", 100), 1);
    EXPECT_EQ(Save("d_short", piece, 10), 3);
    EXPECT_EQ(Save("d_short", "def", 3), 3) << "what follows the NUL is not seen";
    EXPECT_EQ(Save("d_short", "", 0), 0);
    EXPECT_EQ(StoredText(app, "d_short"), "abc");
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(SaveDatawindowTest, NewOpenAbandonsTheUnfinishedSave)
{
    EXPECT_EQ(Save("d_again", "", 50), 1);
    EXPECT_EQ(Save("d_again", "first", 5), 5);
    EXPECT_EQ(Save("d_again", "", 50), 1);
    // A count of 3 would mean that the first open's session was still held.
    EXPECT_EQ(BindingFor(kVersion)->RefCount, 2) << "the abandoned session was closed";
    EXPECT_EQ(Save("d_again", "second", 6), 6);
    EXPECT_EQ(Save("d_again", "", 0), 0);
    std::string stored = StoredText(app, "d_again");
    // Empty text would pass this check too; the next one requires the second piece to be there.
    EXPECT_EQ(stored.find("first"), std::string::npos);
    EXPECT_EQ(Tail(stored, 6), "second");
    EXPECT_EQ(BindingFor(kVersion)->RefCount, 1);
}

}  // namespace
