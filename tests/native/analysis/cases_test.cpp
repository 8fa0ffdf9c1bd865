// The export files of tests/fixtures/analysis, one per rule that real code once showed wrong,
// read as export files are: every block they give, the counts and the declarations. Then the
// same shapes inside a larger window.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/parse_object.h"
#include "analysis_checks.h"
#include "analysis_support.h"
#include "core/item_list.h"
#include "file_text.h"

namespace {

using Entries = std::vector<std::string>;

// A block by its code, its name and how its text begins.
struct CaseBlock {
    uint32_t Code;
    std::string Name;
    std::string Begins;
};

void PrintTo(const CaseBlock& block, std::ostream* out)
{
    *out << "{" << block.Code << ", \"" << block.Name << "\", \"" << block.Begins << "\"}";
}

bool operator==(const CaseBlock& a, const CaseBlock& b)
{
    return a.Code == b.Code && a.Name == b.Name && a.Begins == b.Begins;
}

// The blocks of obj, each text cut to the length of the one expected at its place.
std::vector<CaseBlock> BlocksLike(const ObjectRecord& obj, const std::vector<CaseBlock>& expected)
{
    std::vector<CaseBlock> blocks;
    for (const BlockRow& row : BlocksOf(obj)) {
        const size_t i = blocks.size();
        const size_t shown = i < expected.size() ? expected[i].Begins.size() : 20;
        blocks.push_back({row.Code, row.Name, row.Text.substr(0, shown)});
    }
    return blocks;
}

struct Case {
    const char* File;
    std::vector<CaseBlock> Blocks;
    AnalysisCounts Expected;
    Entries Variables = {}, ExtFunctions = {}, UserEvents = {};
};

const Case kCases[] = {
    // The ancestor that "global type w_c1 from w_base" names is the one super calls.
    {"C1_export_file_extends.srw",
     {{16, "w_c1", "global type w_c1 from w_base\r\n"}, {49, "open", "call super::open;beep(1)"}},
     {0, 1, 0, 0}},
    // A local structure's forward line declares no control.
    {"E1_local_structure.sru",
     {{16, "n_e1", "global type n_e1 from nonvisualobject"},
      {50, "constructor", "long ll_x\r\nll_x = 1"},
      {64, "s_point", "\tlong\t\tx\r\n"}},
     {0, 1, 1, 0}},
    // A forward line written twice declares one control.
    {"E2_dup_forward.srw",
     {{16, "w_e2", "global type w_e2 from window"},
      {96, "tab_1 from u_tab ", "integer x = 10\r\n"},
      {96, "cb_ok from commandbutton ", "integer x = 20\r\n"},
      {50, "cb_ok.clicked", "close(parent)"}},
     {2, 1, 0, 0}},
    // The generated create scripts of inherited menu items, each under its own item.
    {"E3_menu_create.srm",
     {{16, "m_e3", "global type m_e3 from m_base"},
      {50, "m_file.create", "\ncall super::create"},
      {50, "m_exit.clicked", "close(parentwindow)"},
      {50, "m_open.create", "\ncall super::create"}},
     {0, 3, 0, 0}},
    // The definition is the first "global type" after the forward section.
    {"E4_menu_forward.srm",
     {{16, "m_e4", "global type m_e4 from menu\r\nm_file m_file\r\nevent type boolean"},
      {96, "m_file from menu ", ""},
      {50, "ue_isobsolete", "return false"},
      {50, "m_file.clicked", "beep(1)"}},
     {1, 2, 0, 0},
     {}, {}, {"type boolean ue_isobsolete ( )"}},
    {"E5_event_type.sru",
     {{16, "u_e5", "global type u_e5 from userobject"},
      {50, "ue_print", "return 1"},
      {50, "ue_up", "beep(1)"}},
     {0, 2, 0, 0},
     {}, {}, {"type integer ue_print ( )", "ue_up ( )"}},
    // An inherited control's script in an export file: its owner is the type definition above.
    {"E6_inherited_control.srw",
     {{16, "w_e6", "global type w_e6 from w_base"},
      {96, "cb_new from commandbutton ", "integer x = 10\r\n"},
      {50, "cb_new.clicked", "beep(1)"},
      {49, "cb_close.clicked", "call super::clicked;close(parent)"}},
     {1, 2, 0, 0}},
    // A control whose name begins with the window's.
    {"E7_prefix.srw",
     {{16, "w_a", "global type w_a from window"},
      {96, "w_ab from commandbutton ", "integer x = 10\r\n"},
      {50, "w_ab.clicked", "close(parent)"}},
     {1, 1, 0, 0}},
    {"E8_long_header.sru",
     {{16, "u_e8", "global type u_e8 from userobject"},
      {50, "ue_positionchanged", "beep(1)"},
      {50, "destructor", "\nbeep(2)"}},
     {0, 2, 0, 0},
     {}, {}, {"ue_positionchanged ( integer ai_type, integer ai_pos )"}},
    {"F1_overloads.sru",
     {{16, "n_f1", "global type n_f1 from nonvisualobject"},
      {32, "public function integer of_set (string as_value)",
       "public function integer of_set (string as_value);return 1"},
      {32, "public function integer of_set (long al_value)",
       "public function integer of_set (long al_value);return 2"}},
     {0, 0, 0, 2}},
    {"F2_case.sru",
     {{16, "n_f2", "global type n_f2 from nonvisualobject"},
      {32, "public function long of_FileRead (string as_name)",
       "public function long of_fileread (string as_name);return 1"}},
     {0, 0, 0, 1}},
    {"F3_access.sru",
     {{16, "n_f3", "global type n_f3 from nonvisualobject"},
      {32, "public function integer of_calc (integer ai_x)",
       "protected function integer of_calc (integer ai_x);return ai_x"}},
     {0, 0, 0, 1}},
    // A body ends at its own end line, blanks before it or not; the texts are whole here.
    {"F4_blank_end.sru",
     {{16, "n_f4", "global type n_f4 from nonvisualobject"},
      {32, "public function integer of_a ()", "public function integer of_a ();return 1"},
      {32, "public function integer of_b ()", "public function integer of_b ();return 2"}},
     {0, 0, 0, 2}},
    {"G1_count_on_syntax.srw",
     {{16, "w_g1", "global type w_g1 from window"}, {50, "open", "beep(1)"}},
     {0, 1, 0, 0}},
    {"V1_prototypes_label.sru",
     {{16, "n_v1", "global type n_v1 from nonvisualobject"}},
     {0, 0, 0, 0},
     {},
     {"Function boolean MoveFileA (ref string a, ref string b) library \"kernel32.dll\""}},
    {"V2to6_variables.sru",
     {{16, "n_v2", "global type n_v2 from nonvisualobject"}},
     {0, 0, 0, 0},
     {"public constant string CST_SEP = \",\"", "public string is_tag = \"// obsolete\"",
      "public constant string CST_A = 'Right&Bottom'", "public constant string CST_B = 'Scale'",
      "public privatewrite integer ii_method = 2", "public long il_after",
      // An entry holds at most 127 characters.
      std::string("public string is_month[12] = { \"January\", \"February\", \"March\", \"April\", "
                  "\"May\", \"June\", \"July\", \"August\", \"September\", \"October\", \"November\"")
          .substr(0, 127)}},
};

TEST(Cases, EachFileGivesWhatAProgrammerExpects)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.File);
        ExportFileObject obj(std::string(ZENDRY_SOURCE_DIR) + "/tests/fixtures/analysis/" + c.File,
                             {}, 5);
        PrepareAnalysis(&*obj);
        ParseObjectSource(&*obj);
        EXPECT_EQ(BlocksLike(*obj, c.Blocks), c.Blocks);
        // No case declares shared variables.
        ExpectCountsAndLists(*obj, c.Expected, {}, c.Variables, c.ExtFunctions, c.UserEvents);
    }
}

// The block named name, once; a block that is missing or listed twice fails.
BlockRow OnlyBlock(const ObjectRecord& obj, const std::string& name)
{
    BlockRow found{0, "", "<no block " + name + ">"};
    int times = 0;
    for (const BlockRow& row : BlocksOf(obj)) {
        if (row.Name == name) {
            found = row;
            ++times;
        }
    }
    EXPECT_LE(times, 1) << name << " is listed " << times << " times";
    return found;
}

// The shapes of the cases among the scripts, controls, functions and variables of the example
// window, read as its export file is, in a version 5 session.
TEST(Cases, TheSameShapesInsideALargerWindow)
{
    std::string text = ExampleText("salesui/w_main.srw");
    auto insertAfter = [&](const std::string& anchor, const std::string& added) {
        const size_t at = text.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        text.insert(at + anchor.size(), Crlf(added));
    };
    // A forward line written twice, and a control named like the window and more.
    insertAfter("type cb_ok from commandbutton within w_main\r\nend type\r\n",
                "type sle_name from singlelineedit within w_main\nend type\n"
                "type w_main_x from commandbutton within w_main\nend type\n");
    text += Crlf("\ntype w_main_x from commandbutton within w_main\nend type\n"
                 "\nevent clicked;call super::clicked\nbeep(1)\nend event\n");
    // Strings with markers in them, and a modifier that is no access word.
    insertAfter("integer ii_count = 0 // orders shown\r\n",
                "string is_sep = \",\", is_path = \"c://x\" // two\n"
                "protectedwrite long il_total\n");
    // An overload, a body in other case under another access word, a body whose end line has
    // blanks before it, a user event with a type and arguments.
    insertAfter("public subroutine of_reset ()\r\n",
                "public function integer of_count (long al_id)\n"
                "public function long of_Total ()\n");
    insertAfter("return ii_count\r\nend function\r\n",
                "\npublic function integer of_count (long al_id);return 2\n  end function\n"
                "\nprivate function long of_total ();return 3\nend function\n");
    insertAfter("event ue_print pbm_custom02\r\n", "event type long ue_sum ( integer ai_from, integer ai_to )\n");
    insertAfter("end event\r\n\r\nevent close;",
                "call super::close;sl_opened = sl_opened - 1\nend event\n\n"
                "event type long ue_sum(integer ai_from, integer ai_to);return ai_from + ai_to\n"
                "end event\n\nevent timer;");
    // In the test's working directory: the object's name comes from the export header.
    const std::string path = "cases_w_main.srw";
    ASSERT_TRUE(WriteFileText(path, text));
    ExportFileObject obj(path, {}, 5);
    PrepareAnalysis(&*obj);
    ParseObjectSource(&*obj);
    remove(path.c_str());

    const struct {
        const char* Name;
        uint32_t Code;
        const char* Begins;
    } expected[] = {
        {"public function integer of_count (string as_name)", 32,
         "public function integer of_count (string as_name);// orders"},
        {"public function integer of_count (long al_id)", 32,
         "public function integer of_count (long al_id);return 2"},
        {"public function long of_Total ()", 32, "private function long of_total ();return 3"},
        {"ue_sum", 50, "return ai_from + ai_to"},
        {"close", 49, "call super::close;"},
        {"timer", 50, "call super::close;"},
        {"open", 49, "call w_base::open;"},
        {"cb_close.clicked", 49, "call w_base`cb_close::clicked;"},
        {"cb_ok.clicked", 50, "parent.event ue_refresh()"},
        {"cbx_paid.clicked", 50, "parent.parent.dynamic event ue_refresh()"},
        {"w_main_x.clicked", 49, "call super::clicked\r\nbeep(1)"},
        {"tab_orders from tab ", 96, "integer x = 37\r\n"},
    };
    for (const auto& e : expected) {
        const BlockRow row = OnlyBlock(*obj, e.Name);
        EXPECT_EQ(row.Code, e.Code) << e.Name;
        EXPECT_EQ(row.Text.substr(0, strlen(e.Begins)), e.Begins) << e.Name;
    }
    // Each script once, and no script under a structure.
    EXPECT_EQ(OnlyBlock(*obj, "s_line.open").Code, 0u);
    int structures = 0, sleNames = 0;
    for (const BlockRow& row : BlocksOf(*obj)) {
        structures += row.Code == 64 ? 1 : 0;
        sleNames += row.Name == "sle_name from singlelineedit " ? 1 : 0;
    }
    EXPECT_EQ(structures, 1);
    EXPECT_EQ(sleNames, 1);
    EXPECT_EQ(obj->EventScriptCount, 10);
    const Entries variables = StringsOf(obj->Variables);
    EXPECT_EQ(Entries(variables.begin(), variables.begin() + 4),
              (Entries{"public integer ii_count = 0", "public string is_sep = \",\"",
                       "public string  is_path = \"c://x\"",
                       "public protectedwrite long il_total"}));
    EXPECT_EQ(StringsOf(obj->UserEvents),
              (Entries{"ue_refresh ( )", "ue_print pbm_custom02",
                       "type long ue_sum ( integer ai_from, integer ai_to )"}));
}

}  // namespace
