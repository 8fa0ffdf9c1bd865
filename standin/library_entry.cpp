// Entry names, types and extensions of the stand-in's libraries.
#include "library_entry.h"

#include "common/entry_names.h"
#include "common/entry_types.h"

namespace {

// The words for the entry types in messages, indexed by entry type.
const char* const kTypeWords[kEntryTypeCount] = {
    "application", "DataWindow", "function", "menu",    "query",        "structure",
    "user object", "window",     "pipeline", "project", "proxy object",
};
// With this equality IsValidEntryType accepts exactly the indices of kTypeWords, so the range test
// in TypeWord matches the table's bounds.
static_assert(kMaxEntryType == kEntryTypeCount - 1, "the stand-in knows every entry type");

}  // namespace

bool IsValidEntryName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxEntryNameLength) return false;
    for (char c : name) {
        // Unsigned, because where char is signed a byte above 127 would be negative and be refused
        // as a control character; this way it passes.
        unsigned char u = (unsigned char)c;
        if (u <= ' ' || u == 127) return false;
        if (c == '.' || c == '\\' || c == '/' || c == ';' || c == '"' || c == '\'') return false;
    }
    return true;
}

bool IsValidEntryType(int32_t type) { return type >= 0 && type <= kMaxEntryType; }

int CompareNames(std::string_view a, std::string_view b) { return CompareEntryNames(a, b); }

bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

const char* ExtensionOfType(int32_t type)
{
    // The range is tested first, so -1 or 11 gives null instead of a read outside the table.
    return IsValidEntryType(type) ? kEntryExtensions[type] : nullptr;
}

int32_t TypeOfExtension(std::string_view extension)
{
    for (int32_t type = 0; type <= kMaxEntryType; ++type) {
        if (SameName(extension, kEntryExtensions[type])) return type;
    }
    return -1;
}

// Never null, unlike ExtensionOfType, so a message can use the word without checking the type
// first.
const char* TypeWord(int32_t type) { return IsValidEntryType(type) ? kTypeWords[type] : "entry"; }
