// The analysis as it was before it was made linear, kept word for word (in its own namespace,
// with the text searches it used) as the reference that the current analysis must equal on
// every text that fits the lists' first room.
#include "reference_scan.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/bounded_text.h"
#include "core/item_list.h"
#include "object/object_record.h"
#include "platform/core_services.h"
#include "core/text_search.h"
#include "orca/orca_session.h"

namespace reference {

int32_t FindAnyOf(const char* text, const char* set, int32_t limit)
{
    if (text == nullptr || set == nullptr || set[0] == '\0' || limit < 0 || text[0] == '\0')
        return 0;
    for (int64_t i = 1; i <= (int64_t)limit + 1; ++i) {
        char c = text[i];
        if (c == '\0') return 0;
        if (strchr(set, c) != nullptr) return (int32_t)i;
    }
    return 0;
}
const char* FindWithin(const char* text, const char* sub, int32_t n)
{
    if (text == nullptr || sub == nullptr || n < 1) return nullptr;
    const size_t subLength = strlen(sub);
    const size_t limit = (size_t)n;
    if (subLength == 0) return text;
    if (subLength > limit) return nullptr;
    // The text's end is looked for a window at a time, so that a search costs what lies before
    // its match rather than the length of the whole text.
    const size_t kWindow = 4096;
    size_t known = 0;  // text[0, known) holds no NUL
    size_t next = 0;   // the first position not yet tried as a start
    for (bool ended = false; !ended;) {
        size_t want = limit - known < kWindow ? limit - known : kWindow;
        size_t found = strnlen(text + known, want);
        known += found;
        ended = found < want || known == limit;
        if (known < subLength) continue;
        const size_t lastStart = known - subLength;
        for (const char* p = text + next; p <= text + lastStart;) {
            const void* hit = memchr(p, sub[0], (size_t)(text + lastStart - p) + 1);
            if (hit == nullptr) break;
            p = static_cast<const char*>(hit);
            if (memcmp(p, sub, subLength) == 0) return p;
            ++p;
        }
        next = lastStart + 1;
    }
    return nullptr;
}

enum EventSyntax {
    kSyntaxOn,     // "on" header ... "end on"
    kSyntaxEvent   // "event" header ... "end event" (PowerBuilder 5)
};

class SectionCopy {
public:
    SectionCopy(const char* text, size_t n);
    ~SectionCopy();
    SectionCopy(const SectionCopy&) = delete;
    SectionCopy& operator=(const SectionCopy&) = delete;

    char* Text() const { return text_; }  // null when no memory could be had

private:
    char* text_;
    bool owned_;
};

void ScanUserEvents(ObjectRecord* obj, int32_t start, int32_t length);
int32_t ScanEventStretch(ObjectRecord* obj, const char* firstAncestor, int32_t start,
                         int32_t length, EventSyntax syntax);
void SetEventOwner(const char* name);
void StripComments(char* text);
void NormalizeBlanks(char* text);
void AddAccessEntries(char* line, ItemList* list);
char* FindTopLevelComma(char* line);
char* NextLine(char** cursor);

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

namespace {

const size_t kNameAreaSize = 512;
const size_t kPatternAreaSize = 128;
// An event header's terminator is looked for among the characters after its first one.
const int32_t kHeaderWindow = 42;

char g_nameArea[kNameAreaSize];        // the owner name while event scripts are scanned
char g_patternArea[kPatternAreaSize];  // the inherited-control and ancestor-call patterns

// The object's text as the scans see it: never more than SourceSize characters, and never past
// its NUL, so Text[Length] can always be read.
struct SourceView {
    const char* Text;
    int32_t Length;
};

SourceView ViewOf(const ObjectRecord* obj)
{
    SourceView view{"", 0};
    if (obj->SourceText != nullptr && obj->SourceSize > 0) {
        view.Text = obj->SourceText;
        view.Length = (int32_t)strnlen(obj->SourceText, (size_t)obj->SourceSize);
    }
    return view;
}

// The position of the first occurrence of keyword lying wholly within [from, to); -1 when none.
int32_t FindIn(const SourceView& view, const char* keyword, int32_t from, int32_t to)
{
    if (from < 0) from = 0;
    if (to > view.Length) to = view.Length;
    if (from >= to) return -1;
    const char* hit = FindWithin(view.Text + from, keyword, to - from);
    return hit ? (int32_t)(hit - view.Text) : -1;
}

int32_t FindCharIn(const SourceView& view, char c, int32_t from, int32_t to)
{
    if (from < 0) from = 0;
    if (to > view.Length) to = view.Length;
    if (from >= to) return -1;
    const void* hit = memchr(view.Text + from, c, (size_t)(to - from));
    return hit ? (int32_t)(static_cast<const char*>(hit) - view.Text) : -1;
}

// Whether word stands at position at and ends before limit.
bool WordAt(const SourceView& view, int32_t at, const char* word, int32_t limit)
{
    int32_t n = (int32_t)strlen(word);
    if (limit > view.Length) limit = view.Length;
    return at >= 0 && at + n <= limit && memcmp(view.Text + at, word, (size_t)n) == 0;
}

const char* FirstAncestor(const ObjectRecord* obj)
{
    if (obj->Ancestors == nullptr || obj->Ancestors->Count < 1) return nullptr;
    return obj->Ancestors->StringAt(1);
}

// Appends one block; true when it was recorded. A name is stored with the byte that follows it
// in its area, so name[length] must be readable.
bool AddNamedBlock(ObjectRecord* obj, BlockCode code, int32_t offset, int32_t length,
                   const char* name, size_t nameLength)
{
    if (obj->Blocks == nullptr) return false;
    if (nameLength > 0xFFFF) nameLength = 0xFFFF;  // the entry keeps a 16-bit name length
    BlockInfo info{(uint32_t)code, (uint32_t)offset, (uint32_t)length, (uint32_t)nameLength,
                   name};
    return obj->Blocks->AddBlock(info) != 0;
}

bool AddNamedBlock(ObjectRecord* obj, BlockCode code, int32_t offset, int32_t length,
                   const BoundedText& name)
{
    return AddNamedBlock(obj, code, offset, length, name.Data, name.Length);
}

void AddUserEvent(ObjectRecord* obj, const SourceView& view, int32_t from, int32_t to)
{
    std::string declaration(view.Text + from, (size_t)(to - from));
    obj->UserEvents->AddString(declaration.c_str());
}

// Inherited controls: "<ancestor>`<control> within ..." after the object's own definition.
int32_t ScanInheritedControls(ObjectRecord* obj, const SourceView& view, int32_t from)
{
    const char* ancestor = FirstAncestor(obj);
    if (ancestor == nullptr || ancestor[0] == '\0') return 0;
    // A pattern that does not fit would match other names: such an ancestor has none.
    size_t ancestorLength = strlen(ancestor);
    if (ancestorLength + 2 > kPatternAreaSize) return 0;
    BoundedText pattern(g_patternArea, kPatternAreaSize);
    pattern.Append(ancestor, ancestorLength);
    pattern.Append('`');

    int32_t count = 0;
    int32_t wordEnd = -1;
    for (int32_t at = FindIn(view, pattern.Data, from, view.Length); at >= 0;
         at = FindIn(view, pattern.Data, at + 1, view.Length)) {
        // Occurrences before the space found for an earlier one end at that same space.
        if (wordEnd < at) wordEnd = FindCharIn(view, ' ', at, view.Length);
        if (wordEnd < 0) break;  // no space left in the text
        if (!WordAt(view, wordEnd, " within", view.Length)) continue;
        int32_t lineFeed = FindCharIn(view, '\n', wordEnd, view.Length);
        if (lineFeed < 0) continue;
        int32_t start = lineFeed + 1;
        int32_t end = FindIn(view, "end type", start, view.Length);
        if (end < 0) continue;
        BoundedText name(g_nameArea, kNameAreaSize);
        name.Append(view.Text + at, (size_t)(wordEnd - at));
        if (AddNamedBlock(obj, kBlockControl, start, end - start, name)) ++count;
        ScanUserEvents(obj, start, end - start);
    }
    return count;
}

// Declared controls: each "type" line of the forward section, its body found after it.
int32_t ScanDeclaredControls(ObjectRecord* obj, const SourceView& view)
{
    int32_t forward = FindIn(view, "forward\r\n", 0, view.Length);
    if (forward < 0) return 0;
    int32_t forwardEnd = FindIn(view, "\r\nend forward", forward, view.Length);
    if (forwardEnd < 0) return 0;
    const int32_t bodiesFrom = forwardEnd + 13;
    const int32_t kTypeLineRoom = 123;

    int32_t count = 0;
    for (int32_t at = FindIn(view, "\r\ntype ", forward, forwardEnd); at >= 0;
         at = FindIn(view, "\r\ntype ", at + 7, forwardEnd)) {
        int32_t lineStart = at + 7;
        int32_t lineEnd = FindIn(view, "\r\n", lineStart, lineStart + kTypeLineRoom);
        if (lineEnd < 0 || !WordAt(view, lineEnd + 2, "end type", view.Length)) continue;
        // The line is at most 121 characters: it fits the name area whole.
        BoundedText line(g_nameArea, kNameAreaSize);
        line.Append(view.Text + lineStart, (size_t)(lineEnd - lineStart));
        int32_t offset = 0;
        int32_t length = 0;
        int32_t found = line.Length > 0 ? FindIn(view, line.Data, bodiesFrom, view.Length) : -1;
        if (found >= 0) {
            int32_t bodyLineBreak = FindIn(view, "\r\n", found, view.Length);
            int32_t end = FindIn(view, "end type", found + (int32_t)line.Length, view.Length);
            if (bodyLineBreak >= 0 && end >= bodyLineBreak + 2) {
                offset = bodyLineBreak + 2;
                length = end - offset;
            }
        }
        // The name is the line up to "within", the blank before it kept.
        const char* within = strstr(line.Data, "within");
        size_t nameLength = within ? (size_t)(within - line.Data) : line.Length;
        if (AddNamedBlock(obj, kBlockControl, offset, length, line.Data, nameLength)) ++count;
        ScanUserEvents(obj, offset, length);
    }
    return count;
}

struct EventKeywords {
    const char* Start;
    const char* End;
};

EventKeywords KeywordsOf(EventSyntax syntax)
{
    if (syntax == kSyntaxEvent) return {"\r\nevent ", "\r\nend event\r\n"};
    return {"\r\non ", "\r\nend on\r\n"};
}

// The owner of the stretch after a block: a control's name up to its first space.
void SetOwnerFromBlock(const BlockInfo& block)
{
    size_t length = block.NameLength;
    if ((block.Type & 0xFF) == kBlockControl) {
        const void* space = memchr(block.Name, ' ', length);
        if (space) length = (size_t)(static_cast<const char*>(space) - block.Name);
    }
    BoundedText owner(g_nameArea, kNameAreaSize);
    owner.Append(block.Name, length);
}

int32_t BlockEnd(const BlockInfo& block) { return (int32_t)(block.Offset + block.Length); }

// Whether the script at the header [header, header + length) with its terminator at
// terminator calls its ancestor's script: its text begins with "call " and the call pattern
// stands on the header's line after the header.
bool CallsAncestor(const SourceView& view, int32_t header, int32_t length, int32_t terminator,
                   int32_t endKeyword, bool doubleColon, EventSyntax syntax)
{
    if (!WordAt(view, terminator + 1, "call ", endKeyword)) return false;
    BoundedText pattern(g_patternArea, kPatternAreaSize);
    pattern.Append(doubleColon && syntax == kSyntaxOn ? "`" : "::");
    pattern.Append(view.Text + header, (size_t)length);
    if (!doubleColon) pattern.Append(view.Text[terminator]);
    int32_t lineEnd = view.Text[terminator] == '\r'
                          ? terminator
                          : FindCharIn(view, '\r', terminator + 1, endKeyword + 1);
    return lineEnd >= 0 && FindIn(view, pattern.Data, terminator, lineEnd) >= 0;
}

}  // namespace

void SetEventOwner(const char* name)
{
    BoundedText owner(g_nameArea, kNameAreaSize);
    owner.Append(name);
}

void ScanUserEvents(ObjectRecord* obj, int32_t start, int32_t length)
{
    if (length <= 0 || obj->UserEvents == nullptr) return;
    SourceView view = ViewOf(obj);
    const int32_t end = start + length;
    for (int32_t at = FindIn(view, "\r\nevent ", start - 2, end); at >= 0;) {
        int32_t from = at + 8;
        int32_t lineEnd = FindCharIn(view, '\r', from, view.Length);
        if (lineEnd < 0) lineEnd = view.Length;
        AddUserEvent(obj, view, from, lineEnd);
        at = FindIn(view, "\r\nevent ", lineEnd, end);
    }
}

int32_t ScanTypeDefinitions(ObjectRecord* obj)
{
    SourceView view = ViewOf(obj);
    // The first "global type" is the forward declaration, the second the definition itself.
    int32_t inheritedFrom = 0;
    int32_t declaration = FindIn(view, "\r\nglobal type ", 0, view.Length);
    int32_t definition =
        declaration < 0 ? -1 : FindIn(view, "\r\nglobal type ", declaration + 10, view.Length);
    if (definition >= 0) {
        int32_t start = definition + 2;
        int32_t end = FindIn(view, "end type", start + 10, view.Length);
        if (end >= 0) {
            AddNamedBlock(obj, kBlockAttributes, start, end - start, obj->EntryName,
                          strlen(obj->EntryName));
            ScanUserEvents(obj, start, end - start);
            inheritedFrom = end;
        }
    }
    int32_t count = ScanInheritedControls(obj, view, inheritedFrom);
    return count + ScanDeclaredControls(obj, view);
}

int32_t ScanEventScripts(ObjectRecord* obj, EventSyntax syntax)
{
    SourceView view = ViewOf(obj);
    const char* ancestor = FirstAncestor(obj);
    int32_t blockCount = obj->Blocks ? obj->Blocks->Count : 0;
    if (blockCount == 0) {
        SetEventOwner(obj->EntryName);
        return ScanEventStretch(obj, ancestor, 0, view.Length, syntax);
    }
    BlockInfo block;
    obj->Blocks->BlockAt(1, &block);
    SetOwnerFromBlock(block);
    int32_t start = BlockEnd(block);
    int32_t count = 0;
    for (int32_t n = 2; n <= blockCount; ++n) {
        obj->Blocks->BlockAt(n, &block);
        if ((block.Type & 0xFF) != kBlockControl) continue;
        int32_t end = (int32_t)block.Offset;
        if (end > start) count += ScanEventStretch(obj, ancestor, start, end - start, syntax);
        SetOwnerFromBlock(block);
        start = BlockEnd(block);
    }
    if (view.Length > start) {
        count += ScanEventStretch(obj, ancestor, start, view.Length - start, syntax);
    }
    return count;
}

int32_t ScanEventStretch(ObjectRecord* obj, const char* firstAncestor, int32_t start,
                         int32_t length, EventSyntax syntax)
{
    SourceView view = ViewOf(obj);
    if (start < 0) start = 0;
    int32_t stretchEnd = start + length;
    if (stretchEnd > view.Length) stretchEnd = view.Length;
    const EventKeywords keywords = KeywordsOf(syntax);
    const int32_t startLength = (int32_t)strlen(keywords.Start);
    const size_t entryNameLength = strlen(obj->EntryName);

    int32_t count = 0;
    for (int32_t at = FindIn(view, keywords.Start, start, stretchEnd); at >= 0;) {
        int32_t header = at + startLength;
        size_t ownerLength = strlen(g_nameArea);
        if (WordAt(view, header, g_nameArea, stretchEnd) &&
            WordAt(view, header + (int32_t)ownerLength, ".", stretchEnd)) {
            header += (int32_t)ownerLength + 1;
        }
        int32_t endKeyword = FindIn(view, keywords.End, header, stretchEnd);
        // No end keyword from here on: no later header can have one either.
        if (endKeyword < 0) break;
        const int32_t next = endKeyword + 8;
        at = FindIn(view, keywords.Start, next, stretchEnd);
        if (WordAt(view, header, "create", endKeyword) ||
            WordAt(view, header, "destroy", endKeyword)) {
            continue;
        }
        // A header without its terminator in the window cannot be read: its script is skipped.
        int32_t headerLength = FindAnyOf(view.Text + header, ";\r", kHeaderWindow - 1);
        int32_t terminator = header + headerLength;
        if (headerLength == 0 || terminator >= endKeyword) continue;

        const char* headerText = view.Text + header;
        const void* colon = memchr(headerText, ':', (size_t)headerLength);
        const bool doubleColon = colon != nullptr;
        char nameArea[kNameAreaSize];
        BoundedText name(nameArea, kNameAreaSize);
        size_t ownerPart;  // the part of the name before its first "."
        if (doubleColon) {
            // cb_1::clicked is named cb_1.clicked.
            size_t colonAt = (size_t)(static_cast<const char*>(colon) - headerText);
            name.Append(headerText, colonAt);
            ownerPart = name.Length;
            name.Append('.');
            if (colonAt + 2 < (size_t)headerLength) {
                name.Append(headerText + colonAt + 2, (size_t)headerLength - colonAt - 2);
            }
        } else {
            name.Append(g_nameArea);
            ownerPart = name.Length;
            name.Append('.');
            name.Append(headerText, (size_t)headerLength);
        }
        const bool extended =
            firstAncestor != nullptr &&
            CallsAncestor(view, header, headerLength, terminator, endKeyword, doubleColon,
                          syntax);
        int32_t offset = terminator + 1;
        int32_t blockLength = endKeyword - offset;
        if (blockLength > 1) {
            // The object's own events are named by the event alone.
            const char* stored = name.Data;
            if (strncmp(name.Data, obj->EntryName, entryNameLength) == 0) {
                const char* dot = strchr(name.Data, '.');
                if (dot) stored = dot + 1;
            }
            if (AddNamedBlock(obj, extended ? kBlockEventExtended : kBlockEventOverridden, offset,
                              blockLength, stored, strlen(stored))) {
                ++count;
            }
        }
        // A double-colon header names the owner of the scripts after it in this stretch.
        if (doubleColon) {
            BoundedText owner(g_nameArea, kNameAreaSize);
            owner.Append(name.Data, ownerPart);
        }
    }
    return count;
}

int32_t ScanStructures(ObjectRecord* obj)
{
    SourceView view = ViewOf(obj);
    int32_t regionStart = obj->EntryType == 0 ? 0 : FindIn(view, "\r\nglobal type ", 0, view.Length);
    if (regionStart < 0) return 0;
    int32_t regionEnd = FindIn(view, "\r\nglobal type ", regionStart + 10, view.Length);
    if (regionEnd < 0) return 0;
    const char* keyword = " from structure\r\n";
    const int32_t keywordLength = (int32_t)strlen(keyword);

    int32_t count = 0;
    for (int32_t at = FindIn(view, keyword, regionStart, regionEnd); at >= 0;
         at = FindIn(view, keyword, at + 1, regionEnd)) {
        int32_t start = at + keywordLength;
        int32_t end = FindIn(view, "end type", start, regionEnd);
        if (end < 0) break;
        int32_t nameStart = at;
        while (nameStart > regionStart && view.Text[nameStart - 1] != ' ') --nameStart;
        BoundedText name(g_nameArea, kNameAreaSize);
        name.Append(view.Text + nameStart, (size_t)(at - nameStart));
        if (AddNamedBlock(obj, kBlockStructure, start, end - start, name)) ++count;
    }
    return count;
}

// What may follow a function's name in its body header: blanks or the parameter list.
bool IsHeaderNameEnd(char c) { return c == ' ' || c == '\t' || c == '('; }

int32_t ScanFunctions(ObjectRecord* obj)
{
    SourceView view = ViewOf(obj);
    int32_t section = FindIn(view, "\r\nforward prototypes", 0, view.Length);
    if (section < 0) return 0;
    int32_t sectionEnd = FindIn(view, "\r\nend prototypes", section, view.Length);
    if (sectionEnd < 0) return 0;
    const int32_t bodiesFrom = sectionEnd + 16;
    // From "forward prototypes" through the line break that opens "end prototypes".
    SectionCopy copy(view.Text + section + 2, (size_t)(sectionEnd - section));
    char* cursor = copy.Text();
    if (cursor == nullptr) return 0;
    NextLine(&cursor);  // the keyword line

    int32_t count = 0;
    while (char* line = NextLine(&cursor)) {
        if (*line == '\0') continue;
        size_t lineLength = strlen(line);
        int32_t offset = 0;
        int32_t length = 0;
        // The key is the line up to its "(" without the blanks before it; a line without "("
        // is no prototype, and its body is not looked for.
        char* keyEnd = strchr(line, '(');
        if (keyEnd != nullptr) {
            while (keyEnd > line && keyEnd[-1] == ' ') --keyEnd;
        }
        if (keyEnd != nullptr && keyEnd > line) {
            char saved = *keyEnd;
            *keyEnd = '\0';
            // A key that merely begins a longer name (send in sendto) is not the header sought.
            const int32_t keyLength = (int32_t)(keyEnd - line);
            int32_t key = FindIn(view, line, bodiesFrom, view.Length);
            while (key >= 0 && key + keyLength < view.Length &&
                   !IsHeaderNameEnd(view.Text[key + keyLength]))
                key = FindIn(view, line, key + 1, view.Length);
            *keyEnd = saved;
            if (key >= 0) {
                const char* space = strchr(line, ' ');
                bool isFunction = space != nullptr && strncmp(space + 1, "function ", 9) == 0;
                int32_t end = FindIn(view, isFunction ? "\r\nend function" : "\r\nend subroutine",
                                     key, view.Length);
                if (end >= 0) {
                    offset = key;
                    length = end - key;
                }
            }
        }
        if (AddNamedBlock(obj, kBlockFunction, offset, length, line, lineLength)) ++count;
    }
    return count;
}

namespace {

// What stays free of the declaration buffer after the pass.
const uint32_t kDeclSlack = 1536;

// The lists of an earlier analysis were dropped by PrepareAnalysis; a list still present is
// dropped here rather than leaked.
void ReplaceList(ItemList** list, TextBuffer* buffer)
{
    ItemList::Destroy(*list);
    *list = ItemList::Create(buffer);
}

int32_t VersionOf(const ObjectRecord* obj) { return obj->Session ? obj->Session->Version : 0; }

// Whether a script of the text ends with the "event" syntax's end line.
bool HoldsEventSyntax(const ObjectRecord* obj, const char* text)
{
    return obj->SourceSize > 0 && FindWithin(text, "\r\nend event\r\n", obj->SourceSize) != nullptr;
}

void AnalyseDeclarationsAndBlocks(ObjectRecord* obj, const char* text)
{
    TextBuffer* decl = &obj->DeclBuffer;
    ReplaceList(&obj->SharedVariables, decl);
    ReplaceList(&obj->Variables, decl);
    ReplaceList(&obj->ExtFunctions, decl);
    ReplaceList(&obj->UserEvents, decl);
    ScanSection(obj, text, obj->SharedVariables, "\r\nshared variables", "\r\nend variables",
                false);
    ScanSection(obj, text, obj->Variables, "\r\ntype variables", "\r\nend variables", true);
    // The application's prototypes are its global external functions, read by the rebuild of
    // the application's global lists.
    if (obj->EntryType != 0) {
        ScanSection(obj, text, obj->ExtFunctions, "\r\ntype prototypes", "\r\nend prototypes",
                    false);
    }
    obj->ComponentCount = ScanTypeDefinitions(obj);
    obj->EventScriptCount = ScanEventScripts(obj, kSyntaxOn);
    // Later releases save version 3 and 4 libraries with their header version kept but their
    // scripts in the "event" syntax, so such a text of a library gets that run too.
    const int32_t version = VersionOf(obj);
    if (version == 5 || ((version == 3 || version == 4) && HoldsEventSyntax(obj, text)))
        obj->EventScriptCount = ScanEventScripts(obj, kSyntaxEvent);
    obj->StructureCount = ScanStructures(obj);
    obj->FunctionCount = ScanFunctions(obj);
}

// Entries that are not analysed get one block over their whole text.
void AddWholeSourceBlock(ObjectRecord* obj, const char* text)
{
    if (obj->Blocks == nullptr) return;
    int32_t type = obj->EntryType;
    bool dataKind = type == 1 || type == 4 || type == 8 || type == 9;
    uint32_t length = obj->SourceSize > 0 ? (uint32_t)strnlen(text, (size_t)obj->SourceSize) : 0;
    BlockInfo info{(uint32_t)(dataKind ? kBlockWholeData : kBlockWholeOther), 0, length,
                   (uint32_t)strlen(obj->EntryName), obj->EntryName};
    obj->Blocks->AddBlock(info);
}

}  // namespace

int32_t ParseObjectSource(ObjectRecord* obj)
{
    if (obj == nullptr) return 0;
    const char* text = EnsureSource(obj);
    if (text == nullptr) text = "";
    ReplaceList(&obj->Blocks, &obj->BlockBuffer);
    if (IsAnalysedType(obj->EntryType)) {
        AnalyseDeclarationsAndBlocks(obj, text);
    } else {
        AddWholeSourceBlock(obj, text);
    }
    obj->DeclBuffer.Resize(kDeclSlack);
    obj->BlockBuffer.Resize(0);
    obj->Mode = 3;
    obj->Timings[1] = NowMilliseconds() - obj->Timings[0];
    return 1;
}

}  // namespace reference
