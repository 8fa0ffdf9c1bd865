// The stand-in's ORCA operations on copies of real PowerBuilder libraries, each result checked
// against the independent reader; and writes whose file operations fail one by one.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "directory_lines.h"
#include "file_text.h"
#include "library_store.h"
#include "pbl_orca_view.h"
#include "pbl_verify.h"
#include "standin_errors.h"
#include "standin_operations.h"
#include "standin_session.h"

namespace {

// SetUp copies those of these nine names that it finds, so a missing file narrows most tests
// instead of failing them. The test that names Mvthr.pbl directly needs that one.
const char* const kRealLibraries[] = {"Mm2.pbl",      "Mvthr.pbl",    "PFD_ABC.PBL",
                                      "PFE_ABC.PBL",  "exmdwsrv.pbl", "pbexamd1.pbl",
                                      "pbexamfn.pbl", "tutor_pb.pbl", "winsock.pbl"};

// The two dots step from the source tree to its parent, where the shared directory lies. The tests
// use this path only as the source of copies.
std::string RealLibraryDir() { return std::string(ZENDRY_SOURCE_DIR) + "\\..\\shared\\realpbl"; }

// The header's four version characters start at offset 18, so offset 19 holds the digit that
// matters: "0500" gives 5 and "0400" gives 4. A file of 19 bytes or fewer gives 0.
int32_t VersionOf(const std::string& bytes) { return bytes.size() > 19 ? bytes[19] - '0' : 0; }


// Keeps each message as "line: text", for example "3: ancestor ...". The user pointer must be a
// std::vector<std::string>, since the cast checks nothing.
void __stdcall CollectMessage(OrcaCompileError* e, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(e->LineNumber) + ": " +
                                                            e->MessageText);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters for bytes above 127: as a plain char they can be negative,
    // which tolower does not accept.
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// The ancestor that "global type <name> from <ancestor>" names, read here for the test.
std::string DeclaredAncestor(const std::string& source, const std::string& name)
{
    // Reads line by line and splits at white space, so the carriage return at a line's end never
    // becomes part of the ancestor. A line with fewer than five words leaves the remaining strings
    // empty and fails the comparison below. The first matching line decides, normally the one in
    // the forward section.
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string global, type, declared, from, ancestor;
        words >> global >> type >> declared >> from >> ancestor;
        // Case is ignored for the match, but the ancestor is returned as spelled in the source,
        // because the caller searches the compiler's messages for that spelling.
        if (Lower(global) == "global" && Lower(type) == "type" && Lower(declared) == Lower(name) &&
            Lower(from) == "from")
            return ancestor;
    }
    // A source without such a line, as a DataWindow's, gives an empty name. The compile test then
    // accepts no failure for it.
    return "";
}

// Copies of the real libraries in a directory of the test's own.
class RealLibraryTest : public ::testing::Test {
protected:
    // Gives each test fresh copies in a directory named after the test, so that changes made by
    // one test cannot reach another or the originals.
    void SetUp() override
    {
        dir_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // This fails when an earlier run left the directory, and the result is ignored for that
        // reason.
        CreateDirectoryA(dir_.c_str(), nullptr);
        for (const char* name : kRealLibraries) {
            std::string from = RealLibraryDir() + "\\" + name, to = Path(name);
            // A read-only copy from an earlier run would make CopyFileA fail. CopyFileA also
            // carries the source's attributes over, so the attribute is cleared again after the
            // copy, or the write tests could not change the file.
            SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) continue;
            SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
            libraries_.push_back(name);
        }
        // A skip in SetUp keeps the test body from running, so the bodies may call front() and
        // back() on libraries_ without checking for an empty list.
        if (libraries_.empty()) GTEST_SKIP() << "no real libraries in " << RealLibraryDir();
    }

    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

    // Checks the whole file and returns what the checker read.
    pblverify::Library Verified(const std::string& path)
    {
        // A fatal ASSERT cannot be used in a function that returns a value. A damaged file is
        // therefore recorded as a failure, and the caller goes on with whatever the checker could
        // read.
        pblverify::Report report = pblverify::VerifyLibraryFile(path);
        EXPECT_TRUE(report.Ok()) << path << ":\n" << report.Describe();
        return report.Lib;
    }

    // Relative to the working directory, as are all the paths that Path() builds from it.
    std::string dir_;
    // Bare file names of the copies that succeeded, in the order of kRealLibraries.
    std::vector<std::string> libraries_;
};

// Every record of `before` but those named in `changed` is in `after` as it was.
void ExpectOthersUnchanged(const pblverify::Library& before, const pblverify::Library& after,
                           const std::set<std::string>& changed, const std::string& what)
{
    // The comparison goes one way: an entry that is only in `after` is not reported, so callers
    // that care check the count or the name themselves. The names in `changed` must be spelled as
    // stored. The ASSERT below leaves this helper, not the calling test.
    for (const pblverify::Entry& e : before.Entries) {
        if (changed.count(e.Name)) continue;
        const pblverify::Entry* now = after.Find(e.Name);
        ASSERT_NE(now, nullptr) << what << ": " << e.Name;
        // The fields are compared inside EXPECT_TRUE, so a mismatch prints the library and entry
        // name rather than two whole object bodies.
        EXPECT_TRUE(now->Body == e.Body && now->Comment == e.Comment && now->Time == e.Time &&
                    now->Version == e.Version)
            << what << ": " << e.Name;
    }
    // Creation time and source control data belong to the header, which every write could touch,
    // so they are checked apart from the entries.
    EXPECT_EQ(after.Head.Created, before.Head.Created) << what;
    EXPECT_EQ(after.Head.SccData, before.Head.SccData) << what;
}

TEST_F(RealLibraryTest, EveryObjectIsListedAndExportedAsTheCheckerReadsIt)
{
    for (const std::string& name : libraries_) {
        std::string path = Path(name);
        // Taken before the first call, for the comparison at the end of the loop that shows
        // reading wrote nothing.
        std::string bytes = ReadFileText(path);
        StandinSession s;
        s.Version = VersionOf(bytes);
        pblverify::Library lib = Verified(path);
        std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(lib);

        char comment[256] = "";
        std::vector<DirLine> listed;
        ASSERT_EQ(ListLibrary(s, path.c_str(), comment, sizeof comment, CollectDir, &listed), 0)
            << s.LastErrorText;
        // The buffer holds 256 bytes including the terminating null, so a longer library comment
        // arrives cut to 255 characters.
        EXPECT_EQ(std::string(comment), lib.Head.Comment.substr(0, 255)) << name;
        // Equal counts, together with finding each object below, rule out extra lines in the
        // listing.
        ASSERT_EQ(listed.size(), objects.size()) << name;
        for (const pblverify::OrcaObject& o : objects) {
            SCOPED_TRACE(name + ": " + o.SourceEntry);
            const DirLine* l = nullptr;
            for (const DirLine& x : listed) {
                // Name and type together identify an object. The name is compared exactly, so the
                // listing must keep the stored spelling.
                if (x.name == o.Name && x.type == o.Type) l = &x;
            }
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->comments, o.Comment.substr(0, 255));
            EXPECT_EQ((uint32_t)l->time, o.Time);
            // The directory gives one size, the sum of source and compiled object, while
            // GetEntryInformation below gives the two apart.
            EXPECT_EQ((uint32_t)l->size, o.SourceSize + o.ObjectSize);

            EntryInformation info = {};
            ASSERT_EQ(GetEntryInformation(s, path.c_str(), o.Name.c_str(), o.Type, &info), 0);
            EXPECT_EQ((uint32_t)info.SourceSize, o.SourceSize);
            EXPECT_EQ((uint32_t)info.ObjectSize, o.ObjectSize);
            EXPECT_EQ((uint32_t)info.CreateTime, o.Time);
            // One byte more than the source, for the terminating null. The '#' filling makes sure
            // that a null found at the end was written by the export.
            std::vector<char> buffer(info.SourceSize + 1, '#');
            ASSERT_EQ(ExportEntry(s, path.c_str(), o.Name.c_str(), o.Type, buffer.data(),
                                  (int32_t)buffer.size()), 0);
            // The string is built from the size, not up to the first null, so the whole length is
            // compared.
            EXPECT_TRUE(std::string(buffer.data(), o.SourceSize) == o.Source);
            EXPECT_EQ(buffer[o.SourceSize], '\0');
            // Names are found whatever their case.
            std::string upper = o.Name;
            for (char& c : upper) c = (char)toupper((unsigned char)c);
            EXPECT_EQ(GetEntryInformation(s, path.c_str(), upper.c_str(), o.Type, &info), 0);
        }
        EXPECT_EQ(ReadFileText(path), bytes) << "reading changes nothing";
    }
}

TEST_F(RealLibraryTest, ChangesKeepEveryOtherEntryAndTheFileWhole)
{
    for (const std::string& name : libraries_) {
        std::string path = Path(name);
        StandinSession s;
        s.Version = VersionOf(ReadFileText(path));
        pblverify::Library before = Verified(path);
        std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(before);
        // The last object that compiles here (its ancestors may lie in a library not given).
        auto compiles = std::find_if(objects.rbegin(), objects.rend(), [&](const pblverify::OrcaObject& x) {
            // The search runs from the back and stops at the first object whose regeneration
            // returns 0. The session's library list is empty here, which is why an object with an
            // ancestor elsewhere may fail.
            return RegenerateEntry(s, path.c_str(), x.Name.c_str(), x.Type, nullptr, nullptr) == 0;
        });
        // Must come before objects.back() below, which is undefined on an empty vector.
        ASSERT_FALSE(objects.empty());
        const bool importable = compiles != objects.rend();
        // If nothing compiles, the last object still serves the copy, move and delete steps, and
        // only the import step is left out.
        const pblverify::OrcaObject o = importable ? *compiles : objects.back();
        // Both records of the object may change. The compiled name can be empty, and then it
        // matches no entry and does no harm.
        std::set<std::string> changed = {o.SourceEntry, o.CompiledEntry};

        // Import of the same source: replaced, its compiled entry gone.
        std::vector<std::string> messages;
        pblverify::Library after;
        if (importable) {
            ASSERT_EQ(ImportEntry(s, path.c_str(), o.Name.c_str(), o.Type, "re-imported", o.Source.c_str(),
                                  (int32_t)o.Source.size(), CollectMessage, &messages), 0)
                << name << ": " << s.LastErrorText << (messages.empty() ? "" : "\n" + messages[0]);
            after = Verified(path);
            ExpectOthersUnchanged(before, after, changed, name + " import");
            ASSERT_NE(after.Find(o.SourceEntry), nullptr);
            EXPECT_EQ(after.Find(o.SourceEntry)->Comment, "re-imported");
            EXPECT_TRUE(after.Find(o.SourceEntry)->Body == o.Source);
            // An object that had no compiled entry has an empty name here, and there is nothing to
            // look for.
            if (!o.CompiledEntry.empty()) {
                EXPECT_EQ(after.Find(o.CompiledEntry), nullptr) << name;
            }
            // The import changed the comment and removed the compiled entry, so the result becomes
            // the new baseline. Without this the copy and move checks, which allow no change at
            // all, would fail.
            before = after;
        }

        // Copy into a new library and move back, then delete and change the comment.
        std::string other = Path("other_" + name);
        // CreateLibrary has to return 0 below, so a file left by an interrupted run is removed
        // first.
        DeleteFileA(other.c_str());
        ASSERT_EQ(CreateLibrary(s, other.c_str(), "other"), 0);
        ASSERT_EQ(CopyEntry(s, path.c_str(), other.c_str(), o.Name.c_str(), o.Type, false), 0);
        Verified(other);
        // The empty set means that even the copied object must be the same in the source library.
        ExpectOthersUnchanged(before, Verified(path), {}, name + " copy");
        // The last argument turns the copy into a move. The object returns over its own original,
        // and the check after it again allows no difference: body, comment, time and version
        // survive the round trip.
        ASSERT_EQ(CopyEntry(s, other.c_str(), path.c_str(), o.Name.c_str(), o.Type, true), 0);
        EXPECT_TRUE(Verified(other).Entries.empty());
        ExpectOthersUnchanged(before, Verified(path), {}, name + " move");
        ASSERT_EQ(DeleteEntry(s, path.c_str(), o.Name.c_str(), o.Type), 0);
        after = Verified(path);
        ExpectOthersUnchanged(before, after, changed, name + " delete");
        EXPECT_EQ(after.Find(o.SourceEntry), nullptr);
        ASSERT_EQ(SetLibraryComment(s, path.c_str(), "a new comment"), 0);
        after = Verified(path);
        EXPECT_EQ(after.Head.Comment, "a new comment");
        // `before` still holds the deleted object, so its names have to stay in `changed` here.
        ExpectOthersUnchanged(before, after, changed, name + " comment");
        EXPECT_EQ(DeleteLibrary(s, other.c_str()), 0);
    }
}

// A compile imports into a work library and moves the object back: the source arrives without a
// compiled entry, and the destination's compiled entry, made from the old source, must go.
TEST_F(RealLibraryTest, AnObjectMovedInWithoutCompiledEntryLeavesNoneBehind)
{
    std::string path = Path("Mvthr.pbl");
    StandinSession s;
    s.Version = 4;
    pblverify::Library before = Verified(path);
    const pblverify::Entry* compiled = before.Find("w_genapp_about.win");
    ASSERT_NE(compiled, nullptr);
    std::string source = before.Find("w_genapp_about.srw")->Body;
    // The placeholder is 16 characters long and its replacement 13, so the new source differs from
    // the old in text and size. That makes it visible which of the two the library holds after the
    // move.
    source.replace(source.find("<Your text here>"), 16, "Movie theater");

    std::string work = Path("work_Mvthr.pbl");
    DeleteFileA(work.c_str());
    ASSERT_EQ(CreateLibrary(s, work.c_str(), ""), 0);
    // Type 7 is a window. The import stores source only, which gives the move below an object
    // without a compiled entry.
    ASSERT_EQ(ImportEntry(s, work.c_str(), "w_genapp_about", 7, "", source.c_str(),
                          (int32_t)source.size(), nullptr, nullptr),
              0)
        << s.LastErrorText;
    ASSERT_EQ(CopyEntry(s, work.c_str(), path.c_str(), "w_genapp_about", 7, true), 0);
    pblverify::Library after = Verified(path);
    ExpectOthersUnchanged(before, after, {"w_genapp_about.srw", "w_genapp_about.win"}, "move");
    ASSERT_NE(after.Find("w_genapp_about.srw"), nullptr);
    EXPECT_TRUE(after.Find("w_genapp_about.srw")->Body == source);
    EXPECT_EQ(after.Find("w_genapp_about.win"), nullptr);
    // The source record was replaced and the compiled one dropped, so the total falls by exactly
    // one.
    EXPECT_EQ(after.Entries.size(), before.Entries.size() - 1);
    EXPECT_EQ(DeleteLibrary(s, work.c_str()), 0);
}

TEST_F(RealLibraryTest, TheCompileCheckAcceptsEveryRealSource)
{
    for (const std::string& name : libraries_) {
        std::string path = Path(name);
        int32_t version = VersionOf(ReadFileText(path));
        StandinSession s;
        s.Version = version;
        // The library list: every real library of the version.
        for (const std::string& other : libraries_) {
            // The library under test passes this comparison too, so its own objects are among the
            // possible ancestors.
            if (VersionOf(ReadFileText(Path(other))) == version) {
                s.LibraryList.push_back(Path(other));
            }
        }
        // Names of all objects the list offers, in lower case, to tell an ancestor that could have
        // been found from one that could not.
        std::set<std::string> listed;
        for (const std::string& other : s.LibraryList) {
            for (const pblverify::OrcaObject& o : pblverify::OrcaView(Verified(other)))
                listed.insert(Lower(o.Name));
        }
        for (const pblverify::OrcaObject& o : pblverify::OrcaView(Verified(path))) {
            std::vector<std::string> messages;
            int32_t result = RegenerateEntry(s, path.c_str(), o.Name.c_str(), o.Type, CollectMessage, &messages);
            // An ancestor in none of these libraries (a class library not given here) may be
            // refused; nothing else may.
            std::string ancestor = DeclaredAncestor(o.Source, o.Name);
            // System classes such as window are in no library either, so their descendants take
            // this branch as well. Here each message must be about the ancestor, in the spelling
            // of the source.
            if (!ancestor.empty() && listed.count(Lower(ancestor)) == 0) {
                for (const std::string& m : messages) {
                    EXPECT_NE(m.find("ancestor \"" + ancestor + "\""), std::string::npos)
                        << name << ": " << o.SourceEntry << ": " << m;
                }
                continue;
            }
            EXPECT_EQ(result, 0) << name << ": " << o.SourceEntry << ": "
                                 << (messages.empty() ? s.LastErrorText : messages[0]);
        }
    }
}

TEST(ExampleLibraries, AreWholeRealLibraries)
{
    std::string examples = std::string(ZENDRY_STANDIN_DIR) + "\\..\\examples\\";
    // The build writes pb.ini beside the example libraries, so its absence is taken to mean they
    // were not made.
    if (GetFileAttributesA((examples + "pb.ini").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the example libraries are not built";
    for (const char* name : {"sales.pbl", "salesui.pbl", "salesdat.pbl"}) {
        pblverify::Report report = pblverify::VerifyLibraryFile(examples + name);
        EXPECT_TRUE(report.Ok()) << name << ":\n" << report.Describe();
        EXPECT_EQ(report.Lib.Head.Version, "0500") << name;
        EXPECT_FALSE(pblverify::OrcaView(report.Lib).empty()) << name;
    }
}

// A session keeps a library's directory while the file is unchanged, and sees every change
// made to it since, by itself or by anyone else.
TEST_F(RealLibraryTest, ASessionSeesEveryChangeToTheFile)
{
    std::string path = Path(libraries_.back());
    const std::string bytes = ReadFileText(path);
    // Two sessions stand for two users of one file: what the writer changes must reach the reader
    // although the reader has already listed the library.
    StandinSession reader, writer;
    reader.Version = writer.Version = VersionOf(bytes);
    std::vector<DirLine> first, second;
    ASSERT_EQ(ListLibrary(reader, path.c_str(), nullptr, 0, CollectDir, &first), 0);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(DeleteEntry(writer, path.c_str(), first[0].name.c_str(), first[0].type), 0);
    ASSERT_EQ(ListLibrary(reader, path.c_str(), nullptr, 0, CollectDir, &second), 0);
    EXPECT_EQ(second.size(), first.size() - 1);
    // Put back by someone else as it was: the same size, another write time.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // CollectDir appends, so lines left from the previous listing would be counted again.
    second.clear();
    ASSERT_EQ(ListLibrary(reader, path.c_str(), nullptr, 0, CollectDir, &second), 0);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(SetLibraryComment(reader, path.c_str(), "own change"), 0);
    char comment[256] = "";
    // Without a callback the call still fills the comment buffer, which is all that is wanted
    // here.
    ASSERT_EQ(ListLibrary(reader, path.c_str(), comment, sizeof comment, nullptr, nullptr), 0);
    EXPECT_STREQ(comment, "own change");
}

TEST_F(RealLibraryTest, AWriteWhoseFileOperationFailsLeavesTheLibraryAsItWas)
{
    std::string path = Path(libraries_.front());
    // Declared before the lambdas, which capture it by reference. Each round assigns a new session
    // to the same variable, so the lambdas see the current one.
    StandinSession s;
    const std::string bytes = ReadFileText(path);
    const pblverify::OrcaObject o = pblverify::OrcaView(Verified(path)).front();
    struct Write {
        const char* what;
        std::function<int32_t()> call;
    };
    const Write writes[] = {
        {"comment", [&] { return SetLibraryComment(s, path.c_str(), "changed"); }},
        {"import", [&] {
             return ImportEntry(s, path.c_str(), o.Name.c_str(), o.Type, "", o.Source.c_str(),
                                (int32_t)o.Source.size(), nullptr, nullptr);
         }},
        {"delete", [&] { return DeleteEntry(s, path.c_str(), o.Name.c_str(), o.Type); }},
    };
    for (const Write& w : writes) {
        int32_t operations = 0;
        // In round n the n-th file operation of the call fails. A write of four operations fails
        // in rounds 1 to 4; in round 5 the count is 4, less than 5, so the call must have
        // succeeded and the loop ends. The limit of 1000 only stops a loop that would not end.
        for (int32_t n = 1; n < 1000; ++n) {
            SCOPED_TRACE(std::string(w.what) + ", file operation " + std::to_string(n));
            s = StandinSession();
            s.Version = VersionOf(bytes);
            InjectStoreFault(n);
            int32_t result = w.call();
            // Passing 0 switches the fault off and returns how many operations the call made. It
            // must come before the file checks and the second call below, which need working
            // operations.
            operations = InjectStoreFault(0);
            if (operations < n) {
                EXPECT_EQ(result, 0) << s.LastErrorText;
                break;
            }
            EXPECT_EQ(result, -7);  // ORCA's library I/O error
            EXPECT_NE(s.LastErrorText.find("could not be written"), std::string::npos) << s.LastErrorText;
            EXPECT_EQ(ReadFileText(path), bytes);
            WIN32_FIND_DATAA found;
            // A failed write must also remove its temporary file, so finding none is the expected
            // outcome here.
            HANDLE h = FindFirstFileA((dir_ + "\\*.tmp").c_str(), &found);
            EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a temporary file is left: " << found.cFileName;
            if (h != INVALID_HANDLE_VALUE) FindClose(h);
            // The next call works, and writes a whole library; then the old one comes back.
            EXPECT_EQ(w.call(), 0) << s.LastErrorText;
            Verified(path);
            // Proves that the repeated call really wrote, so the unchanged bytes checked above
            // were not simply the result of a call that never writes.
            EXPECT_NE(ReadFileText(path), bytes);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        // Making the file, writing, flushing and replacing were each made to fail.
        EXPECT_GE(operations, 4) << w.what;
        // The round that ended the loop wrote successfully, so the original bytes are put back
        // before the next kind of write starts.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
}

}  // namespace
