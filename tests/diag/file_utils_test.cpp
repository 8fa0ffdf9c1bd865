// The file, memory and credit utilities, called through their exports.
#include <windows.h>

#include <sys/utime.h>
#include <time.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"
#include "zendry32.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The name is shared with the Windows function; the two arguments select this overload. The string
// is built from a range, so NUL bytes in the data survive.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}

Bytes ReadFile(const std::string& path)
{
    std::string text = ReadFileText(path);
    return Bytes(text.begin(), text.end());
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Compresses in the format of the Windows compression utility ("SZDD"): a 4096-byte window
// that starts filled with blanks and is written from position 4080, a flag byte before every
// eight items (bit set: a literal byte; clear: a two-byte reference to 3 to 18 bytes of the
// window). With references off every item is a literal.
Bytes CompressSzdd(const Bytes& data, bool useReferences)
{
    Bytes out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
    uint32_t size = (uint32_t)data.size();
    // The size goes out low byte first: 5000 is 0x1388 and becomes 88 13 00 00. With the ten bytes
    // before it the header is 14 bytes long.
    for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(size >> (8 * i)));
    size_t flagAt = 0;
    // Starting at 8 makes the first pass open a flag byte. Empty data never enters the loop, so
    // its output is the header alone.
    int items = 8;
    size_t i = 0;
    while (i < data.size()) {
        if (items == 8) {
            // An index is kept and not a pointer, because push_back may move the bytes.
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        size_t bestLength = 0, bestStart = 0;
        if (useReferences) {
            // Earlier bytes still in the window; a match may run into the bytes it copies.
            size_t first = i > 4000 ? i - 4000 : 0;
            // Going back at most 4000 bytes stays below the window's 4096, so the referenced bytes
            // have not been overwritten yet.
            for (size_t start = first; start < i; ++start) {
                size_t length = 0;
                // The length is stored less 3 in four bits, which makes 15 + 3 = 18 the longest
                // match. Checking i + length is enough, since start is below i. In a run of 'z'
                // the second one already matches 18 bytes from one position back.
                while (length < 18 && i + length < data.size() &&
                       data[start + length] == data[i + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestStart = start;
                }
            }
        }
        // Shorter matches have no code, as the stored length starts at 3, and they are written as
        // literals.
        if (bestLength >= 3) {
            // Data byte n sits at window position (4080 + n) & 0xFFF, so byte 0 is at 4080, byte
            // 16 at 0 and byte 20 at 4.
            unsigned position = (unsigned)((4080 + bestStart) & 0xFFF);
            out.push_back((unsigned char)(position & 0xFF));
            // The upper four bits hold the top of the position. Position 0xFF0 with length 18 is
            // written as F0 FF.
            out.push_back((unsigned char)(((position >> 4) & 0xF0) | (bestLength - 3)));
            i += bestLength;
        } else {
            // Items use the flag bits from the lowest up. A reference needs no step here because
            // the flag byte was pushed as 0.
            out[flagAt] |= (unsigned char)(1 << items);
            out.push_back(data[i]);
            ++i;
        }
        ++items;
    }
    return out;
}

// A text with long repeats and a run, so that references of every length and overlapping
// references occur.
Bytes RepetitiveText()
{
    std::string text;
    // The lines repeat after 17, or 466 bytes, which is well within reach of a reference. The 300
    // lines come to 8220 bytes, so the window also wraps around.
    for (int i = 0; i < 300; ++i)
        text += "forward w_main.of_open(" + std::to_string(i % 17) + ")\r\n";
    text += std::string(100, 'z') + "end\r\n";
    return BytesOf(text);
}

TEST(MyCopyFile, CopiesPlainAndExpandsCompressedFiles)
{
    Bytes binary;
    // As 7 is odd, every 256 bytes in a row contain each byte value once, NUL and line ends
    // included; i / 256 shifts the pattern from one such stretch to the next.
    for (int i = 0; i < 5000; ++i) binary.push_back((unsigned char)(i * 7 + i / 256));
    struct Case {
        const char* name;
        Bytes stored;    // what the source file holds
        Bytes expected;  // what the copy must hold
    } cases[] = {
        {"plain.bin", binary, binary},
        {"plainsz.txt", BytesOf("SZDD but not a compressed file"),
         BytesOf("SZDD but not a compressed file")},
        {"literal.tx_", CompressSzdd(BytesOf("Hello, world.\r\n"), false),
         BytesOf("Hello, world.\r\n")},
        {"binary.bi_", CompressSzdd(binary, false), binary},
        {"repeat.tx_", CompressSzdd(RepetitiveText(), true), RepetitiveText()},
        {"empty.tx_", CompressSzdd(Bytes(), false), Bytes()},
        {"empty.txt", Bytes(), Bytes()},
    };
    for (const Case& c : cases) {
        WriteFile(c.name, c.stored);
        // The old content is longer than the empty cases' results, so a copy that failed to
        // truncate the destination would be noticed.
        WriteFile("copy.out", BytesOf("old content"));
        EXPECT_EQ(MyCopyFile(c.name, "copy.out"), 1) << c.name;
        EXPECT_EQ(ReadFile("copy.out"), c.expected) << c.name;
    }
    // The fixture must really use references, or the case proves nothing about them.
    EXPECT_LT(CompressSzdd(RepetitiveText(), true).size(), RepetitiveText().size() / 4);
}

TEST(MyCopyFile, MissingSourceGivesZeroAndAnEmptyDestination)
{
    DeleteFileA("nothere.txt");
    // This is the name a compressed twin would carry; both go, so that nothing can stand in for
    // the missing source.
    DeleteFileA("nothere.tx_");
    WriteFile("victim.out", BytesOf("old content"));
    EXPECT_EQ(MyCopyFile("nothere.txt", "victim.out"), 0);
    // The destination is emptied even though the copy fails, so a caller cannot count on its old
    // content.
    EXPECT_TRUE(ReadFile("victim.out").empty());
    EXPECT_NE(GetFileAttributesA("victim.out"), INVALID_FILE_ATTRIBUTES);
}

TEST(MyCopyFile, UnwritableDestinationGivesZero)
{
    WriteFile("source.txt", BytesOf("text"));
    // This relies on no directory called nodir existing where the tests run.
    EXPECT_EQ(MyCopyFile("source.txt", "nodir\\copy.out"), 0);
    EXPECT_EQ(MyCopyFile(nullptr, "copy.out"), 0);
    EXPECT_EQ(MyCopyFile("source.txt", nullptr), 0);
}

TEST(MyCopyFile, CopyOntoItselfGivesZeroAndKeepsTheFile)
{
    WriteFile("self.txt", BytesOf("keep me"));
    // The same file is named in another case and through ".\", so comparing the two arguments as
    // plain text would not be enough. The last round passes an empty name for both.
    for (const char* destination : {"self.txt", "SELF.TXT", ".\\self.txt", ""}) {
        EXPECT_EQ(MyCopyFile(destination[0] ? "self.txt" : "", destination), 0) << destination;
        EXPECT_EQ(ReadFile("self.txt"), BytesOf("keep me")) << destination;
    }
}

// Sets a file's access time to a local calendar time and a different write time.
void SetAccessTime(const char* path, int year, int month, int day, int hour, int minute,
                   int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1 mktime works out itself whether daylight saving applies on that date; a fixed 0
    // would shift summer times by an hour.
    local.tm_isdst = -1;
    struct _utimbuf times;
    times.actime = mktime(&local);
    // The write time lies more than 40 days later, so reading the wrong stamp gives another date:
    // for 04/09/97 it would fall in May.
    times.modtime = times.actime + 86400 * 40 + 3600 * 5 + 7;
    // A failed assertion leaves this helper but not the test that called it, which then fails on
    // the text as well.
    ASSERT_EQ(_utime(path, &times), 0);
}

TEST(GetFileTimestamp, FormatsTheLocalAccessTime)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    } cases[] = {
        {1997, 4, 9, 4, 9, 38, "04/09/97 04:09:38"},
        {2005, 12, 31, 23, 59, 59, "12/31/05 23:59:59"},
        {2000, 1, 1, 0, 0, 0, "01/01/00 00:00:00"},
    };
    WriteFile("stamped.txt", BytesOf("x"));
    for (const Case& c : cases) {
        SetAccessTime("stamped.txt", c.year, c.month, c.day, c.hour, c.minute, c.second);
        char buffer[32];
        memset(buffer, '#', sizeof buffer);
        // The text has 17 characters, so 18 is the smallest size accepted with its NUL.
        EXPECT_EQ(GetFileTimestamp("stamped.txt", buffer, 18), 0);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[18], '#') << "wrote past the 18 bytes";
    }
}

TEST(GetFileTimestamp, RefusesSmallBuffersAndUnreadableFiles)
{
    WriteFile("stamped.txt", BytesOf("x"));
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetFileTimestamp("stamped.txt", buffer, 17), -2);
    EXPECT_EQ(GetFileTimestamp("stamped.txt", buffer, -1), -2);
    // All 32 bytes are compared, so a refusal must not write even a terminator.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#'));

    DeleteFileA("missing.txt");
    EXPECT_EQ(GetFileTimestamp("missing.txt", buffer, 32), -1);
    // The pattern would match stamped.txt in a directory search, yet it has to be refused and not
    // resolved to that file.
    EXPECT_EQ(GetFileTimestamp("stamp*.txt", buffer, 32), -1);
    EXPECT_EQ(GetFileTimestamp("stamped.tx?", buffer, 32), -1);
}

TEST(MemCopy32, CopiesOverlappingRangesBothWays)
{
    const std::string original = "0123456789abcdef";
    struct Case {
        int destination, source, count;
        const char* expected;
    } cases[] = {
        {2, 0, 10, "010123456789cdef"},  // destination above the source: copied from the end
        {0, 2, 10, "23456789ababcdef"},  // destination below the source
        {4, 4, 6, "0123456789abcdef"},
        {3, 9, 5, "0129abcd89abcdef"},
        {5, 0, 0, "0123456789abcdef"},
        {5, 0, -3, "0123456789abcdef"},
    };
    // In the first case a plain forward copy would read bytes it had just written and give
    // "010101010101cdef". The destination is returned even when the count is 0 or negative.
    for (const Case& c : cases) {
        char area[17];
        memcpy(area, original.c_str(), sizeof area);
        EXPECT_EQ(MemCopy32(area + c.destination, area + c.source, c.count), area + c.destination);
        EXPECT_EQ(std::string(area, 16), std::string(c.expected, 16))
            << c.destination << " <- " << c.source << " x " << c.count;
    }
}

TEST(GetCredits, GivesThreeLinesAndLeavesOthersUntouched)
{
    std::string lines[3];
    for (int line = 1; line <= 3; ++line) {
        char buffer[64];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetCredits(line, buffer), line);
        // This must stop the test, since building a string from an unterminated buffer would read
        // past its end.
        ASSERT_NE(memchr(buffer, '\0', sizeof buffer), nullptr) << line;
        lines[line - 1] = buffer;
        EXPECT_FALSE(lines[line - 1].empty()) << line;
    }
    EXPECT_NE(lines[0].find("Copyright"), std::string::npos);
    EXPECT_NE(lines[1], lines[2]);
    for (int line : {0, 4, -1, 1000}) {
        char buffer[8] = "#######";
        // An unknown line number comes back unchanged, just as a valid one does, so the result
        // does not tell a caller whether anything was written.
        EXPECT_EQ(GetCredits(line, buffer), line);
        EXPECT_STREQ(buffer, "#######");
    }
    EXPECT_EQ(GetCredits(1, nullptr), 1);
}

}  // namespace
