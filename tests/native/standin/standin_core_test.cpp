// The stand-in's library format, import texts, compile check and source scans.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile_check.h"
#include "export_text.h"
#include "library_file.h"
#include "source_scan.h"
#include "standin_errors.h"

namespace {

LibraryFile SmallLibrary()
{
    LibraryFile library;
    library.Comment = "Sales windows";
    library.Put({"w_main", 7, "Main window", 1111, 200, "global type w_main from w_base\r\nend type\r\n"});
    library.Put({"d_orders", 1, "", 2222, 50, "release 5;\r\n"});
    library.Put({"W_Base", 7, "", 3333, 90, "global type w_base from window\r\nend type\r\n"});
    return library;
}

void PutU32At(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Sets the trailing checksum right again after a change in the body.
void Reseal(std::string& bytes)
{
    PutU32At(bytes, 28, uint32_t(bytes.size() - 36));
    PutU32At(bytes, bytes.size() - 4, LibraryChecksum(bytes.data(), bytes.size() - 4));
}

TEST(LibraryFormat, RoundTripKeepsEverythingInNameOrder)
{
    std::string bytes = SerializeLibrary(SmallLibrary(), 4);
    EXPECT_EQ(bytes.substr(18, 2), "04");
    EXPECT_EQ(LibraryHeaderVersion(bytes), 4);

    LibraryFile read;
    int32_t found = 0;
    ASSERT_EQ(ParseLibrary(bytes, 4, &read, &found), kStandinOk);
    EXPECT_EQ(read.Comment, "Sales windows");
    ASSERT_EQ(read.Entries.size(), 3u);
    EXPECT_EQ(read.Entries[0].Name, "d_orders");
    EXPECT_EQ(read.Entries[1].Name, "W_Base");  // ordered ignoring case
    EXPECT_EQ(read.Entries[2].Name, "w_main");
    EXPECT_EQ(read.Find("W_MAIN", 7), &read.Entries[2]);
    const LibraryEntry* base = read.Find("w_base", 7);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->Name, "W_Base");
    EXPECT_EQ(base->CreateTime, 3333);
    EXPECT_EQ(base->ObjectSize, 90);
    EXPECT_EQ(read.Find("w_main", 1), nullptr);
    EXPECT_EQ(SerializeLibrary(read, 4), bytes);
}

TEST(LibraryFormat, AnotherVersionIsRecognisedAndRefused)
{
    std::string bytes = SerializeLibrary(SmallLibrary(), 3);
    LibraryFile read;
    read.Comment = "untouched";
    int32_t found = 0;
    EXPECT_EQ(ParseLibrary(bytes, 5, &read, &found), kErrWrongVersion);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(read.Comment, "untouched");
}

TEST(LibraryFormat, EveryTruncationAndEveryChangedByteIsRefused)
{
    std::string bytes = SerializeLibrary(SmallLibrary(), 5);
    LibraryFile read;
    for (size_t n = 0; n < bytes.size(); ++n) {
        int32_t result = ParseLibrary(bytes.substr(0, n), 5, &read, nullptr);
        EXPECT_EQ(result, n < kLibraryHeaderSize ? kErrNotALibrary : kErrLibraryDamaged) << n;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        changed[i] = char(changed[i] ^ 0x20);
        EXPECT_NE(ParseLibrary(changed, 5, &read, nullptr), kStandinOk) << i;
    }
}

TEST(LibraryFormat, ImpossibleFieldsAreDamageEvenWithAGoodChecksum)
{
    const std::string good = SerializeLibrary(SmallLibrary(), 5);
    // Offsets: body at 32, comment length at 32, comment, entry count, then the first entry
    // (d_orders): its name length.
    const size_t count = 32 + 4 + strlen("Sales windows");
    const size_t firstName = count + 4;
    const size_t firstType = firstName + 4 + strlen("d_orders");
    struct Case {
        const char* what;
        void (*change)(std::string&, size_t, size_t, size_t);
    };
    const Case cases[] = {
        {"entry count beyond the data", [](std::string& b, size_t c, size_t, size_t) { PutU32At(b, c, 1000000); }},
        {"name longer than 40", [](std::string& b, size_t, size_t n, size_t) { PutU32At(b, n, 41); }},
        {"name length beyond the data", [](std::string& b, size_t, size_t n, size_t) { PutU32At(b, n, 0xFFFFFFF0u); }},
        {"type 11", [](std::string& b, size_t, size_t, size_t t) { PutU32At(b, t, 11); }},
        {"blank in a name", [](std::string& b, size_t, size_t n, size_t) { b[n + 4 + 1] = ' '; }},
        {"trailing bytes", [](std::string& b, size_t, size_t, size_t) { b.insert(b.size() - 4, "xx"); }},
        {"one entry fewer than stored", [](std::string& b, size_t c, size_t, size_t) { PutU32At(b, c, 2); }},
        {"comment longer than 255", [](std::string& b, size_t, size_t, size_t) {
             b.insert(36, std::string(243, 'c'));
             PutU32At(b, 32, 256);
         }},
    };
    std::string resealed = good;
    Reseal(resealed);
    LibraryFile unchanged;
    ASSERT_EQ(ParseLibrary(resealed, 5, &unchanged, nullptr), kStandinOk);
    for (const Case& c : cases) {
        std::string bytes = good;
        c.change(bytes, count, firstName, firstType);
        Reseal(bytes);
        LibraryFile read;
        EXPECT_EQ(ParseLibrary(bytes, 5, &read, nullptr), kErrLibraryDamaged) << c.what;
    }

    LibraryFile twice;
    twice.Entries.push_back({"w_a", 7, "", 0, 0, ""});
    twice.Entries.push_back({"W_A", 7, "", 0, 0, ""});  // bypasses Put on purpose
    LibraryFile read;
    EXPECT_EQ(ParseLibrary(SerializeLibrary(twice, 5), 5, &read, nullptr), kErrLibraryDamaged);
}

TEST(LibraryFormat, ForeignFilesAreNotLibraries)
{
    std::string other(64, '\0');
    memcpy(&other[0], "HDR*PowerBuilder", 16);
    other[18] = '0';
    other[19] = '5';  // what a version test alone would take for version 5
    for (const std::string& bytes : {std::string(), std::string("hello, world"), other,
                                     std::string(100, 'x')}) {
        LibraryFile read;
        EXPECT_EQ(ParseLibrary(bytes, 5, &read, nullptr), kErrNotALibrary);
        EXPECT_EQ(LibraryHeaderVersion(bytes), 0);
    }
}

TEST(ImportText, LeadingHeaderLinesAreLeftOut)
{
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
    LibraryEntry entry{"w_main", 7, "Main", 0, 0, "body\r\n"};
    EXPECT_EQ(ExportText(entry), "$PBExportHeader$w_main.srw\r\n$PBExportComments$Main\r\nbody\r\n");
    EXPECT_EQ(SourceOfImportText(ExportText(entry)).Source, entry.Source);
}

std::string Messages(const std::string& source, int32_t type = 7, int32_t firstLine = 1)
{
    std::string all;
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
    };
    for (const Case& c : cases) EXPECT_EQ(Messages(c.source), c.messages) << c.what;
}

TEST(CompileCheck, LinesCountFromTheFirstLineGivenAndUncheckedTypesPass)
{
    EXPECT_EQ(Messages("global type w_x from window\r\nend type\r\nend on\r\n", 7, 3),
              "5 C0002 \"end on\" without a matching \"on\"\n");
    EXPECT_EQ(Messages("end on\r\nend type\n", 1), "");  // DataWindow
    EXPECT_EQ(Messages("end on\n", 8), "");  // pipeline
    EXPECT_EQ(Messages("end on\n", 2), "1 C0002 \"end on\" without a matching \"on\"\n");  // function
}

TEST(SourceScan, AncestorWordsAndLines)
{
    const char source[] =
        "forward\r\nglobal type w_main from w_base\r\nend type\r\nend forward\r\n"
        "global type w_main from w_base\r\nend type\r\n"
        "on open;dw_1.dataobject = \"d_orders\"//f_tax\r\nx = f_tax2(w-1)\r\nend on";
    EXPECT_EQ(DeclaredAncestor(source, "W_MAIN"), "w_base");
    EXPECT_EQ(DeclaredAncestor(source, "w_other"), "");
    std::set<std::string> words = SourceWords(source);
    for (const char* w : {"w_base", "d_orders", "f_tax", "f_tax2", "dw_1", "w"}) EXPECT_EQ(words.count(w), 1u) << w;
    for (const char* w : {"orders", "f_ta", "tax2", "dw_1.dataobject"}) EXPECT_EQ(words.count(w), 0u) << w;

    std::vector<std::string> lines;
    ForEachLine("a\r\nb\n\nc", 7, [&](std::string_view line, int32_t n) {
        lines.push_back(std::to_string(n) + ":" + std::string(line));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"7:a", "8:b", "9:", "10:c"}));
    EXPECT_TRUE(IsSystemClass("Window"));
    EXPECT_FALSE(IsSystemClass("w_base"));
}

}  // namespace
