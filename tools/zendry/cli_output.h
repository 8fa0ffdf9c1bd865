// Output of the command-line tool: Windows-1252 texts decoded to UTF-8, JSON Lines records,
// aligned tables, and the exit statuses that every command reports.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Exit statuses: the worst status met in a run is the process's exit code.
enum ExitStatus { kExitOk = 0, kExitNone = 1, kExitUsage = 2, kExitFailure = 3 };

// Keeps the worst of two statuses (failure > usage > nothing found > success).
int WorseStatus(int a, int b);

// Bytes in Windows-1252 as UTF-8, the way the WHATWG Encoding Standard decodes them: the five
// unassigned bytes 81, 8D, 8F, 90 and 9D become the C1 controls of the same number.
std::string Utf8FromWindows1252(const std::string& bytes);

// A time as the tool shows it: the local time of `seconds` since 1970 as "2003-09-11 13:07:04";
// empty when the system cannot convert it.
std::string LocalTimeText(int64_t seconds);

// One JSON object, built field by field, written as one line. Texts are Windows-1252 bytes.
class JsonRecord {
public:
    JsonRecord& Text(const char* key, const std::string& value);
    JsonRecord& Number(const char* key, int64_t value);
    JsonRecord& Bool(const char* key, bool value);
    JsonRecord& Texts(const char* key, const std::vector<std::string>& values);
    // A value already in JSON form (an array or object built by the caller).
    JsonRecord& Raw(const char* key, const std::string& json);
    std::string Json() const { return "{" + body_ + "}"; }
    void Print() const;  // to standard output, with a line feed

private:
    void Key(const char* key);
    std::string body_;
};

std::string JsonString(const std::string& windows1252);

// Table rows collected and written with each column as wide as its widest cell; the last
// column is never padded.
class Table {
public:
    explicit Table(std::vector<std::string> headings);
    void Row(std::vector<std::string> cells);  // cells as Windows-1252 bytes
    void Print() const;
    bool Empty() const { return rows_.size() <= 1; }  // no row besides the headings

private:
    std::vector<std::vector<std::string>> rows_;  // the headings first
};

// Error lines to standard error: "zendry: <subject>: <message>", with the paths of ShowPathAs
// written as the user gave them.
void ReportError(const std::string& subject, const std::string& message);

// A path handed to the DLL or to ORCA in place of one the user wrote (its full path, a shorter
// name, a scratch copy), which their messages repeat: errors name it as the user gave it, so
// both builds say the same wherever the run is.
void ShowPathAs(const std::string& handed, const std::string& given);
// The text with every path of ShowPathAs written as given (the longest that matches first).
std::string AsGiven(const std::string& text);

// Progress on standard error, only when it is a terminal, for runs of many items.
class Progress {
public:
    Progress(const char* verb, size_t total);
    ~Progress();
    void Step();

private:
    const char* verb_;
    size_t total_, done_ = 0;
    bool shown_;
};
