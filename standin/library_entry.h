// One entry of a stand-in library, and the rules for entry names, types and their export
// file extensions.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

// Invariants: Name passes IsValidEntryName, Type is 0 to 10, Comments holds at most
// kMaxCommentLength characters and Source holds no export header lines.
struct LibraryEntry {
    std::string Name;
    int32_t Type = 0;
    std::string Comments;
    int32_t CreateTime = 0;  // seconds since 1970
    int32_t ObjectSize = 0;  // the compiled size
    std::string Source;      // the stored source, every byte of it (NULs too)
    // Why the comment and source cannot be read (both are empty then); empty when they can.
    std::string Damage;
};

constexpr size_t kMaxEntryNameLength = 40;
constexpr size_t kMaxCommentLength = 255;
constexpr int32_t kMaxEntryType = 10;

// 1 to 40 printable characters without blanks, '.', '\\', '/', ';' or quotes.
bool IsValidEntryName(std::string_view name);
bool IsValidEntryType(int32_t type);

// Entry names are compared as PowerBuilder does: letters without regard to case.
bool SameName(std::string_view a, std::string_view b);
// Orders names without regard to case; negative, 0 or positive.
int CompareNames(std::string_view a, std::string_view b);

// "srw" for 7 and so on; null for a type outside 0 to 10.
const char* ExtensionOfType(int32_t type);
// The entry type of a three-letter extension (compared without regard to case), or -1.
int32_t TypeOfExtension(std::string_view extension);
// "window" for 7 and so on, for messages.
const char* TypeWord(int32_t type);
