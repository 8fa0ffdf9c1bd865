// Every real library through zendry32.dll, loaded as a caller loads it (the import library, the
// DLL beside the program), on copies in the working directory: the application opened, the
// directory listed, every object made, analysed, read list by list, dumped and compared with
// its exported file; objects edited and compiled back, copied, moved, deleted, regenerated and
// searched; a DataWindow saved in pieces. What the DLL shows and writes is checked against the
// independent reader of the library file.
#include <windows.h>

#include <string.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_app_support.h"

namespace {

// RecordingWindow keeps messages from WM_USER up, so this number must not fall below WM_USER or
// the notices would go unrecorded.
const int32_t kMessage = WM_USER + 5;

// Each name is both the file the tests open and, through TestName, part of a test's name. A new
// one needs a dot in it and must still differ from the others once its extension and underscores
// are gone.
const char* const kRealLibraries[] = {"Mm2.pbl",      "Mvthr.pbl",    "PFD_ABC.PBL",
                                      "PFE_ABC.PBL",  "exmdwsrv.pbl", "pbexamd1.pbl",
                                      "pbexamfn.pbl", "tutor_pb.pbl", "winsock.pbl"};

// GoogleTest refuses a parameter name with a dot in it, so the extension is cut off: "PFD_ABC.PBL"
// becomes "PFDABC". A name without a dot would make erase throw, because find then returns npos.
std::string TestName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    name.erase(name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
}

// Matches of text in source as the searches count them: every position, overlapping ones too.
int32_t Occurrences(const std::string& source, const std::string& text)
{
    int32_t count = 0;
    // Going on from at + 1 rather than past the match is what counts overlaps: "aa" in "aaa" is
    // found at 0 and 1, which gives 2.
    for (size_t at = source.find(text); at != std::string::npos; at = source.find(text, at + 1))
        ++count;
    return count;
}

// Reads the library file anew on each call, so a test calls it again after a change to see what
// was written. The check is an EXPECT because ASSERT needs a function returning void; after a
// failure the caller goes on with whatever could be read.
pblverify::Library VerifiedCopy(const std::string& library)
{
    pblverify::Report report = pblverify::VerifyLibraryFile(library);
    EXPECT_TRUE(report.Ok()) << library << ":\n" << report.Describe();
    return report.Lib;
}

// Compares the name exactly, case included, and ignores the type, so the first of two objects with
// one name wins. The result points into objects: callers keep that vector in a local for as long
// as they use the pointer, and must check for nullptr.
const pblverify::OrcaObject* FindObject(const std::vector<pblverify::OrcaObject>& objects,
                                        const std::string& name)
{
    for (const pblverify::OrcaObject& o : objects)
        if (o.Name == name) return &o;
    return nullptr;
}

class RealLibrary : public ::testing::TestWithParam<const char*> {
protected:
    // A skip in SetUp also keeps the test body from running, so the bodies can take the libraries
    // for granted.
    void SetUp() override
    {
        if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    }
};

TEST_P(RealLibrary, ListsEveryObjectAndAnalysesItsStoredText)
{
    const std::string library = GetParam();
    RealAppSession session(library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    int32_t index = session.IndexOf(library);
    ASSERT_GT(index, 0);
    // Taken once the session is open, so the comparison at the end covers only what the reading
    // calls of this test do to the file.
    const std::string before = ReadFileBytes(library);
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(VerifiedCopy(library));
    ASSERT_FALSE(objects.empty());

    RecordingWindow window;
    window.Expect(RecordingWindow::kDirectory);
    EXPECT_EQ(VGetAppDirectory(app, index, window.Handle(), kMessage), 0);
    std::vector<std::string> listed, expected;
    for (const RecordingWindow::Message& m : window.Received()) listed.push_back(m.Text);
    // Builds the same "name/type/comments/time/size" text that the window makes of a directory
    // notice. The size is the sum of both entries: a source of 300 bytes and a compiled entry of
    // 200 must be listed as 500.
    for (const pblverify::OrcaObject& o : objects)
        expected.push_back(o.Name + "/" + std::to_string(o.Type) + "/" + o.Comment + "/" +
                           std::to_string(o.Time) + "/" +
                           std::to_string(o.SourceSize + o.ObjectSize));
    // Sorting both sides leaves the order of the listing out of the comparison. An entry missing,
    // extra or listed twice still makes the vectors differ.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // Faults are gathered over the whole library and compared with an empty list at the end, so
    // one run shows every object that fails instead of stopping at the first.
    std::vector<std::string> faults;
    for (const pblverify::OrcaObject& o : objects) {
        std::string where = o.Name + " (" + std::to_string(o.Type) + "): ";
        // The library parameter is a plain char*, which a const string cannot give, so each object
        // gets its own writable copy.
        std::string named = library;
        ZendryObject obj = VGetObject(app, o.Name.c_str(), &named[0], o.Type,
                                      ZENDRY_LEVEL_ANALYSED);
        if (obj == nullptr) {
            faults.push_back(where + "not made, error " + std::to_string(VGetError(app)));
            continue;
        }
        if (GetObjectMode(obj) != ZENDRY_MODE_ANALYSED)
            faults.push_back(where + "mode " + std::to_string(GetObjectMode(obj)));
        char time[32] = "", comments[256] = "";
        // The numbers returned are what is compared; the time's text is used only in the message.
        // The conditions stop at the first difference, so after a wrong time or size the comments
        // are not fetched and the message shows them empty.
        if (GetObjectTime(obj, time, sizeof time) != (int32_t)o.Time ||
            GetObjectSize(obj) != (int32_t)o.ObjectSize ||
            GetObjectComments(obj, comments, 255) != (int32_t)o.Comment.size() ||
            comments != o.Comment)
            faults.push_back(where + "entry information " + time + ", " +
                             std::to_string(GetObjectSize(obj)) + ", \"" + comments + "\"");
        // The blocks are checked against the text the DLL returns, not the stored one, so a
        // difference in the text does not by itself bring block faults with it.
        std::string source = SourceOf(obj);
        if (source != o.Source)
            faults.push_back(where + "text of " + std::to_string(source.size()) +
                             " bytes, not the stored " + std::to_string(o.Source.size()));
        for (const std::string& fault : BlockFaults(obj, source)) faults.push_back(where + fault);
        if (GetObjectBlockCount(obj) < 1) faults.push_back(where + "no blocks");
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
    EXPECT_EQ(faults, std::vector<std::string>());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(ReadFileBytes(library) == before) << "reading changed " << library;
}

// Every entry of a list reader (blank-filled buffer), or a fault when one cannot be read.
std::vector<std::string> Entries(ZendryObject obj, int32_t count,
                                 int32_t(__stdcall* reader)(ZendryObject, int32_t, char*),
                                 const std::string& what, std::vector<std::string>* faults)
{
    std::vector<std::string> entries;
    // The readers number their entries from 1. A count of zero or less gives an empty list and no
    // fault.
    for (int32_t n = 1; n <= count; ++n) {
        std::string buffer(4096, ' ');
        // A result of zero or less is taken as a failed read; it is noted and the loop goes on, so
        // the returned list can be shorter than count.
        if (reader(obj, n, &buffer[0]) <= 0) {
            faults->push_back(what + " " + std::to_string(n) + " of " + std::to_string(count) +
                              " cannot be read");
            continue;
        }
        // Going through c_str() ends the entry at the first NUL in the buffer; copying the string
        // itself would carry all 4096 characters along.
        entries.push_back(buffer.c_str());
    }
    return entries;
}

TEST_P(RealLibrary, EveryObjectsListsReferencesAndDumpRead)
{
    const std::string library = GetParam();
    RealAppSession session(library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(VerifiedCopy(library));
    // What the application's libraries hold, as "type:name" in lower case.
    std::vector<std::string> listed;
    // Position 1 is the work library, so the application's own libraries start at 2.
    for (int32_t n = 2; n <= VGetLibrariesCount(app); ++n) {
        char path[MAX_PATH] = "";
        VGetLibrary(app, n, path, sizeof path);
        // CharLowerA changes its argument in place and returns it, so it is given a temporary copy
        // of the name. That copy lives until the end of the statement, by which time the key has
        // been built from it.
        for (const pblverify::OrcaObject& o : pblverify::OrcaView(VerifiedCopy(path)))
            listed.push_back(std::to_string(o.Type) + ":" + CharLowerA(&std::string(o.Name)[0]));
    }

    // Starts the dump file afresh, so that its growth in the loop comes from this test's own
    // dumps.
    DeleteFileA("dump.out");
    std::vector<std::string> faults;
    for (const pblverify::OrcaObject& o : objects) {
        std::string where = o.Name + " (" + std::to_string(o.Type) + "): ";
        std::string named = library;
        ZendryObject obj = VGetObject(app, o.Name.c_str(), &named[0], o.Type,
                                      ZENDRY_LEVEL_ANALYSED);
        if (obj == nullptr) {
            faults.push_back(where + "not made, error " + std::to_string(VGetError(app)));
            continue;
        }
        Entries(obj, GetObjectAncestorsCount(obj), GetObjectAncestors, where + "ancestor", &faults);
        Entries(obj, GetObjectVariablesCount(obj), GetObjectVariables, where + "variable", &faults);
        Entries(obj, GetObjectSharedVarsCount(obj), GetObjectSharedVariables, where + "shared",
                &faults);
        Entries(obj, GetObjectExtFunctionsCount(obj), GetObjectExtFunctions, where + "external",
                &faults);
        for (const std::string& e : Entries(obj, GetObjectUEventsCount(obj), GetObjectUserEvents,
                                            where + "user event", &faults)) {
            // Cuts the entry at its first blank or bracket: "ue_go (long x)" gives "ue_go", and
            // "event ue_go" must then appear in the stored text. An entry with neither character
            // is taken whole, since substr accepts npos as its length.
            std::string name = e.substr(0, e.find_first_of(" ("));
            if (o.Source.find("event " + name) == std::string::npos)
                faults.push_back(where + "user event " + e + " is not declared in the text");
        }
        for (int32_t n = 1; n <= GetObjectReferencesCount(obj); ++n) {
            char name[64] = "";
            int32_t type = -1;
            if (GetObjectReferences(obj, n, name, &type) <= 0) {
                faults.push_back(where + "reference " + std::to_string(n) + " cannot be read");
                continue;
            }
            // Lowered in place and joined in the same "type:name" form as the keys of listed, so a
            // reference matches whatever case the script wrote it in. The type has to agree as
            // well as the name.
            std::string key = std::to_string(type) + ":" + CharLowerA(name);
            if (std::find(listed.begin(), listed.end(), key) == listed.end())
                faults.push_back(where + "reference " + key + " is no entry of the libraries");
        }
        // Dumps add to one file, so an object's own dump shows only as growth. The size is
        // therefore read just before and just after the call.
        size_t before = ReadFileBytes("dump.out").size();
        EXPECT_EQ(VObjectDump(obj), 0);
        if (ReadFileBytes("dump.out").size() <= before) faults.push_back(where + "no dump");
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
    EXPECT_EQ(faults, std::vector<std::string>());
}

// The object's blocks as "code name +length", with the offsets from the first block's on.
std::vector<std::string> BlockList(ZendryObject obj)
{
    std::vector<std::string> blocks;
    for (int32_t n = 1; n <= GetObjectBlockCount(obj); ++n) {
        unsigned char code = 0;
        int32_t offset = 0, length = 0;
        // The buffer is sized from the object's whole source with 512 to spare, so it grows with
        // the object instead of setting a fixed limit on a block's name.
        std::string name(GetSourceSize(obj) + 512, '\0');
        GetObjectBlock(obj, n, &code, &offset, &length, &name[0]);
        // A block of code 2 named x, at offset 40 and 12 long, becomes "2 x 40+12". Two lists are
        // therefore equal only when code, name, place and length agree for each block, in the same
        // order.
        blocks.push_back(std::to_string(code) + " " + name.c_str() + " " + std::to_string(offset) +
                         "+" + std::to_string(length));
    }
    return blocks;
}

// An object exported to a file with its header lines, as PowerBuilder exports it, is read back
// with the stored text and analysed as the library's object is.
TEST_P(RealLibrary, AnExportedFileAnalysesAsTheLibraryObjectDoes)
{
    const std::string library = GetParam();
    RealAppSession session(library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    std::vector<std::string> faults;
    for (const pblverify::OrcaObject& o : pblverify::OrcaView(VerifiedCopy(library))) {
        std::string file = std::string(directory) + "\\" + o.SourceEntry;
        std::string header = "$PBExportHeader$" + o.SourceEntry + "\r\n";
        // The comments line is written only for an object that has a comment, so the source
        // follows one header line or two.
        if (!o.Comment.empty()) header += "$PBExportComments$" + o.Comment + "\r\n";
        {
            // Binary mode keeps each "\r\n" from being written as "\r\r\n". The inner scope closes
            // the stream, which puts the text on disk before the DLL opens the file.
            std::ofstream out(file, std::ios::binary);
            out << header << o.Source;
        }
        std::string named = library;
        ZendryObject fromLibrary = VGetObject(app, o.Name.c_str(), &named[0], o.Type,
                                              ZENDRY_LEVEL_ANALYSED);
        ZendryObject fromFile = VGetObjectFromFile(app, file.c_str(), ZENDRY_LEVEL_ANALYSED);
        if (fromLibrary == nullptr || fromFile == nullptr) {
            faults.push_back(o.Name + ": not made, error " + std::to_string(VGetError(app)));
        } else {
            // The stored source has no header lines, so this also shows that they were taken off
            // the text read from the file.
            if (SourceOf(fromFile) != o.Source) faults.push_back(o.Name + ": other text");
            // A file has no ancestors, which make inherited controls and extended scripts.
            if (GetObjectAncestorsCount(fromLibrary) == 0 &&
                BlockList(fromFile) != BlockList(fromLibrary))
                faults.push_back(o.Name + ": other blocks");
            // Unlike the blocks, these counts are compared for objects with ancestors too.
            if (GetObjectUEventsCount(fromFile) != GetObjectUEventsCount(fromLibrary) ||
                GetObjectVariablesCount(fromFile) != GetObjectVariablesCount(fromLibrary) ||
                GetObjectExtFunctionsCount(fromFile) != GetObjectExtFunctionsCount(fromLibrary))
                faults.push_back(o.Name + ": other declarations");
        }
        // Either object may have been made while the other was not, so each is closed on its own
        // condition. Both are closed before the exported file is deleted.
        if (fromFile != nullptr) VCloseObject(app, fromFile);
        if (fromLibrary != nullptr) VCloseObject(app, fromLibrary);
        DeleteFileA(file.c_str());
    }
    EXPECT_EQ(faults, std::vector<std::string>());
}

// Nine libraries with three tests each make 27 tests.
INSTANTIATE_TEST_SUITE_P(Each, RealLibrary, ::testing::ValuesIn(kRealLibraries), TestName);

// An object of each version edited in memory and compiled back into its real library.
struct CompileCase {
    const char* library;
    const char* name;
    int32_t type;
    // Must occur in the stored source, or the replace on the expected text throws. Only its first
    // occurrence is changed there.
    const char* find;
    const char* replacement;
};

// The second case shortens the text, from 16 characters to 13, so the blocks after the edit have
// to move by 3. The other two keep the length.
const CompileCase kCompileCases[] = {
    {"Mm2.pbl", "u_movie", ZENDRY_ENTRY_USEROBJECT, "int Width=165", "int Width=170"},
    {"Mvthr.pbl", "w_genapp_about", ZENDRY_ENTRY_WINDOW, "<Your text here>", "Movie theater"},
    {"PFD_ABC.PBL", "uo_tab", ZENDRY_ENTRY_USEROBJECT, "num_tabs = 4", "num_tabs = 5"},
};

class CompileBack : public ::testing::TestWithParam<CompileCase> {
protected:
    void SetUp() override
    {
        if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    }
};

TEST_P(CompileBack, ReplacesTheSourceAndDropsTheCompiledEntryOnly)
{
    const CompileCase& c = GetParam();
    RealAppSession session(c.library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    // Read before the edit, as the state that the rewritten library is compared with.
    pblverify::Library original = VerifiedCopy(c.library);
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(original);
    const pblverify::OrcaObject* stored = FindObject(objects, c.name);
    ASSERT_NE(stored, nullptr);
    const std::string sourceEntry = stored->SourceEntry;
    const std::string compiledEntry = stored->CompiledEntry;

    std::string named = c.library;
    ZendryObject obj = VGetObject(app, c.name, &named[0], c.type, ZENDRY_LEVEL_ANALYSED);
    ASSERT_NE(obj, nullptr) << VGetError(app);
    std::string edited = stored->Source;
    edited.replace(edited.find(c.find), strlen(c.find), c.replacement);
    ASSERT_EQ(VObjectReplaceText(obj, c.find, c.replacement, 1, nullptr, 0), 1);
    // Stops the test here if the text in memory is wrong, since both the block check and the
    // comparison with the written entry build on edited.
    ASSERT_EQ(SourceOf(obj), edited);
    // The blocks must fit the edited text: offsets left as they were before a change of length
    // would show here as faults.
    EXPECT_EQ(BlockFaults(obj, edited), std::vector<std::string>());
    ASSERT_EQ(VCompileObject(app, obj), 0) << VGetError(app);

    pblverify::Library written = VerifiedCopy(c.library);
    const pblverify::Entry* source = written.Find(sourceEntry);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Body, edited);
    EXPECT_EQ(source->Comment, stored->Comment);
    EXPECT_EQ(written.Find(compiledEntry), nullptr) << "a compiled entry outlives its source";
    EXPECT_EQ(written.Head.Created, original.Head.Created);
    EXPECT_EQ(written.Head.Comment, original.Head.Comment);
    EXPECT_EQ(written.Head.SccData, original.Head.SccData);
    // Counts the entries that do not belong to the object, to check the total at the end. With 10
    // entries of which 2 are the object's, others is 8 and the written library must hold 9: those
    // 8 and the new source. Looking entries up by name alone would not notice an added one.
    size_t others = 0;
    for (const pblverify::Entry& e : original.Entries) {
        if (e.Name == sourceEntry || e.Name == compiledEntry) continue;
        ++others;
        const pblverify::Entry* kept = written.Find(e.Name);
        if (kept == nullptr) {
            ADD_FAILURE() << e.Name << " is gone";
            continue;
        }
        EXPECT_TRUE(kept->Body == e.Body && kept->Comment == e.Comment && kept->Time == e.Time &&
                    kept->Version == e.Version)
            << e.Name << " changed";
    }
    EXPECT_EQ(written.Entries.size(), others + 1);
}

INSTANTIATE_TEST_SUITE_P(Each, CompileBack, ::testing::ValuesIn(kCompileCases),
                         [](const ::testing::TestParamInfo<CompileCase>& info) {
                             return std::string(info.param.name);
                         });

// Searches of a library entry and of an open object, and the dumps, on real objects.
struct SearchCase {
    const char* library;
    const char* name;
    int32_t type;
    // Must occur at least twice in the object's source; the test stops otherwise.
    const char* text;
};

const SearchCase kSearchCases[] = {
    {"Mm2.pbl", "w_maintest", ZENDRY_ENTRY_WINDOW, "end on"},
    {"Mvthr.pbl", "w_genapp_toolbars", ZENDRY_ENTRY_WINDOW, "this."},
    {"pbexamd1.pbl", "d_calendar", ZENDRY_ENTRY_DATAWINDOW, "column("},
    {"PFD_ABC.PBL", "uo_tab", ZENDRY_ENTRY_USEROBJECT, "current_tab"},
    {"tutor_pb.pbl", "u_dwstandard", ZENDRY_ENTRY_USEROBJECT, "end event"},
};

class SearchAndDump : public ::testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override
    {
        if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    }
};

TEST_P(SearchAndDump, FindEveryMatchAndReportTheObject)
{
    const SearchCase& c = GetParam();
    RealAppSession session(c.library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    const pblverify::OrcaObject* stored = nullptr;
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(VerifiedCopy(c.library));
    stored = FindObject(objects, c.name);
    ASSERT_NE(stored, nullptr);
    // The expected number comes from the independent reader's text, not from the DLL. Asking for
    // more than one match means that a search stopping at its first hit cannot pass.
    int32_t matches = Occurrences(stored->Source, c.text);
    ASSERT_GT(matches, 1);

    RecordingWindow window;
    window.Expect(RecordingWindow::kExcerpt);
    EXPECT_EQ(VBrowseObject(app, c.name, c.library, c.type, c.text, 1, window.Handle(), kMessage),
              matches);
    // The library search sends one excerpt per match, so the number of messages must equal the
    // number returned, and each excerpt must show the text.
    ASSERT_EQ(window.Received().size(), (size_t)matches);
    for (const RecordingWindow::Message& m : window.Received())
        EXPECT_NE(m.Text.find(c.text), std::string::npos) << m.Text;

    std::string named = c.library;
    ZendryObject obj = VGetObject(app, c.name, &named[0], c.type, ZENDRY_LEVEL_ANALYSED);
    ASSERT_NE(obj, nullptr) << VGetError(app);
    // Drops the excerpts of the first search and changes how lParam is read; otherwise they would
    // be added into the sum of the match reports below.
    window.Clear();
    window.Expect(RecordingWindow::kMatchReport);
    EXPECT_EQ(VBrowseObjectSource(obj, c.text, 1, window.Handle(), kMessage), matches);
    int32_t reported = 0;
    // Here lParam is a number of matches, not a text: reports of 3, 1 and 2 stand for 6 matches.
    // The number of messages is therefore not compared.
    for (const RecordingWindow::Message& m : window.Received()) reported += (int32_t)m.LParam;
    EXPECT_EQ(reported, matches) << "the match reports add up to every match";

    // Both dumps below go to this file, and removing it first means that the text found in it
    // comes from them.
    DeleteFileA("dump.out");
    EXPECT_EQ(VObjectDump(obj), 0);
    EXPECT_EQ(VDump(app), 0);
    std::string dump = ReadFileBytes("dump.out");
    std::string blocks = std::to_string(GetObjectBlockCount(obj)) + " Code blocks ---";
    // The line breaks on both sides require the name to stand on a line of its own, so a longer
    // name that contains it does not count.
    EXPECT_NE(dump.find("\r\n" + std::string(c.name) + "\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(blocks), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(Each, SearchAndDump, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Every entry of before but those named in changed is in after as it was, and, for a later
// state of the same file, the header too.
void ExpectOthersKept(const pblverify::Library& before, const pblverify::Library& after,
                      const std::vector<std::string>& changed, const std::string& what,
                      bool sameFile = true)
{
    // Works in one direction only: an entry that after has and before lacks goes unnoticed, so
    // callers that care compare the number of entries too. Entries are found by name, so a change
    // in their order is accepted.
    for (const pblverify::Entry& e : before.Entries) {
        if (std::find(changed.begin(), changed.end(), e.Name) != changed.end()) continue;
        const pblverify::Entry* kept = after.Find(e.Name);
        if (kept == nullptr) {
            ADD_FAILURE() << what << ": " << e.Name << " is gone";
            continue;
        }
        EXPECT_TRUE(kept->Body == e.Body && kept->Comment == e.Comment && kept->Time == e.Time &&
                    kept->Version == e.Version)
            << what << ": " << e.Name << " changed";
    }
    // A copy in another library has a header of its own. The library's comment is not compared
    // below, because one caller changes it on purpose and checks it itself.
    if (!sameFile) return;
    EXPECT_EQ(after.Head.Created, before.Head.Created) << what;
    EXPECT_EQ(after.Head.SccData, before.Head.SccData) << what;
}

struct MaintenanceCase {
    const char* library;
    const char* name;
    int32_t type;
};

// Each object needs a compiled entry besides its source, because the test counts on exactly two
// entries being copied and deleted.
const MaintenanceCase kMaintenanceCases[] = {
    {"Mm2.pbl", "u_movie_button", ZENDRY_ENTRY_USEROBJECT},
    {"Mvthr.pbl", "m_genapp_sheet", ZENDRY_ENTRY_MENU},
    {"pbexamd1.pbl", "d_calendar", ZENDRY_ENTRY_DATAWINDOW},
    {"PFD_ABC.PBL", "w_report", ZENDRY_ENTRY_WINDOW},
};

class Maintenance : public ::testing::TestWithParam<MaintenanceCase> {
protected:
    void SetUp() override
    {
        if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    }
};

TEST_P(Maintenance, CopyMoveDeleteAndCommentKeepEverythingElse)
{
    const MaintenanceCase& c = GetParam();
    RealAppSession session(c.library);
    ASSERT_EQ(session.Failure(), "");
    ZendryApp app = session.App();
    const std::string bytes = ReadFileBytes(c.library);
    pblverify::Library original = VerifiedCopy(c.library);
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(original);
    const pblverify::OrcaObject* o = FindObject(objects, c.name);
    ASSERT_NE(o, nullptr);
    ASSERT_FALSE(o->CompiledEntry.empty());
    const std::vector<std::string> entries = {o->SourceEntry, o->CompiledEntry};

    const char* other = "other.pbl";
    // Clears away a library left by an earlier run; when there is none, the failed delete does not
    // matter.
    DeleteFileA(other);
    ASSERT_EQ(VCreateLibrary(app, other, "copies"), 0);
    ASSERT_EQ(VCopyObject(app, c.library, other, c.name, c.type), 0) << VGetError(app);
    EXPECT_TRUE(ReadFileBytes(c.library) == bytes) << "a copy leaves its source library alone";
    pblverify::Library copied = VerifiedCopy(other);
    EXPECT_EQ(copied.Head.Comment, "copies");
    EXPECT_EQ(copied.Entries.size(), 2u);
    // The copy is passed as the earlier state, so its two entries are looked up in the original.
    // The other way round, every other entry of the original would be reported as gone from the
    // copy.
    ExpectOthersKept(copied, original, {}, "copy", false);  // both entries as they were

    // Relies on the copy made above: from here until the move back, other.pbl holds the only copy
    // of the object in these two files.
    ASSERT_EQ(VDeleteObject(app, c.library, c.name, c.type), 0);
    pblverify::Library deleted = VerifiedCopy(c.library);
    EXPECT_EQ(deleted.Entries.size(), original.Entries.size() - 2);
    ExpectOthersKept(original, deleted, entries, "delete");
    ASSERT_EQ(VMoveObject(app, other, c.library, c.name, c.type), 0);
    EXPECT_TRUE(VerifiedCopy(other).Entries.empty());
    // With an empty list of changes, the object's own two entries must also be back with the body,
    // comment, time and version they had at the start.
    ExpectOthersKept(original, VerifiedCopy(c.library), {}, "move back");

    ASSERT_EQ(VSetLibraryComment(app, c.library, "a comment of our own"), 0);
    pblverify::Library commented = VerifiedCopy(c.library);
    EXPECT_EQ(commented.Head.Comment, "a comment of our own");
    ExpectOthersKept(original, commented, {}, "comment");
    EXPECT_EQ(VDeleteLibrary(app, other), 0);
    // Asks the file system itself, so a success code from a call that left the file in place would
    // not pass.
    EXPECT_EQ(GetFileAttributesA(other), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Each, Maintenance, ::testing::ValuesIn(kMaintenanceCases),
                         [](const ::testing::TestParamInfo<MaintenanceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RealDataWindow, SavedInPiecesReplacesTheStoredText)
{
    if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    const std::string library = "pbexamd1.pbl";
    RealAppSession session(library);
    ASSERT_EQ(session.Failure(), "");
    pblverify::Library original = VerifiedCopy(library);
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(original);
    const pblverify::OrcaObject* o = FindObject(objects, "d_calendar");
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(original.Find(o->SourceEntry)->Body.back(), '\0') << "a source ending in a NUL";
    // The pieces are texts, which hold no NUL: the source is saved without its final one.
    std::string text = o->Source.substr(0, o->Source.size() - 1);
    const std::string find = "color=\"536870912\"";
    ASSERT_NE(text.find(find), std::string::npos);
    // The new value is one character shorter than the old, so the length of the saved text must
    // change along with its content.
    text.replace(text.find(find), find.size(), "color=\"12632256\"");

    const char* entry = "d_calendar";
    // The first call carries no text, only the total length to come, and answers 1. The pieces
    // follow under the same library and entry name, and an empty piece of length 0 ends the save.
    ASSERT_EQ(SaveDatawindow(5, library.c_str(), entry, "", (int32_t)text.size()), 1);
    // Each call must answer with the total received so far: a text of 2500 bytes goes in as 1000,
    // 1000 and 500 and gives 1000, 2000 and 2500. The ASSERT stops at the first wrong total,
    // because the later ones build on it.
    for (size_t at = 0; at < text.size(); at += 1000) {
        std::string piece = text.substr(at, 1000);
        ASSERT_EQ(SaveDatawindow(5, library.c_str(), entry, piece.c_str(), (int32_t)piece.size()),
                  (int32_t)(at + piece.size()));
    }
    ASSERT_EQ(SaveDatawindow(5, library.c_str(), entry, "", 0), 0);

    pblverify::Library written = VerifiedCopy(library);
    std::vector<pblverify::OrcaObject> now = pblverify::OrcaView(written);
    const pblverify::OrcaObject* saved = FindObject(now, "d_calendar");
    ASSERT_NE(saved, nullptr);
    // The text must come back just as it was sent, without the final NUL that the earlier source
    // had.
    EXPECT_TRUE(saved->Source == text);
    EXPECT_EQ(written.Find(o->CompiledEntry), nullptr);
    ExpectOthersKept(original, written, {o->SourceEntry, o->CompiledEntry}, "save");
}

// Applications whose every ancestor is a system class or an entry of their own library: each
// object regenerates, and regenerating writes nothing (the stand-in has no compiler).
TEST(RealApplication, EveryObjectRegenerates)
{
    if (!RealLibrariesPresent()) GTEST_SKIP() << "no real libraries beside the checkout";
    for (const char* library : {"Mm2.pbl", "Mvthr.pbl"}) {
        // Lives for one round of the loop, so one application is closed before the next is opened.
        // An ASSERT that leaves the test early closes it as well.
        RealAppSession session(library);
        ASSERT_EQ(session.Failure(), "");
        ZendryApp app = session.App();
        const std::string bytes = ReadFileBytes(library);
        for (const pblverify::OrcaObject& o : pblverify::OrcaView(VerifiedCopy(library))) {
            std::string named = library;
            ZendryObject obj = VGetObject(app, o.Name.c_str(), &named[0], o.Type, ZENDRY_LEVEL_OPEN);
            ASSERT_NE(obj, nullptr) << o.Name;
            // Regenerates the object in both ways, through its open handle and by library, name
            // and type, the second while the handle is still open.
            EXPECT_EQ(RegenerateObject(app, obj), 0) << library << ": " << o.Name;
            EXPECT_EQ(VRegenerateObject(app, library, o.Name.c_str(), o.Type), 0) << o.Name;
            EXPECT_EQ(VCloseObject(app, obj), 1);
        }
        // Compared once, after all objects of the library, so a difference here does not tell
        // which of them caused it.
        EXPECT_TRUE(ReadFileBytes(library) == bytes) << library;
    }
}

}  // namespace
