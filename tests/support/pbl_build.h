// A minimal writer of valid library files, for test fixtures: header, bitmap, a balanced tree
// of directory nodes and one data chain per entry, laid out in that order.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace pblverify {

struct FixtureEntry {
    std::string Name;            // with its suffix, e.g. "w_main.srw"
    std::string Comment;
    std::string Body;
    uint32_t Time = 0;
    std::string Version = "0500";
};

struct FixtureLibrary {
    std::string Version = "0500";
    uint32_t Created = 820454400;  // 1996-01-01
    std::string Comment;           // at most 255 bytes
    std::string Scc;               // SCC data; none when empty
    std::vector<FixtureEntry> Entries;
    size_t MaxEntriesPerNode = 0;  // 0: as many as fit in a node
};

// The library's bytes. Entries keep the caller's order inside each node; nodes hold runs of
// names in sorted order, arranged as a balanced tree with the middle run at the root.
// Throws std::invalid_argument for a name too long to fit a node.
std::string BuildLibrary(const FixtureLibrary& spec);

}  // namespace pblverify
