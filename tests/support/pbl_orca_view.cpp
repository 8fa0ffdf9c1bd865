/*
 * Turns a decoded library into a list of objects by pairing entries through their names. The last
 * four characters of an entry name, in lower case, are looked up in one table whose index is the
 * object type; the same row gives the suffix under which the compiled partner is sought. Entries
 * without a source suffix produce no object of their own and serve only as partners.
 */
#include "pbl_orca_view.h"

#include <ctype.h>

#include <map>

namespace pblverify {

namespace {

struct Suffixes {
    const char* Source;
    const char* Compiled;
};

// Indexed by ORCA type.
const Suffixes kSuffixes[] = {
    {".sra", ".apl"}, {".srd", ".dwo"}, {".srf", ".fun"}, {".srm", ".men"},
    {".srq", ""},     {".srs", ".str"}, {".sru", ".udo"}, {".srw", ".win"},
    {".srp", ""},     {".srj", ""},     {".srx", ".xxy"},
};
constexpr int kTypes = int(sizeof kSuffixes / sizeof kSuffixes[0]);

std::string Lower(std::string s)
{
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names of four characters or fewer give an empty suffix, which matches no row, so ".srw" alone is
// no source and the base name cut off in OrcaView is never empty.
std::string Suffix(const std::string& name)
{
    return name.size() > 4 ? Lower(name.substr(name.size() - 4)) : std::string();
}

}  // namespace

int OrcaTypeOfSource(const std::string& entryName)
{
    const std::string suffix = Suffix(entryName);
    for (int t = 0; t < kTypes; ++t)
        if (suffix == kSuffixes[t].Source) return t;
    return -1;
}

std::string CompiledSuffix(int orcaType)
{
    return orcaType >= 0 && orcaType < kTypes ? kSuffixes[orcaType].Compiled : "";
}

std::vector<OrcaObject> OrcaView(const Library& lib)
{
    std::map<std::string, const Entry*> byLowerName;
    // emplace keeps the first entry when two names differ only in case.
    for (const Entry& e : lib.Entries) byLowerName.emplace(Lower(e.Name), &e);

    std::vector<OrcaObject> objects;
    for (const Entry& e : lib.Entries) {
        const int type = OrcaTypeOfSource(e.Name);
        if (type < 0) continue;
        OrcaObject o;
        o.Name = e.Name.substr(0, e.Name.size() - 4);
        o.Type = type;
        o.Comment = e.Comment;
        o.Time = e.Time;
        o.Source = e.Body;
        o.SourceSize = uint32_t(o.Source.size());
        o.SourceEntry = e.Name;
        const std::string compiled = CompiledSuffix(type);
        if (!compiled.empty()) {
            auto it = byLowerName.find(Lower(o.Name) + compiled);
            if (it != byLowerName.end()) {
                o.CompiledEntry = it->second->Name;
                o.Time = it->second->Time;
                o.ObjectSize = it->second->Length;
            }
        }
        objects.push_back(std::move(o));
    }
    return objects;
}

}  // namespace pblverify
