// The independent library checker: on the real libraries beside the checkout, on files made by
// the fixture builder, and on damaged files, which must each be reported without a crash.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"
#include "pbl_build.h"
#include "pbl_orca_view.h"
#include "pbl_verify.h"

using namespace pblverify;

namespace {

// The shared material sits beside the checkout; ZENDRY_SHARED_DIR names it elsewhere (a worktree).
std::string RealLibraryDir()
{
    // A variable that is set but empty counts as unset, so the path falls back to the folder
    // beside the checkout.
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    if (shared && *shared) return std::string(shared) + "/realpbl";
    return std::string(ZENDRY_SOURCE_DIR) + "/../shared/realpbl";
}

// Reads four bytes as a little-endian number, whatever the host's byte order or the alignment of
// the offset: 00 04 00 00 gives 0x400. There is no bounds check, so at + 4 must not exceed the
// size.
uint32_t U32(const std::string& b, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Overwrites four bytes in place, lowest byte first. The string does not grow, so the field must
// already lie inside it.
void PutU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Keeps the low 16 bits of the value and drops the rest: 503 is stored as F7 01.
void PutU16(std::string& b, size_t at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test must come first, since the unsigned subtraction would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Matches a part of the message, so a case need not know the offsets or names in it. Warnings are
// not searched.
bool HasProblem(const Report& r, const std::string& part)
{
    for (const std::string& p : r.Problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

// ---- the nine real libraries -------------------------------------------------------------

struct RealFacts {
    const char* File;
    const char* Version;
    // Held against the block count times 512, so it must be a multiple of 512: 66048 is 129
    // blocks.
    size_t Bytes;
    int Entries;  // -1: not stated
    int Nodes;    // -1: not stated
    // Whether the header carries an offset to SCC data; zero there means none.
    bool Scc;
};

const RealFacts kReal[] = {
    {"tutor_pb.pbl", "0400", 66048, -1, -1, false},
    {"exmdwsrv.pbl", "0400", 143872, 72, 4, false},
    {"pbexamd1.pbl", "0500", 1248256, 184, 4, false},
    {"pbexamfn.pbl", "0500", 86016, 38, -1, false},
    {"Mm2.pbl", "0300", 177152, -1, -1, false},
    {"Mvthr.pbl", "0400", 138240, -1, -1, false},
    {"winsock.pbl", "0400", 124928, -1, 1, false},
    {"PFD_ABC.PBL", "0500", 36864, -1, -1, true},
    {"PFE_ABC.PBL", "0500", 17920, -1, -1, true},
};

class RealLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first file alone decides whether the suite is skipped. If it is there and a later
        // one is missing, the test fails in Load instead.
        std::string probe;
        if (!ReadFileText(RealLibraryDir() + "/" + kReal[0].File, &probe))
            GTEST_SKIP() << "real libraries not found in " << RealLibraryDir()
                         << " (the shared material beside the checkout)";
    }
    Report Load(const char* file)
    {
        std::string bytes;
        // A fatal assertion needs a void function, so a failed read is recorded here and the
        // checker still runs on whatever was read.
        EXPECT_TRUE(ReadFileText(RealLibraryDir() + "/" + file, &bytes)) << file;
        return VerifyLibrary(bytes);
    }
};

TEST_F(RealLibraries, EveryFileIsValidAndDecodesAsDocumented)
{
    for (const RealFacts& f : kReal) {
        SCOPED_TRACE(f.File);
        const Report r = Load(f.File);
        EXPECT_TRUE(r.Ok()) << r.Describe();
        EXPECT_TRUE(r.Warnings.empty()) << r.Describe();
        const Library& lib = r.Lib;
        EXPECT_EQ(lib.Head.Version, f.Version);
        EXPECT_EQ(size_t(lib.Blocks) * 512, f.Bytes);
        if (f.Entries >= 0) {
            EXPECT_EQ(int(lib.Entries.size()), f.Entries);
        }
        if (f.Nodes >= 0) {
            EXPECT_EQ(int(lib.Nodes.size()), f.Nodes);
        }
        EXPECT_EQ(lib.Head.SccOffset != 0, f.Scc);
        if (f.Scc) {
            EXPECT_EQ(lib.Head.SccData.size(), lib.Head.SccLength);
            EXPECT_EQ(lib.Head.SccData.compare(0, 4, "SCC*"), 0);
        }
        // Each node states its own number of entries; the sum must match the list gathered from
        // the whole tree, which shows a record dropped or read twice.
        size_t counted = 0;
        for (const Node& n : lib.Nodes) counted += n.Count;
        EXPECT_EQ(counted, lib.Entries.size());
        EXPECT_FALSE(lib.Entries.empty());
    }
}

// How each kind of source begins, and that only sources carry comments: the comment/body split
// and the chain joins are right only if these hold on every entry of every file.
TEST_F(RealLibraries, SourcesBeginAsTheirKindDemandsAndOnlySourcesHaveComments)
{
    struct Start {
        const char* Suffix;
        const char* Prefix;
    };
    // The .srj sources are left out because they have two legal beginnings, tested separately
    // below.
    const Start kStarts[] = {{".sra", "forward"},     {".srm", "forward"},
                             {".sru", "forward"},     {".srw", "forward"},
                             {".srf", "global type"}, {".srs", "global type"},
                             {".srx", "global type"}, {".srd", "release "},
                             {".srp", "PIPELINE("}};
    size_t sources = 0;
    for (const RealFacts& f : kReal) {
        const Report r = Load(f.File);
        for (const Entry& e : r.Lib.Entries) {
            SCOPED_TRACE(std::string(f.File) + ": " + e.Name);
            // A negative type marks an entry that is not a source. It must have no comment, and
            // the checks on the text do not apply to it.
            const int type = OrcaTypeOfSource(e.Name);
            if (type < 0) {
                EXPECT_EQ(e.CommentLength, 0);
                continue;
            }
            ++sources;
            // Comment and body lie one after the other in the same chain, so their sizes must add
            // up to the entry's length with no byte lost at the split.
            EXPECT_EQ(e.Comment.size() + e.Body.size(), e.Length);
            for (const Start& s : kStarts) {
                if (EndsWith(e.Name, s.Suffix)) {
                    EXPECT_EQ(e.Body.compare(0, strlen(s.Prefix), s.Prefix), 0)
                        << e.Body.substr(0, 40);
                }
            }
            if (EndsWith(e.Name, ".srj")) {
                EXPECT_TRUE(e.Body.compare(0, 4, "EXE:") == 0 ||
                            e.Body.compare(0, 12, "GeneratorID:") == 0);
            }
        }
    }
    // Guards against a run that checks next to nothing, as when OrcaTypeOfSource no longer knows
    // the suffixes and the loop skips every entry.
    EXPECT_GT(sources, 150u);
}

TEST_F(RealLibraries, OrcaViewKeepsTheFinalNulOfDataWindowSources)
{
    const Report r = Load("pbexamd1.pbl");
    ASSERT_TRUE(r.Ok()) << r.Describe();
    const std::vector<OrcaObject> objects = OrcaView(r.Lib);
    size_t withNul = 0, dataWindows = 0;
    for (const OrcaObject& o : objects) {
        SCOPED_TRACE(o.Name);
        const Entry* source = r.Lib.Find(o.SourceEntry);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(o.Comment, source->Comment);
        EXPECT_EQ(o.Source.size(), o.SourceSize);
        EXPECT_EQ(o.Source, source->Body);
        // The empty test must come first, as back() on an empty string is undefined.
        const bool nul = !source->Body.empty() && source->Body.back() == '\0';
        if (o.Type == 1) {
            ++dataWindows;
            if (nul) ++withNul;
        }
        // An object with a compiled entry takes its time and object size from that entry; one
        // without falls back to the source's time and a size of 0.
        if (!o.CompiledEntry.empty()) {
            const Entry* compiled = r.Lib.Find(o.CompiledEntry);
            ASSERT_NE(compiled, nullptr);
            EXPECT_EQ(o.Time, compiled->Time);
            EXPECT_EQ(o.ObjectSize, compiled->Length);
        } else {
            EXPECT_EQ(o.Time, source->Time);
            EXPECT_EQ(o.ObjectSize, 0u);
        }
    }
    // These counts prove that the file holds what the test is about: without a DataWindow source
    // ending in NUL, the comparison with Body would say nothing about keeping it.
    EXPECT_GT(dataWindows, 0u);
    EXPECT_GT(withNul, 0u);
    // Compiled entries are folded into their source's object, so there must be fewer objects than
    // entries.
    EXPECT_LT(objects.size(), r.Lib.Entries.size());
}

// ---- the fixture builder -----------------------------------------------------------------

FixtureLibrary SampleSpec()
{
    // Seven objects, each a source entry followed by its compiled one, so even indexes are sources
    // and odd ones compiled. The 14 entries at three a node need at least five nodes, which gives
    // the damage cases a real tree with children.
    FixtureLibrary sample;
    sample.Comment = "Sample library";
    // The explicit length keeps the embedded NULs: 14 characters, a NUL, the digit and a last NUL
    // make 17. The literal is split because \0 followed directly by 1 would be read as one octal
    // escape.
    sample.Scc = std::string("SCC*w_main.srw\0" "1\0", 17);
    sample.MaxEntriesPerNode = 3;
    const char* bases[] = {"w_main", "w_about", "d_orders", "uo_tab", "m_frame", "f_calc", "s_pt"};
    const char* source[] = {".srw", ".srw", ".srd", ".sru", ".srm", ".srf", ".srs"};
    const char* compiled[] = {".win", ".win", ".dwo", ".udo", ".men", ".fun", ".str"};
    // Times rise by one from entry to entry, so no two are equal and a time decoded from the wrong
    // record shows up.
    uint32_t time = 850000000;
    for (size_t i = 0; i < 7; ++i) {
        FixtureEntry s;
        s.Name = std::string(bases[i]) + source[i];
        // Objects at even positions have a comment and the others none, so both forms pass through
        // the comment/body split.
        s.Comment = i % 2 ? "" : "Comment of " + std::string(bases[i]);
        s.Body = "forward\r\nglobal type " + std::string(bases[i]) + " from window\r\nend type\r\n";
        s.Time = time++;
        sample.Entries.push_back(s);
        FixtureEntry c;
        c.Name = std::string(bases[i]) + compiled[i];
        c.Body = std::string("\x4f\0binary", 8);
        c.Time = time++;
        // Differs from the library's 0500, to show that the version is kept for each entry and not
        // taken from the header.
        c.Version = "0400";
        sample.Entries.push_back(c);
    }
    // The comment shares the chain: 17 bytes of it and 1200 of body make 1217, held as 502 + 502 +
    // 213. MakeTarget looks for this entry by its three blocks, so a change of size here can leave
    // the damage cases without their target.
    sample.Entries[0].Body = std::string(1200, 'x');  // three blocks
    sample.Entries[2].Body = std::string(502, 'y');   // exactly one full block
    // Assignment from a literal stops at the first NUL, so the one written here is not stored;
    // push_back adds it to the body.
    sample.Entries[4].Body = "release 5;\r\n \0";
    sample.Entries[4].Body.push_back('\0');
    return sample;
}

TEST(FixtureBuilder, BuildsALibraryTheCheckerAcceptsAndDecodesBack)
{
    const FixtureLibrary sample = SampleSpec();
    const Report r = VerifyLibrary(BuildLibrary(sample));
    ASSERT_TRUE(r.Ok()) << r.Describe();
    EXPECT_EQ(r.Lib.Head.Comment, sample.Comment);
    EXPECT_EQ(r.Lib.Head.Version, "0500");
    EXPECT_EQ(r.Lib.Head.Created, sample.Created);
    EXPECT_EQ(r.Lib.Head.SccData, sample.Scc);
    // 14 entries at no more than three a node cannot fit in fewer than five nodes.
    EXPECT_GE(r.Lib.Nodes.size(), 5u);
    ASSERT_EQ(r.Lib.Entries.size(), sample.Entries.size());
    for (const FixtureEntry& e : sample.Entries) {
        SCOPED_TRACE(e.Name);
        const Entry* got = r.Lib.Find(e.Name);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->Comment, e.Comment);
        EXPECT_EQ(got->Body, e.Body);
        EXPECT_EQ(got->Time, e.Time);
        EXPECT_EQ(got->Version, e.Version);
    }
    // The tree walk lists names in sorted order across nodes.
    for (size_t i = 1; i < r.Lib.Entries.size(); ++i) {
        // Order is demanded where the walk passes from one node to the next; neighbours within a
        // node are not compared here.
        if (r.Lib.Entries[i - 1].NodeOffset != r.Lib.Entries[i].NodeOffset) {
            EXPECT_LT(CompareNames(r.Lib.Entries[i - 1].Name, r.Lib.Entries[i].Name), 0);
        }
    }
}

TEST(FixtureBuilder, EmptyAndLargeLibrariesAreValid)
{
    FixtureLibrary empty;
    const std::string emptyBytes = BuildLibrary(empty);
    const Report e = VerifyLibrary(emptyBytes);
    EXPECT_TRUE(e.Ok()) << e.Describe();
    EXPECT_TRUE(e.Warnings.empty()) << e.Describe();
    // One header block, one bitmap block and a root node of 3072 bytes, which is six blocks, make
    // eight.
    EXPECT_EQ(emptyBytes.size(), 8u * 512);
    ASSERT_EQ(e.Lib.Nodes.size(), 1u);
    // The node's 3072 bytes less its 32-byte head.
    EXPECT_EQ(e.Lib.Nodes[0].FreeBytes, 3040);

    // Past 4032 blocks the bitmap needs a second FRE* block.
    FixtureLibrary big;
    // A body of 50000 bytes takes 100 blocks of 502, so 45 entries take 4500 and pass the 4032
    // bits of one bitmap block (504 bytes after its 8-byte head). Starting at 100 keeps the names
    // equally long.
    for (int i = 0; i < 45; ++i) {
        FixtureEntry x;
        x.Name = "d_big" + std::to_string(100 + i) + ".srd";
        x.Body = std::string(50000, char('a' + i % 26));
        big.Entries.push_back(x);
    }
    std::string bigBytes = BuildLibrary(big);
    const Report b = VerifyLibrary(bigBytes);
    EXPECT_TRUE(b.Ok()) << b.Describe();
    EXPECT_GT(b.Lib.Blocks, 4032u);
    EXPECT_EQ(b.Lib.BitmapBlocks, 2u);
    EXPECT_EQ(b.Lib.Entries.size(), 45u);
    // Without its second bitmap block the file's last blocks have no bits.
    PutU32(bigBytes, 516, 0);
    const Report cut = VerifyLibrary(bigBytes);
    EXPECT_TRUE(HasProblem(cut, "cover")) << cut.Describe();
    EXPECT_TRUE(HasProblem(cut, "marked free")) << cut.Describe();
}

TEST(OrcaView, OneObjectPerSourceWithItsCompiledEntry)
{
    FixtureLibrary sample;
    auto add = [&](const char* name, const std::string& comment, const std::string& body,
                   uint32_t time) {
        FixtureEntry e;
        e.Name = name;
        e.Comment = comment;
        e.Body = body;
        e.Time = time;
        sample.Entries.push_back(e);
    };
    add("w_main.srw", "Main", "forward\r\n", 10);
    add("w_main.win", "", std::string(300, 'c'), 20);
    // The length 11 counts the final NUL after ten characters of text; without it the constructor
    // would stop before the NUL.
    add("d_list.srd", "", std::string("release 5;\0", 11), 30);
    add("p_copy.srp", "", "PIPELINE(", 40);
    add("p_copy.pra", "", "settings", 41);  // not an object
    // A compiled entry without a source must yield no object, so it has no row in the list of
    // wanted ones.
    add("f_lone.fun", "", "compiled only", 50);
    add("a_app.sra", "", "forward\r\n", 60);
    add("A_APP.APL", "", "xx", 70);
    const Report r = VerifyLibrary(BuildLibrary(sample));
    ASSERT_TRUE(r.Ok()) << r.Describe();
    std::vector<OrcaObject> objects = OrcaView(r.Lib);
    // Sorting by name frees the test from the order OrcaView returns and lets the rows below be
    // compared index by index, so those must stay in name order.
    std::sort(objects.begin(), objects.end(),
              [](const OrcaObject& a, const OrcaObject& b) { return a.Name < b.Name; });
    struct Want {
        const char* Name;
        int Type;
        const char* Comment;
        uint32_t Time, SourceSize, ObjectSize;
    };
    // Where a compiled entry exists, time and object size are its own: w_main has 20 from the
    // .win, not 10 from the .srw, and 300 bytes of object beside 9 of source.
    const Want wants[] = {
        {"a_app", 0, "", 70, 9, 2},        // compiled entry matched ignoring case
        {"d_list", 1, "", 30, 11, 0},      // final NUL kept
        {"p_copy", 8, "", 40, 9, 0},       // pipelines have no compiled entry
        {"w_main", 7, "Main", 20, 9, 300},
    };
    // Must be fatal: the loop indexes wants by the number of objects and would run past its end if
    // there were more.
    ASSERT_EQ(objects.size(), sizeof wants / sizeof wants[0]);
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(wants[i].Name);
        EXPECT_EQ(objects[i].Name, wants[i].Name);
        EXPECT_EQ(objects[i].Type, wants[i].Type);
        EXPECT_EQ(objects[i].Comment, wants[i].Comment);
        EXPECT_EQ(objects[i].Time, wants[i].Time);
        EXPECT_EQ(objects[i].SourceSize, wants[i].SourceSize);
        EXPECT_EQ(objects[i].ObjectSize, wants[i].ObjectSize);
        EXPECT_EQ(objects[i].Source.size(), objects[i].SourceSize);
    }
    // Suffixes are matched without regard to case, and an unknown one gives -1.
    EXPECT_EQ(OrcaTypeOfSource("x.SRQ"), 4);
    EXPECT_EQ(OrcaTypeOfSource("x.srj"), 9);
    EXPECT_EQ(OrcaTypeOfSource("x.srx"), 10);
    EXPECT_EQ(OrcaTypeOfSource("x.bin"), -1);
}

// ---- damaged files -----------------------------------------------------------------------

// The sample fixture with the positions the damage cases aim at.
struct Target {
    // Damage is done to these bytes alone. Good keeps the decoding from before the damage, so
    // positions taken from it stay right while the bytes change.
    std::string Bytes;
    // The pointers below refer to nodes and entries inside this report, so it must outlive their
    // use; in a copied Target they would still point into the original.
    Report Good;
    const Node* Root = nullptr;
    const Node* Child = nullptr;    // a node below the root with a child of its own or not
    const Entry* Multi = nullptr;   // an entry whose chain has three blocks
    const Entry* Single = nullptr;  // another entry
    const Entry* InLeft = nullptr;  // an entry in the root's left subtree
};

Target MakeTarget()
{
    Target t;
    t.Bytes = BuildLibrary(SampleSpec());
    t.Good = VerifyLibrary(t.Bytes);
    // This loop must run before the one over the entries, which reads the root's left link.
    for (const Node& n : t.Good.Lib.Nodes) {
        if (n.Depth == 0) t.Root = &n;
        else if (!t.Child) t.Child = &n;
    }
    for (const Entry& e : t.Good.Lib.Entries) {
        if (e.BlockCount == 3) t.Multi = &e;
        else if (!t.Single && e.BlockCount == 1) t.Single = &e;
        // Matches entries lying directly in the root's left child, not deeper down. With no match
        // the pointer stays null, which EachFaultIsReported checks before any damage is applied.
        if (!t.InLeft && e.NodeOffset == t.Root->Left) t.InLeft = &e;
    }
    return t;
}

struct Damage {
    const char* What;
    const char* Expect;  // part of the problem reported
    // Rewrites Bytes, using the pointers and Good to find the position to hit.
    std::function<void(Target&)> Apply;
};

// The name starts 24 bytes into the record. The fields before it that the cases overwrite are the
// first block at 8, the entry length at 12, the comment length at 20 and the name length at 22.
size_t NameAt(const Entry& e) { return e.NodeOffset + e.RecordOffset + 24; }
size_t RecordAt(const Entry& e) { return e.NodeOffset + e.RecordOffset; }
size_t LastBlockOf(const std::string& b, const Entry& e)
{
    // Follows the link at offset 4 of each block until it is zero. The chain must still be whole,
    // as a loop in it would never end; the cases that use this therefore look up the block before
    // they write.
    size_t at = e.FirstBlock;
    while (U32(b, at + 4) != 0) at = U32(b, at + 4);
    return at;
}
// The bits start 8 bytes into the bitmap block at 512, highest bit first: block 10 is byte 521,
// mask 0x20. Toggling serves both directions, used to free and free to used. Blocks from 4032 on
// belong to a further bitmap block, which this does not reach.
void FlipBit(std::string& b, uint32_t block)
{
    b[512 + 8 + block / 8] = char(b[512 + 8 + block / 8] ^ (0x80 >> (block % 8)));
}

// Offsets used below: the header has the SCC offset at 284 and its length at 288. The root node is
// at 0x400; a node has its child links at 4 and 12, its parent at 8, the free-bytes counter at 16
// and the entry count at 20. A data block has its link at 4 and its used size at 8, and its
// 10-byte head leaves 502 bytes.
const Damage kDamages[] = {
    {"too short for a header", "too short", [](Target& t) { t.Bytes.resize(100); }},
    {"truncated inside a block", "not a multiple of 512",
     [](Target& t) { t.Bytes.resize(t.Bytes.size() - 100); }},
    {"truncated at a block boundary", "past the end",
     [](Target& t) { t.Bytes.resize(t.Bytes.size() - 1024); }},
    {"no header signature", "HDR*", [](Target& t) { t.Bytes[0] = 'X'; }},
    {"Unicode header", "Unicode",
     [](Target& t) { memcpy(&t.Bytes[4], "P\0o\0w\0e\0", 8); }},
    {"version not digits", "four digits", [](Target& t) { t.Bytes[19] = 'x'; }},
    {"junk after the comment's NUL", "after the comment", [](Target& t) { t.Bytes[200] = 1; }},
    {"header zero area", "292..511", [](Target& t) { t.Bytes[400] = 1; }},
    {"no bitmap signature", "FRE*", [](Target& t) { t.Bytes[512] = 'X'; }},
    {"bitmap chain loops", "loops", [](Target& t) { PutU32(t.Bytes, 516, 512); }},
    {"data block marked free", "marked free",
     [](Target& t) { FlipBit(t.Bytes, t.Single->FirstBlock / 512); }},
    {"free block marked used", "nothing reaches",
     [](Target& t) {
         // The new block is the last in the file and its bit is still clear, so the flip marks as
         // used a block that no chain or node leads to.
         t.Bytes.append(512, '\0');
         FlipBit(t.Bytes, uint32_t(t.Bytes.size() / 512 - 1));
     }},
    {"bit beyond the end of the file", "beyond the end",
     [](Target& t) { FlipBit(t.Bytes, uint32_t(t.Bytes.size() / 512 + 3)); }},
    {"no node signature", "NOD*", [](Target& t) { t.Bytes[t.Child->Offset] = 'X'; }},
    {"tree loops back to the root", "tree loops",
     [](Target& t) { PutU32(t.Bytes, t.Child->Offset + 4, 0x400); }},
    {"node is its own child", "tree loops",
     [](Target& t) { PutU32(t.Bytes, t.Child->Offset + 12, t.Child->Offset); }},
    {"child past the end", "past the end",
     [](Target& t) { PutU32(t.Bytes, 0x400 + 12, 0x7FFFFE00); }},
    {"child off a block boundary", "block boundary",
     [](Target& t) { PutU32(t.Bytes, 0x400 + 4, 0x401); }},
    {"child overlaps a data chain", "also belongs to",
     [](Target& t) { PutU32(t.Bytes, t.Child->Offset + 4, t.Multi->FirstBlock); }},
    {"wrong parent pointer", "parent pointer",
     [](Target& t) { PutU32(t.Bytes, t.Child->Offset + 8, 0x1000); }},
    {"node reserved bytes", "reserved bytes 24..31", [](Target& t) { t.Bytes[0x400 + 28] = 1; }},
    {"count does not fit the node", "does not fit",
     [](Target& t) { PutU16(t.Bytes, 0x400 + 20, 65535); }},
    {"free-bytes counter", "free-bytes",
     [](Target& t) { PutU16(t.Bytes, 0x400 + 16, t.Root->FreeBytes + 1); }},
    {"highest-name offset", "highest-name",
     [](Target& t) { PutU16(t.Bytes, 0x400 + 18, t.Root->LowestName); }},
    {"lowest-name offset", "lowest-name",
     [](Target& t) { PutU16(t.Bytes, 0x400 + 22, t.Root->HighestName); }},
    {"no entry signature", "ENT*", [](Target& t) { t.Bytes[RecordAt(*t.Single)] = 'X'; }},
    {"name without its NUL", "not NUL-terminated",
     [](Target& t) { t.Bytes[NameAt(*t.Single) + t.Single->Name.size()] = 'x'; }},
    {"name length past the node", "does not fit",
     [](Target& t) { PutU16(t.Bytes, RecordAt(*t.Single) + 22, 4000); }},
    {"comment longer than the entry", "exceeds the entry length",
     [](Target& t) { PutU16(t.Bytes, RecordAt(*t.Single) + 20, t.Single->Length + 1); }},
    {"entry length differs from its chain", "chain holds",
     [](Target& t) { PutU32(t.Bytes, RecordAt(*t.Multi) + 12, t.Multi->Length + 1); }},
    {"left subtree name sorts too high", "does not sort below",
     [](Target& t) { t.Bytes[NameAt(*t.InLeft)] = '~'; }},
    {"name appears twice", "appears twice",
     [](Target& t) {
         // Two entries of one node sharing a name: copy the name over a same-length neighbour.
         for (const Entry& a : t.Good.Lib.Entries)
             for (const Entry& b : t.Good.Lib.Entries)
                 if (&b != &a && b.NodeOffset == a.NodeOffset && b.Name.size() == a.Name.size()) {
                     // Equal lengths let the name change without touching the length field or the
                     // closing NUL, so those checks have nothing to report.
                     memcpy(&t.Bytes[NameAt(b)], a.Name.data(), a.Name.size());
                     // One pair is enough; going on would overwrite further names.
                     return;
                 }
         ADD_FAILURE() << "fixture has no two names of one length in a node";
     }},
    {"data chain loops", "loops",
     [](Target& t) { PutU32(t.Bytes, LastBlockOf(t.Bytes, *t.Multi) + 4, t.Multi->FirstBlock); }},
    {"two chains share a block", "also belongs to",
     [](Target& t) { PutU32(t.Bytes, LastBlockOf(t.Bytes, *t.Multi) + 4, t.Single->FirstBlock); }},
    {"first block past the end", "past the end",
     [](Target& t) { PutU32(t.Bytes, RecordAt(*t.Single) + 8, 0xFFFFFE00); }},
    {"chain starts at the bitmap block", "also belongs to the bitmap",
     [](Target& t) { PutU32(t.Bytes, RecordAt(*t.Single) + 8, 0x200); }},
    {"no data signature", "DAT*", [](Target& t) { t.Bytes[t.Single->FirstBlock] = 'X'; }},
    {"block claims more than 502 bytes", "at most 502",
     [](Target& t) { PutU16(t.Bytes, t.Multi->FirstBlock + 8, 503); }},
    {"block not full inside a chain", "not the last",
     [](Target& t) { PutU16(t.Bytes, t.Multi->FirstBlock + 8, 500); }},
    {"bytes after the used part", "not zero after",
     [](Target& t) { t.Bytes[LastBlockOf(t.Bytes, *t.Multi) + 511] = 1; }},
    {"SCC length differs", "SCC data: chain holds",
     [](Target& t) { PutU32(t.Bytes, 288, U32(t.Bytes, 288) + 1); }},
    {"SCC length without an offset", "without an SCC offset",
     [](Target& t) { PutU32(t.Bytes, 284, 0); }},
    {"SCC offset past the end", "past the end", [](Target& t) { PutU32(t.Bytes, 284, 0x10000000); }},
};

TEST(DamagedLibraries, EachFaultIsReported)
{
    {
        // Checks the undamaged fixture first: an error already in it could pass for a reported
        // fault, and a null pointer would crash the cases that use it.
        const Target t = MakeTarget();
        ASSERT_TRUE(t.Good.Ok()) << t.Good.Describe();
        ASSERT_TRUE(t.Child && t.Multi && t.Single && t.InLeft && t.Root->Left);
    }
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.What);
        // A fresh target for each case keeps the damages from adding up.
        Target t = MakeTarget();
        d.Apply(t);
        const Report r = VerifyLibrary(t.Bytes);
        // Other problems may stand beside the expected one, since a single changed field can upset
        // several checks.
        EXPECT_TRUE(HasProblem(r, d.Expect)) << "expected \"" << d.Expect << "\", got:\n"
                                             << r.Describe();
    }
}

// Stale data the tree does not reach is legal: a stale node in a free block, stale entries
// after a node's last entry.
TEST(DamagedLibraries, StaleDataOutsideTheTreeIsAccepted)
{
    Target t = MakeTarget();
    const size_t stale = t.Bytes.size();
    // A whole node of 3072 bytes is copied, which is six blocks, so the file's size stays a
    // multiple of 512.
    t.Bytes.append(t.Bytes, 0x400, 3072);  // a copy of the root, unreached, bits clear
    // Free space lies at the end of a node, so this is the first byte after its last record. A
    // node with 3040 bytes free would give 32, right after its head.
    const size_t end = t.Child->Offset + 3072 - t.Child->FreeBytes;
    // Eight bytes that look like the start of an entry record. They lie beyond the node's counted
    // entries, so they must not be read as one.
    memcpy(&t.Bytes[end], "ENT*0500", 8);
    const Report r = VerifyLibrary(t.Bytes);
    EXPECT_TRUE(r.Ok()) << r.Describe();
    EXPECT_GT(t.Bytes.size(), stale);
}

// Names equal but for case are legal bytes but ambiguous to look-ups that ignore case.
TEST(DamagedLibraries, NamesEqualButForCaseAreAWarning)
{
    FixtureLibrary sample;
    sample.Entries.resize(2);
    sample.Entries[0].Name = "W_Main.srw";
    sample.Entries[1].Name = "w_main.srw";
    const Report r = VerifyLibrary(BuildLibrary(sample));
    // The report stays Ok, as warnings do not make a library invalid.
    EXPECT_TRUE(r.Ok()) << r.Describe();
    ASSERT_EQ(r.Warnings.size(), 1u);
    EXPECT_NE(r.Warnings[0].find("but for case"), std::string::npos);
}

// Random damage: whatever the bytes, the checker ends without a fault (the sanitizers watch).
TEST(DamagedLibraries, RandomDamageNeverCrashes)
{
    const std::string good = BuildLibrary(SampleSpec());
    // A fixed seed makes each run produce the same 3000 files, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits of
        // such a sequence repeat after short periods, so the lowest eight are dropped.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    size_t rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 6);
        // Three edits in four fall within the first 16384 bytes (0x400 + 5 * 3072), the rest
        // anywhere in the file.
        for (int k = 0; k < edits; ++k) {
            // Aim most edits at the structure (header, bitmap, nodes), where damage matters.
            const size_t span = next() % 4 ? 0x400 + 3072 * 5 : bytes.size();
            // The smaller of span and file size keeps the index inside the string, should the
            // fixture ever be shorter than the span.
            bytes[next() % std::min(span, bytes.size())] = char(next());
        }
        // About one file in ten is also cut short, to any length from 0 to one byte less than it
        // had.
        if (next() % 10 == 0) bytes.resize(next() % bytes.size());
        const Report r = VerifyLibrary(bytes);
        if (!r.Ok()) ++rejected;
    }
    // Not every file has to be rejected, since an edit may land in body text or write the value
    // already there. Far fewer rejections would mean that the edits miss the structure.
    EXPECT_GT(rejected, 1000u);
}

}  // namespace
