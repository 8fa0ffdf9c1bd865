// The reports appended to dump.out, compared byte for byte with layouts written out by hand.
// Each test starts without a dump.out in the test's own working directory.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/app_objects.h"
#include "app/app_record.h"
#include "file_text.h"
#include "hand_record.h"
#include "orca/orca_session.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

// The name is relative, so a report is found here only while the process keeps its current
// directory between writing and reading.
const char kDump[] = "dump.out";
// The parentheses matter: with braces the two values would be taken as a list of characters,
// giving a two-character string instead of 52 dashes.
const std::string kDashes52(52, '-');

class DumpReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Either call may fail because nothing of its kind is there, so the results are ignored
        // and the assertion below decides. RemoveDirectoryA takes away the directory that
        // FileThatCannotBeMadeStillGivesZero puts in the file's place, should an aborted run have
        // left it.
        DeleteFileA(kDump);
        RemoveDirectoryA(kDump);
        ASSERT_EQ(GetFileAttributesA(kDump), INVALID_FILE_ATTRIBUTES);
    }
    // This removes a directory and leaves a file alone, so the last report stays on disk to be
    // looked at until the next SetUp deletes it.
    void TearDown() override { RemoveDirectoryA(kDump); }
};

// Every label, a name past the 511 characters that are written, references, ancestors and
// every declaration list with entries.
RecordContents FullContents()
{
    RecordContents contents;
    contents.Name = "w_dump";
    contents.Comments = "Dump check";
    contents.SourceSize = 1234;
    // The report lists just the names, in this order; the numbers 7 and 3 do not appear in it.
    contents.References = {{7, "w_about"}, {3, "m_main"}};
    contents.Ancestors = {"w_base", "window"};
    contents.SharedVariables = {"integer si_a"};
    contents.Variables = {"public int ii_b", "private string is_c"};
    contents.ExtFunctions = {"function long GetTickCount () library \"kernel32.dll\""};
    contents.UserEvents = {"ue_open ( )"};
    // Each row holds type, offset, length and name. The type's low byte picks the label: 0x132 &
    // 0xFF is 0x32, or 50, so "high" gets the same label as "ue_open". Types 160 and 176 get
    // neither arrow nor label.
    contents.Blocks = {
        {16, 2, 100, "w_dump"},
        {32, 300, 40, "public function integer of_x ()"},
        {49, 400, 10, "cb_1.clicked"},
        {50, 120, 35, "ue_open"},
        {64, 500, 20, "s_point"},
        {80, 600, 5, "ue_user"},
        {96, 700, 30, "cb_1 from commandbutton "},
        {160, 0, 1234, "d_whole"},
        {0x132, 800, 3, "high"},            // the label goes by the low byte
        {176, 0, 1, std::string(600, 'n')},  // no label; only 511 characters written
    };
    contents.CompileErrors = {"(0003): Error C0014: Undefined variable: x", "(0009): Warning"};
    return contents;
}

// This text is tied to FullContents and to the timings 1000 and 25 that a test must set itself; a
// change in either place needs the same change here.
std::string FullReport()
{
    const std::string arrow = std::string(28, '-') + ">";
    // The caller passes the blanks around the arrow because they differ by label: two before it
    // for a function, one for a user event, and two after it for an overridden event. The control
    // row shows two before it because its name already ends in a blank.
    auto block = [](const std::string& nameAndLabel, const char* offsetAndLength) {
        return nameAndLabel + "\r\n" + offsetAndLength + "\r\n" + kDashes52 + "\r\n";
    };
    return "\r\n"
           "w_dump\r\n"
           "1234\r\n"
           "Dump check\r\n"
           " Timings ---\r\n"
           "1000 25 0 0 \r\n"
           "10 Code blocks ---\r\n" +
           block("w_dump  " + arrow + " attributes", "2 100 ") +
           block("public function integer of_x ()  " + arrow + " function", "300 40 ") +
           block("cb_1.clicked " + arrow + " event extended", "400 10 ") +
           block("ue_open " + arrow + "  event overridden", "120 35 ") +
           block("s_point  " + arrow + " structure", "500 20 ") +
           block("ue_user " + arrow + " user event", "600 5 ") +
           block("cb_1 from commandbutton  " + arrow + " control attributes", "700 30 ") +
           block("d_whole", "0 1234 ") +
           block("high " + arrow + "  event overridden", "800 3 ") +
           block(std::string(511, 'n'), "0 1 ") +
           "--- Referencies ---\r\n"
           "w_about\r\n"
           "m_main\r\n"
           "--- Ancestors --- \r\n"
           "w_base\r\n"
           "window\r\n"
           "--- Variables ---\r\n"
           "public int ii_b\r\n"
           "private string is_c\r\n"
           "--- SharedVars ---\r\n"
           "integer si_a\r\n"
           "--- ExtFunctions ---\r\n"
           "function long GetTickCount () library \"kernel32.dll\"\r\n"
           "--- User Events ---\r\n"
           "ue_open ( )\r\n"
           "--- Compilation Errors ---\r\n"
           "(0003): Error C0014: Undefined variable: x\r\n"
           "(0009): Warning\r\n";
}

TEST_F(DumpReport, ObjectReportLayout)
{
    ObjectRecord* obj = MakeHandRecord(FullContents());
    obj->Timings[0] = 1000;
    obj->Timings[1] = 25;
    // The return value alone proves little, since 0 also comes back when the file cannot be made;
    // the comparison of the text is the real check.
    EXPECT_EQ(VObjectDump(obj), 0);
    EXPECT_EQ(ReadFileText(kDump), FullReport());
    DestroyObject(obj);
}

TEST_F(DumpReport, ClockPastTwoToThe31IsWrittenUnsigned)
{
    RecordContents contents;
    contents.Name = "w_late";
    contents.Analysed = false;
    ObjectRecord* obj = MakeHandRecord(contents);
    // The value lies above 2147483648, so printing it as a signed 32-bit number would give
    // -1294967296.
    obj->Timings[0] = 3000000000u;
    EXPECT_EQ(VObjectDump(obj), 0);
    std::string report = ReadFileText(kDump);
    EXPECT_NE(report.find(" Timings ---\r\n3000000000 0 0 0 \r\n"), std::string::npos) << report;
    DestroyObject(obj);
}

TEST_F(DumpReport, ReportsAreAppendedToWhatTheFileHolds)
{
    {
        // Binary mode keeps "\r\n" from being written as "\r\r\n", and the inner scope closes the
        // stream before the report opens the same file.
        std::ofstream earlier(kDump, std::ios::binary);
        earlier << "earlier\r\n";
    }
    ObjectRecord* obj = MakeHandRecord(FullContents());
    obj->Timings[0] = 1000;
    obj->Timings[1] = 25;
    EXPECT_EQ(VObjectDump(obj), 0);
    // The second call must add an identical report, which shows that writing one neither truncates
    // the file nor changes the record.
    EXPECT_EQ(VObjectDump(obj), 0);
    EXPECT_EQ(ReadFileText(kDump), "earlier\r\n" + FullReport() + FullReport());
    DestroyObject(obj);
}

TEST_F(DumpReport, NullHandlesWriteNothing)
{
    EXPECT_EQ(VDump(nullptr), -1);
    EXPECT_EQ(VObjectDump(nullptr), -1);
    // A null handle is refused before the file is opened, so not even an empty dump.out appears.
    EXPECT_EQ(GetFileAttributesA(kDump), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DumpReport, FileThatCannotBeMadeStillGivesZero)
{
    // A directory of the same name makes opening the file for writing fail. TearDown removes it
    // again.
    ASSERT_TRUE(CreateDirectoryA(kDump, nullptr));
    ObjectRecord* obj = MakeHandRecord(FullContents());
    EXPECT_EQ(VObjectDump(obj), 0);
    DestroyObject(obj);
}

TEST_F(DumpReport, ApplicationReport)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(VDump(app), 0);
    // A record just made: no list text, empty names, no session.
    std::string fresh = "\r\n0\r\n\r\n\r\n0\r\n0\r\n--- Global Variables ---\r\n";
    // Line by line this is the empty list text, library count 0, two empty names, last error 0,
    // and 0 in the place of the session's error.
    EXPECT_EQ(ReadFileText(kDump), fresh);

    // The text holds two names with a NUL between them, and the report shows the first one because
    // printing stops at that NUL.
    char listText[] = "C:\\apps\\zendry_a.pbd\0C:\\apps\\sales.pbl";
    app->LibraryListText = listText;
    // The count deliberately disagrees with the two names above, so the expected "12" can come
    // only from this field and not from counting the list.
    app->LibraryCount = 12;
    strcpy(app->AppName, "sales");
    strcpy(app->AppLibrary, "C:\\apps\\sales.pbl");
    app->LastError = -11;
    OrcaSession session = {};
    session.LastError = 146;
    app->Session = &session;
    app->GlobalVariables->AddString("string gs_user");
    app->GlobalVariables->AddString("long gl_count");
    EXPECT_EQ(VDump(app), 0);
    EXPECT_EQ(ReadFileText(kDump), fresh +
                                   "C:\\apps\\zendry_a.pbd\r\n"
                                   "12\r\n"
                                   "sales\r\n"
                                   "C:\\apps\\sales.pbl\r\n"
                                   "-11\r\n"
                                   "146\r\n"
                                   "--- Global Variables ---\r\n"
                                   "string gs_user\r\n"
                                   "long gl_count\r\n");
    // The session and the list text are locals of this test, so both pointers are cleared before
    // the record is destroyed and it is left with no pointer into the stack.
    app->Session = nullptr;
    app->LibraryListText = nullptr;
    DestroyAppRecord(app);
}

TEST_F(DumpReport, ObjectReadAtLevelZero)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    // At level 0 the name, comments and size are filled in but nothing is analysed, so every
    // heading below must still appear, with no entries under it.
    ObjectRecord* obj = ReadExampleWindow(app, 0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(VObjectDump(obj), 0);
    // The expected size is taken from the fixture when the test runs, so editing w_main.srw does
    // not break this test.
    const std::string fileLength =
        std::to_string(ReadFileText(DumpFixturePath("w_main.srw")).size());
    EXPECT_EQ(ReadFileText(kDump), "\r\nw_main\r\n" + fileLength +
                                   "\r\nMain window\r\n"
                                   " Timings ---\r\n"
                                   "0 0 0 0 \r\n"
                                   "0 Code blocks ---\r\n"
                                   "--- Referencies ---\r\n"
                                   "--- Ancestors --- \r\n"
                                   "--- Variables ---\r\n"
                                   "--- SharedVars ---\r\n"
                                   "--- ExtFunctions ---\r\n"
                                   "--- User Events ---\r\n"
                                   "--- Compilation Errors ---\r\n");
    EXPECT_EQ(CloseListedObject(app, obj), 1);
    DestroyAppRecord(app);
}

TEST_F(DumpReport, ExampleWindowMatchesTheLayoutWorkedOutByHand)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    ObjectRecord* obj = ReadExampleWindow(app, 3);
    ASSERT_NE(obj, nullptr);
    // Stopping here keeps a failed read from showing up as a confusing difference in the report
    // text.
    ASSERT_EQ(app->LastError, 0);
    EXPECT_EQ(obj->Mode, 3);
    // These two are checked and not overwritten like the first two, because the stored report
    // relies on them being 0.
    EXPECT_EQ(obj->Timings[2], 0u);
    EXPECT_EQ(obj->Timings[3], 0u);
    // The clock and the time the analysis took differ from run to run; the file holds these.
    obj->Timings[0] = 5000;
    obj->Timings[1] = 7;
    EXPECT_EQ(VObjectDump(obj), 0);
    EXPECT_EQ(ReadFileText(kDump), ReadFileText(DumpFixturePath("w_main.dump")));
    // The object came from the application's reader, so it is closed through the application, and
    // before the application itself goes.
    EXPECT_EQ(CloseListedObject(app, obj), 1);
    DestroyAppRecord(app);
}

}  // namespace
