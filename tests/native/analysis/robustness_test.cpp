// Analyses that must stay inside the text and the fixed working areas whatever the text holds:
// truncated exports, keyword soup, binary garbage, long names. The texts lie in memory of
// exactly their size, so a read past the NUL is caught by the address checks of this build.
#include <stdint.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_support.h"
#include "object/item_list.h"

namespace {

using Entries = std::vector<std::string>;

// A small deterministic generator, so that a failure can be replayed.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t Below(uint32_t n)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return n ? state_ % n : 0;
    }

private:
    uint32_t state_;
};

std::string ExampleText(const char* file)
{
    std::ifstream in(std::string(ZENDRY_SOURCE_DIR) + "/examples/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window that uses every construct the scans know, after the example window itself.
std::string RichText()
{
    std::string text = ExampleText("salesui/w_main.srw");
    return text.substr(text.find("forward")) +
           Crlf("on cb_ok::clicked;call w_base`cb_ok::clicked;x = 1\nend on\n"
                "event cb_ok::getfocus;call w_base::cb_ok::getfocus;\nx = 2\nend event\n"
                "type s_two from structure\n\tlong a\nend type\n"
                "forward prototypes\npublic function integer of_x(integer a) // c\n"
                "public subroutine of_y\nend prototypes\n"
                "public function integer of_x(integer a);return 1\nend function\n");
}

// The analysis holds what it must, whatever the text: blocks inside the text, names inside
// the name area, buffers consistent.
void ExpectSoundResults(const ObjectRecord& obj, const std::string& what)
{
    ASSERT_EQ(obj.Mode, 3) << what;
    int32_t length = obj.SourceSize > 0 ? (int32_t)strnlen(obj.SourceText, (size_t)obj.SourceSize) : 0;
    ASSERT_NE(obj.Blocks, nullptr);
    for (int32_t n = 1; n <= obj.Blocks->Count; ++n) {
        BlockInfo info;
        obj.Blocks->BlockAt(n, &info);
        EXPECT_LE(info.Offset + info.Length, (uint32_t)length) << what << " block " << n;
        if ((info.Type & 0xFF) != 32) {
            EXPECT_LE(info.NameLength, 511u) << what << " block " << n;
        }
    }
    for (const TextBuffer* b : {&obj.DeclBuffer, &obj.BlockBuffer}) {
        EXPECT_EQ(b->Used + b->Free, b->Size) << what;
    }
}

TEST(Robustness, EveryTruncationOfARichText)
{
    const std::string text = RichText();
    const int32_t types[] = {kEntryWindow, kEntryApplication};
    for (int32_t type : types) {
        for (size_t n = 0; n <= text.size(); ++n) {
            TextObject obj(type, "w_main", text.substr(0, n), {"w_base"}, 5);
            obj.Analyse();
            ExpectSoundResults(obj, "type " + std::to_string(type) + " cut at " + std::to_string(n));
            if (HasFatalFailure()) return;
        }
    }
}

TEST(Robustness, KeywordSoup)
{
    const char* const vocabulary[] = {
        "\r\n", "\r\n", "\r", "\n", " ", "\t", "forward\r\n", "end forward", "global type ",
        "end type", "type ", " within ", "within", "on ", "event ", "end on", "end event",
        "w_main", "w_main.", "cb_1", "cb_1.", "w_base`", "w_base`cb_1", "::", ":", ";",
        "call ", "create", "destroy", "(", ")", ",", "{", "}", "&", "//", "/*", "*/", "'",
        "type variables", "end variables", "shared variables", "global variables",
        "type prototypes", "end prototypes", "forward prototypes", "public function ",
        "public subroutine ", "function ", "end function", "end subroutine",
        " from structure\r\n", "public", "private:", "protected ", "int a", "x",
        "\r\nevent ue_x ( )", "\r\non clicked;", "\r\nend on\r\n", "\r\nend event\r\n",
    };
    const size_t words = sizeof vocabulary / sizeof vocabulary[0];
    const Entries ancestorChoices[] = {{}, {"w_base"}, {""}, {std::string(300, 'a')}};
    Random random(20261222);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        uint32_t tokens = random.Below(80);
        for (uint32_t t = 0; t < tokens; ++t) {
            if (random.Below(40) == 0) {
                text += std::string(random.Below(700), 'n');  // long names and headers
            } else {
                text += vocabulary[random.Below((uint32_t)words)];
            }
        }
        int32_t type = (int32_t)random.Below(12);
        int32_t version = random.Below(2) ? 5 : 4;
        TextObject obj(type, "w_main", text, ancestorChoices[random.Below(4)], version);
        obj.Analyse();
        ExpectSoundResults(obj, "round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

TEST(Robustness, BinaryGarbageWithNulsInside)
{
    Random random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random.Below(400), '\0');
        for (char& c : text) c = (char)random.Below(256);
        // The declared source size reaches past the first NUL: the scans stop at the NUL.
        TextObject obj(random.Below(2) ? kEntryWindow : kEntryMenu, "w_main", text, {"w_base"}, 5);
        obj.Analyse();
        ExpectSoundResults(obj, "round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

TEST(Robustness, ASourceSizeShorterThanTheText)
{
    const std::string text = RichText();
    for (size_t size = 0; size < text.size(); size += 37) {
        TextObject obj(kEntryWindow, "w_main", text, {"w_base"}, 5);
        obj.SourceSize = (int32_t)size;
        obj.Analyse();
        ExpectSoundResults(obj, "size " + std::to_string(size));
        if (HasFatalFailure()) return;
    }
}

TEST(LongNames, AreCutToTheNameAreaOrLeftUnmatched)
{
    const std::string longControl(600, 'c');
    const std::string longStructure(600, 's');
    std::string text = Crlf(
        "forward\nglobal type w_l from w_base\nend type\nend forward\n\n"
        "type " + longStructure + " from structure\n\tlong a\nend type\n\n"
        "global type w_l from w_base\nend type\n\n"
        "type cb from w_base`" + longControl + " within w_l\ninteger a = 1\nend type\n\n"
        "on clicked;beep(1)\nend on\n");
    std::string controlName = ("w_base`" + longControl).substr(0, 511);
    TextObject obj(kEntryWindow, "w_l", text, {"w_base"});
    obj.Analyse();
    std::vector<BlockRow> expected = {
        {16, "w_l", Crlf("global type w_l from w_base\n")},
        {96, controlName, Crlf("integer a = 1\n")},
        // The owner fills the name area, so the event does not fit behind it.
        {50, controlName, "beep(1)"},
        {64, longStructure.substr(0, 511), Crlf("\tlong a\n")},
    };
    EXPECT_EQ(BlocksOf(obj), expected);

    // A pattern that does not fit its area would match other names: no inherited controls.
    TextObject longAncestor(kEntryWindow, "w_l", text, {std::string(127, 'w')});
    longAncestor.Analyse();
    EXPECT_EQ(longAncestor.ComponentCount, 0);
}

}  // namespace
