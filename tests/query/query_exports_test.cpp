// The query exports on records filled by hand: null handles, which list or count each export
// reads, the blank-filled buffers of the list readers, and the block readers' outputs.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_objects.h"
#include "app/app_record.h"
#include "hand_record.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

// A window with one distinct entry in each list, so that a reader wired to the wrong list
// shows at once.
RecordContents WindowContents()
{
    // Positions in these lists count from 1 in the exports, so the first block is number 1.
    RecordContents contents;
    contents.Name = "w_main";
    contents.References = {{7, "w_about"}, {3, "m_main"}};
    contents.Ancestors = {"w_base", "window"};
    contents.SharedVariables = {"integer si_shared"};
    contents.Variables = {"public integer ii_count", "private string is_name"};
    contents.ExtFunctions = {"function long GetTickCount () library \"kernel32.dll\""};
    contents.UserEvents = {"ue_refresh ( )", "ue_close ( )", "ue_other ( )"};
    // Each block gives type, offset, length and name. The blank at the end of the "cb_1 from
    // commandbutton " entry is intended: GetObjectComponent is expected to give the bare name.
    contents.Blocks = {
        {16, 40, 120, "w_main"},
        {96, 200, 60, "cb_1 from commandbutton "},
        {50, 300, 20, "open"},
        {50, 330, 25, "cb_1.clicked"},
        {49, 360, 10, "cb_1.getfocus"},
        {32, 400, 50, "public function integer of_count ()"},
    };
    contents.CompileErrors = {"(0012): Error C0014: Undefined variable: x"};
    contents.ComponentCount = 1;
    // No structure stands among the blocks, so a result of 4 shows that the export reads this
    // field and does not count blocks.
    contents.StructureCount = 4;
    contents.EventScriptCount = 3;
    contents.FunctionCount = 1;
    return contents;
}

// Callers hand over buffers filled with blanks. The list readers receive no size, so the blanks
// are what shows them how much room there is.
std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(QueryExports, NullHandlesGiveMinusOne)
{
    // Seven blanks and a NUL, shared by the calls below. The check at the end shows that none of
    // them wrote to it.
    char buffer[8] = "       ";
    unsigned char type = 0;
    int32_t offset = 0, length = 0, entryType = 0;
    const std::vector<std::function<int32_t()>> calls = {
        [] { return GetGlobalVariablesCount(nullptr); },
        [] { return GetGlobalExtFunctionsCount(nullptr); },
        [&] { return GetGlobalVariables(nullptr, 1, buffer); },
        [&] { return GetGlobalExtFunctions(nullptr, 1, buffer); },
        [] { return GetObjectReferencesCount(nullptr); },
        [] { return GetObjectAncestorsCount(nullptr); },
        [] { return GetObjectComponentsCount(nullptr); },
        [] { return GetObjectStructuresCount(nullptr); },
        [] { return GetObjectFunctionsCount(nullptr); },
        [] { return GetObjectVariablesCount(nullptr); },
        [] { return GetObjectSharedVarsCount(nullptr); },
        [] { return GetObjectUEventsCount(nullptr); },
        [] { return GetObjectExtFunctionsCount(nullptr); },
        [] { return GetObjectEventScriptsCount(nullptr); },
        [] { return GetObjectBlockCount(nullptr); },
        [&] { return GetObjectComponent(nullptr, 1, buffer); },
        [&] { return GetObjectReferences(nullptr, 1, buffer, &entryType); },
        [&] { return GetObjectAncestors(nullptr, 1, buffer); },
        [&] { return GetObjectVariables(nullptr, 1, buffer); },
        [&] { return GetObjectSharedVariables(nullptr, 1, buffer); },
        [&] { return GetObjectExtFunctions(nullptr, 1, buffer); },
        [&] { return GetObjectUserEvents(nullptr, 1, buffer); },
        [&] { return GetObjectError(nullptr, 1, buffer, 0); },
        [&] { return GetObjectBlock(nullptr, 1, &type, &offset, &length, buffer); },
        [&] { return GetObjectBlockByType(nullptr, 1, 16, &type, &offset, &length, buffer); },
        [&] {
            return GetObjectBlockByControl(nullptr, 1, 48, "cb_1", &type, &offset, &length, buffer);
        },
        [] { return FunctionMatch(nullptr, "function integer f ()"); },
    };
    // The table holds no names, so a failure is reported by its index, counted from 0.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), -1) << "call " << i;
    EXPECT_STREQ(buffer, "       ");
}

TEST(QueryExports, EachCountReadsItsOwnListOrField)
{
    ObjectRecord* obj = MakeHandRecord(WindowContents());
    struct Case {
        const char* Export;
        // The pointer type must carry __stdcall like the exports. On 32-bit x86 a wrong convention
        // would upset the stack at the call.
        int32_t (__stdcall* Count)(ZendryObject);
        int32_t Expected;
    };
    const Case cases[] = {
        {"References", GetObjectReferencesCount, 2},
        {"Ancestors", GetObjectAncestorsCount, 2},
        {"SharedVars", GetObjectSharedVarsCount, 1},
        {"Variables", GetObjectVariablesCount, 2},
        {"ExtFunctions", GetObjectExtFunctionsCount, 1},
        {"UEvents", GetObjectUEventsCount, 3},
        {"Blocks", GetObjectBlockCount, 6},
        {"Components", GetObjectComponentsCount, 1},
        {"Structures", GetObjectStructuresCount, 4},
        {"EventScripts", GetObjectEventScriptsCount, 3},
        {"Functions", GetObjectFunctionsCount, 1},
    };
    // The same record serves all counts. Their results differ in part, for example 2 variables, 3
    // user events and 6 blocks, so that a count taken from another list is likely to show.
    for (const Case& c : cases) EXPECT_EQ(c.Count(obj), c.Expected) << c.Export;
    DestroyObject(obj);
}

TEST(QueryExports, EachListReaderReadsItsOwnList)
{
    ObjectRecord* obj = MakeHandRecord(WindowContents());
    struct Case {
        const char* Export;
        // The lambdas hold obj by reference, so they may run only until DestroyObject at the end
        // of the test.
        std::function<int32_t(int32_t, char*)> Read;
        // Counted from 1. Where a list has several entries the last one is read, which exposes a
        // reader that counts from 0.
        int32_t Position;
        std::string Expected;
    };
    const Case cases[] = {
        {"Ancestors", [&](int32_t n, char* b) { return GetObjectAncestors(obj, n, b); }, 2,
         "window"},
        {"Variables", [&](int32_t n, char* b) { return GetObjectVariables(obj, n, b); }, 2,
         "private string is_name"},
        {"SharedVariables", [&](int32_t n, char* b) { return GetObjectSharedVariables(obj, n, b); },
         1, "integer si_shared"},
        {"ExtFunctions", [&](int32_t n, char* b) { return GetObjectExtFunctions(obj, n, b); }, 1,
         "function long GetTickCount () library \"kernel32.dll\""},
        {"UserEvents", [&](int32_t n, char* b) { return GetObjectUserEvents(obj, n, b); }, 3,
         "ue_other ( )"},
        {"Error", [&](int32_t n, char* b) { return GetObjectError(obj, n, b, 12345); }, 1,
         "(0012): Error C0014: Undefined variable: x"},
    };
    for (const Case& c : cases) {
        const int32_t size = (int32_t)c.Expected.size();
        // As many blanks as the text has characters. "window" needs seven places with its NUL, so
        // six blanks give -1 and nothing is written, not even a shortened text.
        std::string exact = Blanks(c.Expected.size());
        EXPECT_EQ(c.Read(c.Position, &exact[0]), -1) << c.Export << ": no room for the NUL";
        EXPECT_EQ(exact, Blanks(c.Expected.size())) << c.Export;

        std::string room = Blanks(80);
        EXPECT_EQ(c.Read(c.Position, &room[0]), size) << c.Export;
        // Compared as a C string, because the reader ends the text with a NUL inside the 80 places
        // and the std::string itself keeps its size.
        EXPECT_STREQ(room.c_str(), c.Expected.c_str()) << c.Export;

        std::string untouched = Blanks(80);
        // Position 9 lies beyond all these lists. It gives 0 and leaves the buffer alone, unlike
        // the -1 for a buffer that is too small.
        EXPECT_EQ(c.Read(9, &untouched[0]), 0) << c.Export;
        EXPECT_EQ(untouched, Blanks(80)) << c.Export;
    }
    DestroyObject(obj);
}

// A valid object without analysis gives 0, as if its lists were empty; -1 is kept for a null
// handle.
TEST(QueryExports, ObjectNotAnalysedReadsAsEmpty)
{
    RecordContents contents;
    contents.Name = "w_plain";
    contents.Analysed = false;
    ObjectRecord* obj = MakeHandRecord(contents);
    std::string buffer = Blanks(40);
    unsigned char type = 0;
    EXPECT_EQ(GetObjectVariablesCount(obj), 0);
    EXPECT_EQ(GetObjectUEventsCount(obj), 0);
    EXPECT_EQ(GetObjectBlockCount(obj), 0);
    EXPECT_EQ(GetObjectVariables(obj, 1, &buffer[0]), 0);
    EXPECT_EQ(GetObjectError(obj, 1, &buffer[0], 0), 0);
    // With no block to report, null offset and length pointers are accepted here.
    EXPECT_EQ(GetObjectBlock(obj, 1, &type, nullptr, nullptr, &buffer[0]), 0);
    EXPECT_EQ(GetObjectBlockByType(obj, 1, 48, &type, nullptr, nullptr, &buffer[0]), 0);
    EXPECT_EQ(GetObjectComponent(obj, 1, &buffer[0]), 0);
    EXPECT_EQ(buffer, Blanks(40));
    DestroyObject(obj);
}

TEST(QueryExports, BlockReadersWriteTypeOffsetLengthAndBareName)
{
    ObjectRecord* obj = MakeHandRecord(WindowContents());
    unsigned char type = 0;
    int32_t offset = 0, length = 0;
    std::string name = Blanks(40);

    // The return value is the block's position in the whole list, here 4, and 0 means that there
    // is no such block.
    EXPECT_EQ(GetObjectBlock(obj, 4, &type, &offset, &length, &name[0]), 4);
    EXPECT_EQ(type, 50);
    EXPECT_EQ(offset, 330);
    EXPECT_EQ(length, 25);
    // Unlike the list readers, the block readers write no NUL: the 12 characters of the name are
    // followed by the 28 blanks that were there before. The std::string comparison covers all 40
    // places.
    EXPECT_EQ(name, "cb_1.clicked" + Blanks(28));
    EXPECT_EQ(GetObjectBlock(obj, 7, &type, &offset, &length, &name[0]), 0);

    // Filled afresh, because the reader does not blank the rest: after a shorter name the end of a
    // longer one could remain.
    name = Blanks(40);
    // Asking for 48 finds types 49 and 50 alike. The matches are blocks 3, 4 and 5, so the second
    // is block 4, while asking for 49 finds block 5 alone.
    EXPECT_EQ(GetObjectBlockByType(obj, 2, 48, &type, &offset, &length, &name[0]), 4);
    EXPECT_EQ(GetObjectBlockByType(obj, 1, 49, &type, &offset, &length, &name[0]), 5);
    EXPECT_EQ(type, 49);
    EXPECT_EQ(name, "cb_1.getfocus" + Blanks(27));
    EXPECT_EQ(GetObjectBlockByType(obj, 1, 32, &type, &offset, &length, &name[0]),
              6) << "as many function blocks as GetObjectFunctionsCount";
    EXPECT_EQ(GetObjectBlockByType(obj, 2, 32, &type, &offset, &length, &name[0]), 0);

    name = Blanks(40);
    // The position counts among the blocks of this control: cb_1.clicked is the first and
    // cb_1.getfocus, block 5, the second. Letter case does not matter.
    EXPECT_EQ(GetObjectBlockByControl(obj, 2, 48, "CB_1", &type, &offset, &length, &name[0]), 5);
    EXPECT_EQ(offset, 360);
    // The control name must match as a whole; "cb" is merely the beginning of "cb_1". A null name
    // finds nothing and gives 0.
    EXPECT_EQ(GetObjectBlockByControl(obj, 1, 48, "cb", &type, &offset, &length, &name[0]), 0);
    EXPECT_EQ(GetObjectBlockByControl(obj, 1, 48, nullptr, &type, &offset, &length, &name[0]), 0);

    name = Blanks(40);
    // Here 0 also means success, the same value as for an object not analysed, so the result does
    // not tell whether a name was written. The buffer does.
    EXPECT_EQ(GetObjectComponent(obj, 1, &name[0]), 0);
    EXPECT_EQ(name, "cb_1 from commandbutton" + Blanks(17));
    DestroyObject(obj);
}

TEST(QueryExports, ReferencesGiveNameWithNulAndEntryType)
{
    ObjectRecord* obj = MakeHandRecord(WindowContents());
    char name[41];
    // Filled with '#' and no NUL, so the test shows that this reader needs no blanks and ends the
    // name itself.
    memset(name, '#', sizeof name);
    int32_t type = 0;
    EXPECT_EQ(GetObjectReferences(obj, 2, name, &type), 6);
    EXPECT_STREQ(name, "m_main");
    EXPECT_EQ(type, 3);
    EXPECT_EQ(GetObjectReferences(obj, 3, name, &type), 0);
    // A position past the end leaves the type of the earlier successful call in place, so a caller
    // must look at the return value first.
    EXPECT_EQ(type, 3);
    DestroyObject(obj);
}

TEST(QueryExports, ApplicationGlobals)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GetGlobalVariablesCount(app), 0) << "nothing until an application object is analysed";
    EXPECT_EQ(GetGlobalExtFunctionsCount(app), 0);

    // Added by hand in place of an analysed application object, which would fill these lists.
    app->GlobalVariables->AddString("string gs_user");
    app->GlobalVariables->AddString("long gl_count");
    app->GlobalExtFunctions->AddString("function long GetActiveWindow () library \"user32.dll\"");
    EXPECT_EQ(GetGlobalVariablesCount(app), 2);
    EXPECT_EQ(GetGlobalExtFunctionsCount(app), 1);

    // Just enough room: 13 characters and the NUL. One blank fewer would be the -1 case of the
    // list readers.
    std::string buffer = Blanks(14);
    EXPECT_EQ(GetGlobalVariables(app, 2, &buffer[0]), 13);
    EXPECT_STREQ(buffer.c_str(), "long gl_count");
    buffer = Blanks(60);
    EXPECT_EQ(GetGlobalExtFunctions(app, 1, &buffer[0]), 53);
    EXPECT_STREQ(buffer.c_str(), "function long GetActiveWindow () library \"user32.dll\"");
    EXPECT_EQ(GetGlobalExtFunctions(app, 2, &buffer[0]), 0);
    DestroyAppRecord(app);
}

TEST(QueryExports, FunctionMatch)
{
    // Access word, letter case, parameter names and the blanks after commas do not count; the two
    // prototypes share return type, name and parameter types.
    EXPECT_EQ(FunctionMatch("public function integer of_x (integer a, string b)",
                            "function INTEGER OF_X(integer x,string y)"), 1);
    // A different parameter list gives 0, whereas a subroutine compared with a function gives -1,
    // the value also returned for a null prototype.
    EXPECT_EQ(FunctionMatch("public function integer of_x (integer a, string b)",
                            "function integer of_x (integer a)"), 0);
    EXPECT_EQ(FunctionMatch("public subroutine of_x ()", "function integer of_x ()"), -1);
}

TEST(QueryExports, AnalysedExampleWindow)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    // Level 3 includes the analysis, without which the block readers used below would find
    // nothing.
    ObjectRecord* obj = ReadExampleWindow(app, 3);
    ASSERT_NE(obj, nullptr);

    unsigned char type = 0;
    int32_t offset = 0, length = 0;
    std::string name = Blanks(40);
    EXPECT_EQ(GetObjectBlockByControl(obj, 1, 48, "SLE_NAME", &type, &offset, &length, &name[0]),
              7);
    EXPECT_EQ(name, "sle_name.modified" + Blanks(23));
    EXPECT_EQ(type, 50);
    // sle_name has one event script in this window, so a second one is not found.
    EXPECT_EQ(GetObjectBlockByControl(obj, 2, 48, "sle_name", &type, &offset, &length, &name[0]),
              0);

    name = Blanks(80);  // room for the longest name, a prototype line
    int32_t functions = 0;
    // Positions start at 1 and the loop ends at the first 0, so functions holds the number of
    // blocks found. It must agree with the count that the object keeps.
    while (GetObjectBlockByType(obj, functions + 1, 32, &type, &offset, &length, &name[0]) != 0)
        ++functions;
    EXPECT_EQ(functions, GetObjectFunctionsCount(obj));
    EXPECT_EQ(GetObjectBlockByType(obj, 5, 64, &type, &offset, &length, &name[0]), 8)
        << "four event scripts, then the structure";

    name = Blanks(40);
    EXPECT_EQ(GetObjectComponent(obj, 2, &name[0]), 0);
    EXPECT_EQ(name, "sle_name from singlelineedit" + Blanks(12));
    // The object is in the application's list, so it is closed while the application record still
    // exists.
    EXPECT_EQ(CloseListedObject(app, obj), 1);
    DestroyAppRecord(app);
}

}  // namespace
