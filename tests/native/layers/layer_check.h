// The include-layering check: the ranks of the folders, read from the README's table, and every
// quoted #include of src/, standin/, tools/ and include/ held against them.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Folder (relative to the checkout, "src/app") -> rank. Read from the rows between the
// "<!-- layers: begin -->" and "<!-- layers: end -->" lines of the README:
// "| 7 | `src/app`, `src/object` |". Empty when the markers or the rows are missing.
std::map<std::string, int> ReadRanks(const std::string& readmeText);

// The includes that may cross the ranks, file to file: each "- Gateway: `a` includes `b`" line
// between the markers (the one header through which the layers below reach the public one).
std::set<std::pair<std::string, std::string>> ReadGateways(const std::string& readmeText);

// One quoted #include, resolved to the folder of the file it names.
struct IncludeEdge {
    std::string file;        // the including file, relative to the checkout
    int line = 0;
    std::string from;        // its folder
    std::string text;        // what the include names
    std::string found;       // the file found, relative to the checkout; empty when none was
    std::string to;          // its folder
};

// Every quoted #include of the .h, .c, .cpp and .rc files under src/, standin/, tools/ and
// include/. An include is looked for where the build looks for it: beside the file, then in
// src/ and include/ for src/ and standin/ files, include/ and src/ for tools/, and
// nowhere else for include/, whose header includes nothing of ours. A generated header counts as found when
// its template (name.in) is there.
std::vector<IncludeEdge> ScanIncludes(const std::filesystem::path& root);

// What breaks the layering, one line each: an include that points to a folder of the same or a
// higher rank (unless it is a gateway), a folder without a rank, an include found nowhere, and
// each cycle between folders.
std::vector<std::string> CheckLayers(
    const std::map<std::string, int>& ranks, const std::vector<IncludeEdge>& edges,
    const std::set<std::pair<std::string, std::string>>& gateways = {});
