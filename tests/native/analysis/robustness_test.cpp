// Analyses that must stay inside the text and the fixed working areas whatever the text holds:
// binary garbage, a source size shorter than the text, long names, bodies named over and over
// (truncations and keyword soup are in the invariants test). The texts lie in memory of exactly
// their size, so a read past the NUL is caught by the address checks of this build.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_checks.h"
#include "analysis_support.h"
#include "core/item_list.h"

namespace {

using Entries = std::vector<std::string>;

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

// A declared control whose body is missing gets a block at 0, so the stretch after it runs from
// the text's start, and every script before the next control is recorded once more. The lists
// grow for such repeats only up to their bound: 64 bytes per byte of text past the first room.
TEST(Robustness, ScriptsRecordedOverAndOverStayWithinTheGrowthBound)
{
    std::string forward = "forward\nglobal type w_r from window\nend type\n", bodies;
    for (int i = 0; i < 1000; ++i) {
        std::string n = std::to_string(i);
        forward += "type lost_" + n + " from x within w_r\nend type\n"
                   "type cb_" + n + " from x within w_r\nend type\n";
        bodies += "on ue_" + n + ";beep(1)\nend on\n\ntype cb_" + n + " from x within w_r\nend type\n";
    }
    const std::string text = Crlf(forward + "end forward\n" + bodies);
    TextObject obj(kEntryWindow, "w_r", text);
    obj.Analyse();
    ExpectSoundResults(obj, "repeats");
    EXPECT_GT(obj.BlockBuffer.Used, 65535u) << "the repeats fill more than the first room";
    EXPECT_LE(obj.BlockBuffer.Used, 65535u + 64u * (uint32_t)text.size());
    EXPECT_EQ(obj.ComponentCount, 2000);
}

// Every "e`" of a long word names an inherited control over the same body, whose user events
// would be listed again for each: once a list reaches its bound it takes nothing more, and the
// scan ends instead of reading the body again for each of the rest.
TEST(Robustness, AnInheritedBodyNamedOverAndOverFillsTheListsOnce)
{
    std::string events;
    for (int i = 0; i < 5000; ++i) events += "\r\nevent ue_" + std::to_string(i);
    std::string word;
    for (int i = 0; i < 20000; ++i) word += "e`";
    const std::string text = Crlf("forward\nglobal type w_e from e\nend type\nend forward\n\n"
                                  "global type w_e from e\nend type\n" + word + " within w_e\n") +
                             events + "\r\nend type\r\n";
    TextObject obj(kEntryWindow, "w_e", text, {"e"});
    obj.Analyse();
    ExpectSoundResults(obj, "inherited");
    EXPECT_TRUE(obj.UserEvents->Full);
    EXPECT_LE(obj.DeclBuffer.Used, 65535u + 64u * (uint32_t)text.size());
    EXPECT_LE(obj.BlockBuffer.Used, 65535u + 64u * (uint32_t)text.size());
}

}  // namespace
