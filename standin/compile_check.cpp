// The structure check behind PBORCA_CompileEntryImport and PBORCA_CompileEntryRegenerate.
#include "compile_check.h"

#include <algorithm>
#include <set>

#include "library_entry.h"
#include "source_scan.h"

namespace {

enum class Block { On, Event, Function, Subroutine, Type, Forward, Variables, Prototypes };

const char* BlockWord(Block b)
{
    switch (b) {
    case Block::On: return "on";
    case Block::Event: return "event";
    case Block::Function: return "function";
    case Block::Subroutine: return "subroutine";
    case Block::Type: return "type";
    case Block::Forward: return "forward";
    case Block::Variables: return "variables";
    case Block::Prototypes: return "prototypes";
    }
    return "";
}

bool BlockOfWord(std::string_view word, Block* block)
{
    for (Block b : {Block::On, Block::Event, Block::Function, Block::Subroutine, Block::Type,
                    Block::Forward, Block::Variables, Block::Prototypes}) {
        if (SameName(word, BlockWord(b))) {
            *block = b;
            return true;
        }
    }
    return false;
}

bool IsAccessWord(std::string_view w)
{
    return SameName(w, "public") || SameName(w, "private") || SameName(w, "protected") ||
           SameName(w, "global");
}

// "open", "w_main.create", "cb_1::clicked", "m_-.create" (a menu separator's item): what may
// follow "on" in a script header.
bool IsEventName(std::string_view word)
{
    for (char c : word) {
        bool wordChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '$' || c == '#' || c == '%' || c == '.' || c == ':' || c == '`' ||
                        c == '-';
        if (!wordChar) return false;
    }
    return !word.empty();
}

// What one line does to the block structure.
struct LineRole {
    enum Kind { Content, Opens, Closes } kind = Content;
    Block block = Block::On;
    // How surely an opening line is a header even inside another block: a "strong" header
    // inside a script body means the body's "end" line is missing.
    bool strong = false;
};

LineRole RoleOfLine(std::string_view line)
{
    LineRole role;
    std::vector<std::string_view> w = LeadingWords(line, 6);
    if (w.empty()) return role;
    auto is = [&](size_t i, const char* word) { return w.size() > i && SameName(w[i], word); };
    if (is(0, "end")) {
        if (w.size() > 1 && BlockOfWord(w[1], &role.block)) role.kind = LineRole::Closes;
        return role;
    }
    role.kind = LineRole::Opens;
    role.strong = true;
    if (is(0, "forward") && w.size() == 1) {
        role.block = Block::Forward;
    } else if ((is(0, "forward") || is(0, "type")) && is(1, "prototypes")) {
        role.block = Block::Prototypes;
    } else if ((is(0, "type") || is(0, "global") || is(0, "shared")) && is(1, "variables")) {
        role.block = Block::Variables;
    } else if ((is(0, "global") && is(1, "type") && is(3, "from")) || (is(0, "type") && is(2, "from"))) {
        role.block = Block::Type;
    } else if (is(0, "on") && w.size() >= 2 && IsEventName(w[1].substr(0, w[1].find(';'))) &&
               (w.size() == 2 || w[1].find(';') != std::string_view::npos)) {
        // "on w_main.create" or "on open;<first statement>"
        role.block = Block::On;
    } else if (is(0, "event") && w.size() >= 2) {
        // "event open;..." and "event type long ue_x(...);" are script headers; a bare
        // "event ue_x(...)" may be a call inside a script.
        role.block = Block::Event;
        role.strong = is(1, "type") || w[1].find(';') != std::string_view::npos;
    } else {
        size_t i = 0;
        while (i < w.size() && IsAccessWord(w[i])) ++i;
        if (is(i, "function")) {
            role.block = Block::Function;
        } else if (is(i, "subroutine")) {
            role.block = Block::Subroutine;
        } else {
            role.kind = LineRole::Content;
        }
    }
    return role;
}

// Whether an opening line inside block `inside` starts a block of its own (so that `inside`
// was left open) rather than being part of its content.
bool OpensWithin(Block inside, const LineRole& role)
{
    switch (inside) {
    case Block::Forward:
        // The forward section declares types and global variables.
        return role.block != Block::Type && role.block != Block::Event;
    case Block::Type:
        // User events and functions are declared inside a type definition.
        return role.block != Block::Event && role.block != Block::Function &&
               role.block != Block::Subroutine;
    case Block::Variables:
    case Block::Prototypes:
        // Declarations of functions, subroutines and events are the content here.
        return role.block != Block::Function && role.block != Block::Subroutine &&
               role.block != Block::Event;
    default:
        return role.strong;
    }
}

struct OpenBlock {
    Block block;
    int32_t line;
    std::string header;
};

// The line up to its first ';', without leading blanks, for messages.
std::string HeaderOf(std::string_view line)
{
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::string();
    std::string_view header = line.substr(start);
    header = header.substr(0, header.find(';'));
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) header.remove_suffix(1);
    return std::string(header.substr(0, 60));
}

class StructureCheck {
public:
    StructureCheck(const AncestorLookup& isAncestor) : isAncestor_(isAncestor) {}

    void Line(std::string_view line, int32_t number)
    {
        LineRole role = RoleOfLine(line);
        if (role.kind == LineRole::Closes) {
            Close(role.block, number);
        } else if (role.kind == LineRole::Opens) {
            if (!open_.empty() && !NestsInForward(role) && !OpensWithin(open_.back().block, role))
                return;
            while (!open_.empty() && !NestsInForward(role)) {
                Unclosed(open_.back());
                open_.pop_back();
            }
            open_.push_back({role.block, number, HeaderOf(line)});
            CheckAncestor(line, number);
        }
    }

    std::vector<CompileMessage> Finish()
    {
        while (!open_.empty()) {
            Unclosed(open_.back());
            open_.pop_back();
        }
        std::stable_sort(messages_.begin(), messages_.end(),
                         [](const CompileMessage& a, const CompileMessage& b) { return a.Line < b.Line; });
        return messages_;
    }

private:
    // The forward section holds type declarations, each closed by its own "end type".
    bool NestsInForward(const LineRole& role) const
    {
        return open_.back().block == Block::Forward && role.block == Block::Type;
    }

    void Close(Block block, int32_t number)
    {
        auto match = std::find_if(open_.rbegin(), open_.rend(),
                                  [&](const OpenBlock& o) { return o.block == block; });
        if (match == open_.rend()) {
            Add(number, "C0002", std::string("\"end ") + BlockWord(block) + "\" without a matching \"" +
                            BlockWord(block) + "\"");
            return;
        }
        while (open_.back().block != block) {
            Unclosed(open_.back());
            open_.pop_back();
        }
        open_.pop_back();
    }

    void Unclosed(const OpenBlock& o)
    {
        Add(o.line, "C0001", "\"" + o.header + "\" is not closed by \"end " + BlockWord(o.block) + "\"");
    }

    void CheckAncestor(std::string_view line, int32_t number)
    {
        GlobalTypeLine global;
        if (!ReadGlobalTypeLine(line, &global)) return;
        if (!checked_.insert(LowerCase(global.Name) + " " + LowerCase(global.Ancestor)).second) return;
        if (SameName(global.Name, global.Ancestor)) {
            Add(number, "C0004", "\"" + global.Name + "\" cannot inherit from itself");
        } else if (!IsSystemClass(global.Ancestor) && !isAncestor_(global.Ancestor)) {
            Add(number, "C0003", "ancestor \"" + global.Ancestor + "\" of \"" + global.Name +
                            "\" is neither a system class nor an entry of the library list");
        }
    }

    void Add(int32_t line, const char* number, std::string text)
    {
        messages_.push_back({line, number, std::move(text)});
    }

    const AncestorLookup& isAncestor_;
    std::vector<OpenBlock> open_;
    std::set<std::string> checked_;
    std::vector<CompileMessage> messages_;
};

// A byte that no PowerScript text holds: NUL and the control characters other than tab,
// line breaks, form feed and the end-of-file mark of old editors.
bool IsBinaryByte(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1A;
}

// Whether the text is PowerScript source at all: text without binary bytes, and not empty.
// A message when it is not.
bool IsPowerScriptText(std::string_view source, int32_t firstLine, std::vector<CompileMessage>* messages)
{
    int32_t binaryLine = 0;
    ForEachLine(source, firstLine, [&](std::string_view line, int32_t number) {
        if (binaryLine == 0 && std::any_of(line.begin(), line.end(), [](char c) { return IsBinaryByte((unsigned char)c); }))
            binaryLine = number;
    });
    if (binaryLine != 0)
        messages->push_back({binaryLine, "C0005", "binary bytes: the text is no PowerScript source"});
    else if (source.find_first_not_of(" \t\r\n") == std::string_view::npos)
        messages->push_back({firstLine, "C0005", "the text is empty: there is no source to store"});
    return messages->empty();
}

}  // namespace

bool HasPowerScriptStructure(int32_t entryType)
{
    switch (entryType) {
    case 0: case 2: case 3: case 5: case 6: case 7: return true;
    default: return false;
    }
}

std::vector<CompileMessage> CheckSource(std::string_view source, int32_t entryType,
                                        int32_t firstLine, const AncestorLookup& isAncestor)
{
    if (!HasPowerScriptStructure(entryType)) return {};
    std::vector<CompileMessage> messages;
    if (!IsPowerScriptText(source, firstLine, &messages)) return messages;
    StructureCheck check(isAncestor);
    ForEachLine(source, firstLine, [&](std::string_view line, int32_t number) { check.Line(line, number); });
    return check.Finish();
}

