// The include-layering check: the README's rank table and the include graph of the sources.
#include "layer_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char kBegin[] = "<!-- layers: begin -->";
const char kEnd[] = "<!-- layers: end -->";

// Paths are compared as text with the README's names, so they are made relative to the root and
// given forward slashes on every platform.
std::string Relative(const fs::path& path, const fs::path& root)
{
    return path.lexically_relative(root).generic_string();
}

// The folders a file's includes are looked in after its own, by the checkout's top folder.
std::vector<std::string> SearchFolders(const std::string& top)
{
    // The order matters, since ScanIncludes stops at the first folder that holds the file.
    if (top == "src") return {"src", "include"};
    if (top == "standin") return {"src", "include"};
    // The command-line tool links our ORCA's store and salvage read besides the import library.
    if (top == "tools") return {"include", "src", "standin"};
    return {};
}

// A header that exists only as a template counts too: with x.h.in on disk, x.h is found. The
// error_code overloads make an unreadable path count as absent instead of throwing.
bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) ||
           fs::is_regular_file(fs::path(path.string() + ".in"), error);
}

}  // namespace

// Maps each folder named in backquotes to the number in its row's first cell, so a row "| 2 |
// `src/core/`, `src/common` |" gives both folders rank 2. Missing or reversed markers give an
// empty map, and CheckLayers then reports the folders as unranked.
std::map<std::string, int> ReadRanks(const std::string& readmeText)
{
    std::map<std::string, int> ranks;
    size_t begin = readmeText.find(kBegin);
    size_t end = readmeText.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return ranks;
    std::istringstream rows(readmeText.substr(begin, end - begin));
    const std::regex row(R"(^\|\s*(\d+)\s*\|(.*)\|\s*$)");
    const std::regex folder("`([^`]+)`");
    std::string line;
    while (std::getline(rows, line)) {
        std::smatch m;
        // The whole line must match, so heading and separator rows, which have no number in the
        // first cell, are passed over.
        if (!std::regex_match(line, m, row)) continue;
        int rank = std::stoi(m[1]);
        // A named copy, because the regex iterator keeps pointing into the string it walks.
        std::string folders = m[2];
        for (std::sregex_iterator f(folders.begin(), folders.end(), folder), none; f != none; ++f) {
            std::string name = (*f)[1];
            if (!name.empty() && name.back() == '/') name.pop_back();
            // A folder listed twice keeps the rank of its last row.
            ranks[name] = rank;
        }
    }
    return ranks;
}

// Each pair is an including file and the file it reaches, both relative to the root; CheckLayers
// compares them exactly with an edge's file and found.
std::set<std::pair<std::string, std::string>> ReadGateways(const std::string& readmeText)
{
    std::set<std::pair<std::string, std::string>> gateways;
    size_t begin = readmeText.find(kBegin);
    size_t end = readmeText.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return gateways;
    std::istringstream rows(readmeText.substr(begin, end - begin));
    const std::regex gateway(R"(^- Gateway: `([^`]+)` includes `([^`]+)`)");
    std::string line;
    while (std::getline(rows, line)) {
        std::smatch m;
        // The pattern has no end anchor, so a reason may follow the second name on the same line.
        if (std::regex_search(line, m, gateway)) gateways.insert({m[1], m[2]});
    }
    return gateways;
}

// Works on the text alone: only quoted includes count, and one inside an inactive #if counts as
// well. An include that is not found still yields an edge, with found and to left empty for
// CheckLayers to report.
std::vector<IncludeEdge> ScanIncludes(const fs::path& root)
{
    static const std::set<std::string> kSourceExtensions = {".h", ".c", ".cpp", ".rc"};
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<IncludeEdge> edges;
    for (const char* top : {"src", "standin", "tools", "include"}) {
        if (!fs::is_directory(root / top)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (entry.is_regular_file() && kSourceExtensions.count(entry.path().extension().string()))
                files.push_back(entry.path());
        }
        // Directory iteration has no fixed order; sorting keeps the order of the reported problems
        // the same from run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::string text;
            int number = 0;
            while (std::getline(in, text)) {
                ++number;
                std::smatch m;
                if (!std::regex_search(text, m, include)) continue;
                IncludeEdge edge;
                edge.file = Relative(file, root);
                edge.line = number;
                edge.from = Relative(file.parent_path(), root);
                edge.text = m[1];
                // The including file's own folder comes first, as it does for a quoted include in
                // the usual compilers.
                std::vector<fs::path> places = {file.parent_path()};
                for (const std::string& folder : SearchFolders(top)) places.push_back(root / folder);
                for (const fs::path& place : places) {
                    // Normalising folds "src/edit/../core/x.h" into "src/core/x.h"; otherwise the
                    // parent folder would not match a name in the rank table.
                    fs::path found = (place / edge.text).lexically_normal();
                    if (Exists(found)) {
                        edge.found = Relative(found, root);
                        edge.to = Relative(found.parent_path(), root);
                        break;
                    }
                }
                edges.push_back(edge);
            }
        }
    }
    return edges;
}

// Checks each edge by itself first, then the folder graph as a whole. Every cycle has a step that
// does not go down in rank, so the second pass matters most where the first is silent: for
// gateways and for folders without a rank.
std::vector<std::string> CheckLayers(const std::map<std::string, int>& ranks,
                                     const std::vector<IncludeEdge>& edges,
                                     const std::set<std::pair<std::string, std::string>>& gateways)
{
    std::vector<std::string> problems;
    std::set<std::string> unranked;
    std::map<std::string, std::set<std::string>> graph;
    for (const IncludeEdge& e : edges) {
        std::string where = e.file + ":" + std::to_string(e.line) + ": \"" + e.text + "\"";
        if (e.to.empty()) {
            problems.push_back(where + " is found nowhere the build looks for it");
            continue;
        }
        for (const std::string& folder : {e.from, e.to}) {
            // The insert succeeds only once per folder, so a missing rank is reported once, not
            // for each include.
            if (!ranks.count(folder) && unranked.insert(folder).second)
                problems.push_back(folder + " has no rank in the README's layer table");
        }
        if (e.from == e.to) continue;
        // Added before the rank and gateway tests, so a gateway excuses the rank but still counts
        // towards a cycle.
        graph[e.from].insert(e.to);
        if (!ranks.count(e.from) || !ranks.count(e.to)) continue;
        int from = ranks.at(e.from), to = ranks.at(e.to);
        // The target must rank strictly lower: rank 3 may include rank 2, but another folder of
        // rank 3 is a problem.
        if (to >= from && !gateways.count({e.file, e.found})) {
            problems.push_back(where + ": " + e.from + " (rank " + std::to_string(from) +
                               ") includes " + e.to + " (rank " + std::to_string(to) + ")");
        }
    }

    // Cycles: the strongly connected components of more than one folder (Tarjan).
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int next = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // For a folder that includes nothing, this lookup adds an empty node; a std::map keeps the
        // sets being walked further up the recursion in place.
        for (const std::string& w : graph[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // Only folders still on the stack count, as a finished component cannot lead back
                // here. With a and b including each other, a gets index 0 and b index 1; b sees a
                // and takes low 0, so both are popped together at a.
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        // A single folder is no cycle, since includes within one folder never enter the graph.
        if (component.size() < 2) return;
        std::sort(component.begin(), component.end());
        std::string names;
        for (const std::string& c : component) names += (names.empty() ? "" : ", ") + c;
        problems.push_back("the folders " + names + " include each other");
    };
    // The names are copied first because visit may add nodes to the graph.
    std::vector<std::string> folders;
    for (const auto& node : graph) folders.push_back(node.first);
    for (const std::string& folder : folders) {
        if (!index.count(folder)) visit(folder);
    }
    return problems;
}
