// Compiling objects back through the work library, the compile-error lines, and regeneration.
#include <limits.h>
#include <string.h>

#include <algorithm>

#include "app/app_record.h"
#include "edit/compile.h"
#include "object/object_record.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "sales_fixture.h"

namespace {

using CompileTest = SalesApp;

// The handle is the record itself, so a cast reaches the fields that a test plants or reads
// directly.
ObjectRecord* Record(ZendryObject obj) { return static_cast<ObjectRecord*>(obj); }

// The text with a line inserted after the first line that begins with anchor; *number is
// the inserted line's number, counting the text's first line as 1.
std::string WithLineAfter(const std::string& text, const std::string& anchor,
                          const std::string& line, int32_t* number = nullptr)
{
    // The search includes the line break before the anchor, so a match in the middle of a line
    // does not count, and neither does the text's very first line.
    size_t at = text.find("\r\n" + anchor);
    // Without the anchor the text comes back unchanged and *number is not written. A caller that
    // depends on the insertion must compare the result with its input.
    if (at == std::string::npos) return text;
    size_t end = text.find("\r\n", at + 2) + 2;
    // Counts the line breaks up to the insertion point. For "a\r\non open;\r\nb", end is 13 and
    // two breaks lie before it, so the inserted line is number 3.
    if (number) *number = (int32_t)std::count(text.begin(), text.begin() + end, '\n') + 1;
    return text.substr(0, end) + line + "\r\n" + text.substr(end);
}

bool IsInLibrary(ZendryApp app, const std::string& library, const char* name, int32_t type)
{
    // VGetObject takes a writable library argument and may copy a name into it, so it gets a copy
    // rather than the caller's string.
    std::string named = library;
    ZendryObject obj = VGetObject(app, name, &named[0], type, 0);
    // Closed at once, so the probe leaves no extra open object for later lookups to reuse. The
    // return below only compares the pointer and does not read the closed object.
    if (obj != nullptr) VCloseObject(app, obj);
    return obj != nullptr;
}

TEST_F(CompileTest, TextWithErrorsGivesNumberedMessagesAndMovesNothing)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr);
    std::string original = SourceOf(obj);
    int32_t inserted = 0;
    std::string broken = WithLineAfter(original, "on open;", "end function", &inserted);
    // Equal texts would mean the anchor was missing and nothing was broken, and inserted would
    // still be 0.
    ASSERT_NE(broken, original);
    ReplaceSource(obj, broken);

    EXPECT_EQ(VCompileObject(app, obj), -11);  // ORCA's compile error, passed on
    std::vector<std::string> errors = CompileErrorsOf(obj);
    ASSERT_EQ(errors.size(), 1u);
    // Lines count in the text as exported, which has no header lines.
    std::string line = std::to_string(inserted);
    EXPECT_EQ(errors[0].substr(0, line.size() + 1), line + ":") << errors[0];
    EXPECT_GT(errors[0].size(), line.size() + 1);

    // A failed compile must leave no entry behind in library 1, just as a clean one does.
    EXPECT_FALSE(IsInLibrary(app, LibraryPath(app, 1), "w_main", kWindow));
    // Drops the text that ReplaceSource put into the object. Otherwise SourceOf would give back
    // the broken text and say nothing about the library.
    FreeSource(app);
    EXPECT_EQ(SourceOf(obj), original) << "the library keeps the entry it had";
}

TEST_F(CompileTest, CleanCompileMovesTheEntryIntoItsLibraryAndRefreshesIt)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr);
    std::string edited = WithLineAfter(SourceOf(obj), "on open;", "ii_count = 1");
    ReplaceSource(obj, edited);
    // Stale figures show whether the compile takes them from the library (SourceSize is the
    // held text's length, which the compile imports whole).
    Record(obj)->CreateTime = 1;
    Record(obj)->ObjectSize = 1;

    // The list is tested before its first message is taken, because indexing an empty vector is
    // undefined.
    ASSERT_EQ(VCompileObject(app, obj), 0) << (CompileErrorsOf(obj).empty() ? "" : CompileErrorsOf(obj)[0]);
    EXPECT_TRUE(CompileErrorsOf(obj).empty());
    EXPECT_FALSE(IsInLibrary(app, LibraryPath(app, 1), "w_main", kWindow));

    ZendryObject fresh = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(fresh, nullptr);
    // The comparisons below need a second object read from the library. If the first were reused,
    // its figures would only be compared with themselves.
    ASSERT_NE(fresh, obj);
    EXPECT_EQ(GetObjectSize(obj), GetObjectSize(fresh));
    EXPECT_EQ(GetSourceSize(obj), GetSourceSize(fresh));
    char time[32], freshTime[32];
    EXPECT_EQ(GetObjectTime(obj, time, sizeof time), GetObjectTime(fresh, freshTime, sizeof freshTime));
    // Both times could agree and still be wrong, so the planted value 1 is ruled out as well.
    EXPECT_GT(GetObjectTime(obj, time, sizeof time), 1);
    // The breaks on both sides make this a match of the whole line, as stored in the library.
    EXPECT_NE(SourceOf(fresh).find("\r\nii_count = 1\r\n"), std::string::npos);
}

// ORCA that gives no information for the compiled entry (as for some types), and whose move
// may fail: the move's failure is the one VGetOrcaError tells, and after a clean compile none.
PfnLibraryEntryInformation g_information;
// The replacement functions are plain function pointers and can capture nothing, so the real entry
// point and the wanted result reach them through globals.
PfnLibraryEntryMove g_move;
// Zero lets Move pass the call on to the real function. Any other value is returned as the
// failure, and then nothing is moved.
int32_t g_moveResult;
int32_t ORCA_CALL NoInformation(HPBORCA, const char*, const char*, int32_t, EntryInformation*)
{
    // Fails without touching the EntryInformation passed in, so the caller gets no figures from
    // it.
    return -3;
}
int32_t ORCA_CALL Move(HPBORCA session, const char* from, const char* to, const char* entry,
                       int32_t type)
{
    return g_moveResult != 0 ? g_moveResult : g_move(session, from, to, entry, type);
}

TEST_F(CompileTest, AnEntryWithoutInformationLeavesTheCompilesOwnFailureTold)
{
    // A reference into the session's binding, not a copy: assigning to its members changes what
    // later calls through that binding reach.
    OrcaEntryPoints& entries = static_cast<AppRecord*>(app)->Session->Binding->Entries;
    g_information = entries.LibraryEntryInformation;
    g_move = entries.LibraryEntryMove;
    // Puts both entry points back however the test body ends, also after the early return of a
    // failed ASSERT, and so before the fixture is torn down.
    struct Restore {
        OrcaEntryPoints& Entries;
        ~Restore()
        {
            Entries.LibraryEntryInformation = g_information;
            Entries.LibraryEntryMove = g_move;
        }
    } restore{entries};
    // The pass with 0 really moves the entry, so the pass with -7 starts from a text that already
    // has the inserted line and adds a second one.
    for (int32_t moveResult : {0, -7}) {
        SCOPED_TRACE(moveResult);
        char empty[1] = "";
        ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
        ASSERT_NE(obj, nullptr);
        ReplaceSource(obj, WithLineAfter(SourceOf(obj), "on open;", "ii_count = 1"));
        // Swapped only after VGetObject has returned, and put back before the next one, so that
        // only the compile meets the replacements.
        entries.LibraryEntryInformation = NoInformation;
        entries.LibraryEntryMove = Move;
        g_moveResult = moveResult;
        EXPECT_EQ(VCompileObject(app, obj), moveResult);
        entries.LibraryEntryInformation = g_information;
        entries.LibraryEntryMove = g_move;
        // NoInformation fails with -3 in both passes, but that code must not surface: the answer
        // is 0 after the successful move and -7 after the refused one.
        EXPECT_EQ(VGetOrcaError(app, nullptr, 0), moveResult);
        VCloseObject(app, obj);
    }
}

// A project entry holding NUL bytes, replaced in and compiled back, is stored whole, every byte
// after its first NUL too.
TEST_F(CompileTest, ATextWithNulBytesIsCompiledBackWhole)
{
    const int32_t kProject = 9;
    // The length is passed because a string built from the pointer alone would end at the first
    // NUL, after 12 bytes.
    const std::string project("EXE:app.exe\n\0GeneratorID:\x01\0end\n", 30);
    OrcaSession* session = static_cast<AppRecord*>(app)->Session;
    ASSERT_EQ(CompileEntryImport(session, kUiLibrary, "p_nul", "", project.data(),
                                 (int32_t)project.size(), kProject, nullptr, nullptr),
              0);
    std::string named = kUiLibrary;
    ZendryObject obj = VGetObject(app, "p_nul", &named[0], kProject, 2);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    EXPECT_EQ(GetSourceSize(obj), (int32_t)project.size());
    EXPECT_TRUE(SourceOf(obj) == project);
    // The new name is two bytes longer, so everything behind it shifts: the first NUL goes from
    // offset 12 to 14. A length taken by looking for a NUL would lose the rest.
    EXPECT_EQ(VObjectReplaceText(obj, "app.exe", "sales.exe", 1, nullptr, 0), 1);
    ASSERT_EQ(VCompileObject(app, obj), 0);
    // Closing makes the next VGetObject build a new object from the library. With this one still
    // open, the named library would give the same object and its held text.
    EXPECT_EQ(VCloseObject(app, obj), 1);
    ZendryObject fresh = VGetObject(app, "p_nul", &named[0], kProject, 2);
    ASSERT_NE(fresh, nullptr);
    std::string replaced = project;
    // Offset 4 is just behind "EXE:" and 7 is the length of "app.exe", the same replacement made
    // by hand on the expected bytes.
    replaced.replace(4, 7, "sales.exe");
    EXPECT_TRUE(SourceOf(fresh) == replaced) << SourceOf(fresh).size() << " of " << replaced.size() << " bytes";
}

// The text held has header lines that the library's export of the entry lacks: the held text
// keeps its own length, so nothing reads past the shorter export.
TEST_F(CompileTest, TextWithHeaderLinesKeepsItsOwnLengthAfterTheCompile)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 2);
    ASSERT_NE(obj, nullptr);
    std::string exported = SourceOf(obj);
    std::string held = "$PBExportHeader$w_main.srw\r\n$PBExportComments$Main\r\n" + exported;
    ReplaceSource(obj, held);

    ASSERT_EQ(VCompileObject(app, obj), 0);
    // The size must be that of the text with its two header lines, not that of the shorter export
    // which the library would now give.
    EXPECT_EQ(GetSourceSize(obj), (int32_t)held.size());
    EXPECT_EQ(SourceOf(obj), held);
    FreeSource(app);
    EXPECT_EQ(SourceOf(obj), exported) << "the library stores no header lines";
}

TEST_F(CompileTest, EachCompileKeepsOnlyItsOwnMessages)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr);
    std::string original = SourceOf(obj);
    // Taken before the first failing compile, to show later that storing messages made the buffer
    // grow.
    uint32_t roomBefore = Record(obj)->ErrorBuffer.Size;

    ReplaceSource(obj, WithLineAfter(original, "on open;", "end function"));
    EXPECT_NE(VCompileObject(app, obj), 0);
    std::vector<std::string> first = CompileErrorsOf(obj);
    // A different misplaced line after a different anchor, so that this error can be told from the
    // first.
    ReplaceSource(obj, WithLineAfter(original, "end on", "end event"));
    EXPECT_NE(VCompileObject(app, obj), 0);
    std::vector<std::string> second = CompileErrorsOf(obj);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The alternating loop below proves something only if the two messages differ.
    EXPECT_NE(first[0], second[0]);
    // An editor that compiles on every save: each compile reuses the room of the first.
    uint32_t room = Record(obj)->ErrorBuffer.Size;
    EXPECT_GT(room, roomBefore);
    // Even rounds repeat the first error and odd rounds the second. As the compile before the loop
    // gave the second, each round expects a message other than the one before it, and a leftover
    // would show.
    for (int i = 0; i < 20; ++i) {
        ReplaceSource(obj, WithLineAfter(original, i % 2 ? "end on" : "on open;",
                                         i % 2 ? "end event" : "end function"));
        EXPECT_NE(VCompileObject(app, obj), 0);
        EXPECT_EQ(CompileErrorsOf(obj), i % 2 ? second : first) << i;
    }
    // Twenty more failures must not enlarge the buffer: each compile has to start its list over
    // instead of adding to it.
    EXPECT_EQ(Record(obj)->ErrorBuffer.Size, room);

    ReplaceSource(obj, original);
    EXPECT_EQ(VCompileObject(app, obj), 0);
    EXPECT_TRUE(CompileErrorsOf(obj).empty());
}

TEST_F(CompileTest, ReadOnlyApplicationRefusesWith113AndKeepsTheMessages)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr);
    std::string original = SourceOf(obj);
    ReplaceSource(obj, WithLineAfter(original, "on open;", "end function"));
    EXPECT_NE(VCompileObject(app, obj), 0);
    std::vector<std::string> errors = CompileErrorsOf(obj);

    AppRecord* record = static_cast<AppRecord*>(app);
    record->ReadOnly = 1;  // as when the work library could not be made
    // This text would compile cleanly. If the refusal came too late, the result would be 0 and the
    // old messages would be gone.
    ReplaceSource(obj, original);
    EXPECT_EQ(VCompileObject(app, obj), 113);
    record->ReadOnly = 0;
    EXPECT_EQ(CompileErrorsOf(obj), errors);
    // The refusal is told by the return value alone; the application's own error stays 0.
    EXPECT_EQ(VGetError(app), 0);
}

TEST_F(CompileTest, OnlyObjectsListedInTheApplicationAreCompiled)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(obj, nullptr);
    char otherIni[2] = " ";
    // A second application on the same library. The object is in the list of the first only, so
    // the second must refuse it although it could reach the same entry.
    ZendryApp other = OpenApp("sales", kSalesLibrary, otherIni, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, app);
    EXPECT_EQ(VCompileObject(other, obj), -1);
    EXPECT_EQ(RegenerateObject(other, obj), -1);
    EXPECT_EQ(CloseApp(other), 1);

    EXPECT_EQ(VCompileObject(nullptr, obj), -1);
    EXPECT_EQ(VCompileObject(app, nullptr), -1);
    EXPECT_EQ(RegenerateObject(nullptr, obj), -1);
    EXPECT_EQ(RegenerateObject(app, nullptr), -1);
}

TEST(CompileErrorLine, IsTheLineNumberAColonAndTheMessageCut)
{
    ObjectRecord obj;
    obj.ErrorBuffer.Grow(4096);
    obj.CompileErrors = ItemList::Create(&obj.ErrorBuffer);
    std::string longText(600, 'x');
    struct Case {
        int32_t line;
        const char* text;
        std::string expected;
    } cases[] = {
        {12, longText.c_str(), "12:" + std::string(502, 'x')},
        {-3, "bad token", "-3:bad token"},
        {7, nullptr, "7:"},
        // The line's area of 512 bytes bounds what a long line number leaves of the text.
        {INT_MIN, longText.c_str(), std::to_string(INT_MIN) + ":" + std::string(499, 'x')},
    };
    for (const Case& c : cases) {
        OrcaCompileError error = {};
        // The field is unsigned, so -3 is passed as 4294967293. The expected "-3:" shows that the
        // number is written as a signed one.
        error.LineNumber = (uint32_t)c.line;
        error.MessageText = c.text;
        CollectCompileError(&error, &obj);
        CollectCompileError(&error, nullptr);  // no object: nothing stored
    }
    // Each case made two calls, so a count of 4 shows that the calls without an object stored
    // nothing.
    ASSERT_EQ(obj.CompileErrors->Count, 4);
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(std::string(obj.CompileErrors->StringAt(n)), cases[n - 1].expected);
    }
}

TEST_F(CompileTest, RegenerationReportsOrcaAndRefreshesTheObject)
{
    std::string missing = kSalesLibrary;
    // Provokes error 99 first, because the later check for 0 would prove nothing if no error had
    // been set.
    EXPECT_EQ(VGetObject(app, "w_main", &missing[0], kWindow, 0), nullptr);
    ASSERT_EQ(VGetError(app), 99);

    EXPECT_EQ(VRegenerateObject(app, kUiLibrary, "w_main", kWindow), 0);
    EXPECT_EQ(VGetError(app), 0);
    EXPECT_EQ(ErrorText(app), "") << "the detail text is cleared";
    // A refused regeneration gives ORCA's negative code; the -1 on the next line comes from the
    // null application.
    EXPECT_LT(VRegenerateObject(app, kUiLibrary, "w_none", kWindow), 0);
    EXPECT_EQ(VRegenerateObject(nullptr, kUiLibrary, "w_main", kWindow), -1);

    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(obj, nullptr);
    int32_t objectSize = GetObjectSize(obj);
    // Replaces the real figures with 1, so that the size saved above and a later time can only
    // come from the regeneration.
    Record(obj)->ObjectSize = 1;
    Record(obj)->CreateTime = 1;
    EXPECT_EQ(RegenerateObject(app, obj), 0);
    EXPECT_EQ(GetObjectSize(obj), objectSize);
    char time[32];
    EXPECT_GT(GetObjectTime(obj, time, sizeof time), 1);
}

}  // namespace
