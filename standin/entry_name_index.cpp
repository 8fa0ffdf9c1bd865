// Building the entry-name index of a library list and looking names up in it.
#include "entry_name_index.h"

#include <algorithm>

#include "source_scan.h"

bool EntryNameIndex::Describes(const std::vector<std::string>& names,
                               const Libraries& libraries) const
{
    if (names != ListNames || libraries.size() != Read.size()) return false;
    for (size_t i = 0; i < libraries.size(); ++i) {
        // A content object that is gone cannot come back: a library read again is a new one.
        if (libraries[i] == nullptr ? Readable[i] : Read[i].lock() != libraries[i]) return false;
    }
    return true;
}

void EntryNameIndex::Build(const std::vector<std::string>& names, const Libraries& libraries)
{
    ListNames = names;
    Read.assign(libraries.begin(), libraries.end());
    Readable.clear();
    Names.clear();
    Keys.clear();
    for (uint32_t i = 0; i < (uint32_t)libraries.size(); ++i) {
        Readable.push_back(libraries[i] != nullptr);
        if (libraries[i] == nullptr) continue;
        const std::vector<LibraryEntry>& entries = libraries[i]->Entries;
        for (uint32_t j = 0; j < (uint32_t)entries.size(); ++j) {
            std::string lower = LowerCase(entries[j].Name);
            auto known = Keys.find(lower);
            size_t n = known != Keys.end() ? known->second : Names.size();
            if (known == Keys.end()) {
                Names.push_back(Name{std::move(lower), {}});
                Keys.emplace(Names.back().Lower, n);
            }
            Names[n].Places.push_back({i, j});
        }
    }
}

const std::vector<EntryPlace>& EntryNameIndex::Named(std::string_view name) const
{
    static const std::vector<EntryPlace> kNone;
    auto found = Keys.find(LowerCase(name));
    return found == Keys.end() ? kNone : Names[found->second].Places;
}

std::vector<EntryPlace> EntryNameIndex::NamedIn(std::string_view source)
{
    const uint64_t query = ++Queries;
    std::vector<EntryPlace> places;
    // One lower-case copy of the whole text, so that each word is looked up as it stands.
    ForEachWord(LowerCase(source), [&](std::string_view word) {
        auto found = Keys.find(word);
        if (found == Keys.end()) return;
        Name& name = Names[found->second];
        if (name.LastQuery == query) return;
        name.LastQuery = query;
        places.insert(places.end(), name.Places.begin(), name.Places.end());
    });
    std::sort(places.begin(), places.end(), [](const EntryPlace& a, const EntryPlace& b) {
        return a.Library != b.Library ? a.Library < b.Library : a.Entry < b.Entry;
    });
    return places;
}
