// Declaration sections: how their lines become list entries, with access handling, comments,
// continuation lines and blanks, and which sections feed which list.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/section_scanner.h"
#include "analysis_support.h"
#include "core/item_list.h"

namespace {

using Entries = std::vector<std::string>;

std::string VariablesSection(const std::string& lines)
{
    return Crlf("forward\nglobal type w_v from window\nend type\nend forward\n\n"
                "type variables\n" + lines + "\nend variables\n");
}

Entries InstanceVariablesOf(const std::string& lines)
{
    TextObject obj(kEntryWindow, "w_v", VariablesSection(lines));
    obj.Analyse();
    return StringsOf(obj.Variables);
}

TEST(InstanceVariables, EachDeclaratorBecomesOneEntryWithItsAccess)
{
    struct Case {
        std::string Lines;
        Entries Expected;
    };
    const Case cases[] = {
        {"int ii_count = 0 // counter\nint y", {"public int ii_count = 0", "public int y"}},
        {"protected:\nstring is_name", {"protected string is_name"}},
        {"Private: \nstring is_b", {"private string is_b"}},
        {"PRIVATE string is_a", {"private string is_a"}},
        {"private int a\nint b", {"private int a", "private int b"}},
        {"int a,b", {"public int a", "public int b"}},
        {"int a, b", {"public int a", "public int  b"}},
        {"int a /* old */ , b", {"public int a", "public int  b"}},
        {"integer ii_x[3] = {1, 2, 3}, ii_y",
         {"public integer ii_x[3] = {1, 2, 3}", "public integer  ii_y"}},
        {"string s = f(1, 2), t", {"public string s = f(1, 2)", "public string  t"}},
        {"decimal{2} d1,d2", {"public decimal{2} d1", "public decimal{2} d2"}},
        {"int a,b,,c", {"public int a", "public int b", "public int ", "public int c"}},
        {"string s = 'x' + &\n'y'", {"public string s = 'x' + 'y'"}},
        {"\tint\t\tx  =  1", {"public int x = 1"}},
        // A line that merely begins with an access keyword loses it and one more character.
        {"publicity_t x", {"public ty_t x"}},
        // Inside string literals, comment markers, commas and brackets are text, and privatewrite
        // and the like are modifiers, not access words.
        {"string s = 'a//b'\nint y", {"public string s = 'a//b'", "public int y"}},
        {"constant string SEP = \",\"", {"public constant string SEP = \",\""}},
        {"string a = \"(,\", b = '~',' /* x */, c", {"public string a = \"(,\"", "public string  b = '~','", "public string  c"}},
        {"string s = \"say ~\"//~\"\" // said", {"public string s = \"say ~\"//~\"\" "}},
        {"privatewrite integer ii_m = 2\nlong il_a", {"public privatewrite integer ii_m = 2", "public long il_a"}},
        {"protected protectedwrite long x\nProtectedRead long y\nlong z",
         {"protected protectedwrite long x", "protected ProtectedRead long y", "protected long z"}},
        {"string s = \"a~\"b // c\", t", {"public string s = \"a~\"b // c\"", "public string  t"}},
        // A literal ends with its line.
        {"string s = 'open\nint a, b", {"public string s = 'open", "public int a", "public int  b"}},
        // On the last line the comment takes the line break with it, and the blank stays.
        {"int x // last", {"public int x "}},
        {"int a /* open\nint b", {"public int a /* open", "public int b"}},
        {"\n\nint a\n\n", {"public int a"}},
        // Without a type word before the first separating comma the line stays whole.
        {"a,b", {"public a,b"}},
        {"int,a b", {"public int,a b"}},
        {"public", {"public "}},
    };
    for (const Case& c : cases) EXPECT_EQ(InstanceVariablesOf(c.Lines), c.Expected) << c.Lines;
}

TEST(InstanceVariables, AnEntryIsCutAt127Characters)
{
    std::string declaration = "string s = '" + std::string(200, 'x') + "'";
    std::string several = "string a" + std::string(150, 'a') + ", b";
    Entries expected = {("public " + declaration).substr(0, 127)};
    EXPECT_EQ(InstanceVariablesOf(declaration), expected);
    Entries expectedSeveral = {("public string a" + std::string(150, 'a')).substr(0, 127),
                               "public string  b"};
    EXPECT_EQ(InstanceVariablesOf(several), expectedSeveral);
}

TEST(InstanceVariables, EveryObjectsSectionStartsPublic)
{
    // A level left by one object's labels does not reach the next object's variables.
    TextObject first(kEntryWindow, "w_a", VariablesSection("int a\nprotected:\nint c"));
    first.Analyse();
    TextObject second(kEntryUserObject, "u_b", VariablesSection("int b"));
    second.Analyse();
    EXPECT_EQ(StringsOf(first.Variables), Entries({"public int a", "protected int c"}));
    EXPECT_EQ(StringsOf(second.Variables), Entries({"public int b"}));
}

TEST(Cleaning, CommentsContinuationsAndBlanksInThisOrder)
{
    struct Case {
        const char* Input;
        const char* Expected;
    };
    const Case cases[] = {
        {"a // x\r\nb", "a\r\nb"},
        {"a // x", "a "},
        {"a /* x */b", "a b"},
        {"a/* x\r\ny */b\r\nc", "ab\r\nc"},
        {"a /* x", "a /* x"},
        {"/* x // y */z", "/* x "},  // the line comment goes first and takes the closer
        // An "&" joins the next line, whatever stands between it and the line break.
        {"a &\r\nb", "a b"},
        {"a & junk\r\nb", "a b"},
        // Inside a string literal only an "&" that ends the line joins the next one.
        {"s = 'R&D' + \"&\"\r\nt", "s = 'R&D' + \"&\"\r\nt"},
        {"s = 'R& \r\nD'", "s = 'RD'"},
        {"s = 'a//b' // c\r\nt = \"/*\" /* d */", "s = 'a//b'\r\nt = \"/*\" "},
        {"a &", "a &"},
        {"x\t\ty  ,z", "x y,z"},
        {"a  \r\n  b  ", "a\r\nb  "},
        {"a , b", "a, b"},
    };
    for (const Case& c : cases) {
        std::string text = c.Input;
        StripComments(&text[0]);
        NormalizeBlanks(&text[0]);
        EXPECT_STREQ(text.c_str(), c.Expected) << c.Input;
    }
}

TEST(Cleaning, SeparatingCommasLieOutsideParenthesesAndUnclosedBraces)
{
    struct Case {
        const char* Line;
        const char* AfterComma;  // null: no separating comma
    };
    const Case cases[] = {
        {"a,b", "b"},
        {"int a", nullptr},
        {"s = f(1, 2), t", " t"},
        {"a(b,c", nullptr},
        {"x[3] = {1, 2, 3}, y", " y"},
        {"x = {1, 2", nullptr},
        {"decimal{2} d1,d2", "d2"},
        // The first character takes no part in the count of parentheses or of closing braces.
        {"(a,b", "b"},
        {"}{,x", nullptr},
    };
    for (const Case& c : cases) {
        std::string line = c.Line;
        char* comma = FindTopLevelComma(&line[0]);
        if (c.AfterComma == nullptr) {
            EXPECT_EQ(comma, nullptr) << c.Line;
        } else {
            ASSERT_NE(comma, nullptr) << c.Line;
            EXPECT_STREQ(comma + 1, c.AfterComma) << c.Line;
        }
    }
}

TEST(Sections, EachListIsFedByItsOwnSection)
{
    // Shared variables and external functions are taken line by line, without access handling;
    // an access label among them declares nothing.
    std::string text = Crlf(
        "forward\nglobal type u_s from userobject\nend type\nend forward\n\n"
        "shared variables\nprivate long sl_count // how many\n"
        "string ss_a, ss_b\nend variables\n\n"
        "type prototypes\nPublic:\nfunction ulong GetTickCount () library \"kernel32.dll\"\n"
        "private: \n"
        "subroutine Sleep (ulong al_ms) &\n   library \"kernel32.dll\"\nend prototypes\n\n"
        "type variables\nint ii_a\nend variables\n");
    TextObject obj(kEntryUserObject, "u_s", text);
    obj.Analyse();
    EXPECT_EQ(StringsOf(obj.SharedVariables), Entries({"private long sl_count", "string ss_a, ss_b"}));
    EXPECT_EQ(StringsOf(obj.ExtFunctions),
              Entries({"function ulong GetTickCount () library \"kernel32.dll\"",
                       "subroutine Sleep (ulong al_ms) library \"kernel32.dll\""}));
    EXPECT_EQ(StringsOf(obj.Variables), Entries({"public int ii_a"}));
}

TEST(Sections, AMissingKeywordAddsNothing)
{
    const std::string cases[] = {
        "\ntype variables\nint a\n",                  // no end keyword
        "\nend variables\n\ntype variables\nint a\n",  // the end keyword only before it
        "type variables\nint a\nend variables\n",    // the start keyword needs its line break
        "\ntype variables",                         // the keyword at the very end
        "",
    };
    for (const std::string& lines : cases) {
        TextObject obj(kEntryWindow, "w_m", Crlf(lines));
        obj.Analyse();
        ASSERT_NE(obj.Variables, nullptr);
        EXPECT_EQ(obj.Variables->Count, 0) << lines;
    }
}

TEST(Sections, ShortAndLongSectionsGiveTheSameEntries)
{
    // Under 64 bytes the copy is made in the scratch area, from there on in a block of its own.
    for (size_t length : {1u, 20u, 39u, 40u, 41u, 200u, 70000u}) {
        std::string name(length, 'v');
        TextObject obj(kEntryWindow, "w_m", Crlf("\ntype variables\nint " + name + "\nend variables\n"));
        obj.Analyse();
        Entries expected = {("public int " + name).substr(0, 127)};
        EXPECT_EQ(StringsOf(obj.Variables), expected) << length;
    }
}

}  // namespace
