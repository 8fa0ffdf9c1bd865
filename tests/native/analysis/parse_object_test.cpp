// The analysis pass as a whole: which entry types are analysed, the state it leaves, a repeated
// analysis, and the rebuilding of an application's global lists from its application object.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/parse_object.h"
#include "analysis_support.h"
#include "app/app_objects.h"
#include "app/app_record.h"
#include "core/item_list.h"
#include "platform/core_services.h"
#include "test_app.h"

namespace {

using Entries = std::vector<std::string>;

// Sections that would give entries and blocks if the text were analysed.
const std::string kRichText = Crlf(
    "forward\nglobal type x_x from window\nend type\n"
    "type cb_1 from commandbutton within x_x\nend type\nend forward\n\n"
    "global type x_x from window\nend type\n\n"
    "type variables\nint ii_a\nend variables\n\n"
    "on open;beep(1)\nend on\n");

TEST(AnalysisPass, EntriesThatAreNotAnalysedGetOneBlockOverTheWholeText)
{
    struct Case {
        int32_t Type;
        uint32_t Code;
    };
    // The last two types, 11 and -3, have no named constant here and still expect 176, the code of
    // functions, structures and proxy objects; 160 belongs to the four kinds listed first.
    const Case cases[] = {
        {kEntryDataWindow, 160}, {kEntryQuery, 160},     {kEntryPipeline, 160},
        {kEntryProject, 160},    {kEntryFunction, 176},  {kEntryStructure, 176},
        {kEntryProxyObject, 176}, {11, 176},             {-3, 176},
    };
    for (const Case& c : cases) {
        TextObject obj(c.Type, "x_x", kRichText);
        obj.Analyse();
        std::vector<BlockRow> expected = {{c.Code, "x_x", kRichText, 0}};
        EXPECT_EQ(BlocksOf(obj), expected) << c.Type;
        // Null, not merely empty: these lists are created only when the entry's type is analysed.
        EXPECT_EQ(obj.Variables, nullptr);
        EXPECT_EQ(obj.UserEvents, nullptr);
        EXPECT_EQ(obj.ComponentCount + obj.EventScriptCount + obj.FunctionCount, 0);
    }
}

TEST(AnalysisPass, LeavesTheRecordAnalysedWithItsBuffersTrimmed)
{
    // One type that is analysed and one that is not, because the trimming and the final state are
    // due on both routes.
    for (int32_t type : {kEntryWindow, kEntryDataWindow}) {
        TextObject obj(type, "x_x", kRichText);
        // Moving the start five seconds back makes the elapsed time in Timings[1] at least 5000
        // even when the pass takes no measurable time; the upper bound of 65000 leaves a slow
        // machine a minute.
        obj.Timings[0] = NowMilliseconds() - 5000;
        obj.Analyse();
        EXPECT_EQ(obj.Mode, 3);
        EXPECT_GE(obj.Timings[1], 5000u);
        EXPECT_LT(obj.Timings[1], 65000u);
        EXPECT_EQ(obj.DeclBuffer.Free, 1536u) << type;
        EXPECT_EQ(obj.BlockBuffer.Free, 0u) << type;
        EXPECT_EQ(obj.BlockBuffer.Used + obj.BlockBuffer.Free, obj.BlockBuffer.Size);
    }
}

TEST(AnalysisPass, AnObjectWithoutSectionsHasFourEmptyLists)
{
    for (int32_t type : {kEntryApplication, kEntryMenu, kEntryUserObject, kEntryWindow}) {
        // The leading line break matters: a script header is searched for together with the break
        // before it, so an "on" at the very start of the text would not be found.
        TextObject obj(type, "x_x", Crlf("\non open;beep(1)\nend on\n"));
        obj.Analyse();
        // An analysed type gets its lists even when the text has no section for them, so they are
        // empty here where an unanalysed entry has null.
        for (ItemList* list : {obj.SharedVariables, obj.Variables, obj.ExtFunctions, obj.UserEvents}) {
            ASSERT_NE(list, nullptr) << type;
            EXPECT_EQ(list->Count, 0) << type;
        }
        // With no type blocks in the text, the owner of the script is the object itself, and its
        // own events are stored by the event name alone: "open", not "x_x.open".
        std::vector<BlockRow> expected = {{50, "open", "beep(1)"}};
        EXPECT_EQ(BlocksOf(obj), expected) << type;
    }
}

TEST(AnalysisPass, ARepeatedAnalysisGivesTheSameResults)
{
    TextObject obj(kEntryWindow, "x_x", kRichText, {"w_base"}, 5);
    obj.Analyse();
    const std::vector<BlockRow> blocks = BlocksOf(obj);
    const Entries variables = StringsOf(obj.Variables);
    // The object's own definition, the control cb_1 and the open script. The control counts
    // although it is declared only in the forward section and has no body after it.
    ASSERT_EQ(blocks.size(), 3u);
    for (int pass = 0; pass < 3; ++pass) {
        ReleaseSource(&obj);
        obj.Analyse();  // loads the text again on its way
        EXPECT_EQ(BlocksOf(obj), blocks) << pass;
        EXPECT_EQ(StringsOf(obj.Variables), variables) << pass;
        EXPECT_EQ(obj.ComponentCount, 1);
        // The ancestor was given once, at construction; a pass that added it again would raise
        // this count. StringAt counts from 1.
        EXPECT_EQ(obj.Ancestors->Count, 1);
        EXPECT_STREQ(obj.Ancestors->StringAt(1), "w_base");
    }
}

// An application record with its global lists prepared as opening the application does.
class AppGlobals : public testing::Test {
protected:
    void SetUp() override
    {
        app_ = MakeTestApp();
        ASSERT_NE(app_, nullptr);
    }
    void TearDown() override
    {
        DestroyAppRecord(app_);
    }
    // Analyses an application object with text and rebuilds the global lists from it.
    void Rebuild(const std::string& text)
    {
        // This object is gone when Rebuild returns, and the tests read the lists after that, so
        // the entries must live in the application record and not in the object's text.
        TextObject obj(kEntryApplication, "a_app", text);
        obj.Analyse();
        RebuildGlobalLists(app_, &obj);
        // An application's prototypes are left out of the object's own list, since they belong to
        // the global external functions.
        EXPECT_EQ(obj.ExtFunctions->Count, 0);
        // No slack is kept, so the next rebuild starts with a full buffer and has to make room
        // before it can add an entry.
        EXPECT_EQ(app_->GlobalsBuffer.Free, 0u);
    }
    AppRecord* app_ = nullptr;
};

const std::string kApplication = Crlf(
    "forward\nglobal type a_app from application\nend type\nglobal transaction sqlca\n"
    "end forward\n\n"
    "global variables\nstring gs_user // who\nlong gl_a, gl_b\nend variables\n\n"
    "global type a_app from application\nend type\nglobal a_app a_app\n\n"
    "type prototypes\nfunction ulong GetTickCount () library \"kernel32.dll\"\n"
    "end prototypes\n");

TEST_F(AppGlobals, AreTheApplicationObjectsGlobalSections)
{
    Rebuild(kApplication);
    // The trailing comment and the blank before it are dropped. Global lines get no access prefix
    // and are not split at commas, so "long gl_a, gl_b" stays one entry.
    EXPECT_EQ(StringsOf(app_->GlobalVariables), Entries({"string gs_user", "long gl_a, gl_b"}));
    EXPECT_EQ(StringsOf(app_->GlobalExtFunctions),
              Entries({"function ulong GetTickCount () library \"kernel32.dll\""}));
}

TEST_F(AppGlobals, EveryRebuildStartsAfresh)
{
    // Again from the same object, then from one without globals (the buffer is trimmed to
    // nothing), then from the first again.
    Rebuild(kApplication);
    Rebuild(kApplication);
    EXPECT_EQ(app_->GlobalVariables->Count, 2);
    EXPECT_EQ(app_->GlobalExtFunctions->Count, 1);
    Rebuild(Crlf("forward\nglobal type a_app from application\nend type\nend forward\n"));
    EXPECT_EQ(app_->GlobalVariables->Count, 0);
    EXPECT_EQ(app_->GlobalExtFunctions->Count, 0);
    Rebuild(kApplication);
    EXPECT_EQ(StringsOf(app_->GlobalVariables), Entries({"string gs_user", "long gl_a, gl_b"}));
    EXPECT_EQ(app_->GlobalExtFunctions->Count, 1);
}

TEST_F(AppGlobals, TheExampleApplication)
{
    std::string path = std::string(ZENDRY_SOURCE_DIR) + "/examples/sales/sales.sra";
    ExportHeader header;
    ASSERT_EQ(ReadExportHeader(path.c_str(), &header), 0);
    FileObject* obj = new FileObject();
    ASSERT_TRUE(obj->Open(nullptr, path.c_str(), header.Name, header.Type, header.Info));
    ASSERT_NE(obj->LoadSource(), nullptr);
    // Must come before the parse, as it drops the lists of an earlier analysis.
    PrepareAnalysis(obj);
    ParseObjectSource(obj);
    RebuildGlobalLists(app_, obj);
    EXPECT_EQ(StringsOf(app_->GlobalVariables),
              Entries({"string gs_user", "long gl_orders = 0", "s_order gstr_current"}));
    EXPECT_EQ(StringsOf(app_->GlobalExtFunctions),
              Entries({"function ulong GetModuleHandleA (string as_module) library \"kernel32.dll\"",
                       "subroutine OutputDebugStringA (string as_text) library \"kernel32.dll\""}));
    // The text is loaded again when it was released.
    ReleaseSource(obj);
    RebuildGlobalLists(app_, obj);
    // Still three: a rebuild that appended to the old list would give six.
    EXPECT_EQ(app_->GlobalVariables->Count, 3);
    DestroyObject(obj);
}

// The lists grow past their first room: a window of 3,200 controls, each with two scripts and
// a function, and 6,400 instance variables lists every one of them.
TEST(Capacity, ALargeWindowListsEveryBlockVariableAndFunction)
{
    const int n = 3200;
    TextObject obj(kEntryWindow, "w_big", SyntheticWindow(n, n), {"w_base"}, 5);
    obj.Analyse();
    EXPECT_EQ(obj.ComponentCount, n);
    EXPECT_EQ(obj.FunctionCount, n);
    EXPECT_EQ(obj.EventScriptCount, 2 * n + 1);  // of both syntaxes
    const std::vector<BlockRow> blocks = BlocksOf(obj);
    // In order: the window's own block, n controls, n + 1 and n scripts from the two syntaxes, and
    // n functions. With n = 3200 that makes 12802.
    ASSERT_EQ(blocks.size(), (size_t)(1 + n + (n + 1) + n + n));
    // Index 0 is the window's own block, so the controls fill 1 to n and index n is the last. Its
    // name stops before "within" and keeps the blank there.
    EXPECT_EQ(blocks[n], (BlockRow{96, "cb_3199 from commandbutton ",
                                   Crlf("integer x = 10\nstring text = \"cb_3199\"\n")}));
    EXPECT_EQ(blocks.back(), (BlockRow{32, "public function integer of_3199 (integer ai_x)",
                                       "public function integer of_3199 (integer ai_x);return ai_x"}));
    // The n functions come last, so the entry just before them is the last script, at index 12802
    // - 3201 = 9601.
    EXPECT_EQ(blocks[blocks.size() - n - 1],
              (BlockRow{50, "cb_3199.getfocus", "this.text = \"x\""}));
    const std::vector<std::string> variables = StringsOf(obj.Variables);
    ASSERT_EQ(variables.size(), (size_t)(2 * n));
    // The doubled blank comes from splitting at the comma: the type word brings its own blank and
    // the declarator keeps the one after the comma. The blank at the end survives only on the
    // section's last line, whose line break is cut in half by the copy.
    EXPECT_EQ(variables.back(), "public integer  ii_b3199 ");  // as every shorter window gives it
    // After all the growing and the final trim, used and free room must still add up to the
    // buffer's size.
    EXPECT_EQ(obj.DeclBuffer.Used + obj.DeclBuffer.Free, obj.DeclBuffer.Size);
}

}  // namespace
