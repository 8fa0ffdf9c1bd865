// Writes of the stand-in that must neither lose nor damage anything: the write lock of a
// library (a file that any handle holds, so threads of one process stand for processes), a
// deletion against an import, read-only and undeletable libraries, the reason of every failed
// write, damaged libraries left as they are, and texts kept whole, to their last byte.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "directory_lines.h"
#include "file_text.h"
#include "library_store.h"
#include "pbl_verify.h"
#include "standin_errors.h"
#include "standin_operations.h"
#include "standin_session.h"

namespace {

// The tests run the store's operations on real files in a scratch directory and judge a write by
// its result code, the session's error text and the library's bytes before and after. The fixture
// makes the directory, a library with one window and a session, and clears them away afterwards.
// Operations report through the session they are given, so the tests read LastErrorText before the
// next operation on it. The store's wait and its injected fault are set by free functions outside
// the session, so they last until they are set again, at the latest in TearDown.
constexpr int32_t kWindow = 7, kDataWindow = 1, kProject = 9;
constexpr int32_t kIoError = -7, kBadLibrary = -4, kCompileError = -11;

const char kWindowSource[] =
    "forward\r\nglobal type w_one from window\r\nend type\r\nend forward\r\n\r\n"
    "global type w_one from window\r\nend type\r\nglobal w_one w_one\r\n";

// Receives the importer's messages; user must point to a vector of strings. Line, number and text
// are joined by blanks, as in "9 C0005 binary bytes...", and the tests compare the start of that
// form.
void __stdcall CollectMessage(OrcaCompileError* e, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(e->LineNumber) + " " +
                                                            e->MessageNumber + " " + e->MessageText);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A directory of the test's own with one library holding one window, a session on it, and the
// store's waits cut short.
class WriteSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory is relative to the current one and named after the test, so tests of
        // different names don't meet. It must be set before RemoveAll: with an empty dir_ the
        // search pattern would be "\*", the root of the drive.
        dir_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an aborted run may have left, since CreateLibrary below has to start from an
        // empty directory.
        RemoveAll();
        CreateDirectoryA(dir_.c_str(), nullptr);
        lib_ = Path("one.pbl");
        s_.Version = 5;
        // The earlier wait is kept for TearDown. 300 milliseconds keep a test that runs into a
        // held lock short, and the lock test measures against this number.
        wait_ = SetStoreWait(300);
        ASSERT_EQ(CreateLibrary(s_, lib_.c_str(), "one"), 0) << s_.LastErrorText;
        ASSERT_EQ(Import(lib_, "w_one", kWindow, kWindowSource), 0) << s_.LastErrorText;
    }
    void TearDown() override
    {
        // gtest runs TearDown after a failed assertion too, so a shortened wait or a pending fault
        // doesn't reach the next test.
        SetStoreWait(wait_);
        InjectStoreFault(0);
        RemoveAll();
    }

    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

    // Imports with an empty comment through the fixture's session. The length is passed from the
    // string, so NULs inside the text count as bytes of it. Without a messages vector no callback
    // is given, and errors show in the result alone.
    int32_t Import(const std::string& lib, const char* name, int32_t type, const std::string& text,
                   std::vector<std::string>* messages = nullptr)
    {
        return ImportEntry(s_, lib.c_str(), name, type, "", text.data(), (int32_t)text.size(),
                           messages ? CollectMessage : nullptr, messages);
    }

    // Asks for the source size first, then exports into a buffer of that size plus one. A failure
    // comes back as a text in parentheses, which no expected source equals, so the comparison in
    // the test fails and shows which call did.
    std::string Export(const std::string& lib, const char* name, int32_t type)
    {
        EntryInformation info = {};
        if (GetEntryInformation(s_, lib.c_str(), name, type, &info) != 0) return "(no information)";
        // Filled with 'x' and not zeros: a final NUL that the export left out would otherwise look
        // as if it had been written.
        std::vector<char> buffer((size_t)info.SourceSize + 1, 'x');
        if (ExportEntry(s_, lib.c_str(), name, type, buffer.data(), (int32_t)buffer.size()) != 0)
            return "(not exported)";
        return std::string(buffer.data(), (size_t)info.SourceSize);
    }

    // Empties the directory one level deep and then removes it; a subdirectory goes only if it is
    // empty. A missing directory is no error.
    void RemoveAll()
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string path = dir_ + "\\" + found.cFileName;
                // DeleteFileA refuses a read-only file, and the read-only test leaves one behind.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(path.c_str());
                else DeleteFileA(path.c_str());
            } while (FindNextFileA(h, &found));
            // An open search handle keeps the directory in use, so it is closed before the
            // directory is removed.
            FindClose(h);
        }
        RemoveDirectoryA(dir_.c_str());
    }

    std::string dir_, lib_;
    StandinSession s_;
    uint32_t wait_ = 0;
};

TEST_F(WriteSafetyTest, AWriteWaitsForTheLockAndThenFailsNamingItsHolder)
{
    // The bytes before the first attempt; both refused writes must leave exactly these.
    const std::string bytes = ReadFileText(lib_);
    LibraryLock held;
    std::string problem;
    char full[MAX_PATH];
    GetFullPathNameA(lib_.c_str(), sizeof full, full, nullptr);
    CharUpperA(full);  // any spelling of the library meets the same lock
    // This thread takes the lock and then writes itself: the lock doesn't let its own holder
    // through, so one thread is enough to play both sides.
    ASSERT_EQ(LockLibrary(full, &held, &problem), 0) << problem;
    DWORD start = GetTickCount();
    EXPECT_EQ(SetLibraryComment(s_, lib_.c_str(), "changed"), kIoError);
    // The unsigned difference stays right when the tick count wraps around between the two calls.
    EXPECT_GE(GetTickCount() - start, 300u) << "the write waited for the lock";
    EXPECT_TRUE(Contains(s_.LastErrorText, "another write holds the library's lock")) << s_.LastErrorText;
    EXPECT_TRUE(Contains(s_.LastErrorText, "process " + std::to_string(GetCurrentProcessId()) + " (")) << s_.LastErrorText;
    // The holder is this very process, so the text must name the test's own program; building the
    // tests under another name breaks this line.
    EXPECT_TRUE(Contains(s_.LastErrorText, "real_library_test.exe")) << s_.LastErrorText;
    EXPECT_EQ(Import(lib_, "w_two", kWindow, kWindowSource), kIoError);
    EXPECT_EQ(ReadFileText(lib_), bytes);
    held.Release();
    EXPECT_EQ(SetLibraryComment(s_, lib_.c_str(), "changed"), 0) << s_.LastErrorText;
    WIN32_FIND_DATAA found;
    // Neither the refused writes nor the successful one may leave a lock file. The name in the
    // message is read only when the check fails, and then the search has filled it.
    HANDLE h = FindFirstFileA(Path("*.lck").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a lock file stays: " << found.cFileName;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

// An import holds the lock from its read to its rename; a deletion that comes meanwhile waits,
// and the library is gone at the end, not brought back by the import's rename.
TEST_F(WriteSafetyTest, ALibraryDeletedDuringAnImportStaysDeleted)
{
    // Far longer than the sleep below, so the deletion is still waiting when the lock is released;
    // the fixture's 300 milliseconds could run out on a busy machine.
    SetStoreWait(10000);
    LibraryLock import;
    std::string problem;
    // From here this thread plays the import: lock, read, replace, release.
    ASSERT_EQ(LockLibrary(lib_, &import, &problem), 0) << problem;
    const std::string read = ReadFileText(lib_);
    // Starts as a value that isn't success, so the final check passes only if the thread stored
    // its result.
    int32_t deleted = 1;
    std::thread deleter([&] {
        // The thread has a session of its own, so s_ isn't shared between threads.
        StandinSession other;
        other.Version = 5;
        deleted = DeleteLibrary(other, lib_.c_str());
    });
    // Time for the thread to reach the lock. A deletion that ignored it would have removed the
    // file by now.
    Sleep(200);
    EXPECT_TRUE(FileExists(lib_)) << "the deletion did not wait for the import";
    // An EXPECT and not an ASSERT: returning here would destroy a thread not yet joined, which
    // ends the program.
    EXPECT_EQ(ReplaceWholeFile(lib_, read, &problem), 0) << problem;
    import.Release();
    // The result is written by the other thread and may be read only after the join.
    deleter.join();
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(FileExists(lib_)) << "the import's rename brought the library back";
}

TEST_F(WriteSafetyTest, AReadOnlyLibraryIsNotWritten)
{
    std::string other = Path("other.pbl");
    ASSERT_EQ(CreateLibrary(s_, other.c_str(), ""), 0);
    ASSERT_EQ(Import(other, "w_other", kWindow, kWindowSource), 0);
    // Set after both libraries are filled, as these imports would be refused otherwise.
    ASSERT_TRUE(SetFileAttributesA(lib_.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string bytes = ReadFileText(lib_), otherBytes = ReadFileText(other);
    struct Write {
        const char* what;
        std::function<int32_t()> call;
    };
    // The entries named here exist in their source libraries, so a failure comes from the
    // attribute and not from a missing entry. Since a refused write changes nothing, each call
    // starts from the same state. The last argument of CopyEntry makes a copy a move.
    const Write writes[] = {
        {"import", [&] { return Import(lib_, "w_two", kWindow, kWindowSource); }},
        {"comment", [&] { return SetLibraryComment(s_, lib_.c_str(), "changed"); }},
        {"entry delete", [&] { return DeleteEntry(s_, lib_.c_str(), "w_one", kWindow); }},
        {"copy into it", [&] { return CopyEntry(s_, other.c_str(), lib_.c_str(), "w_other", kWindow, false); }},
        {"move out of it", [&] { return CopyEntry(s_, lib_.c_str(), other.c_str(), "w_one", kWindow, true); }},
        {"library delete", [&] { return DeleteLibrary(s_, lib_.c_str()); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(w.call(), kIoError);
        EXPECT_TRUE(Contains(s_.LastErrorText, "read-only")) << s_.LastErrorText;
        EXPECT_EQ(ReadFileText(lib_), bytes);
        // A write must not lift the attribute to get its way and leave it off.
        EXPECT_EQ(GetFileAttributesA(lib_.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
        // A move that copied first and then failed to delete its source would leave the entry in
        // both libraries; the unchanged bytes rule that out.
        EXPECT_EQ(ReadFileText(other), otherBytes) << "the other library of a move or copy";
    }
}

TEST_F(WriteSafetyTest, ADeleteThatDidNotDeleteFails)
{
    // The file stays where it is, as a file the system protects does although it said yes.
    InjectStoreFault(1);
    EXPECT_EQ(DeleteLibrary(s_, lib_.c_str()), kIoError);
    InjectStoreFault(0);
    EXPECT_TRUE(Contains(s_.LastErrorText, "still there")) << s_.LastErrorText;
    EXPECT_TRUE(FileExists(lib_));
    // With the fault off the same call succeeds, so the failed one left no lock or open handle in
    // the way.
    EXPECT_EQ(DeleteLibrary(s_, lib_.c_str()), 0) << s_.LastErrorText;
    EXPECT_FALSE(FileExists(lib_));
}

TEST_F(WriteSafetyTest, EveryFailedWriteSaysWhy)
{
    CreateDirectoryA(Path("x.pbl").c_str(), nullptr);
    HANDLE held = INVALID_HANDLE_VALUE;
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        const char* says;
    };
    const Case cases[] = {
        {"a full disk", [&] {
             InjectStoreFault(3);  // the name of the new file, making it, then its first write
             // The result is kept so that the fault can be switched off before returning; the next
             // case must meet a working store.
             int32_t result = SetLibraryComment(s_, lib_.c_str(), "changed");
             InjectStoreFault(0);
             return result;
         }, "the disk is full"},
        {"a file another program holds open", [&] {
             // Sharing for reading lets the store read the library but not write, delete or rename
             // over it, so the write fails late, at the replacement. A handle of this process
             // serves as well as another program's.
             held = CreateFileA(lib_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             int32_t result = SetLibraryComment(s_, lib_.c_str(), "changed");
             CloseHandle(held);
             return result;
         }, "another program holds the file open"},
        {"a folder of that name", [&] { return SetLibraryComment(s_, Path("x.pbl").c_str(), "changed"); },
         "a folder has that name"},
        {"a folder of that name, made", [&] { return CreateLibrary(s_, Path("x.pbl").c_str(), ""); },
         "a folder has that name"},
        {"a missing folder", [&] { return CreateLibrary(s_, Path("none\\x.pbl").c_str(), ""); },
         "its folder does not exist"},
    };
    const std::string bytes = ReadFileText(lib_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Creating a library in a missing folder is an I/O error too, whereas writing to a library
        // there is a bad library, as the next test shows.
        EXPECT_EQ(c.call(), kIoError);
        EXPECT_TRUE(Contains(s_.LastErrorText, c.says)) << s_.LastErrorText;
        EXPECT_EQ(ReadFileText(lib_), bytes);
    }
}

// A library in a missing folder is no such library, as a missing one is: the lock file that
// cannot be made there is not what answers.
TEST_F(WriteSafetyTest, AWriteToALibraryInAMissingFolderFindsNoLibrary)
{
    const std::string missing = Path("none\\one.pbl");
    struct Write {
        const char* what;
        std::function<int32_t()> call;
    };
    const Write writes[] = {
        {"import", [&] { return Import(missing, "w_two", kWindow, kWindowSource); }},
        {"comment", [&] { return SetLibraryComment(s_, missing.c_str(), "changed"); }},
        {"entry delete", [&] { return DeleteEntry(s_, missing.c_str(), "w_one", kWindow); }},
        {"copy into it", [&] { return CopyEntry(s_, lib_.c_str(), missing.c_str(), "w_one", kWindow, false); }},
        {"move into it", [&] { return CopyEntry(s_, lib_.c_str(), missing.c_str(), "w_one", kWindow, true); }},
        {"library delete", [&] { return DeleteLibrary(s_, missing.c_str()); }},
    };
    // The source of the copy and the move. The move must not take w_one out of it when the target
    // can't be written.
    const std::string bytes = ReadFileText(lib_);
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(w.call(), kBadLibrary);
        EXPECT_TRUE(Contains(s_.LastErrorText, "its folder does not exist")) << s_.LastErrorText;
        EXPECT_EQ(ReadFileText(lib_), bytes) << "the source of a copy or move";
    }
}

// A node's entry count zeroed hides its entries from the directory, and a write would have
// dropped them for good.
TEST_F(WriteSafetyTest, ADamagedLibraryIsNotWrittenOver)
{
    std::string real = std::string(ZENDRY_SOURCE_DIR) + "\\..\\shared\\realpbl\\Mm2.pbl";
    std::string bytes = ReadFileText(real);
    // An empty read means the sample isn't there, and the test is skipped, not failed.
    if (bytes.empty()) GTEST_SKIP() << "no real libraries beside the checkout";
    // Both bytes of the count, at offsets 1044 and 1045, in a copy held in memory; the sample
    // itself is not touched.
    bytes[0x400 + 20] = bytes[0x400 + 21] = 0;
    std::string lib = Path("mm2.pbl");
    ASSERT_TRUE(WriteFileText(lib, bytes));
    StandinSession s;
    s.Version = 3;
    std::vector<DirLine> listed;
    // Listing succeeds with no lines, so a caller can't see the damage from it. That is why the
    // write has to find it.
    EXPECT_EQ(ListLibrary(s, lib.c_str(), nullptr, 0, CollectDir, &listed), 0);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(SetLibraryComment(s, lib.c_str(), "changed"), kBadLibrary);
    EXPECT_TRUE(Contains(s.LastErrorText, "is damaged and was not written (zendry salvage")) << s.LastErrorText;
    EXPECT_TRUE(Contains(s.LastErrorText, "missing from the directory")) << s.LastErrorText;
    // Called directly, since the Import helper uses the fixture's session and this library needs
    // the one with Version 3.
    EXPECT_EQ(ImportEntry(s, lib.c_str(), "w_one", kWindow, "", kWindowSource, (int32_t)strlen(kWindowSource),
                          nullptr, nullptr),
              kBadLibrary);
    // A source with errors fails as the library does, before any message.
    const std::string empty = "$PBExportHeader$w_one.srw\r\n";
    std::vector<std::string> messages;
    EXPECT_EQ(ImportEntry(s, lib.c_str(), "w_one", kWindow, "", empty.data(), (int32_t)empty.size(),
                          CollectMessage, &messages),
              kBadLibrary);
    EXPECT_TRUE(Contains(s.LastErrorText, "is damaged and was not written")) << s.LastErrorText;
    EXPECT_TRUE(messages.empty()) << messages[0];
    // Compared inside EXPECT_TRUE so that a failure doesn't print both files.
    EXPECT_TRUE(ReadFileText(lib) == bytes) << "all 177,152 bytes are still there";
}

TEST_F(WriteSafetyTest, AnEntryWhoseCommentDoesNotFitFailsAloneAndCanBeReplaced)
{
    ASSERT_EQ(Import(lib_, "w_two", kWindow, kWindowSource), 0);
    std::string bytes = ReadFileText(lib_);
    pblverify::Library lib = pblverify::VerifyLibrary(bytes).Lib;
    // Points into lib, which must outlive it. The offsets found there apply to bytes as well,
    // since lib was read from them.
    const pblverify::Entry* two = lib.Find("w_two.srw");
    ASSERT_NE(two, nullptr);
    // The comment length runs into the source, past its first line break.
    bytes[two->NodeOffset + two->RecordOffset + 20] = 12;
    ASSERT_TRUE(WriteFileText(lib_, bytes));
    std::vector<DirLine> listed;
    EXPECT_EQ(ListLibrary(s_, lib_.c_str(), nullptr, 0, CollectDir, &listed), 0);
    EXPECT_EQ(listed.size(), 2u) << "the entry is listed";
    char buffer[1024];
    // 1024 bytes are ample for the 126 of the source, so the failure can't come from a short
    // buffer.
    EXPECT_EQ(ExportEntry(s_, lib_.c_str(), "w_two", kWindow, buffer, sizeof buffer), kBadLibrary);
    EXPECT_TRUE(Contains(s_.LastErrorText, "w_two (window)")) << s_.LastErrorText;
    EXPECT_TRUE(Contains(s_.LastErrorText, "comment length of 12 bytes does not fit")) << s_.LastErrorText;
    EXPECT_EQ(Export(lib_, "w_one", kWindow), kWindowSource);
    // Importing under the same name replaces the damaged entry without having to read its text.
    EXPECT_EQ(Import(lib_, "w_two", kWindow, kWindowSource), 0) << s_.LastErrorText;
    EXPECT_EQ(Export(lib_, "w_two", kWindow), kWindowSource);
}

TEST_F(WriteSafetyTest, EveryByteOfATextIsKeptOrTheImportFails)
{
    // The explicit length is needed: built from the literal alone, the string would end at the
    // first NUL.
    const std::string project("EXE:app.exe\n\0GeneratorID:\x01\x02\0\0end\n", 32);
    ASSERT_EQ(Import(lib_, "p_one", kProject, project), 0) << s_.LastErrorText;
    EXPECT_TRUE(Export(lib_, "p_one", kProject) == project);
    // 29 bytes: 12 and 14 for the two lines, a blank and two NULs, the second being the literal's
    // own terminator.
    const std::string dataWindow("release 5;\r\ndatawindow()\r\n \0", 29);
    // The header line goes in but doesn't come out: the export must equal the text after it.
    ASSERT_EQ(Import(lib_, "d_one", kDataWindow, "$PBExportHeader$d_one.srd\r\n" + dataWindow), 0);
    EXPECT_TRUE(Export(lib_, "d_one", kDataWindow) == dataWindow) << "with its final NUL";
    // A length that counts a PowerScript text's terminating NUL gives no byte more.
    ASSERT_EQ(Import(lib_, "w_two", kWindow, std::string(kWindowSource, sizeof kWindowSource)), 0);
    EXPECT_EQ(Export(lib_, "w_two", kWindow), kWindowSource);

    // Taken after the successful imports above, as the state that the failing ones must keep.
    const std::string bytes = ReadFileText(lib_);
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    std::string random;
    for (uint32_t x = 7; random.size() < 100000; x = x * 1103515245 + 12345) random += char(x >> 23);
    const Case cases[] = {
        {"a NUL inside a window", std::string(kWindowSource) + std::string("int x\0 = 1\r\n", 12),
         "9 C0005 binary bytes"},
        {"random bytes after the header", "$PBExportHeader$w_three.srw\r\n" + random, "2 C0005 binary bytes"},
        {"nothing after the header", "$PBExportHeader$w_three.srw\r\n", "2 C0005 the text is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> messages;
        EXPECT_EQ(Import(lib_, "w_three", kWindow, c.text, &messages), kCompileError);
        // An ASSERT, because the next line reads messages[0].
        ASSERT_EQ(messages.size(), 1u);
        // Compares the beginning only, so the rest of the message may change freely.
        EXPECT_EQ(messages[0].compare(0, strlen(c.message), c.message), 0) << messages[0];
        EXPECT_EQ(ReadFileText(lib_), bytes) << "nothing was stored";
    }
}

}  // namespace
