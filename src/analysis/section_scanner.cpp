// The declaration-section scanner: section copies, their cleaning, and the cutting of their
// lines into list entries.
#include "analysis/section_scanner.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "analysis/analysis_scratch.h"
#include "core/bounded_text.h"
#include "core/item_list.h"
#include "core/text_search.h"
#include "object/object_record.h"

namespace {

// Where a reader stands with respect to PowerScript string literals. A literal opens with ' or
// " and ends at the same quote or at the end of its line; a tilde inside one takes the
// character after it into the literal (~" is a quote that does not end it).
class StringLiteral {
public:
    bool Inside() const { return Quote != '\0'; }
    // Whether the next character is taken into the literal whatever it is.
    bool Escaping() const { return Tilde; }

    // Reads c; true when c belongs to a literal, its quotes included.
    bool Step(char c)
    {
        if (c == '\r' || c == '\n') {
            Quote = '\0';
            Tilde = false;
            return false;
        }
        if (!Inside()) {
            if (c == '"' || c == '\'') Quote = c;
            return Inside();
        }
        if (Tilde) {
            Tilde = false;
        } else if (c == '~') {
            Tilde = true;
        } else if (c == Quote) {
            Quote = '\0';
        }
        return true;
    }

private:
    char Quote = '\0';
    bool Tilde = false;
};

struct AccessKeyword {
    const char* Word;  // lower case, as the entry prefix shows it
    size_t Length;
};
// Compared in this order; the first that matches sets the level.
const AccessKeyword kAccessKeywords[] = {{"protected", 9}, {"private", 7}, {"public", 6}};
const int32_t kPublic = 2;

// Words that begin with an access keyword but only limit writing or reading: a line that
// begins with one of them keeps the current access level and the whole declaration.
const char* const kAccessModifiers[] = {"privatewrite", "protectedwrite", "privateread",
                                        "protectedread"};

bool IsWordEnd(char c) { return !(isalnum((unsigned char)c) || c == '_'); }

// The access keyword the line begins with (its index in kAccessKeywords), or -1.
int32_t LeadingAccessKeyword(const char* line)
{
    for (const char* modifier : kAccessModifiers) {
        const size_t n = strlen(modifier);
        if (StartsWithNoCase(line, modifier, n) && IsWordEnd(line[n])) return -1;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (StartsWithNoCase(line, kAccessKeywords[i].Word, kAccessKeywords[i].Length)) return i;
    }
    return -1;
}

// An access label such as "public:" or "Private:", which declares nothing.
bool IsAccessLabel(const char* line)
{
    const int32_t keyword = LeadingAccessKeyword(line);
    return keyword >= 0 && line[kAccessKeywords[keyword].Length] == ':';
}

void AddEntry(AnalysisScratch* scratch, ItemList* list, const char* stem, size_t stemLength,
              const char* declarator, size_t declaratorLength)
{
    if (list == nullptr) return;
    BoundedText entry(scratch->EntryArea, kEntryAreaSize);
    entry.Append(stem, stemLength);
    entry.Append(declarator, declaratorLength);
    list->AddString(scratch->EntryArea);
}

// Where FindTopLevelComma stands after the characters read so far: the parenthesis depth
// counted without the line's first character, whether a "{" was read, and a "}" after the
// first character.
struct CommaState {
    int32_t Depth = 0;
    bool Opened = false;
    bool Closed = false;
    StringLiteral Literal;  // what stands inside a string literal is text, commas included
};

// Reads text on from the line position index in state; returns the first separating comma,
// or null at the NUL, the state then covering all that was read.
char* ScanForComma(char* text, size_t index, CommaState* state)
{
    for (char* p = text; *p != '\0'; ++p, ++index) {
        char c = *p;
        if (state->Literal.Step(c)) continue;
        if (c == ',' && state->Depth == 0 && (!state->Opened || state->Closed)) return p;
        if (c == '{') state->Opened = true;
        if (index == 0) continue;
        if (c == '(') ++state->Depth;
        if (c == ')') --state->Depth;
        if (c == '}') state->Closed = true;
    }
    return nullptr;
}

// Where a marker may stand: only outside string literals, or, for a continuation, also at the
// end of a line inside one (the literal then goes on on the next line).
enum class MarkerPlace { OutsideLiterals, OrEndingALine };

// Whether only blanks stand between p and the next line break.
bool OnlyBlanksToLineEnd(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\r' || *p == '\n';
}

// One pass of StripComments: copies the text onto itself, leaving out each span from a marker
// up to (or, with throughClose, through) the first close after it. At a marker without a close
// after it, cutRest cuts the text there, else the rest is kept. Writing stays behind reading,
// so the text still to be read is intact.
void SkipMarkedSpans(char* text, const char* marker, const char* close, bool throughClose,
                     bool cutRest, MarkerPlace place)
{
    const size_t markerLength = strlen(marker);
    char* out = text;
    char* in = text;
    StringLiteral literal;
    // The characters that may begin a marker or change where a literal stands; the text up to
    // the next of them is kept as it is.
    const char outside[] = {marker[0], '"', '\'', '\0'};
    const char inside[] = {marker[0], '"', '\'', '~', '\r', '\n', '\0'};
    while (*in) {
        const bool inLiteral = literal.Inside();
        const size_t plain = literal.Escaping() ? 0 : strcspn(in, inLiteral ? inside : outside);
        if (plain > 0) {
            memmove(out, in, plain);
            out += plain;
            in += plain;
            continue;
        }
        const bool counts = *in == marker[0] && strncmp(in, marker, markerLength) == 0 &&
                            (!inLiteral || (place == MarkerPlace::OrEndingALine &&
                                            OnlyBlanksToLineEnd(in + markerLength)));
        if (!counts) {
            literal.Step(*in);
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
        // What is left out holds no literal of its own: the state goes on behind it.
        in = throughClose ? end + strlen(close) : end;
    }
    *out = '\0';
}

}  // namespace

SectionCopy::SectionCopy(AnalysisScratch* scratch, const char* text, size_t n)
    : text_(nullptr), owned_(false)
{
    if (n + 1 < kCopyAreaSize) {
        text_ = scratch->CopyArea;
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
    SkipMarkedSpans(text, "//", "\r\n", false, true, MarkerPlace::OutsideLiterals);
    // Block comments, the text on both sides joined; an unclosed one stays with the rest.
    SkipMarkedSpans(text, "/*", "*/", true, false, MarkerPlace::OutsideLiterals);
    // Continuations: an "&" joins the next line, whatever stands between it and the line break;
    // inside a string literal only one that ends its line does.
    SkipMarkedSpans(text, "&", "\r\n", true, false, MarkerPlace::OrEndingALine);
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
    CommaState state;
    return ScanForComma(line, 0, &state);
}

void AddAccessEntries(AnalysisScratch* scratch, char* line, ItemList* list)
{
    size_t k = 0;
    const int32_t keyword = LeadingAccessKeyword(line);
    if (keyword >= 0) {
        scratch->Access = keyword;
        k = kAccessKeywords[keyword].Length;
    }
    if (keyword >= 0 && line[k] == ':') return;  // an access label declares nothing
    const AccessKeyword& access = kAccessKeywords[scratch->Access];
    char prefix[16];
    size_t prefixLength = access.Length + 1;
    memcpy(prefix, access.Word, access.Length);
    prefix[access.Length] = ' ';
    // The keyword goes with the one character after it, unless the line ends there.
    char* declaration = line + k;
    if (k > 0 && *declaration != '\0') ++declaration;

    char* comma = FindTopLevelComma(declaration);
    char* space = strchr(declaration, ' ');
    // Several declarators share the type word before the first space; without a space before
    // the first separating comma there is no type word, and the line is kept as one entry.
    if (comma == nullptr || space == nullptr || space > comma) {
        AddEntry(scratch, list, prefix, prefixLength, declaration, strlen(declaration));
        return;
    }
    char stem[kEntryAreaSize];
    BoundedText stemText(stem, kEntryAreaSize);
    stemText.Append(prefix, prefixLength);
    stemText.Append(declaration, (size_t)(space + 1 - declaration));
    // Each declarator is read as if the ones before it had been cut from the line: after the
    // type word (which holds no separating comma) in the state the type word leaves.
    char* declarator = space + 1;
    const size_t typeLength = (size_t)(declarator - declaration);
    CommaState afterType;
    const char saved = *declarator;
    *declarator = '\0';
    ScanForComma(declaration, 0, &afterType);
    *declarator = saved;
    char* rest = declarator;
    while (comma != nullptr) {
        AddEntry(scratch, list, stem, stemText.Length, rest, (size_t)(comma - rest));
        rest = comma + 1;
        CommaState state = afterType;
        comma = ScanForComma(rest, typeLength, &state);
    }
    AddEntry(scratch, list, stem, stemText.Length, rest, strlen(rest));
    memmove(declarator, rest, strlen(rest) + 1);
}

void ScanSection(AnalysisScratch* scratch, ObjectRecord* obj, const char* text, ItemList* list,
                 const char* startKeyword, const char* endKeyword, bool withAccess)
{
    if (obj == nullptr || text == nullptr || list == nullptr || obj->SourceSize < 1) return;
    const char* start = FindWithin(text, startKeyword, obj->SourceSize);
    if (start == nullptr) return;
    const char* end = FindWithin(start, endKeyword, obj->SourceSize - (int32_t)(start - text));
    if (end == nullptr) return;
    // Through the carriage return that opens the end keyword; its line feed becomes the NUL.
    SectionCopy copy(scratch, start, (size_t)(end + 1 - start));
    char* cursor = copy.Text();
    if (cursor == nullptr) return;
    cursor += strnlen(cursor, 2);
    NextLine(&cursor);  // the keyword line
    // Unlabelled instance variables are public: a level left by an earlier object's section
    // would give them another object's access.
    if (withAccess) scratch->Access = kPublic;
    while (char* line = NextLine(&cursor)) {
        if (*line == '\0') continue;
        if (withAccess) {
            AddAccessEntries(scratch, line, list);
        } else if (!IsAccessLabel(line)) {
            list->AddString(line);
        }
    }
}
