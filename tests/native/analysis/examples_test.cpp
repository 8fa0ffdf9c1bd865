// The example application's exported sources, read as file objects and analysed: the blocks
// and lists each one gives, and the application's global lists from its application object.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/parse_object.h"
#include "analysis_checks.h"
#include "analysis_support.h"
#include "app/app_record.h"
#include "core/item_list.h"

namespace {

using Entries = std::vector<std::string>;

// A block by its code, its name and the first and last characters of the text it covers.
struct ExampleBlock {
    uint32_t Code;
    std::string Name;
    std::string Begins;
    std::string Ends;
};

struct Example {
    const char* File;
    Entries Ancestors;  // as the library would give them; none for a file
    int32_t Version;    // of the session; 0 for none
    std::vector<ExampleBlock> Blocks;
    AnalysisCounts Expected;
    Entries SharedVariables, Variables, ExtFunctions, UserEvents;
};

bool Matches(const BlockRow& row, const ExampleBlock& block)
{
    return row.Code == block.Code && row.Name == block.Name &&
           row.Text.compare(0, block.Begins.size(), block.Begins) == 0 &&
           row.Text.size() >= block.Ends.size() &&
           row.Text.compare(row.Text.size() - block.Ends.size(), block.Ends.size(), block.Ends) == 0;
}

using ExampleBlocks = std::vector<ExampleBlock>;

ExampleBlocks Joined(std::initializer_list<ExampleBlocks> parts)
{
    ExampleBlocks all;
    for (const ExampleBlocks& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The example window w_main. The forward line of its local structure s_line declares no control.
const ExampleBlock kMainAttributes = {16, "w_main", "global type w_main from w_base\r\n",
                                      "tab_orders tab_orders\r\n"};
const ExampleBlocks kMainDeclaredControls = {
    {96, "cb_ok from commandbutton ", "integer x = 1829\r\n", "string text = \"OK\"\r\n"},
    {96, "sle_name from singlelineedit ", "integer x = 37\r\n", "integer taborder = 10\r\n"},
    {96, "tab_orders from tab ", "integer x = 37\r\ninteger y = 160", "tabpage_open tabpage_open\r\n"},
    {96, "tabpage_open from userobject ", "integer x = 18\r\n", "cbx_paid cbx_paid\r\n"},
    {96, "cbx_paid from checkbox ", "integer x = 37\r\ninteger y = 32\r\ninteger width = 494",
     "string text = \"Paid only\"\r\n"}};
const ExampleBlocks kMainStructureAndFunctions = {
    {64, "s_line", "\tstring\t\tproduct\r\n", "\tdecimal{2}\t\tprice\r\n"},
    {32, "public function integer of_count (string as_name)",
     "public function integer of_count (string as_name);// orders", "return ii_count"},
    {32, "public subroutine of_reset ()", "public subroutine of_reset ();ii_count = 0\r\n",
     "sle_name.text = \"\""}};
const Entries kMainShared = {"long sl_opened"};
const Entries kMainVariables = {"public integer ii_count = 0", "protected string is_customer",
                                "protected s_line istr_lines[]", "private string is_first",
                                "private string  is_last"};
const Entries kMainExtFunctions = {"function ulong GetTickCount () library \"kernel32.dll\"",
                                   "subroutine Sleep (ulong al_milliseconds) library \"kernel32.dll\""};
const Entries kMainUserEvents = {"ue_refresh ( )", "ue_print pbm_custom02"};

const Example kExamples[] = {
    {"salesui/w_base.srw", {}, 0,
     {{16, "w_base", "global type w_base from window\r\n", "cb_close cb_close\r\n"},
      {96, "cb_close from commandbutton ", "int X=2158\r\n", "string FaceName=\"Arial\"\r\n"},
      {50, "open", "ib_changed = false", "ib_changed = false"},
      {50, "closequery", "if ib_changed", "return 1"},
      {50, "cb_close.clicked", "close(parent)", "close(parent)"}},
     {1, 3, 0, 0},
     {}, {"protected boolean ib_changed"}, {}, {"ue_save pbm_custom01"}},
    // Read from its file w_main has no ancestors, so its inherited control gets no block (its
    // type definition still names the owner of its script); the ancestor its definition names
    // is the one its scripts extend.
    {"salesui/w_main.srw", {}, 0,
     Joined({{kMainAttributes},
             kMainDeclaredControls,
             {{49, "open", "call w_base::open;", "of_reset()"},
              {49, "cb_close.clicked", "call w_base`cb_close::clicked;", "ib_changed = false"},
              {50, "sle_name.modified", "ib_changed = true", "ib_changed = true"}},
             kMainStructureAndFunctions}),
     {5, 3, 1, 2},
     kMainShared, kMainVariables, kMainExtFunctions, kMainUserEvents},
    // The same window as the library gives it in a version 5 session: its first ancestor
    // w_base brings the inherited control and the extended scripts, and the "event" run adds
    // its PowerBuilder 5 scripts.
    {"salesui/w_main.srw", {"w_base", "window"}, 5,
     Joined({{kMainAttributes,
              {96, "w_base`cb_close", "integer x = 2139\r\n", "integer x = 2139\r\n"}},
             kMainDeclaredControls,
             {{49, "open", "call w_base::open;", "of_reset()"},
              {49, "w_base`cb_close.clicked", "call w_base`cb_close::clicked;", "ib_changed = false"},
              {50, "sle_name.modified", "ib_changed = true", "ib_changed = true"}},
             {{50, "ue_refresh", "ii_count = of_count(sle_name.text)", "ii_count = of_count(sle_name.text)"},
              {49, "close", "call super::close;", "sl_opened = sl_opened - 1"},
              {50, "cb_ok.clicked", "parent.event ue_refresh()", "parent.event ue_refresh()"},
              {50, "cbx_paid.clicked", "parent.parent.dynamic", "event ue_refresh()"}},
             kMainStructureAndFunctions}),
     {6, 7, 1, 2},
     kMainShared, kMainVariables, kMainExtFunctions, kMainUserEvents},
    // A menu item without attributes has a control block of length 0 right where it begins.
    {"salesui/m_main.srm", {"menu"}, 5,
     {{16, "m_main", "global type m_main from menu\r\n", "m_file m_file\r\n"},
      {96, "m_file from menu ", "m_exit m_exit\r\n", "m_exit m_exit\r\n"},
      {96, "m_exit from menu ", "", ""},
      {50, "m_exit.clicked", "close(parentwindow)", "close(parentwindow)"}},
     {2, 1, 0, 0},
     {}, {}, {}, {}},
    {"salesui/m_main.srm", {}, 0,
     {{16, "m_main", "global type m_main from menu\r\n", "m_file m_file\r\n"},
      {96, "m_file from menu ", "m_exit m_exit\r\n", "m_exit m_exit\r\n"},
      {96, "m_exit from menu ", "", ""}},
     {2, 0, 0, 0},
     {}, {}, {}, {}},
    {"salesui/u_button.sru", {"commandbutton"}, 5,
     {{16, "u_button", "global type u_button from commandbutton\r\n", "event ue_reset ( )\r\n"},
      {50, "clicked", "il_clicks = il_clicks + 1", "il_clicks = il_clicks + 1"},
      {50, "ue_reset", "il_clicks = 0", "il_clicks = 0"},
      {32, "public function long of_clicks ()", "public function long of_clicks ();",
       "return il_clicks"}},
     {0, 2, 0, 1},
     {}, {"protected long il_clicks"}, {}, {"ue_reset ( )"}},
    // The application object's prototypes are its global external functions, so its own list
    // of external functions stays empty.
    {"sales/sales.sra", {}, 0,
     {{16, "sales", "global type sales from application\r\n", "string appname = \"sales\"\r\n"},
      {50, "open", "gs_user = \"clerk\"\r\n", "open(w_main)"},
      {50, "close", "gl_orders = 0", "gl_orders = 0"}},
     {0, 2, 0, 0},
     {}, {}, {}, {}},
    {"sales/f_tax.srf", {}, 0,
     {{176, "f_tax", "global type f_tax from function_object\r\n", "end function\r\n"}},
     {0, 0, 0, 0}, {}, {}, {}, {}},
    {"sales/s_order.srs", {}, 0,
     {{176, "s_order", "global type s_order from structure\r\n", "end type\r\n"}},
     {0, 0, 0, 0}, {}, {}, {}, {}},
    {"salesdat/d_orders.srd", {}, 0,
     {{160, "d_orders", "release 5;\r\ndatawindow(", ")\r\n"}},
     {0, 0, 0, 0}, {}, {}, {}, {}},
};

TEST(Examples, EachFileGivesItsBlocksCountsAndLists)
{
    for (const Example& e : kExamples) {
        SCOPED_TRACE(std::string(e.File) + " with " + std::to_string(e.Ancestors.size()) +
                     " ancestors, version " + std::to_string(e.Version));
        ExportFileObject obj(std::string(ZENDRY_SOURCE_DIR) + "/examples/" + e.File, e.Ancestors,
                             e.Version);
        PrepareAnalysis(&*obj);
        ASSERT_EQ(ParseObjectSource(&*obj), 1);
        EXPECT_EQ(obj->Mode, 3);
        std::vector<BlockRow> rows = BlocksOf(*obj);
        ASSERT_EQ(rows.size(), e.Blocks.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(Matches(rows[i], e.Blocks[i]))
                << "block " << i + 1 << ": " << testing::PrintToString(rows[i]);
        }
        ExpectCountsAndLists(*obj, e.Expected, e.SharedVariables, e.Variables, e.ExtFunctions,
                             e.UserEvents);
        // A whole-source block covers the whole text.
        if (rows.size() == 1 && rows[0].Code >= 160) {
            EXPECT_EQ(rows[0].Offset, 0);
            EXPECT_EQ(rows[0].Text.size(), (size_t)obj->SourceSize);
        }
    }
}

}  // namespace
