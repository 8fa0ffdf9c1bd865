// The script-block scans over an object's export text: type definitions with their controls
// and user events, event scripts stretch by stretch, local structures, functions.
#include "analysis/block_scan.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/analysis_scratch.h"
#include "analysis/function_bodies.h"
#include "analysis/section_scanner.h"
#include "common/pb_versions.h"
#include "core/bounded_text.h"
#include "core/item_list.h"
#include "core/text_search.h"
#include "object/object_record.h"

namespace {

const char kEndForward[] = "\r\nend forward";
const char kGlobalType[] = "\r\nglobal type ";
const char kForward[] = "forward\r\n";
const char kTypeLine[] = "\r\ntype ";
const char kEndPrototypes[] = "\r\nend prototypes";
const char kEndOnLine[] = "\r\nend on";

// A forward "type" line is read up to its line break within this many characters. Also part of
// the result: a longer line is skipped, so the width decides which controls are declared.
const int32_t kTypeLineRoom = 123;
// Up to this many keys are looked for one by one; more are looked for in one pass.
const size_t kKeysSearchedAlone = 8;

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

// A section of the text: its opening keyword, its closing one after it, and the position past
// the closing keyword.
struct Section {
    int32_t Open;
    int32_t Close;
    int32_t After;
};

// The section from the first open keyword to the first close keyword after it; false when
// either is missing.
template <size_t N>
bool FindSection(const SourceView& view, const char* open, const char (&close)[N], Section* out)
{
    out->Open = FindIn(view, open, 0, view.Length);
    if (out->Open < 0) return false;
    out->Close = FindIn(view, close, out->Open, view.Length);
    if (out->Close < 0) return false;
    out->After = out->Close + LiteralLength(close);
    return true;
}

int32_t FindCharIn(const SourceView& view, char c, int32_t from, int32_t to)
{
    if (from < 0) from = 0;
    if (to > view.Length) to = view.Length;
    if (from >= to) return -1;
    const void* hit = memchr(view.Text + from, c, (size_t)(to - from));
    return hit ? (int32_t)(static_cast<const char*>(hit) - view.Text) : -1;
}

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether word stands at position at and ends before limit.
bool WordAt(const SourceView& view, int32_t at, const char* word, int32_t limit)
{
    int32_t n = (int32_t)strlen(word);
    if (limit > view.Length) limit = view.Length;
    return at >= 0 && at + n <= limit && memcmp(view.Text + at, word, (size_t)n) == 0;
}

// Every occurrence of one keyword in the text, overlapping ones included, found in one pass
// on first use. Next gives what FindIn gives, from a binary search. Without memory for the
// positions it falls back to FindIn.
class KeywordIndex {
public:
    explicit KeywordIndex(const char* keyword)
        : Keyword(keyword), KeywordLength((int32_t)strlen(keyword)), State(kUnbuilt),
          Group(nullptr), GroupSize(0)
    {
    }

    int32_t Length() const { return KeywordLength; }

    // Indexes whose keywords all begin with the same character are built together, in one
    // pass over the occurrences of that character, when the first of them is used.
    static void Together(KeywordIndex* const* group, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            group[i]->Group = group;
            group[i]->GroupSize = n;
        }
    }

    int32_t Next(const SourceView& view, int32_t from, int32_t to)
    {
        if (State == kUnbuilt) {
            if (Group != nullptr) {
                BuildGroup(view, Group, GroupSize);
            } else {
                Build(view);
            }
        }
        if (State == kFailed) return FindIn(view, Keyword, from, to);
        if (from < 0) from = 0;
        if (to > view.Length) to = view.Length;
        if (from >= to) return -1;
        const size_t at = FirstFrom(from);
        if (at == Positions.size() || Positions[at] + KeywordLength > to) return -1;
        return Positions[at];
    }

private:
    // The index of the first position not before from. The scans mostly ask in text order, so
    // the search gallops on from where the last one ended, and reads the positions in order.
    size_t FirstFrom(int32_t from)
    {
        const size_t n = Positions.size();
        size_t low = Hint, high;
        if (low > n || (low > 0 && Positions[low - 1] >= from)) {
            low = 0;
            high = n;
        } else {
            size_t step = 1;
            high = low;
            while (high < n && Positions[high] < from) {
                low = high + 1;
                high += step;
                step *= 2;
            }
            if (high > n) high = n;
        }
        Hint = (size_t)(std::lower_bound(Positions.begin() + (ptrdiff_t)low,
                                         Positions.begin() + (ptrdiff_t)high, from) -
                        Positions.begin());
        return Hint;
    }

    void Build(const SourceView& view)
    {
        State = kFailed;
        try {
            // Candidates are found by the keyword's rarest character, anchor bytes into it.
            const size_t anchor = RarestCharacter(Keyword, (size_t)KeywordLength);
            const char* end = view.Text + view.Length;
            for (const char* p = view.Text; end - p >= KeywordLength;) {
                const void* hit =
                    memchr(p + anchor, Keyword[anchor], (size_t)(end - p - KeywordLength) + 1);
                if (hit == nullptr) break;
                p = static_cast<const char*>(hit) - anchor;
                if (memcmp(p, Keyword, (size_t)KeywordLength) == 0)
                    Positions.push_back((int32_t)(p - view.Text));
                ++p;
            }
            State = kBuilt;
        } catch (const std::bad_alloc&) {
            Positions.clear();
        }
    }

    static void BuildGroup(const SourceView& view, KeywordIndex* const* group, size_t n)
    {
        for (size_t k = 0; k < n; ++k) group[k]->State = kFailed;
        try {
            const char lead = group[0]->Keyword[0];
            const char* end = view.Text + view.Length;
            for (const char* p = view.Text; p < end;) {
                const void* hit = memchr(p, lead, (size_t)(end - p));
                if (hit == nullptr) break;
                p = static_cast<const char*>(hit);
                for (size_t k = 0; k < n; ++k) {
                    KeywordIndex& index = *group[k];
                    const int32_t length = index.KeywordLength;
                    if (end - p < length) continue;
                    // Keywords are short: compared in place, the first character known equal.
                    int32_t same = 1;
                    while (same < length && p[same] == index.Keyword[same]) ++same;
                    if (same == length) index.Positions.push_back((int32_t)(p - view.Text));
                }
                ++p;
            }
            for (size_t k = 0; k < n; ++k) group[k]->State = kBuilt;
        } catch (const std::bad_alloc&) {
            for (size_t k = 0; k < n; ++k) group[k]->Positions.clear();
        }
    }

    enum { kUnbuilt, kBuilt, kFailed };
    const char* Keyword;
    int32_t KeywordLength;
    int State;
    KeywordIndex* const* Group;
    size_t GroupSize;
    std::vector<int32_t> Positions;
    size_t Hint = 0;  // where the last search ended
};

// A key to look for, not terminated.
struct Key {
    const char* Text;
    size_t Length;
};

// Which occurrences of a key count: any, or only those that end a name, where the text ends
// or a blank, a tab or "(" follows (a function's key send is no header of sendto).
enum class KeyEnd { Anywhere, NameEnd };

inline bool EndsName(const SourceView& view, int32_t end)
{
    if (end >= view.Length) return true;
    const char c = view.Text[end];
    return c == ' ' || c == '\t' || c == '(';
}

// For each key, the first occurrence lying wholly within [from, view.Length) that its KeyEnd
// rule accepts, or -1: one search per key when they are few, else one Aho-Corasick pass over
// the text that stops once every key is found. The rule looks only at where a match ends, so
// all the keys that end at one position are accepted or passed over together.
class FirstOccurrences {
public:
    static std::vector<int32_t> Find(const SourceView& view, const std::vector<Key>& keys,
                                     int32_t from, KeyEnd rule = KeyEnd::Anywhere)
    {
        if (keys.size() > kKeysSearchedAlone) {
            try {
                FirstOccurrences machine;
                return machine.Run(view, keys, from, rule);
            } catch (const std::bad_alloc&) {
            }
        }
        std::vector<int32_t> found(keys.size(), -1);
        std::string key;
        for (size_t i = 0; i < keys.size(); ++i) {
            key.assign(keys[i].Text, keys[i].Length);
            int32_t at = FindIn(view, key.c_str(), from, view.Length);
            while (at >= 0 && rule == KeyEnd::NameEnd &&
                   !EndsName(view, at + (int32_t)keys[i].Length))
                at = FindIn(view, key.c_str(), at + 1, view.Length);
            found[i] = at;
        }
        return found;
    }

private:
    // The trie is built with linked children, then laid out so that a node's children stand
    // side by side, each child's own children soon after it, and a run of nodes with one child
    // each (the tail of a long key) in a row; what the scan reads of a node fits in a few bytes.
    // The automaton of many keys then stays small in the cache and is walked mostly forward.
    struct BuildNode {
        int32_t FirstChild = -1;
        int32_t Sibling = -1;
        unsigned char Byte = 0;
        bool Ends = false;
    };

    struct Node {
        int32_t Children = 0;       // its first child; the others follow it
        int32_t Fail = 0;
        int32_t Output = -1;        // the nearest node on the fail chain (itself included) ending a key
        uint16_t ChildCount = 0;
        bool Ends = false;          // whether a key ends here
        bool Done = false;          // its key and every shorter one on its fail chain are found
    };

    int32_t Child(int32_t node, unsigned char c) const
    {
        if (node == 0) return RootNext[c];
        const Node& n = Nodes[(size_t)node];
        const unsigned char* bytes = Bytes.data() + n.Children;
        for (uint16_t k = 0; k < n.ChildCount; ++k) {
            if (bytes[k] == c) return n.Children + k;
        }
        return -1;
    }

    // Builds the trie of the keys and lays it out; ends[i] is the node where key i ends.
    void Build(const std::vector<Key>& keys, std::vector<int32_t>* ends)
    {
        size_t keyBytes = 0;
        for (const Key& key : keys) keyBytes += key.Length;
        std::vector<BuildNode> built;
        built.reserve(keyBytes + 1);  // a node per key byte at most
        built.push_back(BuildNode());
        std::vector<int32_t> builtEnds(keys.size(), -1);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].Length == 0) continue;
            int32_t node = 0;
            for (size_t j = 0; j < keys[i].Length; ++j) {
                unsigned char c = (unsigned char)keys[i].Text[j];
                int32_t next = built[(size_t)node].FirstChild;
                while (next >= 0 && built[(size_t)next].Byte != c) next = built[(size_t)next].Sibling;
                if (next < 0) {
                    BuildNode child;
                    child.Byte = c;
                    child.Sibling = built[(size_t)node].FirstChild;
                    built.push_back(child);
                    next = (int32_t)built.size() - 1;
                    built[(size_t)node].FirstChild = next;
                }
                node = next;
            }
            built[(size_t)node].Ends = true;
            builtEnds[i] = node;
        }
        // The place of each built node in the layout, block of children by block, depth first.
        std::vector<int32_t> order = {0}, place(built.size(), 0), pending = {0}, children;
        order.reserve(built.size());
        Nodes.assign(built.size(), Node());
        Bytes.assign(built.size(), 0);
        while (!pending.empty()) {
            const int32_t from = pending.back();
            pending.pop_back();
            Node& n = Nodes[(size_t)place[(size_t)from]];
            n.Ends = built[(size_t)from].Ends;
            n.Children = (int32_t)order.size();
            children.clear();
            for (int32_t k = built[(size_t)from].FirstChild; k >= 0; k = built[(size_t)k].Sibling)
                children.push_back(k);
            for (int32_t k : children) {
                place[(size_t)k] = (int32_t)order.size();
                Bytes[order.size()] = built[(size_t)k].Byte;
                order.push_back(k);
                ++n.ChildCount;
            }
            // The first child's block is laid out next, right after this one.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        std::fill(RootNext, RootNext + 256, -1);
        for (uint16_t k = 0; k < Nodes[0].ChildCount; ++k)
            RootNext[Bytes[(size_t)Nodes[0].Children + k]] = Nodes[0].Children + k;
        Depth.assign(Nodes.size(), 0);
        Found.assign(Nodes.size(), -1);
        ends->assign(keys.size(), -1);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (builtEnds[i] >= 0) (*ends)[i] = place[(size_t)builtEnds[i]];
        }
    }

    std::vector<int32_t> Run(const SourceView& view, const std::vector<Key>& keys, int32_t from,
                             KeyEnd rule)
    {
        std::vector<int32_t> ends;
        Build(keys, &ends);
        // Fail links breadth first, so that a node's fail target is complete before it.
        std::vector<int32_t> queue = {0};
        queue.reserve(Nodes.size());
        for (size_t q = 0; q < queue.size(); ++q) {
            const int32_t node = queue[q];
            Node& n = Nodes[(size_t)node];
            n.Output = n.Ends ? node : (node == 0 ? -1 : Nodes[(size_t)n.Fail].Output);
            for (uint16_t j = 0; j < n.ChildCount; ++j) {
                const int32_t k = n.Children + j;
                queue.push_back(k);
                Depth[(size_t)k] = Depth[(size_t)node] + 1;
                if (node == 0) continue;  // the root's children fail to the root
                unsigned char c = Bytes[(size_t)k];
                int32_t f = n.Fail;
                int32_t target = Child(f, c);
                while (target < 0 && f != 0) {
                    f = Nodes[(size_t)f].Fail;
                    target = Child(f, c);
                }
                Nodes[(size_t)k].Fail = target >= 0 && target != k ? target : 0;
            }
        }
        size_t missing = 0;
        for (const Node& n : Nodes) missing += n.Ends ? 1 : 0;

        int32_t state = 0;
        for (int32_t i = from < 0 ? 0 : from; i < view.Length && missing > 0; ++i) {
            // At the root, the characters that begin no key are passed over in a tight loop.
            if (state == 0) {
                while (i < view.Length && RootNext[(unsigned char)view.Text[i]] < 0) ++i;
                if (i == view.Length) break;
            }
            unsigned char c = (unsigned char)view.Text[i];
            int32_t next = Child(state, c);
            while (next < 0 && state != 0) {
                state = Nodes[(size_t)state].Fail;
                next = Child(state, c);
            }
            state = next >= 0 ? next : 0;
            if (rule == KeyEnd::NameEnd && !EndsName(view, i + 1)) continue;
            for (int32_t k = Nodes[(size_t)state].Output; k >= 0 && !Nodes[(size_t)k].Done;
                 k = Nodes[(size_t)Nodes[(size_t)k].Fail].Output) {
                Nodes[(size_t)k].Done = true;
                Found[(size_t)k] = i - Depth[(size_t)k] + 1;
                --missing;
            }
        }
        std::vector<int32_t> found(keys.size(), -1);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (ends[i] >= 0) found[i] = Found[(size_t)ends[i]];
        }
        return found;
    }

    std::vector<Node> Nodes;            // 0 is the root
    std::vector<unsigned char> Bytes;   // the byte that leads to each node
    std::vector<int32_t> Depth, Found;  // the length of each node's key, its first start
    int32_t RootNext[256];
};

// A script's header as the event-script walk reads it: after the owner's name and a "." when
// they stand there, up to its terminator, the first ";" or line break after its first
// character. Its name is the header up to a "(" or "//", without the blanks before them, and
// after "type T " in a header that declares its event's type (event type integer ue_print()).
struct ScriptHeader {
    int32_t Start;       // where the header begins
    int32_t EndKeyword;  // -1 when there is none before the limit
    int32_t Length;      // up to the terminator; 0 when the script is passed over
    int32_t Name;        // where the name begins
    int32_t NameLength;
    int32_t Colon;       // the name's first ":", -1 when none: cb_1::clicked names cb_1
    bool Qualified;      // a generated create or destroy script of another item: m_open.create

    int32_t Terminator() const { return Start + Length; }
};

// The length of a generated script's header [text, text + length) such as m_open.create or
// m_open.destroy, up to its "."; 0 for any other header.
int32_t GeneratedQualifier(const char* text, int32_t length)
{
    const void* dot = memchr(text, '.', (size_t)length);
    if (dot == nullptr) return 0;
    const int32_t at = (int32_t)(static_cast<const char*>(dot) - text);
    const int32_t rest = length - at - 1;
    const bool generated = (rest == 6 && memcmp(text + at + 1, "create", 6) == 0) ||
                           (rest == 7 && memcmp(text + at + 1, "destroy", 7) == 0);
    return generated && memchr(text, ' ', (size_t)at) == nullptr ? at : 0;
}

// Reads the header after the start keyword at at, within limit, in the stretch of owner in
// the object named entryName.
ScriptHeader ReadHeader(const SourceView& view, int32_t at, int32_t startLength,
                        KeywordIndex* end, const char* owner, const char* entryName, int32_t limit)
{
    ScriptHeader h{at + startLength, -1, 0, 0, 0, -1, false};
    const int32_t ownerLength = (int32_t)strlen(owner);
    if (WordAt(view, h.Start, owner, limit) && WordAt(view, h.Start + ownerLength, ".", limit))
        h.Start += ownerLength + 1;
    h.EndKeyword = end->Next(view, h.Start, limit);
    if (h.EndKeyword < 0) return h;
    if (WordAt(view, h.Start, "create", h.EndKeyword) ||
        WordAt(view, h.Start, "destroy", h.EndKeyword)) {
        return h;
    }
    // A header that runs into its end line has no script.
    const int32_t length = FindAnyOf(view.Text + h.Start, ";\r", h.EndKeyword - h.Start - 1);
    if (length == 0 || h.Start + length >= h.EndKeyword) return h;
    const char* text = view.Text + h.Start;
    // Another item's generated script is named by its own qualifier; the object's own, like
    // those of the owner, are passed over.
    const int32_t qualifier = GeneratedQualifier(text, length);
    if (qualifier > 0) {
        if ((size_t)qualifier == strlen(entryName) && memcmp(text, entryName, (size_t)qualifier) == 0)
            return h;
        h.Qualified = true;
    }
    h.Length = length;
    int32_t name = 0;
    if (strncmp(text, "type ", 5) == 0) {
        const void* type = memchr(text + 5, ' ', (size_t)(length - 5 > 0 ? length - 5 : 0));
        if (type != nullptr) name = (int32_t)(static_cast<const char*>(type) - text) + 1;
    }
    int32_t nameEnd = name;
    while (nameEnd < length && text[nameEnd] != '(' &&
           !(text[nameEnd] == '/' && nameEnd + 1 < length && text[nameEnd + 1] == '/'))
        ++nameEnd;
    if (nameEnd < length) {
        while (nameEnd > name && (text[nameEnd - 1] == ' ' || text[nameEnd - 1] == '\t')) --nameEnd;
    }
    h.Name = h.Start + name;
    h.NameLength = nameEnd - name;
    const void* colon = memchr(view.Text + h.Name, ':', (size_t)h.NameLength);
    if (colon != nullptr) h.Colon = (int32_t)(static_cast<const char*>(colon) - view.Text);
    return h;
}

// One analysis's scans over one object's text, with the indexes they share.
class Scan {
public:
    Scan(ObjectRecord* obj, AnalysisScratch* scratch)
        : Obj(obj), Scratch(scratch), View(ViewOf(obj)), EndType("end type"),
          LineBreak("\r\n"), CarriageReturn("\r"), LineFeed("\n"), EventLine("\r\nevent "),
          OnLine("\r\non "), EndOn("\r\nend on\r\n"), EndEvent("\r\nend event\r\n"),
          LineIndexes{&CarriageReturn, &LineBreak, &EventLine, &OnLine, &EndOn, &EndEvent}
    {
        KeywordIndex::Together(LineIndexes, sizeof LineIndexes / sizeof LineIndexes[0]);
    }

    int32_t Definition();  // found once
    int32_t FindDefinition() const;
    int32_t TypeDefinitions();
    // Whether a script of the text ends with the "event" syntax's end line.
    bool HoldsEventSyntax() { return EndEvent.Next(View, 0, View.Length) >= 0; }
    int32_t EventScripts(EventSyntax syntax);
    int32_t Structures();
    int32_t Functions();

private:
    struct EventKeywords {
        KeywordIndex* Start;
        int32_t StartLength;
        KeywordIndex* End;
    };

    // A type definition of the text: its body, and the owner of the scripts after it, the
    // control of block number Block or, when Block is 0, the name [Name, Name + NameLength).
    struct Boundary {
        int32_t Start;
        int32_t End;
        int32_t Block;
        int32_t Name;
        int32_t NameLength;
    };
    void FindBoundaries();
    void SetOwner(const Boundary& boundary);

    void UserEvents(int32_t start, int32_t length);
    int32_t InheritedControls(int32_t from);
    bool DeclaresStructure(int32_t start, int32_t end) const;
    int32_t DeclaredControls();
    int32_t EventStretch(bool hasAncestor, int32_t start, int32_t length,
                         const EventKeywords& keywords);
    bool CallsAncestor(int32_t terminator, int32_t endKeyword, const char* event,
                       size_t eventLength) const;
    bool HasAncestor();
    bool AddNamedBlock(BlockCode code, int32_t offset, int32_t length, const char* name,
                       size_t nameLength);
    bool AddNamedBlock(BlockCode code, int32_t offset, int32_t length, const BoundedText& name)
    {
        return AddNamedBlock(code, offset, length, name.Data, name.Length);
    }
    const char* FirstAncestor() const;

    ObjectRecord* Obj;
    AnalysisScratch* Scratch;
    const SourceView View;
    KeywordIndex EndType, LineBreak, CarriageReturn, LineFeed, EventLine, OnLine, EndOn,
        EndEvent;
    KeywordIndex* const LineIndexes[6];  // the keywords that begin with a carriage return
    // Where the event scripts begin (the end of the first block) and who owns the first of
    // them; then the type definitions after that, in text order. Found on first use, before
    // any script is recorded: the first syntax's run adds blocks, which must not make the
    // second's owner one of them.
    bool BoundariesFound = false;
    bool FirstBlockOwns = false;  // false: no block before the scripts, the object owns them
    int32_t ScriptsFrom = 0;
    std::vector<Boundary> Boundaries;
    std::map<int32_t, int32_t> EventsRead;  // the ranges read for user events, merged
    static const int32_t kUnknown = -2;
    int32_t DefinitionAt = kUnknown;  // where the object's definition begins; -1: none
};

// Whether a list is missing or takes no more items.
bool Full(const ItemList* list) { return list == nullptr || list->Full; }

const char* Scan::FirstAncestor() const
{
    if (Obj->Ancestors == nullptr || Obj->Ancestors->Count < 1) return nullptr;
    return Obj->Ancestors->StringAt(1);
}

// Appends one block; true when it was recorded. A name is stored with the byte that follows it
// in its area, so name[length] must be readable.
bool Scan::AddNamedBlock(BlockCode code, int32_t offset, int32_t length, const char* name,
                         size_t nameLength)
{
    if (Obj->Blocks == nullptr) return false;
    if (nameLength > 0xFFFF) nameLength = 0xFFFF;  // the entry keeps a 16-bit name length
    BlockInfo info{(uint32_t)code, (uint32_t)offset, (uint32_t)length, (uint32_t)nameLength,
                   name};
    return Obj->Blocks->AddBlock(info) != 0;
}

// Appends the user event declarations of the block at start (the two characters before it
// included, so that one on its first line is seen) to UserEvents. A block of length 0 has none.
// Text that an earlier block covered is not read again: blocks that overlap (control
// definitions without their ends) list each declaration once.
void Scan::UserEvents(int32_t start, int32_t length)
{
    if (length <= 0 || Obj->UserEvents == nullptr) return;
    const int32_t from = std::max(start - 2, 0), end = start + length;
    // Lists the declarations in a gap of [from, end) between the ranges read before. One that
    // begins in a range read before but does not end in it was not listed: a gap after such a
    // range is searched from a keyword's length before it.
    const int32_t lookBack = EventLine.Length() - 1;
    auto listGap = [&](int32_t gapFrom, int32_t gapTo) {
        const int32_t searchFrom = gapFrom == from ? from : std::max(from, gapFrom - lookBack);
        // A list that is full takes nothing more: what is left need not be read.
        for (int32_t found = EventLine.Next(View, searchFrom, end);
             found >= 0 && found < gapTo && !Obj->UserEvents->Full;) {
            int32_t declaration = found + EventLine.Length();
            int32_t lineEnd = CarriageReturn.Next(View, declaration, View.Length);
            if (lineEnd < 0) lineEnd = View.Length;
            Obj->UserEvents->AddString(
                std::string(View.Text + declaration, (size_t)(lineEnd - declaration)).c_str());
            found = EventLine.Next(View, lineEnd, end);
        }
    };
    // The ranges read before that touch [from, end) join it.
    int32_t at = from, joinedFrom = from, joinedTo = end;
    auto read = EventsRead.upper_bound(from);
    if (read != EventsRead.begin() && std::prev(read)->second >= from) --read;
    while (read != EventsRead.end() && read->first <= end) {
        if (read->first > at) listGap(at, read->first);
        at = std::max(at, read->second);
        joinedFrom = std::min(joinedFrom, read->first);
        joinedTo = std::max(joinedTo, read->second);
        read = EventsRead.erase(read);
    }
    if (at < end) listGap(at, end);
    EventsRead.emplace_hint(read, joinedFrom, joinedTo);
}

// Inherited controls: "<ancestor>`<control> within ..." after the object's own definition.
int32_t Scan::InheritedControls(int32_t from)
{
    const char* ancestor = FirstAncestor();
    if (ancestor == nullptr || ancestor[0] == '\0') return 0;
    // A pattern that does not fit would match other names: such an ancestor has none.
    size_t ancestorLength = strlen(ancestor);
    if (ancestorLength + 2 > kPatternAreaSize) return 0;
    BoundedText pattern(Scratch->PatternArea, kPatternAreaSize);
    pattern.Append(ancestor, ancestorLength);
    pattern.Append('`');

    int32_t count = 0;
    for (int32_t at = FindIn(View, pattern.Data, from, View.Length); at >= 0;
         at = FindIn(View, pattern.Data, at + 1, View.Length)) {
        if (Full(Obj->Blocks) && Full(Obj->UserEvents)) break;  // nothing more is recorded
        // The name is a word of its own (from w_base`cb_1): inside one, as in uw_base`cb_1 or
        // e`e`c, the ancestor names no control.
        if (at > 0 && !IsBlankOrBreak(View.Text[at - 1])) continue;
        const int32_t wordEnd = FindCharIn(View, ' ', at, View.Length);
        if (wordEnd < 0) break;  // no space left in the text
        if (!WordAt(View, wordEnd, " within", View.Length)) continue;
        int32_t lineFeed = LineFeed.Next(View, wordEnd, View.Length);
        if (lineFeed < 0) continue;
        int32_t start = lineFeed + 1;
        int32_t end = EndType.Next(View, start, View.Length);
        if (end < 0) continue;
        BoundedText name(Scratch->NameArea, kNameAreaSize);
        name.Append(View.Text + at, (size_t)(wordEnd - at));
        if (AddNamedBlock(kBlockControl, start, end - start, name)) ++count;
        UserEvents(start, end - start);
    }
    return count;
}

// Whether the type line [start, end) declares a local structure: "s_point from structure
// within n_e1".
bool Scan::DeclaresStructure(int32_t start, int32_t end) const
{
    const int32_t space = FindCharIn(View, ' ', start, end);
    const char from[] = " from structure";
    return space >= 0 && WordAt(View, space, from, end) &&
           (space + LiteralLength(from) == end || View.Text[space + LiteralLength(from)] == ' ');
}

// Declared controls: each "type" line of the forward section, its body found after it.
int32_t Scan::DeclaredControls()
{
    Section section;
    if (!FindSection(View, kForward, kEndForward, &section)) return 0;
    const int32_t forward = section.Open, forwardEnd = section.Close, bodiesFrom = section.After;

    // The lines first, then every body in one search.
    struct TypeLine {
        int32_t Start;
        int32_t Length;  // at most 121 characters: it fits the name area whole
    };
    std::vector<TypeLine> lines;
    std::vector<Key> keys;
    std::unordered_set<std::string_view> seen;
    for (int32_t at = FindIn(View, kTypeLine, forward, forwardEnd); at >= 0;
         at = FindIn(View, kTypeLine, at + LiteralLength(kTypeLine), forwardEnd)) {
        int32_t lineStart = at + LiteralLength(kTypeLine);
        int32_t lineEnd = FindIn(View, "\r\n", lineStart, lineStart + kTypeLineRoom);
        if (lineEnd < 0 || !WordAt(View, lineEnd + 2, "end type", View.Length)) continue;
        // A local structure is no control, and a line written twice declares one control.
        if (DeclaresStructure(lineStart, lineEnd)) continue;
        if (!seen.insert(std::string_view(View.Text + lineStart, (size_t)(lineEnd - lineStart))).second)
            continue;
        lines.push_back({lineStart, lineEnd - lineStart});
        if (lineEnd > lineStart) keys.push_back({View.Text + lineStart, (size_t)(lineEnd - lineStart)});
    }
    const std::vector<int32_t> bodies = FirstOccurrences::Find(View, keys, bodiesFrom);

    int32_t count = 0;
    size_t key = 0;
    for (const TypeLine& typeLine : lines) {
        BoundedText line(Scratch->NameArea, kNameAreaSize);
        line.Append(View.Text + typeLine.Start, (size_t)typeLine.Length);
        int32_t offset = 0;
        int32_t length = 0;
        int32_t found = line.Length > 0 ? bodies[key++] : -1;
        if (found >= 0) {
            int32_t bodyLineBreak = LineBreak.Next(View, found, View.Length);
            int32_t end = EndType.Next(View, found + (int32_t)line.Length, View.Length);
            if (bodyLineBreak >= 0 && end >= bodyLineBreak + 2) {
                offset = bodyLineBreak + 2;
                length = end - offset;
            }
        }
        // The name is the line up to "within", the blank before it kept.
        const char* within = strstr(line.Data, "within");
        size_t nameLength = within ? (size_t)(within - line.Data) : line.Length;
        if (AddNamedBlock(kBlockControl, offset, length, line.Data, nameLength)) ++count;
        UserEvents(offset, length);
    }
    return count;
}

// The length of the owner name of the scripts after a block: a control's name up to its first
// space, any other block's name whole.
size_t OwnerLength(const BlockInfo& block)
{
    size_t length = block.NameLength;
    if ((block.Type & 0xFF) == kBlockControl) {
        const void* space = memchr(block.Name, ' ', length);
        if (space) length = (size_t)(static_cast<const char*>(space) - block.Name);
    }
    return length;
}

int32_t BlockEnd(const BlockInfo& block) { return (int32_t)(block.Offset + block.Length); }

// Whether the script whose text follows terminator extends its ancestor's script for event:
// its text begins with "call " and a target that ends in two colons and the same event, in
// any case (call super::open, call w_base::open, call w_base`cb_1::clicked).
bool Scan::CallsAncestor(int32_t terminator, int32_t endKeyword, const char* event,
                         size_t eventLength) const
{
    int32_t at = terminator + 1;
    if (!WordAt(View, at, "call ", endKeyword)) return false;
    at += 5;
    while (at < endKeyword && (View.Text[at] == ' ' || View.Text[at] == '\t')) ++at;
    int32_t end = at;
    while (end < endKeyword && memchr(" \t;\r\n(", View.Text[end], 6) == nullptr) ++end;
    // At least one character of the target stands before its two colons.
    if (eventLength == 0 || (size_t)(end - at) < eventLength + 3) return false;
    const char* tail = View.Text + end - eventLength;
    return tail[-2] == ':' && tail[-1] == ':' && StartsWithNoCase(tail, event, eventLength);
}

// Whether the object has an ancestor whose scripts its own may extend: the first of Ancestors,
// or, where none are given (an export file, an object inherited from a system class), the one
// its definition names (global type w_c1 from w_base).
bool Scan::HasAncestor()
{
    if (FirstAncestor() != nullptr) return true;
    const int32_t definition = Definition();
    if (definition < 0) return false;
    int32_t lineEnd = CarriageReturn.Next(View, definition + 2, View.Length);
    if (lineEnd < 0) lineEnd = View.Length;
    const int32_t from = FindIn(View, " from ", definition + 2, lineEnd);
    return from >= 0 && from + 6 < lineEnd && View.Text[from + 6] != ' ';
}

// The object's own definition. The first "global type" line declares the object; when that
// stands in the forward section, which may declare it more than once, the definition is the
// first "global type" line after that section, else the second such line. -1 when there is
// none (an application object of early releases has no declaration, and so no definition).
int32_t Scan::Definition()
{
    if (DefinitionAt == kUnknown) DefinitionAt = FindDefinition();
    return DefinitionAt;
}

int32_t Scan::FindDefinition() const
{
    const int32_t declaration = FindIn(View, kGlobalType, 0, View.Length);
    if (declaration < 0) return -1;
    const int32_t forwardEnd = FindIn(View, kEndForward, declaration, View.Length);
    if (forwardEnd >= 0 && FindIn(View, kForward, 0, declaration + 2) >= 0)
        return FindIn(View, kGlobalType, forwardEnd, View.Length);
    return FindIn(View, kGlobalType, declaration + 10, View.Length);
}

int32_t Scan::TypeDefinitions()
{
    int32_t inheritedFrom = 0;
    const int32_t definition = Definition();
    if (definition >= 0) {
        int32_t start = definition + 2;
        int32_t end = EndType.Next(View, start + 10, View.Length);
        if (end >= 0) {
            AddNamedBlock(kBlockAttributes, start, end - start, Obj->EntryName,
                          strlen(Obj->EntryName));
            UserEvents(start, end - start);
            inheritedFrom = end;
        }
    }
    int32_t count = InheritedControls(inheritedFrom);
    return count + DeclaredControls();
}

// The scripts after a type definition belong to the control it defines: one recorded as a
// control block (its name up to the first space, cb_1 from cb_1 from commandbutton, or an
// inherited w_base`cb_1 whole), or, where none was recorded for that body, the one its type
// line names (an inherited control in an export file). A control block without a body found
// defines nothing.
void Scan::FindBoundaries()
{
    BoundariesFound = true;
    const int32_t blockCount = Obj->Blocks ? Obj->Blocks->Count : 0;
    if (blockCount == 0) return;
    FirstBlockOwns = true;
    BlockInfo block;
    Obj->Blocks->BlockAt(1, &block);
    ScriptsFrom = BlockEnd(block);
    for (int32_t n = 2; n <= blockCount; ++n) {
        Obj->Blocks->BlockAt(n, &block);
        if ((block.Type & 0xFF) != kBlockControl || (block.Offset == 0 && block.Length == 0)) continue;
        Boundaries.push_back({(int32_t)block.Offset, BlockEnd(block), n, 0, 0});
    }
    std::vector<int32_t> recordedStarts;
    for (const Boundary& b : Boundaries) recordedStarts.push_back(b.Start);
    std::sort(recordedStarts.begin(), recordedStarts.end());
    // "type cb_close from w_base`cb_close within w_e6": the line names the control.
    for (int32_t at = FindIn(View, kTypeLine, ScriptsFrom, View.Length); at >= 0;
         at = FindIn(View, kTypeLine, at + 2, View.Length)) {
        const int32_t line = at + LiteralLength(kTypeLine);
        const int32_t lineEnd = FindCharIn(View, '\r', line, View.Length);
        if (lineEnd < 0) break;
        const int32_t name = FindCharIn(View, ' ', line, lineEnd);
        if (name <= line || !WordAt(View, name, " from ", lineEnd) ||
            FindIn(View, " within ", name, lineEnd) < 0 || !WordAt(View, lineEnd, "\r\n", View.Length))
            continue;
        const int32_t body = lineEnd + 2;
        const int32_t end = EndType.Next(View, body, View.Length);
        if (end < 0) continue;
        if (std::binary_search(recordedStarts.begin(), recordedStarts.end(), body)) continue;
        Boundaries.push_back({body, end, 0, line, name - line});
    }
    std::stable_sort(Boundaries.begin(), Boundaries.end(),
                     [](const Boundary& a, const Boundary& b) { return a.Start < b.Start; });
}

// Puts the owner of the scripts after boundary into the name area. The block is read anew:
// the blocks recorded since may have moved the list.
void Scan::SetOwner(const Boundary& boundary)
{
    BoundedText owner(Scratch->NameArea, kNameAreaSize);
    if (boundary.Block == 0) {
        owner.Append(View.Text + boundary.Name, (size_t)boundary.NameLength);
        return;
    }
    BlockInfo block;
    Obj->Blocks->BlockAt(boundary.Block, &block);
    owner.Append(block.Name, OwnerLength(block));
}

int32_t Scan::EventScripts(EventSyntax syntax)
{
    const EventKeywords keywords = syntax == kSyntaxEvent
                                       ? EventKeywords{&EventLine, EventLine.Length(), &EndEvent}
                                       : EventKeywords{&OnLine, OnLine.Length(), &EndOn};
    const bool ancestor = HasAncestor();
    if (!BoundariesFound) FindBoundaries();
    // The text is read once, from the first block on (or, without blocks, all of it under the
    // object's name): each stretch runs from a type definition's end to the next one's body,
    // so no script is read twice.
    if (FirstBlockOwns) {
        SetOwner({0, 0, 1, 0, 0});
    } else {
        BoundedText owner(Scratch->NameArea, kNameAreaSize);
        owner.Append(Obj->EntryName);
    }
    int32_t at = ScriptsFrom;
    int32_t count = 0;
    for (const Boundary& b : Boundaries) {
        if (b.Start < at && b.End <= at) continue;  // inside text already read
        if (b.Start > at) count += EventStretch(ancestor, at, b.Start - at, keywords);
        SetOwner(b);
        at = b.End;
    }
    if (View.Length > at) count += EventStretch(ancestor, at, View.Length - at, keywords);
    return count;
}

// Records the event scripts of one stretch, whose owner name is in the name area;
// hasAncestor enables the ancestor-call test. Returns their number.
int32_t Scan::EventStretch(bool hasAncestor, int32_t start, int32_t length,
                           const EventKeywords& keywords)
{
    if (start < 0) start = 0;
    int32_t stretchEnd = start + length;
    if (stretchEnd > View.Length) stretchEnd = View.Length;
    const size_t entryNameLength = strlen(Obj->EntryName);
    char* const owner = Scratch->NameArea;

    int32_t count = 0;
    int32_t next = 0;
    for (int32_t at = keywords.Start->Next(View, start, stretchEnd); at >= 0;
         at = keywords.Start->Next(View, next, stretchEnd)) {
        if (Full(Obj->Blocks)) break;  // no script can be recorded any more
        const ScriptHeader script =
            ReadHeader(View, at, keywords.StartLength, keywords.End, owner, Obj->EntryName, stretchEnd);
        // No end keyword from here on: no later header can have one either.
        if (script.EndKeyword < 0) break;
        // The next header is looked for from past "\r\nend on", the shorter end line, in either
        // syntax.
        next = script.EndKeyword + LiteralLength(kEndOnLine);
        if (script.Length == 0) continue;
        const int32_t terminator = script.Terminator(), endKeyword = script.EndKeyword;

        const char* nameText = View.Text + script.Name;
        const size_t nameLength = (size_t)script.NameLength;
        const bool doubleColon = script.Colon >= 0;
        char nameArea[kNameAreaSize];
        BoundedText name(nameArea, kNameAreaSize);
        size_t ownerPart;  // the part of the name before its first "."
        if (doubleColon) {
            // cb_1::clicked is named cb_1.clicked.
            size_t colonAt = (size_t)(script.Colon - script.Name);
            name.Append(nameText, colonAt);
            ownerPart = name.Length;
            name.Append('.');
            if (colonAt + 2 < nameLength) name.Append(nameText + colonAt + 2, nameLength - colonAt - 2);
        } else if (script.Qualified) {
            name.Append(nameText, nameLength);
            ownerPart = 0;
        } else {
            name.Append(owner);
            ownerPart = name.Length;
            name.Append('.');
            name.Append(nameText, nameLength);
        }
        // The event is the name's last part, without the blanks after it.
        const char* lastDot = strrchr(name.Data, '.');
        const char* event = lastDot ? lastDot + 1 : name.Data;
        size_t eventLength = strlen(event);
        while (eventLength > 0 && (event[eventLength - 1] == ' ' || event[eventLength - 1] == '\t'))
            --eventLength;
        const bool extended =
            hasAncestor && CallsAncestor(terminator, endKeyword, event, eventLength);
        int32_t offset = terminator + 1;
        int32_t blockLength = endKeyword - offset;
        if (blockLength > 1) {
            // The object's own events are named by the event alone; a control whose name only
            // begins with the object's (w_ab in w_a) keeps its name.
            const char* stored = name.Data;
            if (strncmp(name.Data, Obj->EntryName, entryNameLength) == 0 &&
                name.Data[entryNameLength] == '.')
                stored = name.Data + entryNameLength + 1;
            if (AddNamedBlock(extended ? kBlockEventExtended : kBlockEventOverridden, offset,
                              blockLength, stored, strlen(stored))) {
                ++count;
            }
        }
        // A double-colon header names the owner of the scripts after it in this stretch.
        if (doubleColon) {
            BoundedText newOwner(owner, kNameAreaSize);
            newOwner.Append(name.Data, ownerPart);
        }
    }
    return count;
}

int32_t Scan::Structures()
{
    // From the object's declaration to its definition; for the application object, from the
    // text's start to its declaration.
    const bool application = Obj->EntryType == 0;
    int32_t regionStart = application ? 0 : FindIn(View, kGlobalType, 0, View.Length);
    if (regionStart < 0) return 0;
    int32_t regionEnd =
        application ? FindIn(View, kGlobalType, regionStart + 10, View.Length) : Definition();
    if (regionEnd < 0) return 0;
    const char* keyword = " from structure\r\n";
    const int32_t keywordLength = (int32_t)strlen(keyword);

    int32_t count = 0;
    for (int32_t at = FindIn(View, keyword, regionStart, regionEnd); at >= 0;
         at = FindIn(View, keyword, at + 1, regionEnd)) {
        int32_t start = at + keywordLength;
        int32_t end = EndType.Next(View, start, regionEnd);
        if (end < 0) break;
        int32_t nameStart = at;
        while (nameStart > regionStart && View.Text[nameStart - 1] != ' ') --nameStart;
        BoundedText name(Scratch->NameArea, kNameAreaSize);
        name.Append(View.Text + nameStart, (size_t)(at - nameStart));
        if (AddNamedBlock(kBlockStructure, start, end - start, name)) ++count;
    }
    return count;
}

int32_t Scan::Functions()
{
    Section bounds;
    if (!FindSection(View, "\r\nforward prototypes", kEndPrototypes, &bounds)) return 0;
    const int32_t section = bounds.Open, sectionEnd = bounds.Close, bodiesFrom = bounds.After;
    // From "forward prototypes" through the line break that opens "end prototypes".
    SectionCopy copy(Scratch, View.Text + section + 2, (size_t)(sectionEnd - section));
    char* cursor = copy.Text();
    if (cursor == nullptr) return 0;
    NextLine(&cursor);  // the keyword line

    struct Prototype {
        const char* Line;
        size_t LineLength;
        size_t KeyLength;  // the line up to its "(" without the blanks before it; 0: none
        BodySpan Body;     // {0, 0} while none is found
    };
    std::vector<Prototype> prototypes;
    while (char* line = NextLine(&cursor)) {
        if (*line == '\0') continue;
        // A line without "(" is no prototype, and its body is not looked for.
        char* keyEnd = strchr(line, '(');
        if (keyEnd != nullptr) {
            while (keyEnd > line && keyEnd[-1] == ' ') --keyEnd;
        }
        prototypes.push_back({line, strlen(line), keyEnd ? (size_t)(keyEnd - line) : 0, {0, 0}});
    }

    // Each prototype takes the body of its own name and parameters; one that finds none falls
    // back to the first occurrence of its key, unless that text belongs to another's body.
    FunctionBodies bodies(View.Text, View.Length, bodiesFrom);
    std::vector<Key> keys;
    std::vector<Prototype*> searched;
    for (Prototype& prototype : prototypes) {
        if (bodies.TakeMatching(prototype.Line, prototype.LineLength, &prototype.Body)) continue;
        if (prototype.KeyLength == 0) continue;
        keys.push_back({prototype.Line, prototype.KeyLength});
        searched.push_back(&prototype);
    }
    const std::vector<int32_t> found = FirstOccurrences::Find(View, keys, bodiesFrom, KeyEnd::NameEnd);
    for (size_t k = 0; k < searched.size(); ++k) {
        if (found[k] < 0) continue;
        const char* space = strchr(searched[k]->Line, ' ');
        const bool isFunction = space != nullptr && strncmp(space + 1, "function ", 9) == 0;
        const BodySpan body{found[k], bodies.EndAfter(found[k], isFunction)};
        if (body.End >= 0 && bodies.TakeIfFree(body)) searched[k]->Body = body;
    }

    int32_t count = 0;
    for (const Prototype& prototype : prototypes) {
        const BodySpan& body = prototype.Body;
        if (AddNamedBlock(kBlockFunction, body.Start, body.End - body.Start, prototype.Line,
                          prototype.LineLength))
            ++count;
    }
    return count;
}

}  // namespace

BlockCounts ScanBlocks(ObjectRecord* obj, AnalysisScratch* scratch, int32_t version)
{
    BlockCounts counts{0, 0, 0, 0};
    try {
        Scan scan(obj, scratch);
        counts.Components = scan.TypeDefinitions();
        counts.EventScripts = scan.EventScripts(kSyntaxOn);
        // Later releases save version 3 and 4 libraries with their header version kept but
        // their scripts in the "event" syntax, so such a text gets that run too.
        // The count is that of the event-script blocks listed, of either syntax.
        const PBVersion* writer = FindPBVersion(version);
        if (writer != nullptr && (writer->WritesEventSyntax || scan.HoldsEventSyntax()))
            counts.EventScripts += scan.EventScripts(kSyntaxEvent);
        counts.Structures = scan.Structures();
        counts.Functions = scan.Functions();
    } catch (const std::bad_alloc&) {
        // What was recorded stays; the counts of the scans that did not finish stay 0.
    }
    return counts;
}
