// Entry names, types and extensions of the stand-in's libraries.
#include "library_entry.h"

#include "common/entry_types.h"

namespace {

// The words for the entry types in messages, indexed by entry type.
const char* const kTypeWords[kEntryTypeCount] = {
    "application", "DataWindow", "function", "menu",    "query",        "structure",
    "user object", "window",     "pipeline", "project", "proxy object",
};
static_assert(kMaxEntryType == kEntryTypeCount - 1, "the stand-in knows every entry type");

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool IsValidEntryName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxEntryNameLength) return false;
    for (char c : name) {
        unsigned char u = (unsigned char)c;
        if (u <= ' ' || u == 127) return false;
        if (c == '.' || c == '\\' || c == '/' || c == ';' || c == '"' || c == '\'') return false;
    }
    return true;
}

bool IsValidEntryType(int32_t type) { return type >= 0 && type <= kMaxEntryType; }

int CompareNames(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)Lower(a[i]);
        unsigned char y = (unsigned char)Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

const char* ExtensionOfType(int32_t type)
{
    return IsValidEntryType(type) ? kEntryExtensions[type] : nullptr;
}

int32_t TypeOfExtension(std::string_view extension)
{
    for (int32_t type = 0; type <= kMaxEntryType; ++type) {
        if (SameName(extension, kEntryExtensions[type])) return type;
    }
    return -1;
}

const char* TypeWord(int32_t type) { return IsValidEntryType(type) ? kTypeWords[type] : "entry"; }
