// PowerBuilder's versions 3, 4 and 5 and what tells them apart: the one table of them, read by
// the DLL, our ORCA, the analysis and the command-line tool. Portable and header only.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct PBVersion {
    int32_t Number;            // 3, 4 or 5
    const char* HeaderDigits;  // the four digits of a library header's version field
    const char* OrcaLibrary;   // the file name of its ORCA library
    const char* FrameClass;    // the window class of the running PowerBuilder's frame
    const char* PBIniMarker;   // a key of PB.INI's [PB] section that it writes
    // The App Paths key through which it names its folder, where its ORCA library is loaded
    // from, and its executable's file name; null for versions that register none.
    const char* AppPathsKey;
    const char* Executable;
    bool WritesEventSyntax;    // its scripts read "event NAME ... end event", not "on NAME ... end on"
};

constexpr int kPBVersionCount = 3;

// Newest first: the order in which the running PowerBuilder and the ORCA libraries are sought.
// One table in the program (inline), so that a pointer into it means the same in every file.
inline constexpr PBVersion kPBVersions[kPBVersionCount] = {
    {5, "0500", "pborc050.dll", "PBFRAME050", "FindCase",
     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PB050.EXE", "PB050.EXE", true},
    {4, "0400", "pborc040.dll", "PBFRAME040", "FontBold", nullptr, nullptr, false},
    {3, "0300", "pborc030.dll", "pbframe", "FontBold", nullptr, nullptr, false},
};

// The version whose number this is, or null for any other number.
inline const PBVersion* FindPBVersion(int32_t number)
{
    for (const PBVersion& v : kPBVersions)
        if (v.Number == number) return &v;
    return nullptr;
}

inline bool IsPBVersion(int32_t number) { return FindPBVersion(number) != nullptr; }

// The version whose header digits begin with the first `count` (1 to 4) of `digits`, or 0.
inline int32_t PBVersionOfDigits(const char* digits, size_t count)
{
    for (const PBVersion& v : kPBVersions) {
        size_t same = 0;
        while (same < count && same < 4 && digits[same] == v.HeaderDigits[same]) ++same;
        if (same == count) return v.Number;
    }
    return 0;
}

// The version of a library file by its first bytes: the first two of its header's version
// digits, at offset 18; 0 when they name none or the bytes are too few.
inline int32_t PBVersionOfHeader(const char* bytes, size_t size)
{
    const size_t kDigitsAt = 18;
    return size < kDigitsAt + 2 ? 0 : PBVersionOfDigits(bytes + kDigitsAt, 2);
}

// The version a command-line word names ("3", "4" or "5"), or 0.
inline int32_t PBVersionOfWord(const char* word)
{
    if (word == nullptr || word[0] < '0' || word[0] > '9' || word[1] != '\0') return 0;
    return IsPBVersion(word[0] - '0') ? word[0] - '0' : 0;
}
