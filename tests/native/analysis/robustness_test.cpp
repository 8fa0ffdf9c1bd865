// Analyses that must stay inside the text and the fixed working areas whatever the text holds:
// binary garbage, a source size shorter than the text, long names, bodies named over and over
// (truncations and keyword soup are in the invariants test). The texts lie in memory of exactly
// their size, so a read past the NUL is caught by the address checks of this build.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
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

// What the lists hold, in bytes, per byte of text.
double RecordedPerTextByte(const TextObject& obj)
{
    return (double)(obj.BlockBuffer.Used + obj.DeclBuffer.Used) / (double)obj.SourceSize;
}

// Texts whose control definitions overlap or whose bodies are missing once made the scans
// list the same scripts and declarations over and over, 64 bytes per byte of text. Now every
// script and every declaration is listed once, and what the lists hold stays a small multiple
// of the text, whatever its size.
TEST(Robustness, OverlappingAndMissingControlsListEachScriptOnce)
{
    for (CraftedShape shape : {CraftedShape::Overlapping, CraftedShape::Restarts,
                               CraftedShape::CrossedBodies, CraftedShape::SameOwner}) {
        for (size_t bytes : {20000u, 200000u}) {
            const std::string text = CraftedText(shape, bytes);
            TextObject obj(kEntryWindow, "w_c", text, {"w_base"}, 5);
            obj.Analyse();
            const std::string what = "shape " + std::to_string((int)shape) + ", " + std::to_string(bytes);
            ExpectSoundResults(obj, what);
            EXPECT_LT(RecordedPerTextByte(obj), 3.0) << what;
            // No script is listed twice: every event block covers text of its own.
            std::vector<std::pair<uint32_t, uint32_t>> scripts;
            for (int32_t n = 1; n <= obj.Blocks->Count; ++n) {
                BlockInfo info;
                obj.Blocks->BlockAt(n, &info);
                const uint32_t code = info.Type & 0xFF;
                if (code == 49 || code == 50) scripts.push_back({info.Offset, info.Length});
            }
            std::sort(scripts.begin(), scripts.end());
            EXPECT_TRUE(std::adjacent_find(scripts.begin(), scripts.end()) == scripts.end()) << what;
        }
    }
    // Every declaration of the overlapping definitions, once.
    TextObject obj(kEntryWindow, "w_c", CraftedText(CraftedShape::Overlapping, 20000), {"w_base"}, 5);
    obj.Analyse();
    const std::vector<std::string> events = StringsOf(obj.UserEvents);
    EXPECT_EQ(std::set<std::string>(events.begin(), events.end()).size(), events.size());
    EXPECT_GT(events.size(), 100u);
}

// Every "e`" of a long word would name an inherited control over the same body: only the one
// that begins the word does, and its user events are listed once.
TEST(Robustness, AnInheritedBodyNamedOverAndOverIsOneControl)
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
    EXPECT_EQ(obj.ComponentCount, 1);
    EXPECT_EQ(obj.UserEvents->Count, 5000);
    EXPECT_LT(RecordedPerTextByte(obj), 3.0);
}

}  // namespace
