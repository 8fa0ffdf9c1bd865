// The one pattern of the session operations, checked against what the recording library
// received: the session handle and the arguments, the kept result, the fetched error text, and
// the differences of LibraryCreate, SessionSetCurrentAppl, CompileEntryImport and
// CompileEntryRegenerate.
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "orca_test_support.h"

namespace {

// What the error callback last received. UserData starts at 1 rather than null, so that a null
// passed to the callback differs from a callback that did not run.
struct Notice {
    int Calls = 0;
    std::string Text;
    bool HadText = false;
    void* UserData = reinterpret_cast<void*>(1);
};
Notice g_notice;

// The callback of the fixture's session. A null MessageText is noted in HadText and stored as an
// empty Text, since a std::string cannot be assigned from a null pointer.
void __stdcall RecordNotice(OrcaCompileError* error, void* userData)
{
    g_notice.Calls++;
    g_notice.HadText = error->MessageText != nullptr;
    g_notice.Text = error->MessageText ? error->MessageText : "";
    g_notice.UserData = userData;
}

// Its address fills the callback arguments, cast where ORCA's callback type differs. The tests
// compare the address in the recorded call and expect nothing from the body.
void __stdcall NoDirectoryEntries(OrcaDirEntry*, void*) {}

// Writes a pointer with %p. The recording library's text is compared character by character, so a
// change of format here would break the expected calls.
std::string Pointer(const void* p)
{
    char text[32];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

// The casts are there because the list is an array of char*. The texts remain literals, so writing
// through these pointers is undefined behaviour.
char* g_names[] = {const_cast<char*>("w.pbd"), const_cast<char*>("a.pbl")};
EntryInformation g_info;
char g_buffer[64];
int g_userData;

// One session operation with fixed arguments, paired with the text the recording library should
// hold after it. The tests run the same table for success, for failure and without a session.
struct Operation {
    const char* Name;
    std::function<int32_t(OrcaSession*)> Call;
    std::string Received;  // what ORCA is given, the session shown as S
};

// Built at run time because the expected texts contain the addresses of the callback, the user
// data and the buffers. A new operation added here is covered at once by the three tests that loop
// over the table.
std::vector<Operation> Operations()
{
    std::string cb = Pointer(reinterpret_cast<void*>(&NoDirectoryEntries));
    std::string data = Pointer(&g_userData);
    return {
        {"SessionSetLibraryList", [](OrcaSession* s) { return SessionSetLibraryList(s, g_names, 2); },
         "SessionSetLibraryList(S,w.pbd|a.pbl,2)"},
        {"SessionSetCurrentAppl",
         [](OrcaSession* s) { return SessionSetCurrentAppl(s, "a.pbl", "sales"); },
         "SessionSetCurrentAppl(S,a.pbl,sales)"},
        {"ObjectQueryReference",
         [](OrcaSession* s) {
             return ObjectQueryReference(s, "a.pbl", "w_main", 7,
                                         reinterpret_cast<OrcaReferenceCallback>(&NoDirectoryEntries),
                                         &g_userData);
         },
         "ObjectQueryReference(S,a.pbl,w_main,7," + cb + "," + data + ")"},
        {"ObjectQueryHierarchy",
         [](OrcaSession* s) {
             return ObjectQueryHierarchy(s, "a.pbl", "w_main", 7,
                                         reinterpret_cast<OrcaHierarchyCallback>(&NoDirectoryEntries),
                                         &g_userData);
         },
         "ObjectQueryHierarchy(S,a.pbl,w_main,7," + cb + "," + data + ")"},
        {"LibraryDirectory",
         [](OrcaSession* s) {
             return LibraryDirectory(s, "a.pbl", g_buffer, 64, &NoDirectoryEntries, &g_userData);
         },
         "LibraryDirectory(S,a.pbl," + Pointer(g_buffer) + ",64," + cb + "," + data + ")"},
        {"LibraryEntryInformation",
         [](OrcaSession* s) { return LibraryEntryInformation(s, "a.pbl", "m_main", 3, &g_info); },
         "LibraryEntryInformation(S,a.pbl,m_main,3," + Pointer(&g_info) + ")"},
        {"LibraryEntryExport",
         [](OrcaSession* s) { return LibraryEntryExport(s, "a.pbl", "d_list", 1, g_buffer, 64); },
         "LibraryEntryExport(S,a.pbl,d_list,1," + Pointer(g_buffer) + ",64)"},
        {"CompileEntryRegenerate",
         [](OrcaSession* s) { return CompileEntryRegenerate(s, "a.pbl", "w_main", 7); },
         "CompileEntryRegenerate(S,a.pbl,w_main,7," + Pointer(reinterpret_cast<void*>(&RecordNotice)) +
             "," + Pointer(nullptr) + ")"},
        {"LibraryEntryCopy",
         [](OrcaSession* s) { return LibraryEntryCopy(s, "a.pbl", "b.pbl", "f_tax", 2); },
         "LibraryEntryCopy(S,a.pbl,b.pbl,f_tax,2)"},
        {"LibraryEntryMove",
         [](OrcaSession* s) { return LibraryEntryMove(s, "a.pbl", "b.pbl", "f_tax", 2); },
         "LibraryEntryMove(S,a.pbl,b.pbl,f_tax,2)"},
        {"LibraryEntryDelete",
         [](OrcaSession* s) { return LibraryEntryDelete(s, "a.pbl", "s_rec", 5); },
         "LibraryEntryDelete(S,a.pbl,s_rec,5)"},
        {"LibraryCreate", [](OrcaSession* s) { return LibraryCreate(s, "n.pbl", "new"); },
         "LibraryCreate(S,n.pbl,new)"},
        {"LibraryDelete", [](OrcaSession* s) { return LibraryDelete(s, "n.pbl"); },
         "LibraryDelete(S,n.pbl)"},
        {"LibraryCommentModify",
         [](OrcaSession* s) { return LibraryCommentModify(s, "a.pbl", "text"); },
         "LibraryCommentModify(S,a.pbl,text)"},
        {"CompileEntryImport",
         [](OrcaSession* s) {
             // The two sevens are the length of "forward" and then the entry type. ORCA receives
             // them in another order: the type follows the entry name, and the length follows the
             // source text.
             return CompileEntryImport(s, "a.pbl", "w_main", "c", "forward", 7, 7,
                                       reinterpret_cast<OrcaCompileCallback>(&NoDirectoryEntries),
                                       &g_userData);
         },
         "CompileEntryImport(S,a.pbl,w_main,7,c,[forward],7," + cb + "," + data + ")"},
    };
}

class SessionTest : public ::testing::Test {
protected:
    // The order matters: the recording library must lie in the working directory before
    // OpenSession loads it. The reset comes last, so that the calls made while opening do not
    // count in a test.
    void SetUp() override
    {
        MakeBindings();
        PlaceProbe("full");
        session = CreateSession(&RecordNotice);
        ASSERT_EQ(OpenSession(session, 5), 1);
        Probe::Reset();
        g_notice = Notice();
    }
    // Closing gives up the session's use of the library before the file is removed, because
    // Windows does not delete a DLL that is still loaded.
    void TearDown() override
    {
        CloseSession(session);
        DestroySession(session);
        RemoveFile("pborc050.dll");
    }
    OrcaSession* session = nullptr;
};

// On success the result is 0, no error text is fetched and the error callback stays silent. The
// reset in each round keeps one operation's record from passing for the next one's.
TEST_F(SessionTest, EveryOperationPassesTheSessionAndItsArgumentsAndKeepsTheResult)
{
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.Name);
        Probe::Reset();
        g_notice = Notice();
        EXPECT_EQ(op.Call(session), 0);
        EXPECT_EQ(Probe::LastCall(), op.Received);
        EXPECT_EQ(session->LastError, 0);
        EXPECT_EQ(Probe::ErrorFetches(), 0);
        EXPECT_EQ(g_notice.Calls, 0);
    }
}

// A null name arrives as nothing between two commas: the copy with null library and entry name is
// recorded as "S,,b.pbl,,7".
TEST_F(SessionTest, MissingNamesReachOrcaAsEmptyTexts)
{
    EXPECT_EQ(LibraryEntryCopy(session, nullptr, "b.pbl", nullptr, 7), 0);
    EXPECT_EQ(std::string(Probe::LastCall()), "LibraryEntryCopy(S,,b.pbl,,7)");
    EXPECT_EQ(SessionSetCurrentAppl(session, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(Probe::LastCall()), "SessionSetCurrentAppl(S,,)");
    // LibraryCreate turns one particular failure, -8, into success. With -2 the result must come
    // back unchanged.
    Probe::SetResult(-2);
    EXPECT_EQ(LibraryCreate(session, nullptr, nullptr), -2);
    EXPECT_EQ(std::string(Probe::LastCall()), "LibraryCreate(S,,)");
}

TEST_F(SessionTest, FailureFetchesOrcaTextKeepsItAndTellsTheErrorCallback)
{
    for (const Operation& op : Operations()) {
        // An import's messages go to its own callback: the error callback is not told of it.
        bool import = op.Name == std::string("CompileEntryImport");
        SCOPED_TRACE(op.Name);
        Probe::Reset();
        Probe::SetResult(-3);
        g_notice = Notice();
        EXPECT_EQ(op.Call(session), -3);
        EXPECT_EQ(session->LastError, -3);
        // The text is fetched once per failure, for an import too, although its error callback is
        // not run.
        EXPECT_EQ(Probe::ErrorFetches(), 1);
        EXPECT_STREQ(OrcaErrorText(), "probe error -3");
        EXPECT_EQ(g_notice.Calls, import ? 0 : 1);
        if (!import) {
            EXPECT_EQ(g_notice.Text, "probe error -3");
            EXPECT_EQ(g_notice.UserData, nullptr);
        }
        // The failure is kept for the caller until taken, its text cut to the room given.
        char text[8] = "x";
        // Eight bytes hold seven characters and the NUL, so "probe error -3" is cut to "probe e".
        EXPECT_EQ(TakeOrcaFailure(session, text, sizeof text), -3);
        EXPECT_STREQ(text, "probe e");
        // The first call took the failure away, so the second gives 0 and overwrites the old text
        // with an empty one.
        EXPECT_EQ(TakeOrcaFailure(session, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
    }
}

TEST_F(SessionTest, WithoutSessionEveryOperationGivesMinusOneAnd146)
{
    // An extra use keeps the library loaded, so that a call reaching it would be seen.
    ASSERT_EQ(AcquireBinding(BindingFor(5), 5), 1);
    // Gives up the session's own use. The use acquired above remains, so Probe can still ask the
    // loaded library what it received.
    CloseSession(session);
    Probe::Reset();
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.Name);
        // Cleared in each round, so that the 146 checked below comes from this operation and not
        // from the one before.
        session->LastError = 0;
        g_notice = Notice();
        EXPECT_EQ(op.Call(session), -1);
        EXPECT_EQ(session->LastError, 146);
        EXPECT_EQ(g_notice.Calls, 1);
        // The refusal comes before ORCA is reached, so there is no ORCA text and the callback gets
        // a null MessageText.
        EXPECT_FALSE(g_notice.HadText);
    }
    // A session created without a callback and not opened gives the same -1 and 146, with nobody
    // to notify.
    OrcaSession* neverOpened = CreateSession(nullptr);
    EXPECT_EQ(LibraryDelete(neverOpened, "a.pbl"), -1);
    EXPECT_EQ(neverOpened->LastError, 146);
    DestroySession(neverOpened);
    EXPECT_STREQ(Probe::LastCall(), "");
    // Matches the AcquireBinding above. Without it the library would stay loaded and TearDown
    // could not remove the file.
    ReleaseBinding(BindingFor(5));
}

// LibraryCreate reports -8 as 0, while LastError still holds -8 for a caller who wants to know
// that the library was there before. It is not handled as a failure: no text is fetched and no
// callback runs.
TEST_F(SessionTest, ExistingLibraryCountsAsCreatedButIsRemembered)
{
    Probe::SetResult(-8);
    EXPECT_EQ(LibraryCreate(session, "n.pbl", ""), 0);
    EXPECT_EQ(session->LastError, -8);
    EXPECT_EQ(Probe::ErrorFetches(), 0);
    EXPECT_EQ(g_notice.Calls, 0);
}

TEST_F(SessionTest, CurrentApplicationLibraryIsKeptOnlyWhenOrcaAccepts)
{
    ASSERT_EQ(SessionSetCurrentAppl(session, "C:\\APP\\SALES.PBL", "sales"), 0);
    EXPECT_STREQ(session->ApplLibrary, "C:\\APP\\SALES.PBL");
    // The refused second call must leave the library of the accepted first call in ApplLibrary.
    Probe::SetResult(-6);
    EXPECT_EQ(SessionSetCurrentAppl(session, "C:\\APP\\OTHER.PBL", "other"), -6);
    EXPECT_STREQ(session->ApplLibrary, "C:\\APP\\SALES.PBL");
}

// The header is recognised in either letter case and dropped with its line end, LF or CR LF. A
// header without a line end leaves an empty text, and an incomplete "$PBExport" is passed on as
// source. The length must shrink with the text: "forward\r\n" arrives with 9.
TEST_F(SessionTest, ImportDropsTheExportHeaderLine)
{
    struct Case {
        // A std::string, because the last case contains NULs. Of its 35 bytes the header line
        // takes 25, which leaves 10, though the recorded text stops after "EXE:".
        std::string Text;
        const char* Received;  // text (up to a NUL) and length as ORCA sees them
    } cases[] = {
        {"$PBEXPORTHEADER$w_main.srw\r\nforward\r\n", "[forward\r\n],9"},
        {"$PBExportHeader$w_main.srw\nx", "[x],1"},
        {"forward\r\nend forward\r\n", "[forward\r\nend forward\r\n],22"},
        {"$PBExportHeader$w_main.srw", "[],0"},
        {"$PBExport", "[$PBExport],9"},
        {"", "[],0"},
        // Every byte after the header line, NULs too.
        {std::string("$PBExportHeader$p_x.srj\r\nEXE:\0\x01\0end", 35), "[EXE:],10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Probe::Reset();
        Probe::SetResult(-11);
        EXPECT_EQ(CompileEntryImport(session, "w.pbd", "w_main", "", c.Text.c_str(),
                                     (int32_t)c.Text.size(), 7, nullptr, nullptr),
                  -11);
        EXPECT_EQ(session->LastError, -11);
        // ORCA's text is kept for the caller; the messages went to the import's callback.
        EXPECT_EQ(Probe::ErrorFetches(), 1);
        std::string call = Probe::LastCall();
        // The added comma ends the length, so an expected "[x],1" does not match a recorded
        // "[x],10".
        EXPECT_NE(call.find(std::string(c.Received) + ","), std::string::npos) << call;
    }
    EXPECT_EQ(g_notice.Calls, 0);
}

TEST_F(SessionTest, MissingEntryPointIsNeverCalled)
{
    // The library must be unloaded before its file can be replaced by the variant without the
    // delete entry.
    CloseSession(session);
    RemoveFile("pborc050.dll");
    PlaceProbe("no-delete");
    // Opening succeeds although an entry point is absent. The lack shows when LibraryDelete is
    // called, and LibraryCreate still works in the same session.
    ASSERT_EQ(OpenSession(session, 5), 1);
    Probe::Reset();
    g_notice = Notice();
    EXPECT_EQ(LibraryDelete(session, "a.pbl"), kOrcaMissingEntryPoint);
    EXPECT_EQ(session->LastError, kOrcaMissingEntryPoint);
    EXPECT_STREQ(Probe::LastCall(), "");
    EXPECT_EQ(g_notice.Calls, 1);
    EXPECT_FALSE(g_notice.HadText);
    EXPECT_EQ(LibraryCreate(session, "n.pbl", ""), 0);
}

}  // namespace
