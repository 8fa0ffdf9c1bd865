// The entries of a session's library list by name, so that looking up a name, or every word a
// source names, costs what the name or the source costs, however many libraries the list holds.
#pragma once

#include <stdint.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library_file.h"

// An entry's library, as its position in the list, and its position in that library's Entries.
struct EntryPlace {
    uint32_t Library;
    uint32_t Entry;
};

// Invariants: describes the libraries it was last built from (a null library is one that could
// not be read and has no places); the places of a name are in list order and, within one
// library, in the order of its Entries.
class EntryNameIndex {
public:
    using Libraries = std::vector<std::shared_ptr<const LibraryFile>>;

    // Whether it was built from this list with these very contents: each library the object it
    // was read into then, and a library unreadable then still unreadable.
    bool Describes(const std::vector<std::string>& names, const Libraries& libraries) const;
    // Rebuilt from the list's libraries, which must be as many as its names.
    void Build(const std::vector<std::string>& names, const Libraries& libraries);

    // The entries of that name (case ignored), in order; empty when there are none.
    const std::vector<EntryPlace>& Named(std::string_view name) const;
    // The entries that a word of the source names, each once, in order.
    std::vector<EntryPlace> NamedIn(std::string_view source);

private:
    struct Name {
        std::string Lower;
        std::vector<EntryPlace> Places;
        uint64_t LastQuery = 0;  // the NamedIn call that took its places last
    };

    std::vector<std::string> ListNames;
    std::vector<std::weak_ptr<const LibraryFile>> Read;  // expired also for an unreadable one
    std::vector<bool> Readable;
    std::deque<Name> Names;  // a deque: Keys view the names in place
    std::unordered_map<std::string_view, size_t> Keys;
    uint64_t Queries = 0;
};
