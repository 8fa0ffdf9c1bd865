// Script blocks: the object's attributes, inherited and declared controls, user events, event
// scripts in both syntaxes, local structures and functions, each shown by a small export text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_support.h"
#include "core/item_list.h"

namespace {

using Entries = std::vector<std::string>;
using Rows = std::vector<BlockRow>;

// The blocks of the given codes only, in list order.
Rows BlocksWithCodes(const ObjectRecord& obj, std::vector<uint32_t> codes)
{
    Rows rows;
    for (const BlockRow& row : BlocksOf(obj)) {
        for (uint32_t code : codes) {
            if (row.Code == code) rows.push_back(row);
        }
    }
    return rows;
}

Entries NamesOf(const Rows& rows)
{
    Entries names;
    for (const BlockRow& row : rows) names.push_back(row.Name);
    return names;
}

// A window w_main with one declared control cb_1; objectScripts stand after the attributes and
// the create script, controlScripts after cb_1's definition.
std::string WindowText(const std::string& objectScripts, const std::string& controlScripts = "",
                       const char* name = "w_main", const char* control = "cb_1")
{
    std::string n = name;
    std::string c = control;
    return Crlf("forward\nglobal type " + n + " from w_base\nend type\n"
                "type " + c + " from commandbutton within " + n + "\nend type\nend forward\n\n"
                "global type " + n + " from w_base\ninteger width = 100\n" + c + " " + c +
                "\nend type\nglobal " + n + " " + n + "\n\n"
                "on " + n + ".create\nthis." + c + "=create " + c + "\nend on\n\n" +
                objectScripts + "\n\n"
                "type " + c + " from commandbutton within " + n + "\nstring text = \"OK\"\n"
                "end type\n\n" + controlScripts + "\n");
}

TEST(TypeDefinitions, AttributesAndDeclaredControlsInForwardOrder)
{
    std::string text = Crlf(
        "forward\nglobal type w_tab from window\nend type\n"
        "type tab_1 from tab within w_tab\nend type\n"
        "type tabpage_1 from userobject within tab_1\nend type\n"
        "type tab_1 from tab within w_tab\ntabpage_1 tabpage_1\nend type\n"  // a member list
        "type cb_gone from commandbutton within w_tab\nend type\n"
        "end forward\n\n"
        "global type w_tab from window\ninteger width = 50\ntab_1 tab_1\nend type\n"
        "global w_tab w_tab\n\n"
        "type tabpage_1 from userobject within tab_1\nstring text = \"One\"\nend type\n\n"
        "type tab_1 from tab within w_tab\ninteger x = 5\ntabpage_1 tabpage_1\nend type\n");
    TextObject obj(kEntryWindow, "w_tab", text);
    obj.Analyse();
    Rows expected = {
        {16, "w_tab", Crlf("global type w_tab from window\ninteger width = 50\ntab_1 tab_1\n")},
        // A control within another is recorded like one on the window, in forward order.
        {96, "tab_1 from tab ", Crlf("integer x = 5\ntabpage_1 tabpage_1\n")},
        {96, "tabpage_1 from userobject ", Crlf("string text = \"One\"\n")},
        // A forward line whose text does not recur gets no extent, but is a component.
        {96, "cb_gone from commandbutton ", "", 0},
    };
    EXPECT_EQ(BlocksWithCodes(obj, {16, 96}), expected);
    EXPECT_EQ(obj.ComponentCount, 3);
}

TEST(TypeDefinitions, InheritedControlsFollowTheFirstAncestorPattern)
{
    std::string text = Crlf(
        "forward\nglobal type w_kid from w_base\nend type\n"
        "type cb_ok from commandbutton within w_kid\nend type\nend forward\n\n"
        "global type w_kid from w_base\nend type\nglobal w_kid w_kid\n\n"
        "type cb_ok from commandbutton within w_kid\nend type\n\n"
        "type cb_close from w_base`cb_close within w_kid\ninteger x = 9\nend type\n\n"
        "on clicked;call w_base`cb_close::clicked;beep(1)\nend on\n\n"
        "type sle_1 from w_base`sle_1 within w_kid\nend type\n");
    struct Case {
        Entries Ancestors;
        Rows Expected;
    };
    const Case cases[] = {
        {{"w_base", "window"},
         {{16, "w_kid", Crlf("global type w_kid from w_base\n")},
          // In text order; the call line holds the pattern but no " within" after its word.
          {96, "w_base`cb_close", Crlf("integer x = 9\n")},
          {96, "w_base`sle_1", ""},
          {96, "cb_ok from commandbutton ", ""}}},
        // Only the first ancestor's name makes the pattern.
        {{"w_mid", "w_base"},
         {{16, "w_kid", Crlf("global type w_kid from w_base\n")},
          {96, "cb_ok from commandbutton ", ""}}},
        {{},
         {{16, "w_kid", Crlf("global type w_kid from w_base\n")},
          {96, "cb_ok from commandbutton ", ""}}},
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, "w_kid", text, c.Ancestors);
        obj.Analyse();
        EXPECT_EQ(BlocksWithCodes(obj, {16, 96}), c.Expected) << c.Ancestors.size();
    }
}

TEST(TypeDefinitions, WithoutTheObjectsOwnDefinitionInheritedControlsAreSoughtFromTheStart)
{
    std::string text = Crlf(
        "forward\nglobal type w_kid from w_base\nend type\nend forward\n\n"
        "type cb_close from w_base`cb_close within w_kid\ninteger x = 9\nend type\n");
    TextObject obj(kEntryWindow, "w_kid", text, {"w_base"});
    obj.Analyse();
    Rows expected = {{96, "w_base`cb_close", Crlf("integer x = 9\n")}};
    EXPECT_EQ(BlocksOf(obj), expected);
    EXPECT_EQ(obj.ComponentCount, 1);
}

TEST(TypeDefinitions, ForwardLinesThatAreNoControlDeclarationsAreSkipped)
{
    std::string longName(117, 'c');  // with " from x" the line passes 121 characters
    std::string text = Crlf(
        "forward\nglobal type w_f from window\nend type\n"
        "type " + longName + " from x\nend type\n"
        "type cb_a from commandbutton within w_f\nstring text = \"member\"\n"
        "end type\n"
        "type cb_b from commandbutton within w_f\nend type\nend forward\n\n"
        "global type w_f from window\nend type\n\n"
        "type " + longName + " from x\ninteger y = 1\nend type\n\n"
        "type cb_b from commandbutton within w_f\ninteger x = 2\nend type\n");
    TextObject obj(kEntryWindow, "w_f", text);
    obj.Analyse();
    Rows expected = {{96, "cb_b from commandbutton ", Crlf("integer x = 2\n")}};
    EXPECT_EQ(BlocksWithCodes(obj, {96}), expected);
}

TEST(UserEvents, OwnDeclarationsFirstThenThoseOfEachControlInBlockOrder)
{
    std::string text = Crlf(
        "forward\nglobal type w_u from window\nend type\n"
        "type cb_1 from commandbutton within w_u\nend type\nend forward\n\n"
        "global type w_u from window\ninteger width = 10\nevent ue_refresh ( )\n"
        "event ue_print pbm_custom02\nend type\n\n"
        "event ue_refresh;beep(1)\nend event\n\n"
        "type cb_1 from commandbutton within w_u\nevent ue_press ( integer ai_times )\n"
        "string text = \"OK\"\nend type\n");
    TextObject obj(kEntryWindow, "w_u", text, {}, 5);
    obj.Analyse();
    // The declaration on the control block's first line is seen; scripts declare nothing.
    EXPECT_EQ(StringsOf(obj.UserEvents),
              Entries({"ue_refresh ( )", "ue_print pbm_custom02", "ue_press ( integer ai_times )"}));
}

TEST(EventScripts, AnAncestorCallMakesTheScriptExtended)
{
    struct Case {
        Entries Ancestors;
        int32_t Version;
        std::string Script;
        Rows Expected;
    };
    const Case cases[] = {
        {{"w_base"}, 0, "on open;call w_base::open;x = 1\nend on",
         {{49, "open", "call w_base::open;x = 1"}}},
        {{"w_base"}, 0, "on open;call w_base::open\nx = 1\nend on",
         {{49, "open", Crlf("call w_base::open\nx = 1")}}},
        // Without ancestors given, the one the definition names (w_main from w_base) counts.
        {{}, 0, "on open;call w_base::open;x = 1\nend on",
         {{49, "open", "call w_base::open;x = 1"}}},
        {{}, 0, "on open;call  super::Open;x = 1\nend on",
         {{49, "open", "call  super::Open;x = 1"}}},
        // A header ended by its line break leaves the line feed at the start of the script.
        {{"w_base"}, 0, "on open\ncall w_base::open;\nend on",
         {{50, "open", "\ncall w_base::open;"}}},
        {{"w_base"}, 0, "on open;x = 1 // call w_base::open;\nend on",
         {{50, "open", "x = 1 // call w_base::open;"}}},
        // The call must be to the same event, by a qualified name.
        {{"w_base"}, 0, "on open;call w_base::close;x = 1\nend on",
         {{50, "open", "call w_base::close;x = 1"}}},
        {{"w_base"}, 0, "on open;call ::open;x = 1\nend on", {{50, "open", "call ::open;x = 1"}}},
        {{"w_base"}, 5, "event open;call super::open;x = 1\nend event",
         {{49, "open", "call super::open;x = 1"}}},
        // Every header form: double colons, a dotted owner, the event's type and arguments.
        {{"w_base"}, 0, "on cb_1::clicked;call w_base`cb_1::clicked;x = 1\nend on",
         {{49, "cb_1.clicked", "call w_base`cb_1::clicked;x = 1"}}},
        {{"w_base"}, 0, "on cb_1::clicked;call w_base::cb_1::clicked;x = 1\nend on",
         {{49, "cb_1.clicked", "call w_base::cb_1::clicked;x = 1"}}},
        {{"w_base"}, 5, "event cb_1::clicked;call super::clicked\nx = 1\nend event",
         {{49, "cb_1.clicked", Crlf("call super::clicked\nx = 1")}}},
        {{"w_base"}, 0, "on w_main.ue_go;call super::ue_go;x = 1\nend on",
         {{49, "ue_go", "call super::ue_go;x = 1"}}},
        {{"w_base"}, 5, "event type long ue_sum(long a);call super::ue_sum;return a\nend event",
         {{49, "ue_sum", "call super::ue_sum;return a"}}},
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, "w_main", WindowText(c.Script), c.Ancestors, c.Version);
        obj.Analyse();
        EXPECT_EQ(BlocksWithCodes(obj, {49, 50}), c.Expected) << c.Script;
    }
    // A text that names no ancestor extends none.
    TextObject orphan(kEntryWindow, "w_main", Crlf("\non open;call super::open;x = 1\nend on\n"));
    orphan.Analyse();
    EXPECT_EQ(BlocksWithCodes(orphan, {49, 50}), (Rows{{50, "open", "call super::open;x = 1"}}));
}

TEST(EventScripts, NamesComeFromTheOwnerOfTheStretchOrTheHeader)
{
    struct Case {
        const char* Object;
        const char* Control;
        std::string ObjectScripts;
        std::string ControlScripts;
        Entries Names;
    };
    const Case cases[] = {
        {"w_main", "cb_1", "on open;beep(1)\nend on", "on clicked;beep(2)\nend on",
         {"open", "cb_1.clicked"}},
        {"w_main", "cb_1", "", "on cb_1.clicked;beep(2)\nend on\non cb_1.getfocus;beep(3)\nend on",
         {"cb_1.clicked", "cb_1.getfocus"}},
        // A control whose name begins with the object's keeps its name.
        {"w_a", "w_ab", "", "on clicked;beep(2)\nend on", {"w_ab.clicked"}},
        // A double-colon header names the owner of the scripts after it in its stretch.
        {"w_main", "cb_1", "on cb_1::clicked;beep(1)\nend on\non getfocus;beep(2)\nend on",
         "on losefocus;beep(3)\nend on",
         {"cb_1.clicked", "cb_1.getfocus", "cb_1.losefocus"}},
        {"w_main", "cb_1", "on w_main::ue_go;beep(1)\nend on", "", {"ue_go"}},
        // Another control's prefix is kept: the header is taken whole.
        {"w_main", "cb_1", "", "on cb_2.clicked;beep(2)\nend on", {"cb_1.cb_2.clicked"}},
        // Another item's generated script is named by its own qualifier, the object's own is
        // passed over wherever it stands.
        {"w_main", "cb_1", "on cb_1::clicked;beep(1)\nend on\non m_2.create\nx = 1\nend on", "",
         {"cb_1.clicked", "m_2.create"}},
        {"w_main", "cb_1", "", "on w_main.create\nx = 1\nend on\non m_2.destroy\nx = 1\nend on",
         {"m_2.destroy"}},
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, c.Object,
                       WindowText(c.ObjectScripts, c.ControlScripts, c.Object, c.Control));
        obj.Analyse();
        EXPECT_EQ(NamesOf(BlocksWithCodes(obj, {49, 50})), c.Names) << c.ControlScripts;
    }
}

// A name ends before "(" or "//" and the blanks before them; a header that declares its
// event's type names the event after the type.
TEST(EventScripts, ANameEndsBeforeItsParametersOrAComment)
{
    TextObject obj(kEntryWindow, "w_main",
                   WindowText("event type integer ue_print(integer ai_copies, string as_printer);"
                              "return 1\nend event\nevent ue_up ( );beep(1)\nend event\n"
                              "event destructor//no more\nbeep(2)\nend event",
                              "event cb_1::ue_sum(long al_a);beep(3)\nend event"),
                   {}, 5);
    obj.Analyse();
    EXPECT_EQ(NamesOf(BlocksWithCodes(obj, {49, 50})),
              (Entries{"ue_print", "ue_up", "destructor", "cb_1.ue_sum"}));
}

TEST(EventScripts, ScriptsThatAreNotRecorded)
{
    const std::string header40(40, 'e');
    struct Case {
        std::string Script;
        Entries Names;
    };
    const Case cases[] = {
        {"on create;beep(1)\nend on", {}},
        {"on destroy;beep(1)\nend on", {}},
        {"on createfolder;beep(1)\nend on", {}},
        {"on w_main.destroy\nbeep(1)\nend on", {}},
        {"on open;\nend on", {}},
        {"on open;x\nend on", {}},  // a body of one character
        {"on open;xy\nend on", {"open"}},
        {"on open;beep(1)\nend of", {}},  // no end keyword
        {"on open;beep(1)", {}},
        // The terminator is read at any width, but not from the end line.
        {"on " + header40 + "abc;beep(1)\nend on", {header40 + "abc"}},
        {"on " + header40 + " beep(1)\nend on", {}},
        {"on open;beep(1) end on x\nend on", {"open"}},  // an end keyword is a line of its own
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, "w_main", WindowText(c.Script));
        obj.Analyse();
        EXPECT_EQ(NamesOf(BlocksWithCodes(obj, {49, 50})), c.Names) << c.Script;
        EXPECT_EQ(obj.EventScriptCount, (int32_t)c.Names.size()) << c.Script;
    }
}

TEST(EventScripts, VersionFiveOrAnEventSyntaxTextAddsTheEventSyntaxRun)
{
    const std::string both = "on open;beep(1)\nend on\n\nevent close;beep(2)\nend event\n\n"
                             "event ue_go;beep(3)\nend event";
    const std::string onOnly = "on open;beep(1)\nend on\n\non close;beep(2)\nend on";
    struct Case {
        int32_t Version;
        std::string Scripts;
        Entries Names;
        int32_t Count;
    };
    const Case cases[] = {
        // Both runs stay in the list, and the count is that of the blocks listed.
        {5, both, {"open", "close", "ue_go"}, 3},
        {5, onOnly, {"open", "close"}, 2},
        // A version 3 or 4 library that a later release saved holds the event syntax.
        {4, both, {"open", "close", "ue_go"}, 3},
        {3, both, {"open", "close", "ue_go"}, 3},
        {4, onOnly, {"open", "close"}, 2},
        {3, onOnly, {"open", "close"}, 2},
        // Without a session there is no library to have been saved so.
        {0, both, {"open"}, 1},
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, "w_main", WindowText(c.Scripts), {}, c.Version);
        obj.Analyse();
        EXPECT_EQ(NamesOf(BlocksWithCodes(obj, {49, 50})), c.Names) << c.Version << c.Scripts;
        EXPECT_EQ(obj.EventScriptCount, c.Count) << c.Version << c.Scripts;
    }
}

TEST(EventScripts, StretchesRunBetweenTheRecordedBlocks)
{
    struct Case {
        const char* What;
        std::string Text;
        Entries Names;
        int32_t Version = 0;
    };
    const Case cases[] = {
        {"no blocks: the whole text belongs to the object",
         Crlf("\non open;beep(1)\nend on\n"), {"open"}},
        // The first run's blocks stand before the second's scripts but own none of them.
        {"no blocks: scripts of both syntaxes belong to the object",
         Crlf("\non open;beep(1)\nend on\n\nevent clicked;beep(2)\nend event\n"),
         {"open", "clicked"}, 4},
        {"text before the attributes block is not scanned",
         Crlf("forward\nglobal type w_main from window\nend type\nend forward\n"
              "on early;beep(0)\nend on\n"
              "global type w_main from window\nend type\n\non open;beep(1)\nend on\n"),
         {"open"}},
        // A control whose body is missing defines nothing: the text is still read once.
        {"a control block of no extent",
         Crlf("forward\nglobal type w_main from window\nend type\n"
              "type cb_x from commandbutton within w_main\nend type\nend forward\n"
              "on early;beep(0)\nend on\n"
              "global type w_main from window\nend type\n\non open;beep(1)\nend on\n"),
         {"open"}},
        // Bodies in another order than their declarations: each script goes to the type
        // definition above it, once.
        {"controls defined in another order",
         Crlf("forward\nglobal type w_main from window\nend type\n"
              "type cb_a from commandbutton within w_main\nend type\n"
              "type cb_b from commandbutton within w_main\nend type\nend forward\n"
              "global type w_main from window\nend type\n\non open;beep(1)\nend on\n"
              "type cb_b from commandbutton within w_main\nend type\non clicked;beep(2)\nend on\n"
              "type cb_a from commandbutton within w_main\nend type\non clicked;beep(3)\nend on\n"),
         {"open", "cb_b.clicked", "cb_a.clicked"}},
        // A type definition that no block records, as an inherited control's in an export file.
        {"a control inherited from the ancestor",
         Crlf("forward\nglobal type w_main from w_base\nend type\nend forward\n"
              "global type w_main from w_base\nend type\n\non open;beep(1)\nend on\n"
              "type cb_close from w_base`cb_close within w_main\nend type\non clicked;beep(2)\nend on\n"),
         {"open", "cb_close.clicked"}},
    };
    for (const Case& c : cases) {
        TextObject obj(kEntryWindow, "w_main", c.Text, {}, c.Version);
        obj.Analyse();
        EXPECT_EQ(NamesOf(BlocksWithCodes(obj, {49, 50})), c.Names) << c.What;
    }
}

TEST(Structures, LocalStructuresBeforeTheObjectsDefinition)
{
    std::string text = Crlf(
        "forward\nglobal type w_s from window\nend type\n"
        "type s_point from structure within w_s\nend type\nend forward\n\n"
        "type s_point from structure\n\tinteger x\n\tinteger y\nend type\n\n"
        "type s_size from structure\n\tlong cx\nend type\n\n"
        "global type w_s from window\nend type\n\n"
        "type s_late from structure\n\tlong z\nend type\n");
    TextObject obj(kEntryWindow, "w_s", text);
    obj.Analyse();
    Rows expected = {{64, "s_point", Crlf("\tinteger x\n\tinteger y\n")},
                     {64, "s_size", Crlf("\tlong cx\n")}};
    EXPECT_EQ(BlocksWithCodes(obj, {64}), expected);
    EXPECT_EQ(obj.StructureCount, 2);
}

TEST(Structures, AStructureWithoutItsEndEndsTheScan)
{
    std::string text = Crlf(
        "forward\nglobal type w_s from window\nend type\nend forward\n\n"
        "type s_open from structure\n\tinteger x\n\n"
        "type s_next from structure\n\tlong cx\n\n"
        "global type w_s from window\nend type\nend type\n");
    TextObject obj(kEntryWindow, "w_s", text);
    obj.Analyse();
    EXPECT_EQ(BlocksWithCodes(obj, {64}), Rows());
    EXPECT_EQ(obj.StructureCount, 0);
}

TEST(Functions, EachPrototypeGetsTheBodyOfItsNameAndParameters)
{
    std::string text = Crlf(
        "forward\nglobal type u_f from nonvisualobject\nend type\nend forward\n\n"
        "global type u_f from nonvisualobject\nend type\n\n"
        "forward prototypes\n"
        "public function integer of_x (integer a)\n"
        "public function integer of_x (string a)\n"
        "public function integer of_x (long a)\n"
        "public function integer of_a (integer a, &\n  integer b) // two\n"
        "public function integer of_y (integer a)\n"
        "public subroutine of_r ()\n"
        "public function integer of_z(integer a)\n"
        "function integer of_n ()\n"
        "public function integer of_Case (Integer A)\n"
        "public function integer of_w (integer a)\n"
        "public function integer of_none\n"
        "/* public function integer of_gone () */\n"
        "end prototypes\n\n"
        "public function integer of_xy (integer a);return 2\nend function\n\n"
        "public function integer of_x (string a);return 6\n\tend function\n\n"
        "public function integer of_x (integer a);return 1\nend function\n\n"
        "public function integer of_a (integer a, integer b);return a + b\nend function\n\n"
        "public function integer  of_y (integer a);return 3\nend function\n\n"
        "public subroutine of_r ();beep(1)\n end subroutine\n\n"
        "public function integer of_z(integer a);return 4\nend function\n\n"
        "function integer of_n ();return 5\nend function\n\n"
        "private function integer OF_CASE (integer a);return 7\nend function\n\n"
        "public function integer of_w (int a);return 8\nend function\n");
    TextObject obj(kEntryUserObject, "u_f", text);
    obj.Analyse();
    Rows expected = {
        // Overloads each get their own body, wherever it stands; one whose body is missing
        // gets none rather than another's. A name that begins a longer one (of_x in of_xy)
        // does not take that body.
        {32, "public function integer of_x (integer a)", "public function integer of_x (integer a);return 1"},
        {32, "public function integer of_x (string a)", "public function integer of_x (string a);return 6"},
        {32, "public function integer of_x (long a)", "", 0},
        {32, "public function integer of_a (integer a, integer b)",
         "public function integer of_a (integer a, integer b);return a + b"},
        // Blanks and case do not count, nor the access word; an end line may stand after blanks.
        {32, "public function integer of_y (integer a)", "public function integer  of_y (integer a);return 3"},
        {32, "public subroutine of_r ()", "public subroutine of_r ();beep(1)"},
        {32, "public function integer of_z(integer a)", "public function integer of_z(integer a);return 4"},
        {32, "function integer of_n ()", "function integer of_n ();return 5"},
        {32, "public function integer of_Case (Integer A)", "private function integer OF_CASE (integer a);return 7"},
        // Parameters written otherwise than in the prototype: the body that begins with its key.
        {32, "public function integer of_w (integer a)", "public function integer of_w (int a);return 8"},
        // A line without "(" declares no function whose body could be found.
        {32, "public function integer of_none", "", 0},
    };
    EXPECT_EQ(BlocksWithCodes(obj, {32}), expected);
    EXPECT_EQ(obj.FunctionCount, 11);
}

// A key found inside another function's body, or at a body already taken, gives no extent:
// no two function blocks share text.
TEST(Functions, NoTwoFunctionsShareABody)
{
    std::string text = Crlf(
        "\nforward prototypes\n"
        "public function integer of_a (integer a)\n"
        "public function integer of_b (long b)\n"
        "public function integer of_a (string a)\n"
        "end prototypes\n"
        "public function integer of_a (integer a);// public function integer of_b here\nend function\n"
        "public function integer of_b (integer b);return 1\nend function\n");
    TextObject obj(kEntryUserObject, "u_f", text);
    obj.Analyse();
    Rows expected = {
        {32, "public function integer of_a (integer a)", "public function integer of_a (integer a);// public function integer of_b here"},
        {32, "public function integer of_b (long b)", "", 0},
        {32, "public function integer of_a (string a)", "", 0},
    };
    EXPECT_EQ(BlocksWithCodes(obj, {32}), expected);
}

TEST(Blocks, OrderOfAnAnalysedObject)
{
    std::string text = Crlf(
        "forward\nglobal type w_o from w_base\nend type\n"
        "type cb_1 from commandbutton within w_o\nend type\nend forward\n\n"
        "type s_pt from structure\n\tinteger x\nend type\n\n"
        "global type w_o from w_base\nend type\nglobal w_o w_o\n\n"
        "forward prototypes\npublic subroutine of_r ()\nend prototypes\n\n"
        "public subroutine of_r ();beep(0)\nend subroutine\n\n"
        "event open;beep(1)\nend event\n\n"
        "type cb_1 from commandbutton within w_o\nend type\n\n"
        "on clicked;beep(2)\nend on\n\n"
        "type cb_back from w_base`cb_back within w_o\nend type\n\n"
        "on clicked;beep(3)\nend on\n\nevent getfocus;beep(4)\nend event\n");
    TextObject obj(kEntryWindow, "w_o", text, {"w_base"}, 5);
    obj.Analyse();
    Entries expected = {"w_o", "w_base`cb_back", "cb_1 from commandbutton ",
                        // The scripts of either syntax in text order, each under the control
                        // defined above it.
                        "cb_1.clicked", "w_base`cb_back.clicked",
                        "open", "w_base`cb_back.getfocus",
                        "s_pt", "public subroutine of_r ()"};
    std::vector<uint32_t> codes = {16, 96, 96, 50, 50, 50, 50, 64, 32};
    Rows blocks = BlocksOf(obj);
    EXPECT_EQ(NamesOf(blocks), expected);
    std::vector<uint32_t> actualCodes;
    for (const BlockRow& row : blocks) actualCodes.push_back(row.Code);
    EXPECT_EQ(actualCodes, codes);
}

}  // namespace
