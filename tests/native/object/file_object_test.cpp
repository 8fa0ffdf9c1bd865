// Reading exported source files: the header lines, the text after them, the field limits, and
// the room a repeated analysis gets back.
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "file_text.h"
#include "object/object_record.h"

namespace {

// Writes small export files into the test directory and reads them through ReadExportHeader and
// FileObject. The header is read first, and its name, type and information are what Open needs;
// the text itself is loaded later, by EnsureSource. The tests follow the object's Mode and
// SourceSize through opening, loading, releasing and loading again. The last test needs no file
// and checks what PrepareAnalysis keeps and what it drops.
std::string WriteFile(const std::string& name, const std::string& content)
{
    std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(WriteFileText(path, content)) << path;
    return path;
}

const std::string kBody = "forward\r\nglobal type w_main from window\r\nend type\r\n";

TEST(ExportHeader, NameTypeCommentsAndSize)
{
    struct Case {
        std::string content;
        // 0 is success. A comments line without a line end is accepted but gives no comments,
        // whereas the header line may end with the file.
        int32_t result;
        const char* name;
        // Follows from the extension in the header line: .sra 0, .srd 1, .srf 2, .srm 3, .srq 4,
        // .srs 5, .sru 6, .srw 7, .srp 8, .srj 9, .srx 10. Upper case is refused.
        int32_t type;
        const char* comments;
    } cases[] = {
        {"$PBExportHeader$w_main.srw\r\n$PBExportComments$Main window\r\n" + kBody, 0, "w_main",
         7, "Main window"},
        {"$PBExportHeader$w_main.srw\r\n" + kBody, 0, "w_main", 7, ""},
        {"$PBExportHeader$d_orders.srd\r\n", 0, "d_orders", 1, ""},
        {"$PBExportHeader$u_x. sru\r\n", 0, "u_x", 6, ""},     // blanks after the '.' skipped
        {"$PBExportHeader$m_a.srm\r\n$PBExportComments$no line end", 0, "m_a", 3, ""},
        {"$PBExportHeader$ab.sra", 0, "ab", 0, ""},
        {"$PBExportHeader$ab.srf\r\n", 0, "ab", 2, ""},
        {"$PBExportHeader$ab.srs\r\n", 0, "ab", 5, ""},
        {"$PBExportHeader$ab.srq\r\n", 0, "ab", 4, ""},
        {"$PBExportHeader$ab.srp\r\n", 0, "ab", 8, ""},
        {"$PBExportHeader$ab.srj\r\n", 0, "ab", 9, ""},
        {"$PBExportHeader$ab.srx\r\n", 0, "ab", 10, ""},
        // Refused: no header, a one-letter name, no delimiter, no or an unknown extension.
        {"$PBExportHeadeR$w_main.srw\r\n", kErrParsingObjectCode, "", 0, ""},
        {"forward\r\n", kErrParsingObjectCode, "", 0, ""},
        {"", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w.srw\r\n", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w_main", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w_main.sr", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w_main.SRW\r\n", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w_main.txt\r\n", kErrParsingObjectCode, "", 0, ""},
        {"$PBExportHeader$w_main\r\n$PBExportComments$x\r\n", kErrParsingObjectCode, "", 0, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The files all end in .txt, so the type can only come from the header line and not from
        // the file's own name.
        std::string path = WriteFile("header" + std::to_string(i++) + ".txt", c.content);
        ExportHeader header;
        ASSERT_EQ(ReadExportHeader(path.c_str(), &header), c.result) << c.content;
        // After a refusal the header's fields are not looked at; only the result counts.
        if (c.result != 0) continue;
        EXPECT_STREQ(header.Name, c.name) << c.content;
        EXPECT_EQ(header.Type, c.type) << c.content;
        EXPECT_STREQ(header.Info.Comments, c.comments) << c.content;
        EXPECT_EQ(header.Info.CreateTime, 0);
        EXPECT_EQ(header.Info.ObjectSize, 0);
        // At this stage the size is that of the whole file, header lines included.
        EXPECT_EQ(header.Info.SourceSize, (int32_t)c.content.size());
    }
    ExportHeader header;
    // A file that cannot be opened gives -1, distinct from the parsing error of a file with a bad
    // header.
    EXPECT_EQ(ReadExportHeader((::testing::TempDir() + "missing.srw").c_str(), &header), -1);
}

TEST(ExportHeader, LongCommentsAreCutAndOnlyTheFirst348BytesCount)
{
    std::string comments(300, 'c');
    // The header line takes 28 bytes, the comments prefix 18, the comments 300 and the line end 2:
    // together 348, so the line just ends within the area.
    std::string path = WriteFile("long.srw", "$PBExportHeader$w_main.srw\r\n$PBExportComments$" +
                                                 comments + "\r\n" + kBody);
    ExportHeader header;
    ASSERT_EQ(ReadExportHeader(path.c_str(), &header), 0);
    // 300 characters are cut to 255, which leaves the last of the 256 bytes for the NUL.
    EXPECT_EQ(std::string(header.Info.Comments), std::string(255, 'c'));

    // A comments line that ends beyond the header area is not seen.
    std::string late = "$PBExportHeader$w_main.srw\r\n$PBExportComments$" + std::string(310, 'x');
    // 28 + 18 + 310 = 356 bytes come before the line end, past the 348 that are examined, so the
    // comments are dropped whole and not cut.
    path = WriteFile("late.srw", late + "\r\n");
    ASSERT_EQ(ReadExportHeader(path.c_str(), &header), 0);
    EXPECT_STREQ(header.Info.Comments, "");

    // A name running past the area has no delimiter within it.
    path = WriteFile("noend.srw", "$PBExportHeader$" + std::string(400, 'n') + ".srw\r\n");
    EXPECT_EQ(ReadExportHeader(path.c_str(), &header), kErrParsingObjectCode);
}

// Opens a file object on the file with what its header says.
struct Opened {
    FileObject obj;
    // Stays 0 when the header is refused, so callers assert on it before they use obj.
    int opened = 0;
    explicit Opened(const std::string& path)
    {
        ExportHeader header;
        if (ReadExportHeader(path.c_str(), &header) == 0)
            opened = obj.Open(nullptr, path.c_str(), header.Name, header.Type, header.Info);
    }
};

TEST(FileObjectText, BeginsAfterTheHeaderLines)
{
    struct Case {
        std::string head;
        const char* comments;
    } cases[] = {
        {"$PBExportHeader$w_main.srw\r\n$PBExportComments$Main window\r\n", "Main window"},
        {"$PBExportHeader$w_main.srw\r\n", ""},
        // An empty comments line is still a header line.
        {"$PBExportHeader$w_main.srw\r\n$PBExportComments$\r\n", ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string path = WriteFile("text" + std::to_string(i++) + ".srw", c.head + kBody);
        Opened o(path);
        ASSERT_EQ(o.opened, 1) << c.head;
        EXPECT_EQ(o.obj.Mode, 1);
        EXPECT_STREQ(o.obj.EntryName, "w_main");
        EXPECT_STREQ(o.obj.Comments, c.comments);
        // Before loading, the size covers the header lines too; once the text is loaded it shrinks
        // to the body alone.
        EXPECT_EQ(o.obj.SourceSize, (int32_t)(c.head.size() + kBody.size()));
        ASSERT_NE(EnsureSource(&o.obj), nullptr) << c.head;
        // Built without a length, the string stops at the first NUL, so the comparison also shows
        // that the text is terminated.
        EXPECT_EQ(std::string(o.obj.SourceText), kBody) << c.head;
        EXPECT_EQ(o.obj.SourceSize, (int32_t)kBody.size());
        // Mode goes from 1 after opening to 2 once the text is loaded.
        EXPECT_EQ(o.obj.Mode, 2);
        EXPECT_NE(o.obj.Timings[0], 0u);
    }
}

TEST(FileObjectText, CommentsSetLaterDoNotEatTheFirstLine)
{
    std::string path = WriteFile("nocomments.srw", "$PBExportHeader$w_main.srw\r\n" + kBody);
    Opened o(path);
    ASSERT_EQ(o.opened, 1);
    // The result is the stored length with its NUL: 11 characters + 1 = 12.
    EXPECT_EQ(SetComments(&o.obj, "added later"), 12);
    ASSERT_NE(EnsureSource(&o.obj), nullptr);
    // The file, not the Comments field, must decide how many header lines are skipped. Going by
    // the field would drop "forward" as if it were a comments line.
    EXPECT_EQ(std::string(o.obj.SourceText), kBody);
}

TEST(FileObjectText, ReleasedTextIsLoadedAgainAndModeAndListsStay)
{
    std::string path = WriteFile("reload.srw", "$PBExportHeader$w_main.srw\r\n" + kBody);
    Opened o(path);
    ASSERT_NE(EnsureSource(&o.obj), nullptr);
    // Set by hand to stand for a finished analysis, so that the release can be seen to leave it
    // alone.
    o.obj.Mode = 3;
    ItemList* ancestors = o.obj.Ancestors;
    ReleaseSource(&o.obj);
    EXPECT_EQ(o.obj.SourceText, nullptr);
    EXPECT_EQ(o.obj.SourceMemory, nullptr);
    EXPECT_EQ(o.obj.Mode, 3);
    EXPECT_EQ(o.obj.Ancestors, ancestors);
    ASSERT_NE(EnsureSource(&o.obj), nullptr);
    // Loading sets the mode to 2 even when it was 3 before, so a reload takes the object back to
    // the stage before analysis.
    EXPECT_EQ(o.obj.Mode, 2);
    EXPECT_EQ(std::string(o.obj.SourceText), kBody);
    // With a null buffer and size 0 the call only reports the length of the text.
    EXPECT_EQ(CopySource(&o.obj, nullptr, 0), (int32_t)kBody.size());
}

TEST(FileObjectText, AFileGoneSinceOpeningGivesNoText)
{
    std::string path = WriteFile("gone.srw", "$PBExportHeader$w_main.srw\r\n" + kBody);
    Opened o(path);
    ASSERT_EQ(o.opened, 1);
    // Open has kept the path but not the text, so removing the file now makes the first load fail.
    remove(path.c_str());
    EXPECT_EQ(EnsureSource(&o.obj), nullptr);
    // A failed load leaves the mode where opening put it.
    EXPECT_EQ(o.obj.Mode, 1);
    char buffer[8] = "";
    EXPECT_EQ(CopySource(&o.obj, buffer, sizeof buffer), -1);
}

TEST(FileObjectOpen, NamesAndPathsThatDoNotFitAreRefused)
{
    EntryInformation info = {};
    struct Case {
        // 43 characters of name and 131 of path are the longest accepted. One more is refused and
        // not cut, since a shortened name or path would denote something else.
        size_t nameLength, pathLength;
        int opened;
    } cases[] = {
        {43, 10, 1}, {44, 10, 0}, {5, 131, 1}, {5, 132, 0},
    };
    for (const Case& c : cases) {
        FileObject obj;
        std::string name(c.nameLength, 'n'), path(c.pathLength, 'p');
        // The paths name no existing file, yet Open succeeds: it checks lengths and does not need
        // the file.
        EXPECT_EQ(obj.Open(nullptr, path.c_str(), name.c_str(), kEntryWindow, info), c.opened)
            << c.nameLength << " " << c.pathLength;
        if (c.opened) {
            EXPECT_EQ(std::string(obj.EntryName), name);
            EXPECT_EQ(std::string(obj.FileName), path);
        }
    }
    // Comments without a terminator in their 256 bytes are cut to 255.
    memset(info.Comments, 'c', sizeof info.Comments);
    FileObject obj;
    ASSERT_EQ(obj.Open(nullptr, "x.srw", "w_x", kEntryWindow, info), 1);
    EXPECT_EQ(std::string(obj.Comments), std::string(255, 'c'));
}

TEST(RepeatedAnalysis, TrimmedBuffersGetTheirFirstRoomBack)
{
    struct Case {
        int32_t type;
        // The least free room each type must have again after PrepareAnalysis, whatever the
        // buffers were trimmed to.
        uint32_t declRoom, blockRoom;
    } cases[] = {{kEntryWindow, 65535, 65535}, {kEntryDataWindow, 4096, 256}};
    for (const Case& c : cases) {
        FileObject obj;
        EntryInformation info = {};
        ASSERT_EQ(obj.Open(nullptr, "x.srw", "w_x", c.type, info), 1);
        // The ancestors list exists from opening on and lies at the start of DeclBuffer, ahead of
        // the lists an analysis adds.
        obj.Ancestors->AddString("w_base");
        // The first analysis: lists after the ancestors, then both buffers trimmed.
        PrepareAnalysis(&obj);
        // "w_base" and its NUL make 7 bytes; whatever is added behind this mark belongs to one
        // analysis and is dropped by the next.
        EXPECT_EQ(obj.DeclBufferKept, 7u);
        // The lists must be created after PrepareAnalysis, because the call resets both pointers
        // to null.
        obj.Blocks = ItemList::Create(&obj.BlockBuffer);
        obj.Variables = ItemList::Create(&obj.DeclBuffer);
        obj.Variables->AddString("public int ii_a");
        BlockInfo block = {16, 0, 10, 3, "w_x"};
        obj.Blocks->AddBlock(block);
        obj.ComponentCount = 2;
        // Trimming leaves DeclBuffer far less room than either type starts with, and BlockBuffer
        // none, so the next preparation really has to grow them.
        obj.DeclBuffer.Resize(1536);
        obj.BlockBuffer.Resize(0);

        PrepareAnalysis(&obj);
        EXPECT_EQ(obj.Blocks, nullptr);
        EXPECT_EQ(obj.Variables, nullptr);
        EXPECT_EQ(obj.ComponentCount, 0);
        EXPECT_EQ(obj.DeclBuffer.Used, 7u) << "the ancestors stay";
        // The room is measured beside the 7 bytes kept, not as the size of the whole buffer.
        EXPECT_GE(obj.DeclBuffer.Free, c.declRoom);
        EXPECT_EQ(obj.BlockBuffer.Used, 0u);
        EXPECT_GE(obj.BlockBuffer.Free, c.blockRoom);
        // Read through the list after the buffer has been resized, so the list must still find its
        // string if the memory moved.
        EXPECT_STREQ(obj.Ancestors->StringAt(1), "w_base");
        // Used and Free must still add up to Size after the trimming and regrowing.
        EXPECT_EQ(obj.DeclBuffer.Used + obj.DeclBuffer.Free, obj.DeclBuffer.Size);
    }
}

}  // namespace
