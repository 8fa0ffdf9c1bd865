// The include-layering check: the ranks of the folders, read from the README's table, and every
// quoted #include of src/, standin/, tools/ and include/ held against them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Folder (relative to the checkout, "src/app") -> rank. Read from the rows between the
// "<!-- layers: begin -->" and "<!-- layers: end -->" lines of the README:
// "| 7 | `src/app`, `src/object` |". Empty when the markers or the rows are missing.
std::map<std::string, int> ReadRanks(const std::string& readmeText);

// One quoted #include, resolved to the folder of the file it names.
struct IncludeEdge {
    std::string file;        // the including file, relative to the checkout
    int line = 0;
    std::string from;        // its folder
    std::string text;        // what the include names
    std::string to;          // the folder of the file found; empty when none was found
};

// Every quoted #include of the .h, .c, .cpp and .rc files under src/, standin/, tools/ and
// include/. An include is looked for where the build looks for it: beside the file, then in
// src/ and include/ for src/ files, src/ for standin/, include/ and src/ for tools/, and
// nowhere else for include/, whose header includes nothing of ours. A generated header counts as found when
// its template (name.in) is there.
std::vector<IncludeEdge> ScanIncludes(const std::filesystem::path& root);

// What breaks the layering, one line each: an include that points to a folder of the same or a
// higher rank, a folder without a rank, an include found nowhere, and each cycle between folders.
std::vector<std::string> CheckLayers(const std::map<std::string, int>& ranks,
                                     const std::vector<IncludeEdge>& edges);
