// Line, word and ancestor scans of PowerScript export source.
#include "source_scan.h"

#include "library_entry.h"

namespace {

// Cuts export source into lines and words without copying, and reads from them which ancestor an
// object declares. DeclaredAncestor runs ForEachLine over the source and gives each line to
// ReadGlobalTypeLine, which splits it with LeadingWords. ForEachWord splits by a different rule,
// at any character outside the word set and not just at blanks. The string_views handed out point
// into the caller's text and are valid only as long as it is.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Tests ASCII ranges directly, so the locale has no say and any byte above 127 ends a word.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c == '#' || c == '%';
}

// The classes an object may inherit from without an entry of its own.
const char* const kSystemClasses[] = {
    "application", "checkbox", "commandbutton", "connection", "connectobject", "datastore",
    "datawindow", "datawindowchild", "dragobject", "drawobject", "dropdownlistbox",
    "dropdownpicturelistbox", "dynamicdescriptionarea", "dynamicstagingarea", "editmask",
    "environment", "error", "function_object", "graph", "graphicobject", "groupbox",
    "hscrollbar", "htrackbar", "line", "listbox", "listview", "mailsession", "mdiclient",
    "menu", "menucascade", "message", "multilineedit", "nonvisualobject", "olecontrol",
    "olecustomcontrol", "oleobject", "olestorage", "olestream", "oval", "picture",
    "picturebutton", "picturelistbox", "pipeline", "powerobject", "radiobutton", "rectangle",
    "richtextedit", "roundrectangle", "singlelineedit", "statictext", "structure", "tab",
    "timing", "transaction", "transport", "treeview", "userobject", "vscrollbar", "vtrackbar",
    "window", "windowobject",
};

}  // namespace

// "a\r\nb" with firstLine 1 gives "a" as 1 and "b" as 2. Blank lines are visited and counted, but
// a final newline starts no further line, and an empty text gives no call.
void ForEachLine(std::string_view text, int32_t firstLine,
                 const std::function<void(std::string_view, int32_t)>& visit)
{
    int32_t number = firstLine;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line, number++);
        start = next;
    }
}

std::vector<std::string_view> LeadingWords(std::string_view line, size_t maxWords)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (words.size() < maxWords) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The session's library cache is keyed by this, so reading and erasing must fold paths alike or
// stale entries would stay.
std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return lower;
}

// All five words must be there; more may follow, as in "global type w_main from window within x".
// On false, *out is untouched.
bool ReadGlobalTypeLine(std::string_view line, GlobalTypeLine* out)
{
    std::vector<std::string_view> w = LeadingWords(line, 5);
    if (w.size() < 5 || !SameName(w[0], "global") || !SameName(w[1], "type") ||
        !SameName(w[3], "from"))
        return false;
    out->Name = std::string(w[2]);
    out->Ancestor = std::string(w[4]);
    return true;
}

std::string DeclaredAncestor(std::string_view source, std::string_view entryName)
{
    std::string ancestor;
    ForEachLine(source, 1, [&](std::string_view line, int32_t) {
        GlobalTypeLine global;
        // ForEachLine cannot be stopped early, so this test makes the first matching line win and
        // skips the work for the rest.
        if (ancestor.empty() && ReadGlobalTypeLine(line, &global) &&
            SameName(global.Name, entryName))
            ancestor = global.Ancestor;
    });
    return ancestor;
}

void ForEachWord(std::string_view text, const std::function<void(std::string_view)>& visit)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordChar(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && IsWordChar(text[i])) ++i;
        // Text that ends in separators leaves an empty run here, which is not reported.
        if (i > start) visit(text.substr(start, i - start));
    }
}

// QueryHierarchy ends its chain at these names; one missing from the table would be reported as an
// ancestor.
bool IsSystemClass(std::string_view name)
{
    for (const char* cls : kSystemClasses) {
        if (SameName(name, cls)) return true;
    }
    return false;
}
