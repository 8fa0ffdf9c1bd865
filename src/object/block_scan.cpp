// The script-block scans over an object's export text: type definitions with their controls
// and user events, event scripts stretch by stretch, local structures, functions.
#include "object/block_scan.h"

#include <string.h>

#include <string>

#include "object/bounded_text.h"
#include "object/item_list.h"
#include "object/object_record.h"
#include "object/section_scanner.h"
#include "object/text_search.h"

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

namespace {

// What may follow a function's name in its body header: blanks or the parameter list.
bool IsHeaderNameEnd(char c) { return c == ' ' || c == '\t' || c == '('; }

}  // namespace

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
