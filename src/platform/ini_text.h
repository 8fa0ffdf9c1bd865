// Reading the text of an INI file as Windows' profile calls read it: "[section]" lines open
// sections, "key=value" lines give settings, names compare without regard to case (the letters
// A to Z), the blanks around names and values are dropped, and a value in matching single or
// double quotes loses them. Only the first section of a name counts; a line without '=' in it is
// a key with an empty value. Header only: the native system services and the command-line tool
// read PB.INI files through it.
#pragma once

#include <string.h>
#include <strings.h>

#include <string>

namespace ini_text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text between begin and end without the blanks around it.
inline std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return std::string(begin, end);
}

inline std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace ini_text

// Calls visit(key, value) for each setting of the section, in the file's order, until it
// returns false.
template <typename Visit>
void VisitIniSection(const std::string& text, const char* section, Visit visit)
{
    using namespace ini_text;
    bool inSection = false;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(memchr(at, '\n', (size_t)(end - at)));
        if (lineEnd == nullptr) lineEnd = end;
        const char* line = at;
        at = lineEnd + 1;
        while (line < lineEnd && IsBlank(*line)) ++line;
        if (line < lineEnd && *line == '[') {
            const char* close = static_cast<const char*>(memchr(line, ']', (size_t)(lineEnd - line)));
            if (inSection) return;  // the first section of the name has ended
            inSection = strcasecmp(Trimmed(line + 1, close ? close : lineEnd).c_str(), section) == 0;
            continue;
        }
        if (!inSection || line == lineEnd) continue;
        const char* equals = static_cast<const char*>(memchr(line, '=', (size_t)(lineEnd - line)));
        std::string key = Trimmed(line, equals ? equals : lineEnd);
        if (key.empty()) continue;
        if (!visit(key, equals ? Unquoted(Trimmed(equals + 1, lineEnd)) : std::string())) return;
    }
}

// The value of key in section; false when the section holds no such key.
inline bool FindIniSetting(const std::string& text, const char* section, const char* key,
                           std::string* value)
{
    bool found = false;
    VisitIniSection(text, section, [&](const std::string& name, const std::string& setting) {
        if (strcasecmp(name.c_str(), key) != 0) return true;
        *value = setting;
        found = true;
        return false;
    });
    return found;
}
