// The includes of src/, standin/, tools/ and include/ point down the README's layer table, and
// the check names each kind of break in a small tree made for it.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.h"
#include "layer_check.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Puts each problem on its own line, so that one failed expectation prints the whole list.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(Layers, TheCheckoutKeepsToTheReadmesTable)
{
    fs::path root = ZENDRY_SOURCE_DIR;
    std::string readme = ReadFileText((root / "README.md").string());
    std::map<std::string, int> ranks = ReadRanks(readme);
    // ReadRanks answers a missing table with an empty map; stopping here names that cause before
    // any include is judged.
    ASSERT_FALSE(ranks.empty()) << "README.md holds no layer table between its markers";
    std::vector<IncludeEdge> edges = ScanIncludes(root);
    // With no edges there is no include to fault, so a wrong root would pass as a tree in good
    // order.
    ASSERT_FALSE(edges.empty()) << "no include found under " << root;
    std::vector<std::string> problems = CheckLayers(ranks, edges, ReadGateways(readme));
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// A scratch checkout, removed at the end.
class ScratchTree {
public:
    void Write(const std::string& name, const std::string& text)
    {
        // The parent folders come first, because opening a file for writing does not create them.
        fs::create_directories((Root() / name).parent_path());
        WriteFileText(folder_.Path(name), text);
    }
    const fs::path& Root() const { return folder_.Root(); }

private:
    TempFolder folder_{"layers"};
};

TEST(Layers, EachBreakIsNamed)
{
    ScratchTree tree;
    // Two decoys surround the table: prose before the begin marker and a row for src/odd after the
    // end marker. Neither may yield a rank, which is why src/odd is expected below as unranked.
    tree.Write("README.md", "Prose `src/high` that is no row.\n<!-- layers: begin -->\n"
                            "| Rank | Folders |\n|---|---|\n| 3 | `tools/` |\n| 2 | `src/high` |\n"
                            "| 1 | `src/low`, `src/side`, `include` |\n"
                            "- Gateway: `src/low/gate.h` includes `include/zendry.h`\n"
                            "<!-- layers: end -->\n| 9 | `src/odd` |\n");
    // Both headers cross from rank 1 to rank 1 in the same way; the gateway line excuses gate.h
    // alone, so other.h must be reported.
    tree.Write("src/low/gate.h", "#include \"zendry.h\"\n");
    tree.Write("src/low/other.h", "#include \"zendry.h\"\n");
    // The odd spacing must still parse, the angle-bracket include must be passed over, and a2.h
    // must be found beside the file. With b.h including a.h in turn, this also closes the folder
    // cycle.
    tree.Write("src/low/a.h", " #  include \"high/b.h\"\n#include <vector>\n#include \"a2.h\"\n");
    tree.Write("src/low/a2.h", "");
    tree.Write("src/high/b.h", "#include \"low/a.h\"\n#include \"zendry.h\"\n");
    tree.Write("src/high/version.rc", "#include \"generated.h\"\n");
    tree.Write("src/high/generated.h.in", "");
    tree.Write("src/side/s.cpp", "#include \"low/a.h\"\n");
    tree.Write("src/odd/c.cpp", "#include \"low/a.h\"\n");
    // The file low/a.h exists under src/, but includes from include/ are not looked for there, so
    // this one counts as found nowhere.
    tree.Write("include/zendry.h", "#include \"low/a.h\"\n");
    tree.Write("tools/t.cpp", "#include \"zendry.h\"\n#include \"high/b.h\"\n#include \"gone.h\"\n");
    tree.Write("standin/o.cpp", "#include \"low/a.h\"\n");

    std::string readme = ReadFileText((tree.Root() / "README.md").string());
    std::vector<std::string> problems =
        CheckLayers(ReadRanks(readme), ScanIncludes(tree.Root()), ReadGateways(readme));
    const std::vector<std::string> expected = {
        "src/low/a.h:1: \"high/b.h\": src/low (rank 1) includes src/high (rank 2)",
        "src/side/s.cpp:1: \"low/a.h\": src/side (rank 1) includes src/low (rank 1)",
        "src/low/other.h:1: \"zendry.h\": src/low (rank 1) includes include (rank 1)",
        "src/odd has no rank in the README's layer table",
        "standin has no rank in the README's layer table",
        "include/zendry.h:1: \"low/a.h\" is found nowhere the build looks for it",
        "tools/t.cpp:3: \"gone.h\" is found nowhere the build looks for it",
        "the folders src/high, src/low include each other",
    };
    // The search ignores the order of the report. Together with the equal sizes checked after it,
    // it also rules out an extra problem.
    for (const std::string& problem : expected) {
        EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end())
            << "not reported: " << problem << "\nreported:\n" << Joined(problems);
    }
    EXPECT_EQ(problems.size(), expected.size()) << Joined(problems);
}

}  // namespace
