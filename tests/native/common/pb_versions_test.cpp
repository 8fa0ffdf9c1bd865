// The version table: its readers, and that no source but the table spells a version's facts.
#include "common/pb_versions.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"

namespace {

TEST(PBVersions, NumbersDigitsAndWords)
{
    EXPECT_EQ(FindPBVersion(4)->Number, 4);
    EXPECT_EQ(FindPBVersion(6), nullptr);
    EXPECT_EQ(FindPBVersion(0), nullptr);
    struct Case {
        const char* Digits;
        size_t Count;
        int32_t Version;
    } cases[] = {{"0500", 4, 5}, {"0400", 4, 4}, {"0300", 4, 3}, {"05", 2, 5}, {"0510", 2, 5},
                 {"0510", 4, 0}, {"15", 2, 0},   {"06", 2, 0},   {"0600", 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PBVersionOfDigits(c.Digits, c.Count), c.Version) << c.Digits << " by " << c.Count;
    EXPECT_EQ(PBVersionOfWord("3"), 3);
    for (const char* word : {"6", "05", "", "x"}) EXPECT_EQ(PBVersionOfWord(word), 0) << word;
    EXPECT_EQ(PBVersionOfWord(nullptr), 0);
}

// The facts that set the versions apart, as another place would spell them: in lower case
// (the sources' text is folded to lower case), '#' standing for any digit.
const char* const kSpellings[] = {
    "pborc0#0",                                   // ORCA library files
    "pbframe0#0", "\"pbframe\"",                  // frame window classes
    "pb0#0.exe", "currentversion",                // the executable and its App Paths key
    "\"0300\"", "\"0400\"", "\"0500\"",           // header digits
    "\"findcase\"", "\"fontbold\"",               // PB.INI's markers
};

// Where the pattern first occurs in the text, or npos.
size_t FindSpelling(const std::string& text, const std::string& pattern)
{
    const std::string lead = pattern.substr(0, pattern.find('#'));
    for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        size_t k = lead.size();
        while (k < pattern.size() && at + k < text.size() &&
               (pattern[k] == '#' ? isdigit((unsigned char)text[at + k]) != 0 : text[at + k] == pattern[k]))
            ++k;
        if (k == pattern.size()) return at;
    }
    return std::string::npos;
}

TEST(PBVersions, OnlyTheTableSpellsThem)
{
    namespace fs = std::filesystem;
    const fs::path root = ZENDRY_SOURCE_DIR;
    const fs::path table = root / "src" / "common" / "pb_versions.h";
    std::vector<std::string> found;
    size_t files = 0;
    for (const char* top : {"src", "standin", "tools"}) {
        for (const auto& item : fs::recursive_directory_iterator(root / top)) {
            const fs::path& path = item.path();
            std::string ext = path.extension().string();
            if (!item.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".in") ||
                fs::equivalent(path, table))
                continue;
            ++files;
            std::string text = ReadFileText(path.string());
            for (char& c : text) c = (char)tolower((unsigned char)c);
            for (const char* spelling : kSpellings) {
                if (FindSpelling(text, spelling) != std::string::npos)
                    found.push_back(path.lexically_relative(root).generic_string() + ": " + spelling);
            }
        }
    }
    EXPECT_GT(files, 100u) << "the sources were not found under " << root;
    std::string all;
    for (const std::string& f : found) all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "spelled outside src/common/pb_versions.h:" << all;
}

}  // namespace
