// Plain scans of PowerScript export source: lines and their leading words, the ancestor an
// object declares, the words a source names, and PowerBuilder's own classes.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Calls visit(line, number) for each line of the text (without its CR LF), numbering the
// first line firstLine.
void ForEachLine(std::string_view text, int32_t firstLine,
                 const std::function<void(std::string_view, int32_t)>& visit);

// The first words of a line (split at blanks and tabs), at most maxWords of them.
std::vector<std::string_view> LeadingWords(std::string_view line, size_t maxWords);

// Lower-case copy (ASCII letters only).
std::string LowerCase(std::string_view text);

// A line "global type <Name> from <Ancestor> ..."; false for any other line.
struct GlobalTypeLine {
    std::string Name;
    std::string Ancestor;
};
bool ReadGlobalTypeLine(std::string_view line, GlobalTypeLine* out);

// The ancestor named by the source's "global type <entryName> from <ancestor>" line (names
// compared without regard to case); empty when there is none.
std::string DeclaredAncestor(std::string_view source, std::string_view entryName);

// Calls visit(word) for each word of the text (a run of letters, digits, '_', '$', '#' and
// '%'), in order, repeats included, as it is written.
void ForEachWord(std::string_view text, const std::function<void(std::string_view)>& visit);

// Whether a name (any case) is one of PowerBuilder's own classes, such as window or
// commandbutton.
bool IsSystemClass(std::string_view name);
