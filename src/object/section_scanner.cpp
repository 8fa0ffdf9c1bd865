// The declaration-section scanner: section copies, their cleaning, and the cutting of their
// lines into list entries.
#include "object/section_scanner.h"

#include <stdlib.h>
#include <string.h>

#include "object/bounded_text.h"
#include "object/item_list.h"
#include "object/object_record.h"
#include "object/text_search.h"

namespace {

const size_t kScratchSize = 64;
const size_t kEntrySize = 128;  // an instance-variable entry holds at most 127 characters

char g_scratch[kScratchSize];
char g_entry[kEntrySize];

struct AccessKeyword {
    const char* Word;  // lower case, as the entry prefix shows it
    size_t Length;
};
// Compared in this order; the first that matches sets the level.
const AccessKeyword kAccessKeywords[] = {{"protected", 9}, {"private", 7}, {"public", 6}};
const AccessKeyword* g_access = &kAccessKeywords[2];

bool StartsWithNoCase(const char* text, const char* word, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\0' || UpperAscii(text[i]) != UpperAscii(word[i])) return false;
    }
    return true;
}

void RemoveAt(char* at, size_t n) { memmove(at, at + n, strlen(at + n) + 1); }

void AddEntry(ItemList* list, const char* stem, size_t stemLength, const char* declarator,
              size_t declaratorLength)
{
    if (list == nullptr) return;
    BoundedText entry(g_entry, kEntrySize);
    entry.Append(stem, stemLength);
    entry.Append(declarator, declaratorLength);
    list->AddString(g_entry);
}

// One pass of StripComments: copies the text onto itself, leaving out each span from a marker
// up to (or, with throughClose, through) the first close after it. At a marker without a close
// after it, cutRest cuts the text there, else the rest is kept. Writing stays behind reading,
// so the text still to be read is intact.
void SkipMarkedSpans(char* text, const char* marker, const char* close, bool throughClose,
                     bool cutRest)
{
    const size_t markerLength = strlen(marker);
    char* out = text;
    char* in = text;
    while (*in) {
        if (strncmp(in, marker, markerLength) != 0) {
            *out++ = *in++;
            continue;
        }
        char* end = strstr(in + markerLength, close);
        if (end == nullptr) {
            if (!cutRest) {
                size_t rest = strlen(in);
                memmove(out, in, rest);
                out += rest;
            }
            break;
        }
        in = throughClose ? end + strlen(close) : end;
    }
    *out = '\0';
}

}  // namespace

SectionCopy::SectionCopy(const char* text, size_t n) : text_(nullptr), owned_(false)
{
    if (n + 1 < kScratchSize) {
        text_ = g_scratch;
    } else {
        text_ = static_cast<char*>(malloc(n + 1));
        owned_ = true;
    }
    if (text_ == nullptr) return;
    memcpy(text_, text, n);
    text_[n] = '\0';
    StripComments(text_);
    NormalizeBlanks(text_);
}

SectionCopy::~SectionCopy()
{
    if (owned_) free(text_);
}

char* NextLine(char** cursor)
{
    char* line = *cursor;
    if (line == nullptr || *line == '\0') return nullptr;
    char* end = strchr(line, '\r');
    if (end == nullptr) {
        *cursor = line + strlen(line);
        return line;
    }
    *end = '\0';
    *cursor = end + 1;
    if (**cursor == '\n') ++*cursor;
    return line;
}

void StripComments(char* text)
{
    // Line comments up to the line break, or the rest of the text on the last line.
    SkipMarkedSpans(text, "//", "\r\n", false, true);
    // Block comments, the text on both sides joined; an unclosed one stays with the rest.
    SkipMarkedSpans(text, "/*", "*/", true, false);
    // Continuations: an "&" joins the next line, whatever stands between it and the line break.
    SkipMarkedSpans(text, "&", "\r\n", true, false);
}

void NormalizeBlanks(char* text)
{
    for (char* p = text; *p; ++p) {
        if (*p == '\t') *p = ' ';
    }
    // Runs of spaces become one, except a run that ends the text.
    char* out = text;
    for (const char* in = text; *in;) {
        if (*in != ' ') {
            *out++ = *in++;
            continue;
        }
        size_t run = strspn(in, " ");
        if (run >= 2 && in[run] != '\0') {
            *out++ = ' ';
        } else {
            memmove(out, in, run);
            out += run;
        }
        in += run;
    }
    *out = '\0';
    out = text;
    for (const char* in = text; *in; ++in) {
        if (*in == ' ' && in[1] == ',') continue;
        *out++ = *in;
    }
    *out = '\0';
    out = text;
    for (const char* in = text; *in; ++in) {
        if (*in == ' ' && out - text >= 2 && out[-2] == '\r' && out[-1] == '\n') continue;
        *out++ = *in;
    }
    *out = '\0';
    out = text;
    for (const char* in = text; *in; ++in) {
        if (*in == ' ' && in[1] == '\r' && in[2] == '\n') continue;
        *out++ = *in;
    }
    *out = '\0';
}

char* FindTopLevelComma(char* line)
{
    // The state describes the text before the character at i: its parenthesis depth counted
    // without its first character, whether it holds a "{", and a "}" after its first character.
    int32_t depth = 0;
    bool opened = false;
    bool closed = false;
    for (size_t i = 0; line[i] != '\0'; ++i) {
        char c = line[i];
        if (c == ',' && depth == 0 && (!opened || closed)) return line + i;
        if (c == '{') opened = true;
        if (i == 0) continue;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == '}') closed = true;
    }
    return nullptr;
}

void AddAccessEntries(char* line, ItemList* list)
{
    size_t k = 0;
    for (const AccessKeyword& keyword : kAccessKeywords) {
        if (StartsWithNoCase(line, keyword.Word, keyword.Length)) {
            g_access = &keyword;
            k = keyword.Length;
            break;
        }
    }
    if (k > 0 && line[k] == ':') return;  // an access label
    char prefix[16];
    size_t prefixLength = g_access->Length + 1;
    memcpy(prefix, g_access->Word, g_access->Length);
    prefix[g_access->Length] = ' ';
    // The keyword goes with the one character after it, unless the line ends there.
    char* declaration = line + k;
    if (k > 0 && *declaration != '\0') ++declaration;

    char* comma = FindTopLevelComma(declaration);
    char* space = strchr(declaration, ' ');
    // Several declarators share the type word before the first space; without a space before
    // the first separating comma there is no type word, and the line is kept as one entry.
    if (comma == nullptr || space == nullptr || space > comma) {
        AddEntry(list, prefix, prefixLength, declaration, strlen(declaration));
        return;
    }
    char stem[kEntrySize];
    BoundedText stemText(stem, kEntrySize);
    stemText.Append(prefix, prefixLength);
    stemText.Append(declaration, (size_t)(space + 1 - declaration));
    char* declarator = space + 1;
    while (comma != nullptr) {
        AddEntry(list, stem, stemText.Length, declarator, (size_t)(comma - declarator));
        RemoveAt(declarator, (size_t)(comma + 1 - declarator));
        comma = FindTopLevelComma(declaration);
    }
    AddEntry(list, stem, stemText.Length, declarator, strlen(declarator));
}

void ScanSection(ObjectRecord* obj, const char* text, ItemList* list, const char* startKeyword,
                 const char* endKeyword, bool withAccess)
{
    if (obj == nullptr || text == nullptr || list == nullptr || obj->SourceSize < 1) return;
    const char* start = FindWithin(text, startKeyword, obj->SourceSize);
    if (start == nullptr) return;
    const char* end = FindWithin(start, endKeyword, obj->SourceSize - (int32_t)(start - text));
    if (end == nullptr) return;
    // Through the carriage return that opens the end keyword; its line feed becomes the NUL.
    SectionCopy copy(start, (size_t)(end + 1 - start));
    char* cursor = copy.Text();
    if (cursor == nullptr) return;
    cursor += strnlen(cursor, 2);
    NextLine(&cursor);  // the keyword line
    // Unlabelled instance variables are public: a level left by an earlier object's section
    // would give them another object's access.
    if (withAccess) g_access = &kAccessKeywords[2];
    while (char* line = NextLine(&cursor)) {
        if (*line == '\0') continue;
        if (withAccess) {
            AddAccessEntries(line, list);
        } else {
            list->AddString(line);
        }
    }
}
