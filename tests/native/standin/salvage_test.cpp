// Damaged libraries: the damage that must keep a library from being written over, an entry
// whose comment does not fit, and the salvage read, checked against the independent reader on
// copies of the real libraries damaged in many ways.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"
#include "library_file.h"
#include "library_salvage.h"
#include "pbl_build.h"
#include "pbl_orca_view.h"
#include "pbl_verify.h"
#include "standin_errors.h"

namespace {

const char* const kRealLibraries[] = {"Mm2.pbl",      "Mvthr.pbl",    "PFD_ABC.PBL",
                                      "PFE_ABC.PBL",  "exmdwsrv.pbl", "pbexamd1.pbl",
                                      "pbexamfn.pbl", "tutor_pb.pbl", "winsock.pbl"};

// The environment variable wins when it is set and not empty; otherwise the folder is found
// relative to the source tree the build was configured with.
std::string RealLibraryDir()
{
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    if (shared && *shared) return std::string(shared) + "/realpbl";
    return std::string(ZENDRY_SOURCE_DIR) + "/../shared/realpbl";
}

struct Real {
    std::string Name;
    std::string Bytes;
    pblverify::Library Lib;  // as the independent reader reads the undamaged file
};

// Reads the files once and keeps them for the whole run, so pointers into a Lib stay valid between
// tests. A file that cannot be read is left out, and the tests run over those that remain. The
// separate flag keeps an empty result from being tried again at each call.
const std::vector<Real>& RealLibraries()
{
    static std::vector<Real> found;
    static bool read = false;
    if (!read) {
        read = true;
        for (const char* name : kRealLibraries) {
            Real r;
            r.Name = name;
            if (!ReadFileText(RealLibraryDir() + "/" + name, &r.Bytes)) continue;
            r.Lib = pblverify::VerifyLibrary(r.Bytes).Lib;
            found.push_back(std::move(r));
        }
    }
    return found;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and let the test run on.
#define SKIP_WITHOUT_REAL_LIBRARIES()                                                          \
    if (RealLibraries().empty()) GTEST_SKIP() << "no real libraries in " << RealLibraryDir()

// The version is an ASCII digit at byte 19 of the header, so '5' gives 5. The bytes must reach
// that far, which a truncated copy may not.
int32_t VersionOf(const std::string& bytes) { return bytes[19] - '0'; }

// Writes the low 16 bits, lowest byte first: 300 becomes 2C 01. Nothing checks the bounds, so the
// caller must give a position inside the bytes.
void PutU16(std::string& b, size_t at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void PutU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Flips the bitmap bit of a block (the first FRE* block covers the blocks of small files).
void FlipBitmapBit(std::string& b, size_t block)
{
    // The bits start 8 bytes into the block at 512 and run from the highest down: block 10 is bit
    // 0x20 of byte 521. Exclusive or turns a used block free and a free one used.
    b[512 + 8 + block / 8] = char(b[512 + 8 + block / 8] ^ (0x80 >> (block % 8)));
}

// Gives a pointer into lib.Entries, good only while lib lives, or null when no entry has a
// source's name.
const pblverify::Entry* FirstSource(const pblverify::Library& lib)
{
    for (const pblverify::Entry& e : lib.Entries) {
        if (pblverify::OrcaTypeOfSource(e.Name) >= 0) return &e;
    }
    return nullptr;
}

TEST(DamagedLibrary, ABitmapThatDisagreesWithTheDirectoryKeepsTheLibraryFromBeingWritten)
{
    SKIP_WITHOUT_REAL_LIBRARIES();
    for (const Real& real : RealLibraries()) {
        SCOPED_TRACE(real.Name);
        LibraryFile sound;
        ASSERT_EQ(ParseLibrary(real.Bytes, VersionOf(real.Bytes), &sound, nullptr), kStandinOk);
        EXPECT_EQ(sound.Damage, "") << "a real library as it is";
        LibraryFile rewritten;
        // Writing the parsed library and reading it again shows that the writer's own bitmap and
        // directory agree, so a library does not become damaged by being saved.
        ASSERT_EQ(ParseLibrary(SerializeLibrary(sound), sound.Version, &rewritten, nullptr), kStandinOk);
        EXPECT_EQ(rewritten.Damage, "") << "a library as the stand-in writes it";

        const pblverify::Node& root = real.Lib.Nodes.front();
        const pblverify::Entry* source = FirstSource(real.Lib);
        ASSERT_NE(source, nullptr);
        struct Case {
            const char* what;
            std::function<void(std::string&)> damage;
            const char* says;
        };
        const Case cases[] = {
            // The directory forgets a node's entries, the bitmap does not.
            {"a node's entry count zeroed", [&](std::string& b) { PutU16(b, root.Offset + 20, 0); },
             "missing from the directory"},
            {"a data block marked free", [&](std::string& b) { FlipBitmapBit(b, source->FirstBlock / 512); },
             "marked free"},
            {"no bitmap mark", [](std::string& b) { b[512] = 'X'; }, "no bitmap block"},
        };
        for (const Case& c : cases) {
            // Each case starts from the undamaged bytes, so that the message found comes from this
            // damage and not from an earlier one.
            std::string bytes = real.Bytes;
            c.damage(bytes);
            LibraryFile read;
            std::string problem;
            // Damage of this kind must not make the parse fail: the library still opens, and
            // Damage carries the reason against writing it.
            ASSERT_EQ(ParseLibrary(bytes, VersionOf(bytes), &read, &problem), kStandinOk) << c.what << ": " << problem;
            EXPECT_NE(read.Damage.find(c.says), std::string::npos) << c.what << ": " << read.Damage;
        }
    }
}

// A small library whose window's comment length has grown into its source.
std::string FixtureWithCommentLength(uint16_t length)
{
    pblverify::FixtureLibrary fixture;
    // The source is made at least 400 characters long so that a comment length of 300 still ends
    // inside it, and the test meets the bad length rather than the end of the data.
    std::string window = "forward\r\nglobal type w_main from window\r\nend type\r\nend forward\r\n";
    while (window.size() < 400) window += "\r\nglobal type w_main from window\r\nend type\r\n";
    fixture.Entries = {{"d_list.srd", "", "release 5;\r\n", 10}, {"w_main.srw", "Main window", window, 20}};
    std::string bytes = pblverify::BuildLibrary(fixture);
    pblverify::Library lib = pblverify::VerifyLibrary(bytes).Lib;
    const pblverify::Entry* w = lib.Find("w_main.srw");
    // The comment length is a 16-bit field 20 bytes into the entry's record. It is changed after
    // the build, so the rest of the library stays consistent; 11, the length of \"Main window\",
    // changes nothing.
    PutU16(bytes, w->NodeOffset + w->RecordOffset + 20, length);
    return bytes;
}

TEST(DamagedLibrary, ACommentLengthThatDoesNotFitFailsItsEntryOnly)
{
    // 11 is the comment; more reaches into the source, past a line break or past 255.
    for (uint16_t length : {20, 300}) {
        SCOPED_TRACE(length);
        LibraryFile read;
        ASSERT_EQ(ParseLibrary(FixtureWithCommentLength(length), 5, &read, nullptr), kStandinOk);
        // 7 is the type number of a window and 1, below, that of a data window, the same numbers
        // that index kExtensions in ByRecordName.
        const LibraryEntry* w = read.Find("w_main", 7);
        ASSERT_NE(w, nullptr) << "the entry is still listed";
        EXPECT_NE(w->Damage.find("comment length of " + std::to_string(length)), std::string::npos)
            << w->Damage;
        // With a comment length that cannot be right, the border between comment and source is
        // unknown, so both are left empty and Damage tells why.
        EXPECT_EQ(w->Source, "") << "no source cut into a comment line";
        EXPECT_EQ(w->Comments, "");
        const LibraryEntry* d = read.Find("d_list", 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Damage, "");
        EXPECT_EQ(d->Source, "release 5;\r\n");
        EXPECT_EQ(read.Damage, "") << "the rest of the library is sound";
    }
}

// What the salvage read recovers of each source of the original, by record name.
std::map<std::string, const SalvagedSource*> ByRecordName(const SalvageReport& report)
{
    // The order is the rule here: a source's Type is used directly as the index, so srd must stay
    // at 1 and srw at 7.
    static const char* const kExtensions[] = {"sra", "srd", "srf", "srm", "srq", "srs",
                                              "sru", "srw", "srp", "srj", "srx"};
    std::map<std::string, const SalvagedSource*> found;
    // The map points into report.Sources, so the report must outlive it. Of two sources with the
    // same record name the later one stays.
    for (const SalvagedSource& s : report.Sources) found[s.Name + "." + kExtensions[s.Type]] = &s;
    return found;
}

TEST(Salvage, AnUndamagedLibraryGivesEverySourceAndReportsNothing)
{
    SKIP_WITHOUT_REAL_LIBRARIES();
    for (const Real& real : RealLibraries()) {
        SCOPED_TRACE(real.Name);
        SalvageReport report = SalvageLibrary(real.Bytes);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(report.Lost.empty()) << report.Lost.front();
        EXPECT_TRUE(report.Notes.empty()) << report.Notes.front();
        EXPECT_EQ(report.Version, VersionOf(real.Bytes));
        EXPECT_EQ(report.Comment, real.Lib.Head.Comment);
        std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(real.Lib);
        EXPECT_EQ(report.SourcesNamed, objects.size());
        auto found = ByRecordName(report);
        // Compared before the loop, because found[...] adds a null entry for a name it lacks. With
        // equal sizes and each name present, no extra source can hide.
        ASSERT_EQ(found.size(), objects.size());
        for (const pblverify::OrcaObject& o : objects) {
            const SalvagedSource* s = found[o.SourceEntry];
            ASSERT_NE(s, nullptr) << o.SourceEntry;
            EXPECT_EQ(s->Comment, o.Comment) << o.SourceEntry;
            // EXPECT_TRUE on the comparison keeps two whole sources out of the failure message.
            EXPECT_TRUE(s->Source == o.Source) << o.SourceEntry;
            EXPECT_EQ(s->Doubt, "") << o.SourceEntry;
        }
    }
}

TEST(Salvage, ACommentLengthRunIntoTheSourceIsSetRightWithADoubt)
{
    // The comment has 11 characters and \"forward\\r\\n\" has 9, so a length of 20 swallows
    // exactly the first source line. The salvage read must give that line back to the source and
    // say that it had to decide.
    SalvageReport report = SalvageLibrary(FixtureWithCommentLength(20));
    auto found = ByRecordName(report);
    ASSERT_NE(found["w_main.srw"], nullptr);
    EXPECT_EQ(found["w_main.srw"]->Comment, "Main window");
    EXPECT_EQ(found["w_main.srw"]->Source.compare(0, 9, "forward\r\n"), 0);
    EXPECT_NE(found["w_main.srw"]->Doubt, "");
    EXPECT_EQ(found["d_list.srd"]->Doubt, "");
}

// One way to damage a library, chosen and placed by the random numbers.
using Damage = std::function<std::string(std::string&, const pblverify::Library&, std::mt19937&)>;

// Gives a number from 0 to n - 1. For n = 0 it gives 0 without drawing, which avoids a division by
// zero but is no valid index, so callers that index need a list that is not empty.
size_t Pick(std::mt19937& random, size_t n) { return n == 0 ? 0 : random() % n; }

const pblverify::Entry& PickEntry(const pblverify::Library& lib, std::mt19937& random)
{
    return lib.Entries[Pick(random, lib.Entries.size())];
}

// The position of the entry's record in the file. The damages below write at fixed distances from
// it: 8 the first block, 12 the length, 20 the comment length, 22 the name length.
size_t RecordAt(const pblverify::Entry& e) { return e.NodeOffset + e.RecordOffset; }

// The list is built once and chosen from by index, so adding, removing or moving an entry changes
// which damage a given round does. Positions come from the undamaged library's Lib, so each damage
// must be applied to a fresh copy. The returned text goes into the failure trace.
const std::vector<std::pair<const char*, Damage>>& Damages()
{
    static const std::vector<std::pair<const char*, Damage>> all = {
        {"bytes flipped", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             // One to four bytes are hit. The mask runs from 1 to 255 and is never 0, so each hit
             // changes its byte, though a second hit on the same byte can undo the first.
             for (size_t n = 1 + Pick(r, 4); n > 0; --n) b[Pick(r, b.size())] ^= char(1 + Pick(r, 255));
             return std::string();
         }},
        {"a block zeroed", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             size_t block = Pick(r, b.size() / 512);
             memset(&b[block * 512], 0, 512);
             return std::to_string(block);
         }},
        {"a block copied over another", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             size_t from = Pick(r, b.size() / 512), to = Pick(r, b.size() / 512);
             // Both numbers can be the same block, which memmove allows and memcpy does not.
             memmove(&b[to * 512], &b[from * 512], 512);
             return std::to_string(from) + " to " + std::to_string(to);
         }},
        {"a node's count zeroed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             PutU16(b, lib.Nodes[Pick(r, lib.Nodes.size())].Offset + 20, 0);
             return std::string();
         }},
        {"a node's count changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             PutU16(b, lib.Nodes[Pick(r, lib.Nodes.size())].Offset + 20, (uint32_t)Pick(r, 200));
             return std::string();
         }},
        {"a child pointer changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             // The new pointer is any 32-bit number, so it can be unaligned or lie far past the
             // end of the file.
             PutU32(b, lib.Nodes[Pick(r, lib.Nodes.size())].Offset + (Pick(r, 2) ? 4 : 12), (uint32_t)r());
             return std::string();
         }},
        {"truncated", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             // The new size is a whole number of blocks and at least one block short; it can be 0,
             // so the readers also meet an empty file.
             b.resize(512 * Pick(r, b.size() / 512));
             return std::to_string(b.size());
         }},
        {"an entry's first block changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             const pblverify::Entry& e = PickEntry(lib, r);
             // The new position is a block boundary inside the file, so the chain can run into
             // another entry's data or a directory block, which looks more believable than a wild
             // pointer.
             PutU32(b, RecordAt(e) + 8, (uint32_t)(512 * Pick(r, b.size() / 512)));
             return e.Name;
         }},
        {"an entry's length changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             const pblverify::Entry& e = PickEntry(lib, r);
             // The length moves by -1000 to +999 in unsigned arithmetic. An entry of 300 bytes
             // with 0 drawn wraps to 4294966596, a length far beyond the file.
             PutU32(b, RecordAt(e) + 12, e.Length + (uint32_t)Pick(r, 2000) - 1000);
             return e.Name;
         }},
        {"an entry's comment length changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             const pblverify::Entry& e = PickEntry(lib, r);
             PutU16(b, RecordAt(e) + 20, e.CommentLength + (uint32_t)Pick(r, 40));
             return e.Name;
         }},
        {"an entry's name length changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             const pblverify::Entry& e = PickEntry(lib, r);
             PutU16(b, RecordAt(e) + 22, (uint32_t)Pick(r, 60));
             return e.Name;
         }},
        {"a data chain's link changed", [](std::string& b, const pblverify::Library& lib, std::mt19937& r) {
             const pblverify::Entry& e = PickEntry(lib, r);
             // An entry without data has first block 0, and writing its link would hit the file
             // header instead.
             if (e.FirstBlock != 0) PutU32(b, e.FirstBlock + 4, (uint32_t)(512 * Pick(r, b.size() / 512)));
             return e.Name;
         }},
        {"the bitmap scribbled", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             // The 64 writes fall on bytes 520 to 1023, so the bitmap's bits change while the
             // block's mark at 512 stays.
             for (size_t n = 0; n < 64; ++n) b[512 + 8 + Pick(r, 504)] = char(r());
             return std::string();
         }},
        {"the header scribbled", [](std::string& b, const pblverify::Library&, std::mt19937& r) {
             for (size_t n = 0; n < 32; ++n) b[Pick(r, 512)] = char(r());
             return std::string();
         }},
    };
    return all;
}

// The check that reads no bodies tells the same damage as the whole read, and nothing where
// the whole read refuses the library.
TEST(DamagedLibrary, TheStructureCheckTellsWhatTheWholeReadTells)
{
    SKIP_WITHOUT_REAL_LIBRARIES();
    for (const Real& real : RealLibraries()) {
        for (int round = 0; round < 40; ++round) {
            // The seed depends on the round and the file's size alone, so a failing round named in
            // the trace can be run again with the same damage.
            std::mt19937 random((uint32_t)(round * 104729 + real.Bytes.size()));
            const auto& damage = Damages()[Pick(random, Damages().size())];
            std::string bytes = real.Bytes;
            // Round 0 leaves the library whole, so the two reads are also compared where there is
            // nothing to tell.
            if (round > 0) damage.second(bytes, real.Lib, random);
            SCOPED_TRACE(real.Name + ", round " + std::to_string(round) + ": " + damage.first);
            LibraryFile whole;
            std::string expected;
            int32_t version = LibraryHeaderVersion(bytes);
            // A header without a version, or a library the whole read refuses, leaves expected
            // empty, and the structure check must then stay silent too.
            if (version != 0 && ParseLibrary(bytes, version, &whole, nullptr) == kStandinOk) {
                expected = whole.Damage;
                for (const PblRecord& r : whole.Records) {
                    if (!r.Damage.empty())
                        expected += (expected.empty() ? "" : "; ") + ("entry " + r.Name + ": " + r.Damage);
                }
            }
            EXPECT_EQ(DamageOfLibrary(bytes), expected);
        }
    }
}

// The source counts add up over the damaged copies, so a library with 10 sources adds 300 to
// Present in 30 rounds.
struct Tally {
    size_t Libraries = 0, Present = 0, ReaderIntact = 0, Recovered = 0;
    size_t Refused = 0, RecoveredFromRefused = 0;  // libraries the stand-in's reader refuses whole
};

// Salvages `rounds` damaged copies of each real library; every source that the independent
// reader still reads as it was must be recovered as it was.
void SalvageDamagedCopies(int rounds, Tally* tally)
{
    for (const Real& real : RealLibraries()) {
        std::map<std::string, const pblverify::Entry*> original;
        for (const pblverify::Entry& e : real.Lib.Entries) {
            if (pblverify::OrcaTypeOfSource(e.Name) >= 0) original[e.Name] = &e;
        }
        for (int round = 0; round < rounds; ++round) {
            std::mt19937 random((uint32_t)(round * 7919 + real.Bytes.size()));
            const auto& damage = Damages()[Pick(random, Damages().size())];
            std::string bytes = real.Bytes;
            std::string where = damage.second(bytes, real.Lib, random);
            SCOPED_TRACE(real.Name + ", round " + std::to_string(round) + ": " + damage.first + " " + where);
            SalvageReport report = SalvageLibrary(bytes);
            auto found = ByRecordName(report);
            pblverify::Report verified = pblverify::VerifyLibrary(bytes);
            LibraryFile strict;
            // The version comes from the undamaged bytes, since the copy may be too short to hold
            // byte 19 or have it overwritten.
            bool refused = ParseLibrary(bytes, VersionOf(real.Bytes), &strict, nullptr) != kStandinOk;
            ++tally->Libraries;
            if (refused) ++tally->Refused;
            tally->Present += original.size();
            for (const auto& [name, was] : original) {
                // Asking count first keeps the lookup from adding a null entry for a source that
                // was not recovered.
                const SalvagedSource* s = found.count(name) ? found[name] : nullptr;
                // Counted before the independent reader is asked, so Recovered also takes in
                // sources that only the salvage read got back.
                if (s && s->Comment == was->Comment && s->Source == was->Body) {
                    ++tally->Recovered;
                    if (refused) ++tally->RecoveredFromRefused;
                }
                const pblverify::Entry* now = verified.Lib.Find(name);
                // Where the independent reader no longer gives the original comment and body, the
                // salvage read is held to nothing for this source.
                if (!now || now->Comment != was->Comment || now->Body != was->Body) continue;
                ++tally->ReaderIntact;
                // A failure here returns from the helper at once, because the next lines use s;
                // the tally then covers only the copies done so far.
                ASSERT_NE(s, nullptr) << name << " reads intact but was not recovered";
                EXPECT_EQ(s->Comment, was->Comment) << name;
                EXPECT_TRUE(s->Source == was->Body) << name;
            }
        }
    }
}

TEST(Salvage, RecoversEverySourceTheIndependentReaderStillReadsIntact)
{
    SKIP_WITHOUT_REAL_LIBRARIES();
    // ZENDRY_SALVAGE_ROUNDS sets a longer run by hand; the suite's is short.
    const char* rounds = getenv("ZENDRY_SALVAGE_ROUNDS");
    Tally tally;
    // atoi gives 0 for text that is no number. No copy is then made, and the check on ReaderIntact
    // below fails instead of passing over an empty run.
    SalvageDamagedCopies(rounds && *rounds ? atoi(rounds) : 30, &tally);
    printf("salvage: %zu damaged libraries, %zu sources present, %zu read intact by the independent "
           "reader, %zu recovered intact; %zu libraries the reader refuses whole, %zu sources "
           "recovered intact from them\n",
           tally.Libraries, tally.Present, tally.ReaderIntact, tally.Recovered, tally.Refused,
           tally.RecoveredFromRefused);
    EXPECT_GT(tally.ReaderIntact, 0u) << "no source was left intact to compare";
    EXPECT_GE(tally.Recovered, tally.ReaderIntact);
}

// No damage makes the salvage read misbehave: every single byte of a small library changed
// (the sanitizers watch), and random files.
TEST(Salvage, AnyBytesGiveAReport)
{
    const std::string good = FixtureWithCommentLength(11);
    for (size_t i = 0; i < good.size(); ++i) {
        std::string changed = good;
        // Exclusive or with a value other than 0 changes whatever byte stands there, so no round
        // repeats the good library.
        changed[i] = char(changed[i] ^ 0x5A);
        SalvageReport report = SalvageLibrary(changed);
        // The fixture holds two sources, so one changed byte may lose some but must not make a
        // third appear.
        EXPECT_LE(report.Sources.size(), 2u);
    }
    for (const std::string& bytes : {std::string(), std::string("HDR*"), std::string(5000, '\xFF')}) {
        SalvageReport report = SalvageLibrary(bytes);
        EXPECT_TRUE(report.Sources.empty());
        // A file that gives nothing must say so: an empty report would look the same as a library
        // without sources.
        EXPECT_FALSE(report.Lost.empty());
    }
}

}  // namespace
