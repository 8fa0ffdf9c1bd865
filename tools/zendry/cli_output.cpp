// Output helpers of the command-line tool.
#include "cli_output.h"

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <map>

#include "tool_platform.h"

// Turns the tool's Windows-1252 texts into UTF-8 JSON lines and tables on standard output, and
// into error lines and progress on standard error. Texts stay Windows-1252 until one decoding
// step: JsonString decodes once the quotes are closed, Table::Row as it takes cells, ReportError
// after AsGiven has put the user's paths back. Those paths sit in one process-wide map, so
// ShowPathAs must run before the error that repeats the path.
int WorseStatus(int a, int b)
{
    // Rank: success 0, nothing found 1, usage 2, failure 3: the numbers already rank them.
    return std::max(a, b);
}

namespace {

// Code points of the bytes 80 to 9F; the rest of Windows-1252 is ISO-8859-1.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers code points below 0x10000, enough because the table's highest is 0x2122. The euro sign,
// 0x20AC, takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Utf8FromWindows1252(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // The bytes must be unsigned: as a signed char, 0x93 would be negative and miss the table.
    // Here it picks entry 0x13, the code point 0x201C.
    for (unsigned char b : bytes) {
        uint32_t c = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b;
        AppendUtf8(out, c);
    }
    return out;
}

std::string LocalTimeText(int64_t seconds)
{
    time_t time = (time_t)seconds;
    const struct tm* local = localtime(&time);
    if (local == nullptr) return std::string();
    char text[80];  // room for any int the fields hold
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local->tm_year + 1900, local->tm_mon + 1,
             local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    return text;
}

std::string JsonString(const std::string& windows1252)
{
    // Escaped in Windows-1252, then decoded once: the escapes are ASCII, which decodes as itself.
    std::string out = "\"";
    for (unsigned char b : windows1252) {
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20) {
                char escape[8];
                snprintf(escape, sizeof escape, "\\u%04x", b);
                out += escape;
            } else {
                out += (char)b;
            }
        }
    }
    return Utf8FromWindows1252(out + "\"");
}

void JsonRecord::Key(const char* key)
{
    // An empty body marks the first field, so every value must be preceded by exactly one call of
    // this. A Number and then a Bool give "n":3,"ok":true.
    if (!body_.empty()) body_ += ',';
    body_ += JsonString(key);
    body_ += ':';
}

JsonRecord& JsonRecord::Text(const char* key, const std::string& value)
{
    Key(key);
    body_ += JsonString(value);
    return *this;
}

JsonRecord& JsonRecord::Number(const char* key, int64_t value)
{
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonRecord& JsonRecord::Bool(const char* key, bool value)
{
    Key(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonRecord& JsonRecord::Texts(const char* key, const std::vector<std::string>& values)
{
    std::string array = "[";
    for (size_t i = 0; i < values.size(); ++i) array += (i ? "," : "") + JsonString(values[i]);
    // The elements are already UTF-8 JSON, so they go through Raw; Text would escape and decode
    // them again. An empty list gives [].
    return Raw(key, array + "]");
}

JsonRecord& JsonRecord::Raw(const char* key, const std::string& json)
{
    Key(key);
    body_ += json;
    return *this;
}

void JsonRecord::Print() const
{
    std::string line = Json() + "\n";
    fwrite(line.data(), 1, line.size(), stdout);
}

Table::Table(std::vector<std::string> headings) { rows_.push_back(std::move(headings)); }

void Table::Row(std::vector<std::string> cells)
{
    // Decoded before storing, because DisplayWidth counts UTF-8 sequences. The headings skip this
    // step and are printed as handed over.
    for (std::string& cell : cells) cell = Utf8FromWindows1252(cell);
    rows_.push_back(std::move(cells));
}

namespace {
// Characters on screen of a UTF-8 text: its bytes that do not continue a sequence.
size_t DisplayWidth(const std::string& text)
{
    size_t width = 0;
    for (unsigned char c : text) width += (c & 0xC0) != 0x80;
    return width;
}
}  // namespace

void Table::Print() const
{
    std::vector<size_t> widths;
    for (const auto& row : rows_) {
        // Rows may differ in length; the widths grow to the longest one.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    for (const auto& row : rows_) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // The first pass made each width at least this cell's, so the subtraction cannot wrap.
            // A 4-character cell in a column of 7 gets 5 spaces, two of them the gap between
            // columns.
            if (i + 1 < row.size()) line += std::string(widths[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        line += '\n';
        fwrite(line.data(), 1, line.size(), stdout);
    }
}

namespace {
// The paths of ShowPathAs, by the name handed over.
std::map<std::string, std::string>& HandedPaths()
{
    static std::map<std::string, std::string> paths;
    return paths;
}
}  // namespace

void ShowPathAs(const std::string& handed, const std::string& given)
{
    // Registering the same handed path again replaces its earlier spelling.
    if (!handed.empty() && handed != given) HandedPaths()[handed] = given;
}

std::string AsGiven(const std::string& text)
{
    const std::map<std::string, std::string>& paths = HandedPaths();
    if (paths.empty()) return text;
    std::string out;
    for (size_t at = 0; at < text.size();) {
        // The longest handed path that starts here: a library's before its lock file's prefix.
        size_t longest = 0;
        const std::string* given = nullptr;
        for (const auto& path : paths) {
            // Bytes are compared exactly, so a path repeated in another letter case is left as it
            // is.
            if (path.first.size() > longest && text.compare(at, path.first.size(), path.first) == 0) {
                longest = path.first.size();
                given = &path.second;
            }
        }
        if (given != nullptr) {
            // The replacement is not scanned again, so a given path that contains a handed one
            // cannot loop.
            out += *given;
            at += longest;
        } else {
            out += text[at++];
        }
    }
    return out;
}

void ReportError(const std::string& subject, const std::string& message)
{
    // Output written so far goes out first, which keeps it ahead of the error when both streams
    // share a terminal.
    fflush(stdout);
    std::string line = "zendry: " + Utf8FromWindows1252(AsGiven(subject)) + ": " +
                       Utf8FromWindows1252(AsGiven(message)) + "\n";
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
}

Progress::Progress(const char* verb, size_t total)
    : verb_(verb), total_(total), shown_(total >= 20 && IsTerminal(stderr))
{
}

Progress::~Progress()
{
    // Blanks the first 40 columns and returns the cursor, so that the next line starts clean.
    if (shown_ && done_ > 0) fprintf(stderr, "\r%*s\r", 40, "");
}

void Progress::Step()
{
    ++done_;
    // With 25 items the line is drawn at 10, 20 and 25.
    if (shown_ && (done_ % 10 == 0 || done_ == total_)) {
        fprintf(stderr, "\r%s %u/%u", verb_, (unsigned)done_, (unsigned)total_);
        fflush(stderr);
    }
}
