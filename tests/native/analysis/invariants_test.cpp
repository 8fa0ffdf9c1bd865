// Invariants of the analysis on crafted, generated and random texts, whole and cut short:
// blocks lie within the text and names within the name area, the buffers stay consistent,
// and a second analysis of the same record gives the same results.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_checks.h"
#include "analysis_support.h"
#include "core/item_list.h"
#include "real_library.h"

namespace {

using Entries = std::vector<std::string>;

// Analyses text twice on one record and checks what each analysis must hold.
void ExpectSoundAnalysis(int32_t type, const char* name, const std::string& text,
                        const Entries& ancestors, int32_t version, const std::string& what)
{
    TextObject obj(type, name, text, ancestors, version);
    obj.Analyse();
    ExpectSoundResults(obj, what);
    const std::string first = AnalysisReport(obj);
    obj.Analyse();
    EXPECT_EQ(AnalysisReport(obj), first) << what << ": a second analysis differs";
}

TEST(Invariants, ExampleFiles)
{
    struct File {
        const char* Path;
        const char* Name;
        int32_t Type;
    };
    const File files[] = {
        {"sales/sales.sra", "sales", kEntryApplication}, {"sales/f_tax.srf", "f_tax", 2},
        {"sales/s_order.srs", "s_order", 5},           {"salesdat/d_orders.srd", "d_orders", 1},
        {"salesui/m_main.srm", "m_main", 3},           {"salesui/u_button.sru", "u_button", 6},
        {"salesui/w_base.srw", "w_base", kEntryWindow}, {"salesui/w_main.srw", "w_main", kEntryWindow},
    };
    const Entries ancestorChoices[] = {{}, {"w_base"}, {"window"}, {"u_button", "userobject"}};
    for (const File& f : files) {
        const std::string text = ExampleText(f.Path);
        ASSERT_FALSE(text.empty()) << f.Path;
        for (const Entries& ancestors : ancestorChoices) {
            for (int32_t version : {0, 4, 5}) {
                ExpectSoundAnalysis(f.Type, f.Name, text, ancestors, version,
                                   std::string(f.Path) + " v" + std::to_string(version));
            }
        }
    }
}

TEST(Invariants, EveryTruncationOfARichText)
{
    const std::string text = RichText();
    for (int32_t type : {kEntryWindow, kEntryApplication}) {
        for (size_t n = 0; n <= text.size(); ++n) {
            ExpectSoundAnalysis(type, "w_main", text.substr(0, n), {"w_base"}, 5,
                               "type " + std::to_string(type) + " cut at " + std::to_string(n));
            if (HasFailure()) return;
        }
    }
}

TEST(Invariants, KeywordSoup)
{
    const Entries ancestorChoices[] = {{}, {"w_base"}, {""}, {"e"}, {std::string(300, 'a')}};
    Random random(20261224);
    for (int round = 0; round < 6000; ++round) {
        std::string text = KeywordSoup(random, 120);
        int32_t type = (int32_t)random.Below(12);
        int32_t version = random.Below(2) ? 5 : 4;
        ExpectSoundAnalysis(type, random.Below(2) ? "w_main" : "cb_1", text,
                           ancestorChoices[random.Below(5)], version,
                           "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// Windows of the generated shape, and the same with the lines of one section shuffled in
// among the others, so that bodies come before, between and after what declares them.
TEST(Invariants, GeneratedWindows)
{
    Random random(14);
    for (int controls : {0, 1, 2, 7, 40, 150}) {
        const std::string text = SyntheticWindow(controls, controls * 2);
        ExpectSoundAnalysis(kEntryWindow, "w_big", text, {"w_base"}, 5,
                           "controls " + std::to_string(controls));
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            end = end == std::string::npos ? text.size() : end + 2;
            lines.push_back(text.substr(at, end - at));
            at = end;
        }
        for (int round = 0; round < 6 && lines.size() > 1; ++round) {
            std::vector<std::string> mixed = lines;
            for (size_t swaps = lines.size() / 8 + 1; swaps > 0; --swaps) {
                std::swap(mixed[random.Below((uint32_t)mixed.size())],
                          mixed[random.Below((uint32_t)mixed.size())]);
            }
            std::string joined;
            for (const std::string& line : mixed) joined += line;
            const int32_t version = random.Below(2) ? 5 : 4;
            ExpectSoundAnalysis(kEntryWindow, "w_big", joined, {"w_base"}, version,
                               "controls " + std::to_string(controls) + " v" +
                                   std::to_string(version) + " mixed " + std::to_string(round));
        }
    }
}

// Every source entry of the real libraries beside the checkout, whole and cut short.
TEST(Invariants, RealLibrarySources)
{
    const std::vector<std::string> libraries = RealLibraries();
    if (libraries.empty()) GTEST_SKIP() << "no real libraries beside the checkout";
    size_t sources = 0;
    for (const std::string& library : libraries) {
        for (const LibrarySource& source : ReadLibrarySources(library)) {
            ++sources;
            for (int32_t version : {4, 5}) {
                ExpectSoundAnalysis(source.Type, source.Name.c_str(), source.Text, {"w_base"},
                                   version, library + " " + source.Name);
            }
            ExpectSoundAnalysis(source.Type, source.Name.c_str(),
                               source.Text.substr(0, source.Text.size() / 2), {}, 5,
                               library + " " + source.Name + " half");
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(sources, 0u);
}

}  // namespace

namespace {

// Many short keys over a small alphabet, so that keys end inside one another and the one-pass
// search must follow its fail links: forward type lines against bodies, prototypes against
// function bodies.
TEST(Invariants, ManyKeysThatOverlap)
{
    Random random(99);
    auto word = [&](uint32_t most) {
        std::string w;
        for (uint32_t n = random.Below(most) + 1; n > 0; --n) w += "ab `"[random.Below(4)];
        return w;
    };
    for (int round = 0; round < 300; ++round) {
        std::string forward = "forward\n", prototypes = "forward prototypes\n", bodies;
        for (uint32_t n = random.Below(30) + 9; n > 0; --n) {
            forward += "type " + word(6) + "\nend type\n";
            prototypes += word(5) + "(" + word(2) + ")\n";
        }
        for (uint32_t n = random.Below(60); n > 0; --n) {
            bodies += word(8) + (random.Below(3) ? "\n" : "\nend type\n");
            if (random.Below(4) == 0) bodies += "\nend function\n";
            if (random.Below(4) == 0) bodies += "\nend subroutine\n";
        }
        std::string text = Crlf(forward + "end forward\n" + prototypes + "end prototypes\n" + bodies);
        ExpectSoundAnalysis(kEntryWindow, "w_k", text, {"a"}, 5, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// The shapes that made stretches of scripts overlap, 1,500 bytes each (a cut at every length
// is a run of the analysis), whole and cut at every length.
TEST(Invariants, CraftedShapesAndTheirTruncations)
{
    for (CraftedShape shape : kCraftedShapes) {
        const std::string text = CraftedText(shape, 1500);
        for (size_t n = text.size(); n > 0; --n) {
            ExpectSoundAnalysis(kEntryWindow, "w_c", text.substr(0, n), {"w_base"}, 5,
                               "shape " + std::to_string((int)shape) + " cut at " +
                                   std::to_string(n));
            if (HasFailure()) return;
        }
    }
}

// Controls, found or not, with their bodies in any order, and between them headers whose owner
// part may or may not be the owner of their stretch: "m_1." before "create", "::" naming a new
// owner, scripts too short to record, owners too long for the header window or named like a
// word that is passed over, and an entry name that holds an end keyword.
TEST(Invariants, StretchesThatOverlap)
{
    Random random(1414);
    const std::string longName(45, 'n');
    const char* const names[] = {"m_1", "m_2", "create", longName.c_str(), "w_s", "m_1.x", "",
                                 "w\nend on\nw"};
    const char* const pieces[] = {"on ", "event ", ".", "::", ";", "\n", "\r", "create",
                                  "destroy", "x", "call w_base`", "end on\n", "end event\n",
                                  "\nend on\n", "\nend event\n", " ", "clicked"};
    auto pick = [&](const char* const* from, uint32_t n) { return std::string(from[random.Below(n)]); };
    for (int round = 0; round < 3000; ++round) {
        std::string forward = "forward\nglobal type w_s from w_base\nend type\n";
        std::vector<std::string> parts;
        for (uint32_t n = random.Below(12); n > 0; --n) {
            const std::string line = pick(names, 6) + " within w_s";
            forward += "type " + line + "\nend type\n";
            if (random.Below(3)) parts.push_back("type " + line + "\nend type\n");
        }
        for (uint32_t n = random.Below(25); n > 0; --n) {
            std::string script = "\n" + pick(pieces, 2) + (random.Below(2) ? pick(names, 8) : "");
            for (uint32_t m = random.Below(6); m > 0; --m) script += pick(pieces, 17);
            parts.push_back(script + (random.Below(2) ? "\nend on\n" : "\nend event\n"));
        }
        for (size_t i = parts.size(); i > 1; --i) std::swap(parts[i - 1], parts[random.Below((uint32_t)i)]);
        std::string text = forward + "end forward\n";
        if (random.Below(2)) text += "global type w_s from w_base\nend type\n";
        for (const std::string& part : parts) text += part;
        text = Crlf(text);
        const std::string entry = random.Below(4) ? "w_s" : Crlf(names[7]);
        ExpectSoundAnalysis(kEntryWindow, entry.c_str(), text, {"w_base"}, random.Below(2) ? 5 : 4,
                           "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// Headers that only an owner's name in front of them makes readable, or unreadable.
TEST(Invariants, OwnersThatMoveAHeader)
{
    const struct {
        const char* Entry;
        const char* Text;
    } cases[] = {
        // The owner holds an end keyword: read after it, the header has a later one.
        {"w\r\nend on\r\nw", "forward\r\nend forward\r\n\r\non w\r\nend on\r\nw.clicked;x = 1\r\nend on\r\n"},
        {"w\r\nend on\r\nw", "forward\r\nglobal type w from w_base\r\nend type\r\nend forward\r\n"
                             "global type w from w_base\r\nend type\r\n\r\non w\r\nend on\r\nw.open;x\r\n"
                             "end on\r\n\r\non w\r\nend on\r\nw.close;y = 2\r\nend on\r\n"},
        // A control named like a word that is passed over, and one too long for the window.
        {"w_s", "forward\r\ntype create within w\r\nend type\r\nend forward\r\ntype create within w\r\n"
                "end type\r\non create.clicked;x = 1\r\nend on\r\non create\r\nend on\r\n"},
        {"w_s", "forward\r\ntype nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn within w\r\nend type\r\n"
                "end forward\r\ntype nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn within w\r\nend type\r\n"
                "on nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.clicked;x = 1\r\nend on\r\n"},
        // Owners named by headers that record nothing, then a script under the last of them.
        {"w_s", "forward\r\ntype m within w\r\nend type\r\ntype cb within w\r\nend type\r\nend forward\r\n"
                "on a::x;\r\nend on\r\non b::y;\r\nend on\r\non b.z;\r\nend on\r\non clicked;x = 1\r\nend on\r\n"
                "type cb within w\r\nend type\r\non a::x;\r\nend on\r\non clicked;y = 22\r\nend on\r\n"},
    };
    for (const auto& c : cases) {
        for (int32_t version : {4, 5}) ExpectSoundAnalysis(kEntryWindow, c.Entry, c.Text, {"w_base"}, version, c.Text);
    }
}

}  // namespace
