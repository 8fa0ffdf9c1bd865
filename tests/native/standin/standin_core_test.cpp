// The stand-in's library format, import texts, compile check and source scans.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile_check.h"
#include "entry_name_index.h"
#include "export_text.h"
#include "file_text.h"
#include "library_file.h"
#include "pbl_build.h"
#include "pbl_orca_view.h"
#include "pbl_verify.h"
#include "source_scan.h"
#include "standin_errors.h"

namespace {

// The shared material sits beside the checkout; ZENDRY_SHARED_DIR names it elsewhere.
std::string RealLibraryDir()
{
    // An empty variable counts as unset; taken as it is, it would give the path "/realpbl" at the
    // root of the file system.
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    if (shared && *shared) return std::string(shared) + "/realpbl";
    return std::string(ZENDRY_SOURCE_DIR) + "/../shared/realpbl";
}

// The names are opened exactly as spelled, so on a case-sensitive file system the mixed case here
// has to match the files on disk.
const char* const kRealLibraries[] = {"Mm2.pbl",      "Mvthr.pbl",    "PFD_ABC.PBL",
                                      "PFE_ABC.PBL",  "exmdwsrv.pbl", "pbexamd1.pbl",
                                      "pbexamfn.pbl", "tutor_pb.pbl", "winsock.pbl"};

// The real libraries' bytes, or none when the material is not beside the checkout.
std::vector<std::pair<std::string, std::string>> RealLibraries()
{
    // A library that can't be read is left out without a word, so the tests run on whichever ones
    // are present. Only an empty result makes them skip.
    std::vector<std::pair<std::string, std::string>> found;
    for (const char* name : kRealLibraries) {
        std::string bytes;
        if (ReadFileText(RealLibraryDir() + "/" + name, &bytes)) found.push_back({name, bytes});
    }
    return found;
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the helper and the test would go on. Use it directly in a test body, with the
// semicolon supplied there.
#define SKIP_WITHOUT_REAL_LIBRARIES(libs)                                                   \
    if ((libs).empty()) GTEST_SKIP() << "no real libraries in " << RealLibraryDir()

// The checker's verdict on a file the stand-in wrote: every rule of the format holds.
void ExpectValid(const std::string& bytes, const std::string& what)
{
    pblverify::Report report = pblverify::VerifyLibrary(bytes);
    EXPECT_TRUE(report.Ok()) << what << ":\n" << report.Describe();
}

// Every record of `before` except those named in `changed` is in `after` unchanged.
void ExpectOthersUnchanged(const pblverify::Library& before, const pblverify::Library& after,
                           const std::set<std::string>& changed, const std::string& what)
{
    // The walk goes over the old entries only, so an entry that was added is not reported; a
    // caller that cares compares the counts as well. A failed ASSERT ends this helper but not the
    // test that called it.
    for (const pblverify::Entry& e : before.Entries) {
        if (changed.count(e.Name)) continue;
        const pblverify::Entry* now = after.Find(e.Name);
        ASSERT_NE(now, nullptr) << what << ": " << e.Name << " is gone";
        EXPECT_EQ(now->Version, e.Version) << what << ": " << e.Name;
        EXPECT_EQ(now->Time, e.Time) << what << ": " << e.Name;
        EXPECT_EQ(now->Comment, e.Comment) << what << ": " << e.Name;
        // Bodies can be binary and long. Comparing inside EXPECT_TRUE makes a failure print the
        // entry's name and not both bodies.
        EXPECT_TRUE(now->Body == e.Body) << what << ": " << e.Name;
    }
    // The header's comment is deliberately absent from these checks, because one caller changes
    // it; callers that expect it to stay compare it themselves.
    EXPECT_EQ(after.Head.Created, before.Head.Created) << what;
    EXPECT_EQ(after.Head.Word, before.Head.Word) << what;
    EXPECT_EQ(after.Head.Version, before.Head.Version) << what;
    EXPECT_EQ(after.Head.SccData, before.Head.SccData) << what;
}

// The header holds the version as four digits from byte 18, so "0500" has its '5' at byte 19 and
// gives 5. The bytes must be at least 20 long, as nothing is checked here.
int32_t VersionOf(const std::string& bytes) { return bytes[19] - '0'; }

TEST(LibraryFormat, RealLibrariesListAsTheCheckerReadsThem)
{
    auto libs = RealLibraries();
    SKIP_WITHOUT_REAL_LIBRARIES(libs);
    for (const auto& [name, bytes] : libs) {
        LibraryFile read;
        std::string problem;
        ASSERT_EQ(ParseLibrary(bytes, VersionOf(bytes), &read, &problem), kStandinOk) << name << ": " << problem;
        pblverify::Report report = pblverify::VerifyLibrary(bytes);
        std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(report.Lib);
        EXPECT_EQ(read.Comment, report.Lib.Head.Comment) << name;
        // Equal counts, together with the lookup of each expected object below, also rule out
        // objects that the reader lists and the checker does not.
        ASSERT_EQ(read.Entries.size(), objects.size()) << name;
        for (const pblverify::OrcaObject& o : objects) {
            const LibraryEntry* e = read.Find(o.Name, o.Type);
            ASSERT_NE(e, nullptr) << name << ": " << o.SourceEntry;
            EXPECT_EQ(e->Name, o.Name) << name;
            EXPECT_EQ(e->Comments, o.Comment) << name << ": " << o.SourceEntry;
            EXPECT_EQ((uint32_t)e->CreateTime, o.Time) << name << ": " << o.SourceEntry;
            EXPECT_EQ((uint32_t)e->ObjectSize, o.ObjectSize) << name << ": " << o.SourceEntry;
            EXPECT_EQ(e->Source.size(), o.SourceSize) << name << ": " << o.SourceEntry;
            EXPECT_TRUE(e->Source == o.Source) << name << ": " << o.SourceEntry;
        }
        // Every other version's stand-in refuses it as a bad library, saying why.
        for (int32_t other = 3; other <= 5; ++other) {
            // A version 5 library, for example, is offered as version 3 and as version 4, and both
            // must refuse it.
            if (other == VersionOf(bytes)) continue;
            EXPECT_EQ(ParseLibrary(bytes, other, &read, &problem), kErrNotALibrary);
            // The message has to name the version found in the file, not the one asked for:
            // "header version 0500" for a version 5 library.
            EXPECT_NE(problem.find("header version 0" + std::to_string(VersionOf(bytes)) + "00"),
                      std::string::npos) << problem;
        }
    }
}

TEST(LibraryFormat, RewritingARealLibraryKeepsEveryRecordAndTheHeader)
{
    auto libs = RealLibraries();
    SKIP_WITHOUT_REAL_LIBRARIES(libs);
    for (const auto& [name, bytes] : libs) {
        LibraryFile read;
        ASSERT_EQ(ParseLibrary(bytes, VersionOf(bytes), &read, nullptr), kStandinOk) << name;
        std::string written = SerializeLibrary(read);
        ExpectValid(written, name);
        pblverify::Library before = pblverify::VerifyLibrary(bytes).Lib;
        pblverify::Library after = pblverify::VerifyLibrary(written).Lib;
        // The comparison below would not see an added record, so the counts are compared here.
        EXPECT_EQ(after.Entries.size(), before.Entries.size()) << name;
        EXPECT_EQ(after.Head.Comment, before.Head.Comment) << name;
        ExpectOthersUnchanged(before, after, {}, name);
    }
}

TEST(LibraryFormat, ChangesToARealLibraryTouchOnlyTheirObject)
{
    auto libs = RealLibraries();
    SKIP_WITHOUT_REAL_LIBRARIES(libs);
    for (const auto& [name, bytes] : libs) {
        LibraryFile library;
        ASSERT_EQ(ParseLibrary(bytes, VersionOf(bytes), &library, nullptr), kStandinOk);
        pblverify::Library before = pblverify::VerifyLibrary(bytes).Lib;
        ASSERT_FALSE(library.Entries.empty());
        // This is a copy, so it stays the same whatever is done later to the libraries made from
        // this one.
        const LibraryEntry first = library.Entries.front();
        std::string sourceName = first.Name + "." + ExtensionOfType(first.Type);
        // Null means that objects of this type have no compiled entry; the name below is then
        // empty and the checks on it are passed over.
        const char* compiled = CompiledExtensionOfType(first.Type);
        std::string compiledName = compiled ? first.Name + "." + compiled : "";

        // Import: the source is replaced, the compiled entry dropped.
        LibraryFile imported = library;
        // Name and type stay as they were, and these two identify the object, so Put replaces it
        // and does not add a second one.
        LibraryEntry changed = first;
        changed.Source = "global type x from window\r\nend type\r\n";
        changed.Comments = "changed";
        changed.CreateTime = 1234567890;
        imported.Put(changed);
        std::string bytesAfter = SerializeLibrary(imported);
        ExpectValid(bytesAfter, name + " after an import");
        pblverify::Library after = pblverify::VerifyLibrary(bytesAfter).Lib;
        ExpectOthersUnchanged(before, after, {sourceName, compiledName}, name + " import");
        const pblverify::Entry* source = after.Find(sourceName);
        ASSERT_NE(source, nullptr) << name;
        EXPECT_EQ(source->Body, changed.Source);
        EXPECT_EQ(source->Comment, "changed");
        EXPECT_EQ(source->Time, 1234567890u);
        // An imported source is stamped with the version of the library it is written to, "0500"
        // for version 5, whatever its old record carried.
        EXPECT_EQ(source->Version, "0" + std::to_string(VersionOf(bytes)) + "00");
        if (compiled) {
            // The compiled entry was made from the old source, so keeping it would leave the two
            // out of step.
            EXPECT_EQ(after.Find(compiledName), nullptr) << name;
        }

        // Delete, comment change and copying the records into another library.
        LibraryFile removed = library;
        EXPECT_TRUE(removed.Remove(first.Name, first.Type));
        // The comment change shares one write with the delete, which shows that neither disturbs
        // the remaining records.
        removed.Comment = "a new comment";
        bytesAfter = SerializeLibrary(removed);
        ExpectValid(bytesAfter, name + " after a delete");
        after = pblverify::VerifyLibrary(bytesAfter).Lib;
        ExpectOthersUnchanged(before, after, {sourceName, compiledName}, name + " delete");
        EXPECT_EQ(after.Find(sourceName), nullptr);
        EXPECT_EQ(after.Head.Comment, "a new comment");

        // The target is version 5 even when the source library is older. PutRecords must carry the
        // records over as they are, with their own version and time, where Put would stamp new
        // ones.
        LibraryFile target = LibraryFile::Empty(5, 0, "");
        target.PutRecords(library.ObjectRecords(first.Name, first.Type));
        pblverify::Library copied = pblverify::VerifyLibrary(SerializeLibrary(target)).Lib;
        for (const std::string& n : {sourceName, compiledName}) {
            const pblverify::Entry* was = before.Find(n);
            // An object without a compiled entry has only its source to compare.
            if (was == nullptr) continue;
            const pblverify::Entry* now = copied.Find(n);
            ASSERT_NE(now, nullptr) << name << ": " << n;
            EXPECT_TRUE(now->Body == was->Body && now->Time == was->Time &&
                        now->Version == was->Version && now->Comment == was->Comment) << n;
        }
    }
}

std::string Source(size_t bytes)
{
    std::string text = "global type w from window\r\nend type\r\n";
    while (text.size() < bytes) text += "// a line of a long script body\r\n";
    return text;
}

TEST(LibraryFormat, ManyEntriesGrowTheTreeAndLargeOnesTheBitmap)
{
    // Hundreds of entries need many nodes; 5 MB of data need more than one bitmap block.
    for (size_t bodySize : {size_t(40), size_t(8200)}) {
        LibraryFile library = LibraryFile::Empty(4, 820454400, "grown");
        for (int i = 0; i < 640; ++i) {
            char name[32];
            // 7919 shares no factor with 1000, so the 640 numbers all differ and arrive out of
            // order: 000, 919, 838, 757. The tree has to place names in the middle and not just at
            // its end. The mixed case of the endings tests the ordering and lookup too.
            snprintf(name, sizeof name, "w_%03d_%s", (i * 7919) % 1000, i % 2 ? "Odd" : "even");
            library.Put({name, 7, i % 3 ? "" : "commented", 1000 + i, 0, Source(bodySize), ""});
        }
        std::string bytes = SerializeLibrary(library);
        ExpectValid(bytes, "grown library");
        pblverify::Report report = pblverify::VerifyLibrary(bytes);
        EXPECT_GT(report.Lib.Nodes.size(), 5u);
        if (bodySize > 1000) {
            // Only the large bodies need this: 640 sources of 8221 bytes are about 5.3 MB, more
            // than a single bitmap block can mark.
            EXPECT_GE(report.Lib.BitmapBlocks, 2u);
        }
        LibraryFile read;
        ASSERT_EQ(ParseLibrary(bytes, 4, &read, nullptr), kStandinOk);
        // A library can be read with success and still have damage noted, so the result code alone
        // would not show a wrong bitmap.
        EXPECT_EQ(read.Damage, "") << "its bitmap, of one block or more, marks what it uses";
        ASSERT_EQ(read.Entries.size(), 640u);
        // This is the entry made with i = 1: 7919 % 1000 is 919 and an odd i takes "Odd". It is
        // asked for in capitals, while the name below must come back as it was stored.
        const LibraryEntry* e = read.Find("W_919_ODD", 7);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Name, "w_919_Odd");
        EXPECT_EQ(e->Source, Source(bodySize));
    }
}

TEST(LibraryFormat, AnEmptyLibraryIsAHeaderABitmapAndAnEmptyRootNode)
{
    std::string bytes = SerializeLibrary(LibraryFile::Empty(3, 820454400, "Sales"));
    // The header and the bitmap take one block each and the root node six. The node is written
    // even when there is nothing to put in it.
    EXPECT_EQ(bytes.size(), 8 * kBlockSize);
    ExpectValid(bytes, "empty library");
    pblverify::Report report = pblverify::VerifyLibrary(bytes);
    EXPECT_EQ(report.Lib.Head.Version, "0300");
    EXPECT_EQ(report.Lib.Head.Comment, "Sales");
    EXPECT_EQ(report.Lib.Head.Created, 820454400u);
    EXPECT_EQ(report.Lib.Nodes.size(), 1u);
    EXPECT_EQ(LibraryHeaderVersion(bytes), 3);
}

// A small valid fixture: one node, a source with its compiled entry, and another kind.
std::string Fixture()
{
    pblverify::FixtureLibrary spec;
    spec.Comment = "fixture";
    // Each entry is its name, comment, body and time. The source and the compiled entry of w_main
    // have different times, 100 and 200, so a test can tell which of them was used.
    spec.Entries = {{"w_main.srw", "Main", "forward\r\nend forward\r\n", 100},
                    {"w_main.win", "", std::string(700, 'c'), 200},
                    {"d_list.srd", "", "release 5;\r\n \0", 300},
                    {"app.pra", "", "settings", 400}};
    // The body in the list above is taken from a plain literal and ends before its NUL, at 13
    // bytes. It is set again with its length, 14, so that the NUL belongs to it.
    spec.Entries[2].Body = std::string("release 5;\r\n \0", 14);
    return pblverify::BuildLibrary(spec);
}

TEST(LibraryFormat, SourcesAreObjectsAndOtherEntriesAreKeptUnlisted)
{
    LibraryFile read;
    ASSERT_EQ(ParseLibrary(Fixture(), 5, &read, nullptr), kStandinOk);
    ASSERT_EQ(read.Entries.size(), 2u);  // the .pra and the .win are no objects
    const LibraryEntry* w = read.Find("W_MAIN", 7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CreateTime, 200);  // the compiled entry's time
    // The object's size is that of the compiled body, 700 bytes, not of the source text.
    EXPECT_EQ(w->ObjectSize, 700);
    const LibraryEntry* d = read.Find("d_list", 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Source, std::string("release 5;\r\n \0", 14));  // with its final NUL
    // With no compiled entry the time falls back to the source's own, and the size below is 0.
    EXPECT_EQ(d->CreateTime, 300);
    EXPECT_EQ(d->ObjectSize, 0);
    // All four entries stay among the records though only two are listed as objects. Writing the
    // library back from the listed objects alone would lose the .pra entry.
    EXPECT_EQ(read.Records.size(), 4u);
}

TEST(LibraryFormat, TheSccDataAndTheHeaderFieldsSurviveAChange)
{
    pblverify::FixtureLibrary spec;
    spec.Created = 841234567;
    // The 18 bytes are the 17 written out plus the literal's own closing NUL. The literal is split
    // because "\01" would be read as one octal character. With the filler the data is 918 bytes
    // long, too much for one block.
    spec.Scc = std::string("SCC*w_main.srw\0" "1\0", 18) + std::string(900, 's');
    spec.Entries = {{"w_main.srw", "", "forward\r\nend forward\r\n", 100}};
    std::string bytes = pblverify::BuildLibrary(spec);
    LibraryFile library;
    ASSERT_EQ(ParseLibrary(bytes, 5, &library, nullptr), kStandinOk);
    library.Put({"w_other", 7, "", 5, 0, "global type w_other from window\r\nend type\r\n", ""});
    std::string written = SerializeLibrary(library);
    ExpectValid(written, "with SCC data");
    pblverify::Library after = pblverify::VerifyLibrary(written).Lib;
    EXPECT_EQ(after.Head.SccData, spec.Scc);
    EXPECT_EQ(after.Head.Created, 841234567u);
    // Bytes 28 to 291 are not compared, because they include the SCC data's offset at 284 and its
    // length at 288, and the offset may move when the file is laid out anew. The rest of the
    // header block must stay byte for byte.
    EXPECT_EQ(written.substr(0, 28), bytes.substr(0, 28));
    EXPECT_EQ(written.substr(292, 220), bytes.substr(292, 220));
}

void PutU32At(std::string& bytes, size_t at, uint32_t v)
{
    // The low byte goes first, as the format stores its numbers: 0x7FFFFE00 becomes 00 FE FF 7F.
    // The caller must see that four bytes exist at this place.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

void PutU16At(std::string& bytes, size_t at, uint32_t v)
{
    // Only the low 16 bits are written: 2000 is 0x07D0 and becomes D0 07.
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char((v >> 8) & 0xFF);
}

TEST(LibraryFormat, DamagedAndForeignFilesAreBadLibrariesThatSayWhy)
{
    const std::string good = Fixture();
    pblverify::Library lib = pblverify::VerifyLibrary(good).Lib;
    // This points into `lib`, and the cases below use it, so `lib` must stay alive and its entries
    // untouched until the loop has run.
    const pblverify::Entry* first = &lib.Entries[0];
    // The root node starts at 0x400. The cases aim at fields of a record counted from `rec`: the
    // first data block at 8, the length at 12, the comment's length at 20, the name's length at 22
    // and the name itself at 24. In the node, the entry count is at 20.
    const size_t node = 0x400, rec = node + first->RecordOffset, data = first->FirstBlock;
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        const char* says;
    };
    // Each case damages one thing and names a piece of the message it must give. The length is
    // tried from both sides: one more than the real length leaves the chain a byte short, while a
    // length of 1 leaves the chain holding more than the record claims.
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "not a PowerBuilder library"},
        {"text file", [](std::string& b) { b = "hello, world"; }, "not a PowerBuilder library"},
        {"truncated header", [](std::string& b) { b.resize(300); }, "within the library header"},
        {"truncated before the node", [](std::string& b) { b.resize(1500); }, "truncated"},
        {"truncated data", [](std::string& b) { b.resize(b.size() - 512); }, "past the end"},
        {"version 0600", [](std::string& b) { b[19] = '6'; }, "header version 0600"},
        {"Unicode header", [](std::string& b) {
             // The product name is rewritten with two bytes a letter, 24 bytes from offset 4. That
             // also covers the version digits at 18 to 21, so the reader has to recognise the
             // encoding before it judges the version.
             std::string u;
             // Adding '\0' as a character appends a real NUL; adding the string "\0" would append
             // nothing.
             for (char c : std::string("PowerBuilder")) u += std::string(1, c) + '\0';
             b.replace(4, u.size(), u);
         }, "Unicode"},
        {"data chain loops", [&](std::string& b) { PutU32At(b, data + 4, (uint32_t)data); }, "twice"},
        {"data offset past the end", [&](std::string& b) { PutU32At(b, rec + 8, 0x7FFFFE00); }, "past the end"},
        {"data offset off a block", [&](std::string& b) { PutU32At(b, rec + 8, (uint32_t)data + 3); }, "block boundary"},
        {"chain shorter than the length", [&](std::string& b) { PutU32At(b, rec + 12, first->Length + 1); }, "holds"},
        {"chain longer than the length", [&](std::string& b) { PutU32At(b, rec + 12, 1); }, "longer"},
        {"count beyond the node", [&](std::string& b) { PutU16At(b, node + 20, 2000); }, "ENT*"},
        {"name without its NUL", [&](std::string& b) { b[rec + 24 + first->Name.size()] = 'x'; }, "no NUL"},
        {"name longer than the node", [&](std::string& b) { PutU16At(b, rec + 22, 4000); }, "does not fit"},
        {"comment longer than the entry", [&](std::string& b) { PutU16At(b, rec + 20, first->Length + 1); }, "comment"},
        {"tree loops to the root", [&](std::string& b) { PutU32At(b, node + 4, (uint32_t)node); }, "twice"},
        {"child past the end", [&](std::string& b) { PutU32At(b, node + 12, 0x40000000); }, "past the end"},
        {"no ENT* mark", [&](std::string& b) { b[rec] = 'X'; }, "ENT*"},
        {"data block unmarked", [&](std::string& b) { b[data] = 'X'; }, "no data block"},
        {"SCC chain past the end", [](std::string& b) { PutU32At(b, 284, 0x10000000); PutU32At(b, 288, 5); }, "SCC"},
    };
    for (const Case& c : cases) {
        // Each case starts from an undamaged copy, so the changes do not add up.
        std::string bytes = good;
        c.change(bytes);
        LibraryFile read;
        // The mark shows that a refused file leaves the caller's library as it was, not half
        // filled.
        read.Comment = "untouched";
        std::string problem;
        EXPECT_EQ(ParseLibrary(bytes, 5, &read, &problem), kErrNotALibrary) << c.what;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(read.Comment, "untouched") << c.what;
    }
    // No single changed byte makes the reader misbehave (the sanitizers watch).
    for (size_t i = 0; i < good.size(); ++i) {
        std::string changed = good;
        // Exclusive or with a value other than zero alters the byte whatever it was, so no round
        // repeats the good file.
        changed[i] = char(changed[i] ^ 0xA5);
        LibraryFile read;
        // The result is ignored on purpose: a changed byte inside a body may still leave a
        // readable library, and one in the structure may not.
        ParseLibrary(changed, 5, &read, nullptr);
    }
}

TEST(ImportText, LeadingHeaderLinesAreLeftOut)
{
    // The cases fix the rule: at most one header line and then one comments line are taken from
    // the top, in that order and in any case. With the comments line first, the header line after
    // it stays in the source and only 1 is counted. A header line with no line end leaves an empty
    // source.
    struct Case {
        const char* text;
        const char* source;
        int32_t skipped;
    } cases[] = {
        {"$PBExportHeader$w.srw\r\n$PBExportComments$c\r\nbody\r\n", "body\r\n", 2},
        {"$pbexportheader$w.srw\r\nbody", "body", 1},
        {"$PBExportComments$only\r\nbody", "body", 1},
        {"$PBExportHeader$w.srw", "", 1},
        {"body\r\n$PBExportHeader$w.srw\r\n", "body\r\n$PBExportHeader$w.srw\r\n", 0},
        {"$PBExportComments$c\r\n$PBExportHeader$w.srw\r\nbody", "$PBExportHeader$w.srw\r\nbody", 1},
    };
    for (const Case& c : cases) {
        ImportedSource imported = SourceOfImportText(c.text);
        EXPECT_EQ(imported.Source, c.source) << c.text;
        EXPECT_EQ(imported.SkippedLines, c.skipped) << c.text;
    }
}

// All messages are joined into one text, a line each, so one comparison checks their number, order
// and wording. No messages give an empty text.
std::string Messages(const std::string& source, int32_t type = 7, int32_t firstLine = 1)
{
    std::string all;
    // This function stands for the library list, in which only w_base and u_base exist. Any other
    // ancestor must be a system class or it is reported.
    for (const CompileMessage& m : CheckSource(source, type, firstLine, [](std::string_view name) {
             return name == "w_base" || name == "u_base";
         })) {
        all += std::to_string(m.Line) + " " + m.Number + " " + m.Text + "\n";
    }
    return all;
}

TEST(CompileCheck, StructureProblemsWithTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
        const char* messages;
    } cases[] = {
        {"a window of every block kind",
         "forward\r\nglobal type w_x from w_base\r\nend type\r\ntype cb_1 from commandbutton within w_x\r\n"
         "end type\r\nglobal transaction sqlca\r\nend forward\r\n\r\n"
         "global type w_x from w_base\r\nevent ue_save pbm_custom01\r\ncb_1 cb_1\r\nend type\r\n"
         "global w_x w_x\r\n\r\ntype prototypes\r\nfunction ulong GetTickCount () library \"kernel32.dll\"\r\n"
         "end prototypes\r\n\r\ntype variables\r\nprotected:\r\nint ii_on\r\nend variables\r\n\r\n"
         "shared variables\r\nlong sl_n\r\nend variables\r\n\r\nforward prototypes\r\n"
         "public function integer wf_a (integer a)\r\npublic subroutine wf_b ()\r\nend prototypes\r\n\r\n"
         "public function integer wf_a (integer a);if a > 0 then\r\n\treturn 1\r\nend if\r\nreturn 0\r\n"
         "end function\r\n\r\npublic subroutine wf_b ();choose case ii_on\r\ncase 1\r\nend choose\r\n"
         "end subroutine\r\n\r\non open;call w_base::open;this.event ue_save()\r\nend on\r\n\r\n"
         "event close;call super::close;event ue_save()\r\nend event\r\n\r\n"
         "type cb_1 from commandbutton within w_x\r\nint X=1\r\nend type\r\n\r\non clicked;close(parent)\r\nend on\r\n",
         ""},
        {"an event left open before the next script", "on a.b\r\nx = 1\r\nend on\r\nevent open;x = 1\r\non w_x.close\r\nend on\r\n",
         "4 C0001 \"event open\" is not closed by \"end event\"\n"},
        {"a type definition open at the end", "global type w_x from window\r\nint X=1\r\n",
         "1 C0001 \"global type w_x from window\" is not closed by \"end type\"\n"},
        {"a subroutine left open before a function",
         "subroutine wf_a ();x=1\r\npublic function integer wf_b ();return 1\r\nend function\r\n",
         "1 C0001 \"subroutine wf_a ()\" is not closed by \"end subroutine\"\n"},
        {"a forward section without its end",
         "forward\r\nglobal type w_x from window\r\nend type\r\n\r\nglobal type w_x from window\r\nend type\r\n",
         "1 C0001 \"forward\" is not closed by \"end forward\"\n"},
        {"a variables section without its end", "type variables\r\nint a\r\non open;x=1\r\nend on\r\n",
         "1 C0001 \"type variables\" is not closed by \"end variables\"\n"},
        {"an end line closing nothing", "global type w_x from window\r\nend type\r\nend function\r\n",
         "3 C0002 \"end function\" without a matching \"function\"\n"},
        {"the wrong end inside a script, then a second stray end",
         "on w_x.open\r\nx=1\r\nend event\r\nend on\r\nend on\r\n",
         "3 C0002 \"end event\" without a matching \"event\"\n5 C0002 \"end on\" without a matching \"on\"\n"},
        {"an unknown ancestor, reported once for both lines",
         "forward\r\nglobal type w_x from w_none\r\nend type\r\nend forward\r\nglobal type w_x from w_none\r\nend type\r\n",
         "2 C0003 ancestor \"w_none\" of \"w_x\" is neither a system class nor an entry of the library list\n"},
        {"system classes in any case", "global type u_x from CommandButton\r\nend type\r\n", ""},
        {"inheriting from itself", "global type w_x from w_x\r\nend type\r\n",
         "1 C0004 \"w_x\" cannot inherit from itself\n"},
        // What follows a header line is no PowerScript at all: binary bytes, or nothing.
        {"binary bytes", "global type w_x from window\r\n\x01\x8f\x02ZZ\xff\r\nend type\r\n",
         "2 C0005 binary bytes: the text is no PowerScript source\n"},
        {"nothing", "\r\n  \r\n", "1 C0005 the text is empty: there is no source to store\n"},
    };
    // A whole comparison also catches follow-up messages, such as a second report of the same
    // unknown ancestor or of the scripts after an unclosed one.
    for (const Case& c : cases) EXPECT_EQ(Messages(c.source), c.messages) << c.what;
}

TEST(CompileCheck, LinesCountFromTheFirstLineGivenAndUncheckedTypesPass)
{
    // The text's first line counts as 3, as it does after two header lines were left out, so the
    // stray end on its third line is reported at 5.
    EXPECT_EQ(Messages("global type w_x from window\r\nend type\r\nend on\r\n", 7, 3),
              "5 C0002 \"end on\" without a matching \"on\"\n");
    EXPECT_EQ(Messages("end on\r\nend type\n", 1), "");  // DataWindow
    EXPECT_EQ(Messages("end on\n", 8), "");  // pipeline
    EXPECT_EQ(Messages("end on\n", 2), "1 C0002 \"end on\" without a matching \"on\"\n");  // function
    // A NUL inside is binary too; an unchecked type keeps its NULs.
    const std::string nul("global type f_x from function_object\r\nend type\r\n\0x", 50);
    // The two lines take 48 bytes; the NUL is the 49th and opens the third line, which is the line
    // reported. The length of 50 is given because a plain literal would end at the NUL.
    EXPECT_EQ(Messages(nul, 2), "3 C0005 binary bytes: the text is no PowerScript source\n");
    EXPECT_EQ(Messages(nul, 9), "");
}

TEST(SourceScan, AncestorWordsAndLines)
{
    // The text has names in a string, in a comment, before a dot and before a minus sign, so that
    // each of these places is scanned.
    const char source[] =
        "forward\r\nglobal type w_main from w_base\r\nend type\r\nend forward\r\n"
        "global type w_main from w_base\r\nend type\r\n"
        "on open;dw_1.dataobject = \"d_orders\"//f_tax\r\nx = f_tax2(w-1)\r\nend on";
    // The type is declared twice, in the forward section and in full, and is asked for in another
    // case.
    EXPECT_EQ(DeclaredAncestor(source, "W_MAIN"), "w_base");
    EXPECT_EQ(DeclaredAncestor(source, "w_other"), "");
    std::set<std::string> words;
    // The word is handed over as a view, so it is copied before it goes into the set.
    ForEachWord(source, [&](std::string_view word) { words.insert(std::string(word)); });
    // Strings and comments are searched as well as code, so d_orders and f_tax are both found. The
    // dot ends dw_1, and the minus sign in "w-1" ends w.
    for (const char* w : {"w_base", "d_orders", "f_tax", "f_tax2", "dw_1", "w"}) EXPECT_EQ(words.count(w), 1u) << w;
    // A word is reported whole: neither a part of it nor a dotted name counts.
    for (const char* w : {"orders", "f_ta", "tax2", "dw_1.dataobject"}) EXPECT_EQ(words.count(w), 0u) << w;

    std::vector<std::string> lines;
    // Counting starts at the number given. Both kinds of line end are accepted and removed, an
    // empty line keeps its number, and the last line is passed on even without a line end.
    ForEachLine("a\r\nb\n\nc", 7, [&](std::string_view line, int32_t n) {
        lines.push_back(std::to_string(n) + ":" + std::string(line));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"7:a", "8:b", "9:", "10:c"}));
    EXPECT_TRUE(IsSystemClass("Window"));
    EXPECT_FALSE(IsSystemClass("w_base"));
}

// A library of the given entries (name, type), with empty sources.
std::shared_ptr<const LibraryFile> LibraryOf(std::vector<std::pair<const char*, int32_t>> entries)
{
    // The library is filled while it can still be changed and is then returned as const. The
    // pointer matters to the index tests: two calls with equal entries give two different
    // libraries.
    auto library = std::make_shared<LibraryFile>(LibraryFile::Empty(5, 0, ""));
    for (const auto& e : entries) {
        LibraryEntry entry;
        entry.Name = e.first;
        entry.Type = e.second;
        library->Put(entry);
    }
    return library;
}

std::vector<std::string> Described(const EntryNameIndex::Libraries& libraries,
                                   const std::vector<EntryPlace>& places)
{
    std::vector<std::string> out;
    for (const EntryPlace& p : places) {
        // A place is a pair of positions, one in the list and one among that library's entries. It
        // must not point to an unreadable library, whose pointer is null and would be followed
        // here.
        const LibraryEntry& e = libraries[p.Library]->Entries[p.Entry];
        out.push_back(std::to_string(p.Library) + ":" + e.Name + ":" + std::to_string(e.Type));
    }
    return out;
}

TEST(EntryNameIndex, NamesAndWordsFindEntriesInListThenLibraryOrder)
{
    // The null in the middle is a library that could not be read. It keeps its position, so the
    // third library is number 2 in the results, not 1.
    EntryNameIndex::Libraries libraries = {
        LibraryOf({{"w_main", 7}, {"F_Tax", 2}, {"d_orders", 1}}), nullptr,
        LibraryOf({{"f_tax", 2}, {"w_main", 3}, {"orders", 1}})};
    EntryNameIndex index;
    index.Build({"a.pbl", "gone.pbl", "b.pbl"}, libraries);
    using Names = std::vector<std::string>;
    // The search is by name alone, so a window and an entry of another type with the same name are
    // both found.
    EXPECT_EQ(Described(libraries, index.Named("W_MAIN")), (Names{"0:w_main:7", "2:w_main:3"}));
    EXPECT_EQ(Described(libraries, index.Named("w_none")), Names{});
    // Repeated words count once, any case; parts of words name nothing.
    const char source[] = "w_main f_tax(x) W_Main d_orders_x f_tax\r\nx = \"d_orders\"";
    // Within a library the entries come in name order without regard to case, not in the order
    // they were put in or named in the source: d_orders, F_Tax, w_main. The entry "orders" is
    // absent, as it is only part of a word.
    EXPECT_EQ(Described(libraries, index.NamedIn(source)),
              (Names{"0:d_orders:1", "0:F_Tax:2", "0:w_main:7", "2:f_tax:2", "2:w_main:3"}));
    // Repeats are left out afresh for each query; marks kept from the first one would make this
    // result come back short.
    EXPECT_EQ(index.NamedIn(source).size(), 5u) << "a second query finds the same";
}

TEST(EntryNameIndex, DescribesOnlyTheLibrariesItWasBuiltFrom)
{
    auto a = LibraryOf({{"w_main", 7}});
    auto b = LibraryOf({{"f_tax", 2}});
    const std::vector<std::string> names = {"a.pbl", "b.pbl"};
    // Each case is compared with an index built from a and b under the two names. A library read
    // again has equal entries but is a new object, and that alone makes the index out of date.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        EntryNameIndex::Libraries libraries;
        bool described;
    } cases[] = {
        {"the same contents", names, {a, b}, true},
        {"another list", {"a.pbl", "c.pbl"}, {a, b}, false},
        {"a shorter list", {"a.pbl"}, {a}, false},
        {"a library read again", names, {a, LibraryOf({{"f_tax", 2}})}, false},
        {"a library that became unreadable", names, {a, nullptr}, false},
    };
    for (const Case& c : cases) {
        EntryNameIndex index;
        // The index is built anew for each case, so no answer depends on the case before it.
        index.Build(names, {a, b});
        EXPECT_EQ(index.Describes(c.names, c.libraries), c.described) << c.what;
    }
    EntryNameIndex index;
    index.Build(names, {a, nullptr});
    EXPECT_TRUE(index.Describes(names, {a, nullptr})) << "still unreadable";
    // A null in the index matches only a null now; once the library can be read, its entries are
    // missing from the index and it must be rebuilt.
    EXPECT_FALSE(index.Describes(names, {a, b})) << "readable again";
    // A library read then and dropped since is not taken for one that could not be read.
    index.Build(names, {a, LibraryOf({{"f_tax", 2}})});
    // The library given to Build was a temporary that nothing in this test keeps alive. Comparing
    // only what is left of it with the null given here could make the two look alike, so the index
    // has to remember that it was readable.
    EXPECT_FALSE(index.Describes(names, {a, nullptr}));
}

}  // namespace
