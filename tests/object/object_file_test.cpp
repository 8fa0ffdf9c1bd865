// Objects read from exported source files, through the exports: the header lines, the levels,
// the refusals, the field readers at their limits, and the application's object list.
#include <windows.h>

#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/make_object.h"
#include "object/object_record.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

// Writes small export files, reads them with VGetObjectFromFile and checks the resulting records
// through the exports, looking into ObjectRecord where those do not show enough. A file's header
// lines give the record its name, type and comments; the record is then listed with the
// application, and its text may be loaded later, on demand. Every test in the fixture gets its own
// application record, whose destruction in TearDown also takes the objects a test left open. Tests
// that compare error codes set LastError to 0 first where an old code could pass for a new one.
const std::string kHeader = "$PBExportHeader$w_main.srw\r\n";
const std::string kComments = "$PBExportComments$Main window\r\n";
// This is the part that must come back byte for byte, with its CR LF line ends and without the
// header lines.
const std::string kBody =
    "forward\r\nglobal type w_main from window\r\nend type\r\nend forward\r\n\r\n"
    "global type w_main from window\r\nend type\r\nglobal w_main w_main\r\n\r\n"
    "on open;close(this)\r\nend on\r\n";

// The handle that the exports pass around is the record's address, so a cast is enough to reach
// its fields.
ObjectRecord* Rec(ZendryObject obj) { return static_cast<ObjectRecord*>(obj); }

// Reads the text as a caller would: ask for the size, then copy with one byte more than that,
// since a buffer of exactly the size is refused.
std::string SourceOf(ZendryObject obj)
{
    int32_t size = GetSourceSize(obj);
    std::string text(size + 1, '\0');
    if (GetObjectSource(obj, &text[0], size + 1) != 0) return "<not copied>";
    // The copy may have loaded the text, which changes the size. For a level 0 record it was the
    // file's size, 59 bytes more than the body when both header lines are there, so it is asked
    // for again.
    text.resize(GetSourceSize(obj));
    return text;
}

struct Objects : ::testing::Test {
    AppRecord* app = nullptr;
    void SetUp() override
    {
        app = MakeTestApp();
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override { DestroyAppRecord(app); }
    // Counts listed objects only; a record that is held but could not be listed does not show up
    // here.
    int32_t Listed() const { return app->Objects->Count; }
};

// Reads at level 0, where the header has been parsed but the text has not been loaded, and then
// lets the first request for the text load it.
TEST_F(Objects, HeaderLinesGiveNameTypeCommentsAndTheTextAfterThem)
{
    struct Case {
        std::string head;
        const char* comments;
    } cases[] = {{kHeader + kComments, "Main window"}, {kHeader, ""}};
    for (const Case& c : cases) {
        std::string path = WriteTestFile("w_main.srw", c.head + kBody);
        ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 0);
        ASSERT_NE(obj, nullptr) << c.head;
        EXPECT_EQ(VGetError(app), 0);
        EXPECT_EQ(VFindObject(app, "w_main", "", 7), obj);
        EXPECT_STREQ(Rec(obj)->EntryName, "w_main");
        // The type comes from the extension in the header line, here .srw.
        EXPECT_EQ(Rec(obj)->EntryType, 7);
        char comments[256] = "";
        EXPECT_EQ(GetObjectComments(obj, comments, 255), (int32_t)strlen(c.comments));
        EXPECT_STREQ(comments, c.comments);
        // An exported file gives the record no entry size, library flag or creation time, so these
        // three read as 0.
        EXPECT_EQ(GetObjectSize(obj), 0);
        EXPECT_EQ(GetObjectLibraryFlag(obj), 0);
        char time[18];
        EXPECT_EQ(GetObjectTime(obj, time, sizeof time), 0);
        EXPECT_EQ(GetObjectMode(obj), 1);
        // Until the text is loaded, the size counts the header lines as well.
        EXPECT_EQ(GetSourceSize(obj), (int32_t)(c.head.size() + kBody.size()));
        EXPECT_EQ(SourceOf(obj), kBody) << c.head;
        EXPECT_EQ(GetObjectMode(obj), 2) << "reading the text loads it";
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
}

// Levels below 2, negative ones included, stop at mode 1. Level 3 gives mode 3, and levels beyond
// it fall back to mode 2.
TEST_F(Objects, LevelsDecideHowFarTheRecordIsCompleted)
{
    std::string path = WriteTestFile("levels.srw", kHeader + kComments + kBody);
    struct Case {
        int32_t level;
        int32_t mode;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {99, 2}};
    for (const Case& c : cases) {
        ZendryObject obj = VGetObjectFromFile(app, path.c_str(), c.level);
        ASSERT_NE(obj, nullptr) << c.level;
        EXPECT_EQ(VGetError(app), 0) << c.level;
        EXPECT_EQ(GetObjectMode(obj), c.mode) << c.level;
        // The size follows the mode: the whole file at mode 1, and only the body once the text is
        // loaded.
        int32_t size = c.mode == 1 ? (int32_t)(kHeader.size() + kComments.size() + kBody.size())
                                   : (int32_t)kBody.size();
        EXPECT_EQ(GetSourceSize(obj), size) << c.level;
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
    EXPECT_EQ(Listed(), 0);
}

// A header needs a name of more than one character, a dot and a known extension in lower case, or
// the error is 64. A well-formed name of 44 characters gives 101, as it is too long for its field.
// A file that cannot be found keeps the Windows code.
TEST_F(Objects, FilesThatAreNoExportsAreRefused)
{
    struct Case {
        std::string name;
        std::string content;  // empty name: the file is not written
        int32_t error;
    } cases[] = {
        {"missing.srw", "", ERROR_FILE_NOT_FOUND},
        {"plain.srw", "forward\r\nglobal type w_main from window\r\n", 64},
        {"short.srw", "$PBExport", 64},
        {"one.srw", "$PBExportHeader$w.srw\r\n" + kBody, 64},
        {"nodelim.srw", "$PBExportHeader$w_main", 64},
        {"noext.srw", "$PBExportHeader$w_main.", 64},
        {"other.srw", "$PBExportHeader$w_main.txt\r\n" + kBody, 64},
        {"upper.srw", "$PBExportHeader$w_main.SRW\r\n" + kBody, 64},
        {"longname.srw", "$PBExportHeader$" + std::string(44, 'w') + ".srw\r\n" + kBody, 101},
    };
    for (const Case& c : cases) {
        // Leaving the file unwritten is what makes the first case a missing file.
        if (!c.content.empty()) WriteTestFile(c.name, c.content);
        app->LastError = 0;
        EXPECT_EQ(VGetObjectFromFile(app, c.name.c_str(), 2), nullptr) << c.name;
        EXPECT_EQ(VGetError(app), c.error) << c.name;
    }
    EXPECT_EQ(VGetObjectFromFile(app, "", 2), nullptr);
    EXPECT_EQ(VGetError(app), 103);
    EXPECT_EQ(VGetObjectFromFile(app, nullptr, 2), nullptr);
    EXPECT_EQ(VGetError(app), 103);
    // A path longer than any file field is refused without a crash.
    std::string longPath = std::string(300, 'p') + ".srw";
    EXPECT_EQ(VGetObjectFromFile(app, longPath.c_str(), 2), nullptr);
    // Only a failure is asked for here, not a particular code.
    EXPECT_NE(VGetError(app), 0);
    // None of the refusals above may leave a half-made record in the list.
    EXPECT_EQ(Listed(), 0);
    char message[64];
    app->LastError = 64;
    VGetErrorExt(app, message, sizeof message);
    EXPECT_STREQ(message, "Error parsing object code");
}

// A directory of the working directory whose files have full paths of the given length, with
// a file name of 11 characters; removed with its files when it ends.
class DeepDirectory {
public:
    // Fills the directory name up to the wanted length. With a working directory of 40 characters
    // and a length of 131, path_ has 41, the file part 11, and 79 are filled in. The length must
    // exceed the working directory's by more than 12, because the subtraction is unsigned and the
    // name may not be empty.
    explicit DeepDirectory(size_t fileLength)
    {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        path_ = std::string(cwd) + "\\";
        path_ += std::string(fileLength - path_.size() - strlen("\\w_main.srw"), 'd');
        EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << GetLastError();
    }
    ~DeepDirectory()
    {
        // The files go first, since Windows removes only empty directories.
        for (const std::string& f : files_) DeleteFileA(f.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    std::string Write(const std::string& bytes)
    {
        // The full path is kept, so the file can still be deleted if the working directory
        // changes.
        files_.push_back(WriteTestFile(path_ + "\\w_main.srw", bytes));
        return files_.back();
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

TEST_F(Objects, LongPathsAreFoundAndMissesKeepTheirCodes)
{
    // A path that the record's file name field (131 characters) holds opens; a longer one is
    // found, and refused by the field.
    for (size_t length : {131u, 200u, 259u}) {
        // Made anew for each length and removed at the end of the round. The last length, 259, is
        // the longest that fits in MAX_PATH with its NUL.
        DeepDirectory deep(length);
        std::string path = deep.Write(kHeader + kBody);
        ASSERT_EQ(path.size(), length);
        ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
        if (length <= 131) {
            ASSERT_NE(obj, nullptr) << length << ": error " << VGetError(app);
            EXPECT_EQ(SourceOf(obj), kBody);
            EXPECT_EQ(VCloseObject(app, obj), 1);
        } else {
            EXPECT_EQ(obj, nullptr);
            // This code comes from the record's field and not from Windows: the file was found,
            // but its path does not fit.
            EXPECT_EQ(VGetError(app), 101) << length;
        }

        // Both misses are as long as the good path. The second replaces the directory's last
        // character with an x, so the directory itself is missing and the code differs. At 200 and
        // 259 characters they must still give the Windows codes, which means that the file is
        // looked for before the field can refuse the path.
        struct Miss {
            std::string path;
            int32_t error;
        } misses[] = {
            {deep.Path() + "\\w_none.srw", ERROR_FILE_NOT_FOUND},
            {deep.Path().substr(0, length - 12) + "x\\w_main.srw", ERROR_PATH_NOT_FOUND},
        };
        for (const Miss& m : misses) {
            app->LastError = 0;
            EXPECT_EQ(VGetObjectFromFile(app, m.path.c_str(), 2), nullptr) << m.path;
            EXPECT_EQ(VGetError(app), m.error) << m.path;
        }
    }
    EXPECT_EQ(Listed(), 0);
}

TEST_F(Objects, NamesAndCommentsAtTheFieldLimits)
{
    // Both lines end within the 348 bytes that are read for the header.
    std::string name(43, 'w');
    std::string comments(260, 'c');
    std::string path = WriteTestFile(
        "limits.srw", "$PBExportHeader$" + name + ".srw\r\n$PBExportComments$" + comments + "\r\n");
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(std::string(Rec(obj)->EntryName), name);
    char buffer[300];
    // The size given here does not count the NUL, so 254 is one too few for 255 characters, while
    // 255 makes the call write 256 bytes.
    EXPECT_EQ(GetObjectComments(obj, buffer, 254), 0) << "255 characters do not fit in 254";
    EXPECT_EQ(GetObjectComments(obj, buffer, 255), 255);
    EXPECT_EQ(std::string(buffer), std::string(255, 'c'));
    EXPECT_EQ(GetSourceSize(obj), 0) << "nothing follows the header lines";
}

// The result is 0 when the text was copied and the needed size when it was not. A buffer must be
// one byte larger than the text, although that byte is left untouched.
TEST_F(Objects, GetObjectSourceNeedsRoomBeyondTheText)
{
    std::string path = WriteTestFile("source.srw", kHeader + kBody);
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
    ASSERT_NE(obj, nullptr);
    int32_t size = GetSourceSize(obj);
    ASSERT_EQ(size, (int32_t)kBody.size());
    // The spare bytes show where the copy stops.
    std::vector<char> buffer(size + 8, '#');
    EXPECT_EQ(GetObjectSource(obj, buffer.data(), size), size);
    EXPECT_EQ(buffer[0], '#') << "nothing copied";
    EXPECT_EQ(GetObjectSource(obj, buffer.data(), 0), size);
    EXPECT_EQ(GetObjectSource(obj, buffer.data(), size + 1), 0);
    EXPECT_EQ(std::string(buffer.data(), size), kBody);
    EXPECT_EQ(buffer[size], '#') << "no terminator is written";
}

TEST_F(Objects, GetObjectSourceOfALevelZeroRecordCopiesOnlyTheText)
{
    // Until the text is loaded the source size is the whole file's; the copy is the text's.
    std::string path = WriteTestFile("level0.srw", kHeader + kComments + kBody);
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 0);
    ASSERT_NE(obj, nullptr);
    // Includes the 59 bytes of the two header lines, so this buffer is larger than the text needs.
    int32_t fileSize = GetSourceSize(obj);
    std::vector<char> buffer(fileSize + 1, '#');
    EXPECT_EQ(GetObjectSource(obj, buffer.data(), fileSize + 1), 0);
    // The copy has loaded the text, and from here on the size is the text's own.
    EXPECT_EQ(GetSourceSize(obj), (int32_t)kBody.size());
    EXPECT_EQ(std::string(buffer.data(), kBody.size()), kBody);
    EXPECT_EQ(buffer[kBody.size()], '#');
}

// The time is set as local time through mktime and formatted back as local time, so the expected
// string does not depend on the machine's time zone.
TEST_F(Objects, GetObjectTimeFormatsLocalTime)
{
    std::string path = WriteTestFile("time.srw", kHeader + kBody);
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 0);
    ASSERT_NE(obj, nullptr);
    struct tm when = {};
    when.tm_year = 105;  // 2005
    when.tm_mon = 5;
    when.tm_mday = 7;
    when.tm_hour = 13;
    when.tm_min = 4;
    when.tm_sec = 9;
    // Leaves it to mktime to decide whether daylight saving time applies on that date.
    when.tm_isdst = -1;
    // A record read from a file has no creation time, so one is put in directly.
    Rec(obj)->CreateTime = (int32_t)mktime(&when);
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    // The string has 17 characters and needs 18 bytes. With 17 the result is -2 and nothing is
    // written.
    EXPECT_EQ(GetObjectTime(obj, buffer, 17), -2);
    EXPECT_EQ(buffer[0], '#');
    // On success the result is the stored time itself, not a length.
    EXPECT_EQ(GetObjectTime(obj, buffer, 18), Rec(obj)->CreateTime);
    EXPECT_STREQ(buffer, "06/07/05 13:04:09");
    EXPECT_EQ(buffer[18], '#');
}

TEST_F(Objects, SetObjectCommentsTakesAtMost255Characters)
{
    std::string path = WriteTestFile("comments.srw", kHeader + kComments + kBody);
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 0);
    ASSERT_NE(obj, nullptr);
    std::string longest(255, 'a');
    // The result counts the NUL: 256 for 255 characters, and 1 for empty comments further down.
    // That leaves 0 free to mean refused.
    EXPECT_EQ(SetObjectComments(obj, longest.c_str()), 256);
    // Comments that are too long are refused here, whereas those read from a file's header are cut
    // to 255.
    EXPECT_EQ(SetObjectComments(obj, std::string(256, 'b').c_str()), 0);
    char buffer[257];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetObjectComments(obj, buffer, 255), 255);
    EXPECT_EQ(std::string(buffer), longest) << "the old comments stay";
    EXPECT_EQ(SetObjectComments(obj, "short"), 6);
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetObjectComments(obj, buffer, 4), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetObjectComments(obj, buffer, 5), 5);
    EXPECT_STREQ(buffer, "short");
    // "short" and its NUL take bytes 0 to 5, so byte 6 is the first that must be untouched.
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(SetObjectComments(obj, ""), 1);
    // Zero is both the length of empty comments and the sign of a refusal. The buffer held "short"
    // before, so finding it empty shows that the copy took place.
    EXPECT_EQ(GetObjectComments(obj, buffer, 0), 0);
    EXPECT_STREQ(buffer, "");
    // The text still begins after the file's own header lines.
    EXPECT_EQ(SourceOf(obj), kBody);
}

// Case counts in these names, unlike in the lookup of applications. An empty or null library
// matches a record that came from a file.
TEST_F(Objects, FindMatchesNameTypeAndLibraryExactly)
{
    std::string path = WriteTestFile("w_main.srw", kHeader + kBody);
    ZendryObject first = VGetObjectFromFile(app, path.c_str(), 0);
    // Reading the same file twice makes two records; nothing merges them.
    ZendryObject second = VGetObjectFromFile(app, path.c_str(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VFindObject(app, "w_main", "", 7), first) << "the first listed";
    EXPECT_EQ(VFindObject(app, "w_main", nullptr, 7), first);
    struct Miss {
        const char* name;
        const char* library;
        int32_t type;
    } misses[] = {{"W_MAIN", "", 7}, {"w_main", "", 6}, {"w_mai", "", 7}, {"w_main", "a.pbl", 7},
                  {nullptr, "", 7}};
    for (const Miss& m : misses) {
        app->LastError = 0;
        EXPECT_EQ(VFindObject(app, m.name, m.library, m.type), nullptr)
            << (m.name ? m.name : "(null)") << " " << m.library;
        EXPECT_EQ(VGetError(app), 99);
    }
    // The message names what was looked for, not what an earlier error left behind.
    app->LastError = 64;
    char message[64];
    // Forms the message for 64 in the record's detail text, which the failed lookup below must
    // replace.
    VGetErrorExt(app, message, sizeof message);
    EXPECT_EQ(VFindObject(app, "w_gone", "", 7), nullptr);
    EXPECT_EQ(VGetErrorExt(app, message, sizeof message), 99);
    // The subject is the type number directly followed by the name.
    EXPECT_STREQ(message, "7w_gone - not found");
    // A record found by searching the library list matches whatever library is asked for.
    Rec(first)->LibraryFlag = 1;
    strcpy(Rec(first)->LibraryName, "sales.pbl");
    EXPECT_EQ(VFindObject(app, "w_main", "other.pbl", 7), first);
    EXPECT_EQ(GetObjectLibraryFlag(first), 1);
}

// The list counts from 1 and has no gaps. From a, b, c, closing a moves c to the first place and
// leaves b second, so positions do not keep the order of opening.
TEST_F(Objects, CloseMovesTheLastObjectIntoTheGapAndRefusesUnlistedOnes)
{
    std::string path = WriteTestFile("w_main.srw", kHeader + kBody);
    ZendryObject a = VGetObjectFromFile(app, path.c_str(), 0);
    ZendryObject b = VGetObjectFromFile(app, path.c_str(), 0);
    ZendryObject c = VGetObjectFromFile(app, path.c_str(), 0);
    ASSERT_EQ(Listed(), 3);
    EXPECT_EQ(VCloseObject(app, a), 1);
    ASSERT_EQ(Listed(), 2);
    EXPECT_EQ((ZendryObject)app->Objects->At(1), c);
    EXPECT_EQ((ZendryObject)app->Objects->At(2), b);

    // A record whose text could not be loaded is handed out but not listed.
    EntryInformation info = {};
    // No such file exists, so loading at level 2 fails. The record is still returned, at mode 1
    // and with error 102, and the caller has to look at the error to notice.
    ObjectRecord* unlisted = MakeObject(app, "w_gone", 7, nullptr, "gone.srw", info, 2);
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(VGetError(app), 102);
    EXPECT_EQ(GetObjectMode(unlisted), 1);
    // Zero says that the record is not in the list, as opposed to -1 for a null handle.
    EXPECT_EQ(VCloseObject(app, unlisted), 0);
    EXPECT_EQ(Listed(), 2);
    char buffer[8];
    EXPECT_EQ(GetObjectSource(unlisted, buffer, sizeof buffer), -1);
    // The application holds it all the same: closing the application frees it.
    EXPECT_EQ(app->Objects->HeldCount, 1);
}

TEST_F(Objects, MakeObjectNeedsALibraryOrAPath)
{
    // Without a library or a path there is nowhere to read the text from, so both empty strings
    // and nulls are refused with 103.
    EntryInformation info = {};
    EXPECT_EQ(MakeObject(app, "w_main", 7, "", "", info, 0), nullptr);
    EXPECT_EQ(VGetError(app), 103);
    EXPECT_EQ(MakeObject(app, "w_main", 7, nullptr, nullptr, info, 0), nullptr);
    EXPECT_EQ(VGetError(app), 103);
    // A library path longer than its field is refused, not cut.
    std::string library(300, 'l');
    EXPECT_EQ(MakeObject(app, "w_main", 7, library.c_str(), nullptr, info, 0), nullptr);
    EXPECT_EQ(VGetError(app), 101);
    EXPECT_EQ(Listed(), 0);
}

// FreeSource drops the texts but keeps the records, so handles stay valid. The next request reads
// the file again, which therefore has to exist still.
TEST_F(Objects, FreeSourceKeepsTheRecordsAndTheirTextComesBack)
{
    std::string path = WriteTestFile("w_main.srw", kHeader + kComments + kBody);
    ZendryObject analysed = VGetObjectFromFile(app, path.c_str(), 3);
    ZendryObject loaded = VGetObjectFromFile(app, path.c_str(), 2);
    ASSERT_NE(analysed, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(FreeSource(app), 1);
    EXPECT_EQ(Rec(analysed)->SourceText, nullptr);
    EXPECT_EQ(Rec(loaded)->SourceText, nullptr);
    EXPECT_EQ(GetObjectMode(analysed), 3) << "the mode stays until the text is loaded again";
    EXPECT_EQ(SourceOf(analysed), kBody);
    // Loading the text brings the record back to mode 2 only; the analysis does not return with
    // it.
    EXPECT_EQ(GetObjectMode(analysed), 2);
    EXPECT_EQ(Listed(), 2);
    // Completing it again analyses it again.
    EXPECT_EQ(CompleteObject(app, Rec(analysed)), 0);
    EXPECT_EQ(GetObjectMode(analysed), 3);
    EXPECT_EQ(FreeSource(app), 1);
}

TEST_F(Objects, CompleteObjectReportsATextThatIsGone)
{
    std::string path = WriteTestFile("vanish.srw", kHeader + kBody);
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
    ASSERT_NE(obj, nullptr);
    // The text is already in memory, so the failure below shows that CompleteObject goes back to
    // the file.
    DeleteFileA(path.c_str());
    EXPECT_EQ(CompleteObject(app, Rec(obj)), 102);
    EXPECT_EQ(VGetError(app), 102);
    EXPECT_EQ(Listed(), 1) << "a listed record stays listed";
}

TEST_F(Objects, AnObjectThatCannotBeListedIsNotHandedOut)
{
    // 16384 bytes hold 4096 objects; fill them with stand-ins.
    while (app->Objects->Add(nullptr)) {
    }
    std::string path = WriteTestFile("full.srw", kHeader + kBody);
    // The file itself is good and could be read. It is the full list that makes the call fail,
    // with 129, and no handle may come back that the list does not contain.
    EXPECT_EQ(VGetObjectFromFile(app, path.c_str(), 2), nullptr);
    EXPECT_EQ(VGetError(app), 129);
    EXPECT_EQ(Listed(), 4096);
    // TearDown destroys whatever is listed, so the null entries have to be out of the list before
    // it runs.
    app->Objects->Clear();  // the stand-ins are no records
}

// Runs real sources of seven object types through the same path, so that header and type are also
// checked on files not made up by a test.
TEST_F(Objects, TheExampleSourcesReadAsTheirEntries)
{
    struct Case {
        const char* file;
        const char* name;
        int32_t type;
        const char* comments;
    } cases[] = {
        {"sales\\sales.sra", "sales", 0, "Sales order entry"},
        {"sales\\f_tax.srf", "f_tax", 2, "Tax on an order amount"},
        {"sales\\s_order.srs", "s_order", 5, ""},
        {"salesui\\w_base.srw", "w_base", 7, "Ancestor of the sales windows"},
        {"salesui\\w_main.srw", "w_main", 7, "Order entry window"},
        {"salesui\\m_main.srm", "m_main", 3, "Menu of the order entry window"},
        {"salesui\\u_button.sru", "u_button", 6, "Command button that counts its clicks"},
        {"salesdat\\d_orders.srd", "d_orders", 1, "Orders of one customer"},
    };
    for (const Case& c : cases) {
        std::string path = std::string(ZENDRY_SOURCE_DIR) + "\\examples\\" + c.file;
        ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
        ASSERT_NE(obj, nullptr) << path << " error " << VGetError(app);
        EXPECT_STREQ(Rec(obj)->EntryName, c.name);
        EXPECT_EQ(Rec(obj)->EntryType, c.type) << c.file;
        EXPECT_STREQ(Rec(obj)->Comments, c.comments);
        std::string text = SourceOf(obj);
        EXPECT_EQ(text.find("$PBExport"), std::string::npos) << c.file;
        // Taking the last two characters needs a text at least that long; a shorter one would make
        // substr throw.
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.file;
        // Looks at each line feed in turn and requires a carriage return before it. The check on i
        // comes first because a line feed at position 0 has nothing before it.
        for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << c.file << " has a bare line feed";
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
}

}  // namespace
