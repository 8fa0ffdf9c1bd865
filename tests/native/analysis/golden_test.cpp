// The analysis of every real text at hand against reviewed results in
// tests/fixtures/analysis/golden: the example sources, the fixtures and every source entry of
// the real libraries beside the checkout. With ZENDRY_WRITE_GOLDEN=1 the test writes the files
// instead of comparing, so that a change of the rules shows as a diff that a reviewer reads.
#include <ctype.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/parse_object.h"
#include "analysis_checks.h"
#include "analysis_support.h"
#include "core/item_list.h"
#include "file_text.h"
#include "real_library.h"

namespace {

using Entries = std::vector<std::string>;

bool Writing()
{
    const char* write = getenv("ZENDRY_WRITE_GOLDEN");
    return write != nullptr && strcmp(write, "1") == 0;
}

std::string GoldenDir() { return std::string(ZENDRY_SOURCE_DIR) + "/tests/fixtures/analysis/golden"; }

std::string TypeName(int32_t type)
{
    static const char* const names[] = {"application", "datawindow", "function", "menu",
                                        "query",       "structure",  "user object", "window",
                                        "pipeline",    "project",    "proxy object"};
    return type >= 0 && type <= 10 ? names[type] : "type " + std::to_string(type);
}

std::string Heading(const std::string& name, int32_t type, int32_t version, const Entries& ancestors)
{
    std::string heading = name + " (" + TypeName(type) + ") v" + std::to_string(version);
    if (ancestors.empty()) return heading + ", no ancestors";
    heading += ", ancestors";
    for (const std::string& a : ancestors) heading += " " + a;
    return heading;
}

// The name after "from" on the text's first "global type" line: the ancestor the object
// declares; empty when there is none.
std::string DeclaredAncestor(const std::string& text)
{
    const size_t line = text.find("global type ");
    if (line == std::string::npos) return "";
    const size_t end = text.find('\r', line);
    const size_t from = text.find(" from ", line);
    if (from == std::string::npos || from > end) return "";
    const size_t start = from + 6;
    size_t stop = start;
    while (stop < text.size() && !isspace((unsigned char)text[stop])) ++stop;
    return text.substr(start, stop - start);
}

std::string Lower(std::string text)
{
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// The ancestors a library would give the object: the one it declares when that is an object
// of the same collection (a system class gives none), as ORCA lists them.
Entries LibraryAncestors(const std::string& text, const std::set<std::string>& objects)
{
    const std::string ancestor = DeclaredAncestor(text);
    if (ancestor.empty() || objects.count(Lower(ancestor)) == 0) return {};
    return {ancestor};
}

// The ancestor lists an object is analysed with: none, as its export file is read, and the
// library's when it gives one.
std::vector<Entries> AncestorChoices(const Entries& libraryAncestors)
{
    std::vector<Entries> choices{Entries{}};
    if (!libraryAncestors.empty()) choices.push_back(libraryAncestors);
    return choices;
}

// Compares what the analysis gives with the golden file, or writes the file.
void ExpectGolden(const std::string& relative, const std::string& actual)
{
    const std::string path = GoldenDir() + "/" + relative;
    if (Writing()) {
        ASSERT_TRUE(WriteFileText(path, actual)) << "cannot write " << path;
        return;
    }
    std::string expected;
    ASSERT_TRUE(ReadFileText(path, &expected))
        << path << " is missing; ZENDRY_WRITE_GOLDEN=1 writes it";
    if (expected == actual) return;
    size_t line = 1, at = 0;
    for (; at < expected.size() && at < actual.size() && expected[at] == actual[at]; ++at) {
        if (expected[at] == '\n') ++line;
    }
    auto lineAround = [&](const std::string& text) {
        size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        start = start == std::string::npos || at == 0 ? 0 : start + 1;
        return text.substr(start, text.find('\n', start) - start);
    };
    ADD_FAILURE() << relative << " differs from line " << line << ":\n  golden:   "
                  << lineAround(expected) << "\n  analysis: " << lineAround(actual)
                  << "\nreview the change, then rewrite the goldens with ZENDRY_WRITE_GOLDEN=1";
}

// The files of a folder with one of the export suffixes (.sr?), sorted.
Entries ExportFiles(const std::string& folder)
{
    Entries files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 3, ".sr") == 0) files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An export file analysed as a file object of a version 5 session, and, when it declares an
// ancestor among objects, as the library gives it with that ancestor.
std::string DescribedFile(const std::string& path, const std::set<std::string>& objects)
{
    std::string out;
    const std::string text = ReadFileText(path);
    for (const Entries& given : AncestorChoices(LibraryAncestors(text, objects))) {
        ExportFileObject obj(path, given, 5);
        PrepareAnalysis(&*obj);
        ParseObjectSource(&*obj);
        out += "== " + Heading(obj->EntryName, obj->EntryType, 5, given) + "\n" + AnalysisReport(*obj);
    }
    return out;
}

// The example application's sources, one golden file each.
TEST(Golden, ExampleSources)
{
    const std::string examples = std::string(ZENDRY_SOURCE_DIR) + "/examples";
    const Entries folders = {"sales", "salesdat", "salesui"};
    std::set<std::string> objects;
    for (const std::string& folder : folders) {
        for (const std::string& file : ExportFiles(examples + "/" + folder))
            objects.insert(Lower(file.substr(0, file.size() - 4)));
    }
    size_t files = 0;
    for (const std::string& folder : folders) {
        for (const std::string& file : ExportFiles(examples + "/" + folder)) {
            ++files;
            ExpectGolden("examples/" + folder + "_" + file + ".txt",
                         DescribedFile(examples + "/" + folder + "/" + file, objects));
        }
    }
    EXPECT_EQ(files, 8u);
}

// The test fixtures: the dump's window and the analysis cases.
TEST(Golden, Fixtures)
{
    const std::string fixtures = std::string(ZENDRY_SOURCE_DIR) + "/tests/fixtures";
    const struct {
        const char* Folder;
        size_t AtLeast;
    } folders[] = {{"dump", 1}, {"analysis", 16}};
    for (const auto& folder : folders) {
        const Entries files = ExportFiles(fixtures + "/" + folder.Folder);
        EXPECT_GE(files.size(), folder.AtLeast) << folder.Folder;
        for (const std::string& file : files) {
            ExpectGolden(std::string("fixtures/") + folder.Folder + "_" + file + ".txt",
                         DescribedFile(fixtures + "/" + folder.Folder + "/" + file, {}));
        }
    }
}

// Every source entry of the real libraries, one golden file per library, each entry analysed
// in a session of its library's version: as its export file would be read (no ancestors), and
// again with the ancestor the library gives when there is one.
TEST(Golden, RealLibrarySources)
{
    const Entries libraries = RealLibraries();
    if (libraries.empty()) GTEST_SKIP() << "no real libraries beside the checkout";
    std::vector<std::vector<LibrarySource>> sources;
    std::set<std::string> objects;
    for (const std::string& library : libraries) {
        sources.push_back(ReadLibrarySources(library));
        EXPECT_FALSE(sources.back().empty()) << library;
        for (const LibrarySource& s : sources.back()) objects.insert(Lower(s.Name));
    }
    for (size_t i = 0; i < libraries.size(); ++i) {
        std::string out;
        for (const LibrarySource& s : sources[i]) {
            for (const Entries& given : AncestorChoices(LibraryAncestors(s.Text, objects))) {
                TextObject obj(s.Type, s.Name.c_str(), s.Text, given, s.Version);
                obj.Analyse();
                out += "== " + Heading(s.Name, s.Type, s.Version, given) + "\n" + AnalysisReport(obj);
            }
        }
        const std::string file = libraries[i].substr(libraries[i].rfind('/') + 1);
        ExpectGolden("realpbl/" + file + ".txt", out);
    }
}

}  // namespace
