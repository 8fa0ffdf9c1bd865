// kitgen: the caller kit's generated faces and their agreement.
//
// The public header (include/zendry32.h) holds each export's prototype and contract and the
// codes and records; the module definition (zendry32.def) holds the ordinals and argument bytes;
// the example programs (docs/examples/*.c) hold the examples. From these, kitgen writes the
// PowerScript declarations (sdk/powerscript/n_zendry32.sru) and the per-export part of
// docs/reference.md, so that each fact has one source.
//
//   kitgen <source dir> write   regenerates both files
//   kitgen <source dir> check   fails (exit 1) when a face disagrees or a file is stale
//
// The check reads the .sru and the banners of src/exports/*.cpp as text of their own, so a hand
// edit of either is caught: every face must name the same exports, with the .def's ordinals,
// and with argument counts that match the .def's decoration.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One parameter as SplitParam cuts it. The type's spelling is the key into kScriptTypes, so it has
// to be in Squeeze's form, with '*' directly after the type name.
struct Param {
    std::string type;  // normalised C type: "const char*", "int32_t"
    std::string name;
};

struct Export {
    std::string group;
    std::string contract;  // the comment beside the declaration, without its markers
    std::string prototype; // the declaration as written, on one line
    std::string returnType;
    std::string name;
    std::vector<Param> params;
};

// value is the text after '=' and is not evaluated: it goes unchanged into both the PowerScript
// constant and the reference table.
struct Constant {
    std::string name;
    std::string value;
    std::string comment;
};

struct ConstantGroup {
    std::string title;  // the comment before the enum
    std::vector<Constant> constants;
};

struct Field {
    std::string type;
    std::string name;
    std::string count;  // array length, empty for a scalar
};

struct Record {
    std::string name;  // the C typedef name
    std::vector<Field> fields;
};

struct Header {
    std::vector<ConstantGroup> groups;
    std::vector<Record> records;
    std::vector<Export> exports;
};

// One line of the .def. bytes tells functions from data: a function without parameters is
// decorated "@0" and has 0, so only a negative value means data.
struct DefLine {
    std::string name;
    int ordinal = 0;
    int bytes = -1;  // -1 for data
};

// Disagreements and read failures are collected here while the work goes on with a fallback value,
// so that one run can report many of them. main returns 0 only when the list is empty at the end.
std::vector<std::string> g_problems;

void Problem(const std::string& text) { g_problems.push_back(text); }

// Carriage returns are dropped, so the parsers see '\n' alone whatever line ends a file was saved
// with. A file that cannot be opened is noted as a problem and read as empty text.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Problem("cannot read " + path.string());
        return "";
    }
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) lines.push_back(line);
    return lines;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Collapses runs of blanks and glues '*' to the type before it.
std::string Squeeze(const std::string& s)
{
    // One pass with the output's last character as its only state: a blank is skipped at the
    // start, after another blank and after '(', and taken back when '*', ',' or ')' follows. So
    // "int32_t  * offset" becomes "int32_t* offset" and "( void )" becomes "(void)".
    std::string out;
    for (char c : s) {
        if (c == '\n' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '(')) continue;
        if ((c == '*' || c == ',' || c == ')') && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
    }
    return Trim(out);
}

std::string Lower(std::string s)
{
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "int32_t* offset" -> {"int32_t*", "offset"}
Param SplitParam(const std::string& text)
{
    std::string t = Squeeze(text);
    // The cut is behind the last blank or '*', so the name is the trailing word and the stars stay
    // with the type. For "const char* name" the last match is the blank, and Trim takes it off the
    // type.
    size_t cut = t.find_last_of(" *");
    Param p;
    p.type = Trim(t.substr(0, cut + 1));
    p.name = t.substr(cut + 1);
    return p;
}

// The text of a block comment without "/*", "*/" and the indentation of its lines.
std::string CommentText(const std::string& comment)
{
    std::string body = comment.substr(2, comment.size() - 4);
    std::string out;
    for (const std::string& line : Lines(body)) {
        // The line breaks are kept, because ContractMarkdown looks for its tags at the start of a
        // line.
        if (!out.empty()) out += '\n';
        out += Trim(line);
    }
    return Trim(out);
}

// Splits a declaration around its first '(' and last ')'. Returns false, with e unchanged, when
// ZENDRY_API or a parenthesis is missing; the caller then lists no export.
bool ParseDeclaration(const std::string& text, Export* e)
{
    std::string d = Squeeze(text);
    size_t api = d.find(" ZENDRY_API ");
    size_t open = d.find('(');
    size_t close = d.rfind(')');
    if (api == std::string::npos || open == std::string::npos || close == std::string::npos) {
        return false;
    }
    e->prototype = d;
    e->returnType = d.substr(0, api);
    // 12 is the length of " ZENDRY_API " with its two blanks. In "int32_t ZENDRY_API
    // VGetError(ZendryApp app)" it is found at 7, so the name starts at 19 and runs to the '('.
    e->name = Trim(d.substr(api + 12, open - api - 12));
    std::string list = d.substr(open + 1, close - open - 1);
    std::stringstream s(list);
    std::string piece;
    while (std::getline(s, piece, ',')) {
        // A lone void and an empty list both mean no parameters; without this test void would
        // become a parameter and add 4 bytes in CheckFaces.
        if (Trim(piece) == "void" || Trim(piece).empty()) continue;
        e->params.push_back(SplitParam(piece));
    }
    return true;
}

// Reads the header in two passes split by the markers: enums and structs between them, exports
// after the end marker. It scans for this header's layout and is no C parser: enum and typedef
// must start a line, and each constant or field must stand on one line.
Header ParseHeader(const std::string& text)
{
    Header h;
    const std::string kBegin = "---- Codes and records: begin";
    const std::string kEnd = "---- Codes and records: end";
    size_t begin = text.find(kBegin);
    size_t end = text.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos) {
        Problem("zendry32.h: the codes section markers are missing");
        return h;
    }
    // Codes: each enum with the comment before it; the one typedef'd struct is the notice.
    std::string codes = text.substr(begin, end - begin);
    size_t pos = 0;
    std::string lastComment;
    while (pos < codes.size()) {
        size_t comment = codes.find("/*", pos);
        size_t enumAt = codes.find("\nenum ", pos);
        size_t structAt = codes.find("\ntypedef struct ", pos);
        // npos is the largest size_t, so a kind that no longer occurs loses to those that do, and
        // the minimum is npos only when all three are used up.
        size_t next = std::min({comment, enumAt, structAt});
        if (next == std::string::npos) break;
        if (next == comment) {
            size_t close = codes.find("*/", comment);
            if (close == std::string::npos) break;  // the end marker's own comment
            lastComment = CommentText(codes.substr(comment, close + 2 - comment));
            pos = close + 2;
            continue;
        }
        // The first '}' after the opening brace ends the body, so a body must not contain braces,
        // not even in a note.
        size_t brace = codes.find('{', next);
        size_t closeBrace = codes.find('}', brace);
        std::string body = codes.substr(brace + 1, closeBrace - brace - 1);
        if (next == enumAt) {
            ConstantGroup group;
            group.title = lastComment;
            for (const std::string& raw : Lines(body)) {
                std::string line = Trim(raw);
                size_t eq = line.find('=');
                if (eq == std::string::npos) continue;
                Constant c;
                c.name = Trim(line.substr(0, eq));
                std::string rest = line.substr(eq + 1);
                size_t note = rest.find("/*");
                if (note != std::string::npos) {
                    size_t noteEnd = rest.find("*/", note);
                    c.comment = Trim(rest.substr(note + 2, noteEnd - note - 2));
                    rest = rest.substr(0, note);
                }
                c.value = Trim(rest);
                if (!c.value.empty() && c.value.back() == ',') c.value.pop_back();
                c.value = Trim(c.value);
                group.constants.push_back(c);
            }
            h.groups.push_back(group);
        } else {
            size_t nameEnd = codes.find(';', closeBrace);
            Record record;
            record.name = Trim(codes.substr(closeBrace + 1, nameEnd - closeBrace - 1));
            for (const std::string& raw : Lines(body)) {
                std::string line = Trim(raw);
                size_t semi = line.find(';');
                if (semi == std::string::npos) continue;
                std::string decl = line.substr(0, semi);
                Field f;
                // "char name[260]" gives count "260" and leaves "char name" for SplitParam, which
                // would otherwise take "name[260]" as the name.
                size_t bracket = decl.find('[');
                if (bracket != std::string::npos) {
                    f.count = decl.substr(bracket + 1, decl.find(']') - bracket - 1);
                    decl = decl.substr(0, bracket);
                }
                Param p = SplitParam(decl);
                f.type = p.type;
                f.name = p.name;
                record.fields.push_back(f);
            }
            h.records.push_back(record);
        }
        pos = closeBrace + 1;
        // A comment serves one enum or struct; the next one without its own gets an empty title
        // rather than this one's.
        lastComment.clear();
    }

    // Exports: a one-line comment after a blank line names a group; the comment right before a
    // declaration is its contract.
    std::vector<std::string> lines = Lines(text.substr(end));
    // State of the line scan: group holds until the next group comment, pending is the contract
    // waiting for its declaration, and declaration is non-empty while one that spans several lines
    // is being joined.
    std::string group, pending, declaration;
    bool previousBlank = true;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string t = Trim(lines[i]);
        if (declaration.empty() && StartsWith(t, "/*")) {
            std::string comment = t;
            while (comment.find("*/") == std::string::npos && i + 1 < lines.size()) {
                comment += "\n" + lines[++i];
            }
            bool oneLine = comment.find('\n') == std::string::npos;
            // Being followed directly by another comment is what tells a group title from a
            // one-line contract, which is followed by its declaration.
            if (previousBlank && oneLine && i + 1 < lines.size() &&
                StartsWith(Trim(lines[i + 1]), "/*")) {
                group = CommentText(comment);
            } else {
                pending = CommentText(comment);
            }
            previousBlank = false;
            continue;
        }
        previousBlank = t.empty();
        if (declaration.empty()) {
            // A preprocessor line can hold ZENDRY_API as well, for instance where it is defined,
            // so lines with '#' do not start a declaration.
            if (t.find("ZENDRY_API") == std::string::npos || StartsWith(t, "#")) continue;
            declaration = t;
        } else {
            declaration += " " + t;
        }
        if (t.find(';') == std::string::npos) continue;
        Export e;
        if (ParseDeclaration(declaration, &e)) {
            e.group = group;
            e.contract = pending;
            if (pending.empty()) Problem("zendry32.h: " + e.name + " has no contract");
            h.exports.push_back(e);
        }
        declaration.clear();
        // Cleared so that a following declaration without a comment is reported as having no
        // contract instead of being given this one.
        pending.clear();
    }
    return h;
}

// Reads lines such as "Name@8 @35": the text before " @" is the symbol, the number after it the
// ordinal, and the number behind the symbol's own '@' the argument bytes. atoi stops at the first
// non-digit, so words after the ordinal do not disturb it.
std::vector<DefLine> ParseDef(const std::string& text)
{
    std::vector<DefLine> out;
    bool inExports = false;
    for (const std::string& raw : Lines(text)) {
        std::string line = Trim(raw);
        if (StartsWith(line, "EXPORTS")) {
            inExports = true;
            continue;
        }
        if (!inExports || line.empty() || line[0] == ';') continue;
        size_t at = line.find(" @");
        if (at == std::string::npos) continue;
        DefLine d;
        std::string symbol = line.substr(0, at);
        d.ordinal = std::atoi(line.c_str() + at + 2);
        size_t decoration = symbol.find('@');
        if (decoration != std::string::npos) {
            d.bytes = std::atoi(symbol.c_str() + decoration + 1);
            symbol.resize(decoration);
        }
        d.name = symbol;
        out.push_back(d);
    }
    return out;
}

// ---- PowerScript ------------------------------------------------------------------------

struct ScriptType {
    const char* c;
    const char* script;  // with "ref " for buffers the library writes
    const char* prefix;  // the argument name's prefix, as PowerScript code names them
};

// Handles are kept in a long; buffers the library writes are passed by reference.
const ScriptType kScriptTypes[] = {
    {"ZendryApp", "long", "al_"},
    {"ZendryObject", "long", "al_"},
    {"ZendryWindow", "long", "al_"},
    {"ZendryModule", "long", "al_"},
    {"int32_t", "long", "al_"},
    {"int16_t", "integer", "ai_"},
    {"uint32_t", "ulong", "aul_"},
    {"intptr_t", "long", "al_"},
    {"uintptr_t", "ulong", "aul_"},
    {"const char*", "string", "as_"},
    {"char*", "ref string", "as_"},
    {"int32_t*", "ref long", "al_"},
    {"unsigned char*", "ref char", "ac_"},
    {"void*", "ref string", "as_"},     // MemCopy32's destination: an excerpt read into a string
    {"const void*", "long", "al_"},     // an address that a message carries
};

// Compares the spelling exactly and returns a pointer into the constant table, or null for a type
// it does not list; both callers turn null into a problem.
const ScriptType* FindScriptType(const std::string& c)
{
    for (const ScriptType& t : kScriptTypes) {
        if (c == t.c) return &t;
    }
    return nullptr;
}

std::string ReturnScriptType(const std::string& c)
{
    // Handled before the table, whose row for void* describes a buffer argument; as a result the
    // pointer is kept as a number.
    if (c == "void*") return "long";
    const ScriptType* t = FindScriptType(c);
    // "ref" belongs to arguments, so a type listed that way has no form as a result. The fallback
    // keeps the declaration complete while the problem fails the run.
    if (t == nullptr || StartsWith(t->script, "ref ")) {
        Problem("no PowerScript type for the result type " + c);
        return "long";
    }
    return t->script;
}

// Builds one external function declaration, for the .sru and the reference alike. A parameter
// "int32_t* offset" becomes "ref long al_offset"; its name is put in lower case, while the
// function's name stays as the header has it.
std::string ScriptDeclaration(const Export& e)
{
    std::string s = "function " + ReturnScriptType(e.returnType) + " " + e.name + " (";
    for (size_t i = 0; i < e.params.size(); i++) {
        const ScriptType* t = FindScriptType(e.params[i].type);
        if (t == nullptr) {
            Problem("no PowerScript type for " + e.params[i].type + " (" + e.name + ")");
            continue;
        }
        if (i > 0) s += ", ";
        s += std::string(t->script) + " " + t->prefix + Lower(e.params[i].name);
    }
    return s + ") library \"zendry32.dll\"";
}

// A const char* is a long here, not a string, because the record is filled by copying from a
// message's address and holds only the pointer. A char is accepted only as an array.
std::string ScriptFieldType(const Field& f)
{
    if (f.type == "char" && !f.count.empty()) return "character";
    if (f.type == "int32_t" || f.type == "const char*") return "long";
    Problem("no PowerScript type for the record field " + f.type + " " + f.name);
    return "long";
}

const char kObject[] = "n_zendry32";

// ZendryDirectoryNotice -> s_zendry_directorynotice
std::string StructureName(const Record& r)
{
    std::string name = r.name;
    if (StartsWith(name, "Zendry")) name = "zendry_" + name.substr(6);
    return "s_" + Lower(name);
}

// The whole .sru as text, built from the parsed header alone, so that equal headers give equal
// bytes; main compares them with the file on disk. Lines end in CR LF.
std::string MakeScript(const Header& h)
{
    std::string s;
    s += "$PBExportHeader$n_zendry32.sru\r\n";
    s += "$PBExportComments$zendry32.dll: its exported functions, codes and notice records\r\n";
    s += "forward\r\n";
    s += std::string("global type ") + kObject + " from nonvisualobject\r\nend type\r\n";
    for (const Record& r : h.records) {
        s += "type " + StructureName(r) + " from structure within " + kObject + "\r\nend type\r\n";
    }
    s += "end forward\r\n\r\n";
    // The records that messages point to: copied from the message's address into these.
    for (const Record& r : h.records) {
        s += "type " + StructureName(r) + " from structure\r\n";
        for (const Field& f : r.fields) {
            s += "\t" + ScriptFieldType(f) + "\t\t" + Lower(f.name);
            if (!f.count.empty()) s += "[" + f.count + "]";
            s += "\r\n";
        }
        s += "end type\r\n\r\n";
    }
    s += std::string("global type ") + kObject + " from nonvisualobject\r\nend type\r\n";
    s += std::string("global ") + kObject + " " + kObject + "\r\n\r\n";
    s += "type prototypes\r\n";
    for (const Export& e : h.exports) s += ScriptDeclaration(e) + "\r\n";
    s += "end prototypes\r\n\r\n";
    s += "type variables\r\n";
    for (const ConstantGroup& g : h.groups) {
        // The title is cut at its first '.', '(', ':' or line break: "Result codes: one per call"
        // leaves "Result codes". The line break matters because a "//" comment ends with its line,
        // and the rest would be read as script.
        std::string title = g.title.substr(0, g.title.find_first_of(".(:\n"));
        s += "// " + title + "\r\n";
        for (const Constant& c : g.constants) {
            s += "constant long " + c.name + " = " + c.value + "\r\n";
        }
    }
    s += "end variables\r\n\r\n";
    s += std::string("on ") + kObject + ".create\r\nTriggerEvent( this, \"constructor\" )\r\nend on\r\n\r\n";
    s += std::string("on ") + kObject + ".destroy\r\nTriggerEvent( this, \"destructor\" )\r\nend on\r\n";
    return s;
}

struct ScriptFunction {
    std::string name;
    int params = 0;
    bool toZendry = false;
};

// The external functions of an export file, read as a PowerScript reader would.
std::vector<ScriptFunction> ReadScriptFunctions(const std::string& text)
{
    std::vector<ScriptFunction> out;
    bool inPrototypes = false;
    for (const std::string& raw : Lines(text)) {
        std::string line = Trim(raw);
        std::string lower = Lower(line);
        if (lower == "type prototypes") inPrototypes = true;
        if (lower == "end prototypes") inPrototypes = false;
        if (!inPrototypes) continue;
        if (!StartsWith(lower, "function ") && !StartsWith(lower, "subroutine ")) continue;
        size_t open = line.find('(');
        size_t close = line.find(')', open);
        if (open == std::string::npos || close == std::string::npos) continue;
        std::vector<std::string> words;
        std::stringstream head(line.substr(0, open));
        std::string w;
        while (head >> w) words.push_back(w);
        ScriptFunction f;
        // The last word before '(' is the name, both for "function long Name (" and for
        // "subroutine Name (", which has no result type.
        f.name = words.empty() ? "" : words.back();
        std::string list = Trim(line.substr(open + 1, close - open - 1));
        // Arguments are counted by their commas: "long al_a, ref string as_b" has one and gives 2.
        // An empty list has no comma either, so it is told apart first.
        f.params = list.empty() ? 0 : (int)std::count(list.begin(), list.end(), ',') + 1;
        // Searched from the ')' on and in lower case, so the case of the keyword and of the DLL's
        // name does not matter.
        f.toZendry = Lower(line.substr(close)).find("library \"zendry32.dll\"") != std::string::npos;
        out.push_back(f);
    }
    return out;
}

// ---- Reference --------------------------------------------------------------------------

struct ExampleLine {
    std::string file;
    std::string line;
};

bool IsIdentChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// The first line in text that names word whole, followed by suffix; npos when none.
size_t FindWord(const std::string& line, const std::string& word, const std::string& suffix)
{
    // A hit inside a longer identifier is passed over and the search resumes one character on:
    // "VGet" is not found in "VGetError(x)". With the suffix "(" the character after the word is
    // already fixed, so only the one before needs testing.
    for (size_t at = line.find(word + suffix); at != std::string::npos;
         at = line.find(word + suffix, at + 1)) {
        bool before = at == 0 || !IsIdentChar(line[at - 1]);
        bool after = !suffix.empty() || at + word.size() >= line.size() ||
                     !IsIdentChar(line[at + word.size()]);
        if (before && after) return at;
    }
    return std::string::npos;
}

// For each export, the first line of the example programs that calls it, or else the first
// that hands it on (a list reader passed to a helper).
std::map<std::string, ExampleLine> FindExamples(const fs::path& dir, const Header& h)
{
    std::map<std::string, ExampleLine> found;
    std::vector<fs::path> files;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".c") files.push_back(entry.path());
        }
    }
    // The order in which a directory is listed is unspecified; without sorting, the chosen
    // examples could change between runs and the check would call the reference stale.
    std::sort(files.begin(), files.end());
    // The suffix loop is outermost so that a call in the last file still wins over a bare mention
    // in the first.
    for (const char* suffix : {"(", ""}) {
        for (const fs::path& file : files) {
            for (const std::string& line : Lines(ReadFile(file))) {
                for (const Export& e : h.exports) {
                    if (found.count(e.name) || FindWord(line, e.name, suffix) == std::string::npos) {
                        continue;
                    }
                    found[e.name] = {file.filename().string(), Trim(line)};
                }
            }
        }
    }
    return found;
}

// Contract text as Markdown: the "Null handle:", "Buffer:" and "Errors:" parts as list items.
std::string ContractMarkdown(const std::string& contract)
{
    std::vector<std::string> parts;  // first the description, then each tagged part
    parts.push_back("");
    for (const std::string& line : Lines(contract)) {
        if (StartsWith(line, "Null handle:") || StartsWith(line, "Buffer:") ||
            StartsWith(line, "Errors:")) {
            parts.push_back(line);
        } else {
            // Lines without a tag continue the current part, so a wrapped "Errors:" text stays one
            // list item.
            std::string& last = parts.back();
            last += (last.empty() ? "" : " ") + line;
        }
    }
    std::string out = parts[0] + "\n";
    if (parts.size() > 1) out += "\n";
    for (size_t i = 1; i < parts.size(); i++) {
        size_t colon = parts[i].find(':');
        out += "- " + parts[i].substr(0, colon) + ":" + parts[i].substr(colon + 1) + "\n";
    }
    return out;
}

// The marker pair is written with the generated part and sought again by ReplaceBetween on the
// next run, so changing either text means changing docs/reference.md by hand too.
const char kRefBegin[] = "<!-- exports: generated by kitgen from zendry32.h and zendry32.def -->";
const char kRefEnd[] = "<!-- exports: end -->";

std::string MakeReferencePart(const Header& h, const std::map<std::string, int>& ordinals,
                              const std::map<std::string, ExampleLine>& examples)
{
    std::string s = std::string(kRefBegin) + "\n";
    std::string group;
    for (const Export& e : h.exports) {
        // A heading is written where the group changes, so the header has to keep a group's
        // exports together or its heading appears twice.
        if (e.group != group) {
            group = e.group;
            s += "\n### " + group.substr(0, group.find(" (")) + "\n";
        }
        // An export without a line in the .def gets "?" here; CheckFaces reports it.
        auto ordinal = ordinals.find(e.name);
        s += "\n#### " + e.name + " (ordinal " +
             (ordinal != ordinals.end() ? std::to_string(ordinal->second) : "?") + ")\n\n";
        s += "```c\n" + e.prototype + "\n```\n\n";
        s += "```\n" + ScriptDeclaration(e) + "\n```\n\n";
        s += ContractMarkdown(e.contract);
        auto example = examples.find(e.name);
        if (example != examples.end()) {
            s += "\nExample ([" + example->second.file + "](examples/" + example->second.file +
                 ")): `" + example->second.line + "`\n";
        }
    }
    return s + "\n" + kRefEnd;
}

const char kCodesBegin[] = "<!-- codes: generated by kitgen from zendry32.h -->";
const char kCodesEnd[] = "<!-- codes: end -->";

// One table per enum of the header's codes section.
std::string MakeCodesPart(const Header& h)
{
    std::string s = std::string(kCodesBegin) + "\n";
    for (const ConstantGroup& g : h.groups) {
        std::string title = g.title;
        for (char& c : title) {
            if (c == '\n') c = ' ';
        }
        s += "\n" + title + "\n\n| Name | Value | Meaning |\n|---|---|---|\n";
        for (const Constant& c : g.constants) {
            s += "| `" + c.name + "` | " + c.value + " | " + c.comment + " |\n";
        }
    }
    return s + "\n" + kCodesEnd;
}

// Replaces the text between the markers; a problem when they are missing.
std::string ReplaceBetween(const std::string& current, const char* beginMarker,
                           const char* endMarker, const std::string& part)
{
    size_t begin = current.find(beginMarker);
    size_t end = current.find(endMarker);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        Problem(std::string("docs/reference.md: the markers ") + beginMarker + " are missing");
        return current;
    }
    // part begins and ends with the markers itself, so the old ones are cut out along with the
    // text between them.
    return current.substr(0, begin) + part + current.substr(end + strlen(endMarker));
}

// ---- Embedded examples ------------------------------------------------------------------

const char kExampleMarker[] = "<!-- example: ";

// The fenced block after each "<!-- example: PATH -->" holds the file at PATH verbatim.
std::string EmbedExamples(const std::string& text, const fs::path& root, const std::string& doc)
{
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find(kExampleMarker, pos)) != std::string::npos) {
        size_t nameStart = pos + sizeof kExampleMarker - 1;
        size_t nameEnd = out.find(" -->", nameStart);
        size_t open = out.find("```c\n", nameEnd);
        // The search starts at open + 4, the line break that ends the opening fence, so an empty
        // block is found as well. When the opening fence was not found, npos is passed on and
        // caught by the test below.
        size_t close = open == std::string::npos ? open : out.find("\n```", open + 4);
        if (nameEnd == std::string::npos || close == std::string::npos) {
            Problem(doc + ": an example marker without its block");
            break;
        }
        std::string file = ReadFile(root / out.substr(nameStart, nameEnd - nameStart));
        // The closing fence is matched together with the line break before it, which stands for
        // the file's last one; keeping both would leave a blank line at the end of the block.
        if (!file.empty() && file.back() == '\n') file.pop_back();
        out = out.substr(0, open + 5) + file + out.substr(close);
        // Continues behind the inserted text, so a marker inside an example is not acted on.
        pos = open + 5 + file.size();
    }
    return out;
}

const char kQuoteMarker[] = "<!-- quote: ";

// Each line of the fenced block after "<!-- quote: PATH -->" is a line of the file at PATH
// (blanks at either end aside): quotes from the example programs stay true.
void CheckQuotes(const std::string& text, const fs::path& root, const std::string& doc)
{
    size_t pos = 0;
    while ((pos = text.find(kQuoteMarker, pos)) != std::string::npos) {
        size_t nameStart = pos + sizeof kQuoteMarker - 1;
        size_t nameEnd = text.find(" -->", nameStart);
        size_t open = text.find("```c\n", nameEnd);
        size_t close = open == std::string::npos ? open : text.find("\n```", open + 4);
        if (nameEnd == std::string::npos || close == std::string::npos) {
            Problem(doc + ": a quote marker without its block");
            return;
        }
        std::string file = text.substr(nameStart, nameEnd - nameStart);
        std::set<std::string> lines;
        // Lines are looked up one by one in a set, so a quote may leave out or reorder lines of
        // the file and still pass.
        for (const std::string& line : Lines(ReadFile(root / file))) lines.insert(Trim(line));
        for (const std::string& line : Lines(text.substr(open + 5, close - open - 5))) {
            if (!Trim(line).empty() && !lines.count(Trim(line))) {
                Problem(doc + ": the quote \"" + Trim(line) + "\" is not in " + file);
            }
        }
        pos = close;
    }
}

// ---- Checks -----------------------------------------------------------------------------

// The ordinal each banner names, by export. A banner has one form,
// " *              VGetError (ZENDRY32.35)"; a line that names an ordinal in another form is a
// problem of its own.
std::map<std::string, int> ReadBannerOrdinals(const fs::path& dir)
{
    static const std::regex kBanner(R"(^ \*              ([A-Za-z0-9_]+) \(ZENDRY32\.([0-9]+)\)\s*$)");
    std::map<std::string, int> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        for (const std::string& line : Lines(ReadFile(entry.path()))) {
            // A loose test comes first: a line that starts with '*' and holds "(zendry32." in
            // upper or lower case is taken for a banner. If it then fails the exact pattern it is
            // reported instead of being silently missed.
            if (!StartsWith(Trim(line), "*") || Lower(line).find("(zendry32.") == std::string::npos) continue;
            std::smatch banner;
            if (!std::regex_match(line, banner, kBanner)) {
                Problem(entry.path().filename().string() + ": the banner \"" + Trim(line) +
                        "\" is not in the form \" *              Name (ZENDRY32.n)\"");
                continue;
            }
            out[banner[1]] = std::atoi(banner[2].str().c_str());
        }
    }
    return out;
}

// Takes the .def as the measure and compares the others with it: header names in both directions,
// argument bytes and banner ordinals for the header's exports, then the .sru's names and argument
// counts.
void CheckFaces(const Header& h, const std::vector<DefLine>& def,
                const std::vector<ScriptFunction>& script, const std::map<std::string, int>& banners)
{
    std::map<std::string, const DefLine*> byName;
    int functions = 0;
    for (const DefLine& d : def) {
        byName[d.name] = &d;
        if (d.bytes >= 0) functions++;
    }
    std::set<std::string> headerNames;
    for (const Export& e : h.exports) {
        headerNames.insert(e.name);
        auto d = byName.find(e.name);
        if (d == byName.end() || d->second->bytes < 0) {
            Problem("zendry32.h declares " + e.name + ", which the .def does not export");
            continue;
        }
        // Every argument takes 4 bytes on the stack of the 32-bit DLL.
        int bytes = 4 * (int)e.params.size();
        if (d->second->bytes != bytes) {
            Problem(e.name + ": the .def says " + std::to_string(d->second->bytes) +
                    " argument bytes, the header's parameters take " + std::to_string(bytes));
        }
        auto banner = banners.find(e.name);
        if (banner == banners.end()) {
            Problem(e.name + ": no banner with its ordinal in src/exports");
        } else if (banner->second != d->second->ordinal) {
            Problem(e.name + ": its banner names ordinal " + std::to_string(banner->second) +
                    ", the .def " + std::to_string(d->second->ordinal));
        }
    }
    // The other direction: the loop above cannot see an export that the header lacks.
    for (const DefLine& d : def) {
        if (d.bytes >= 0 && !headerNames.count(d.name)) {
            Problem("the .def exports " + d.name + ", which zendry32.h does not declare");
        }
    }
    std::set<std::string> scriptNames;
    for (const ScriptFunction& f : script) {
        if (!scriptNames.insert(f.name).second) Problem("the .sru declares " + f.name + " twice");
        if (!f.toZendry) Problem("the .sru's " + f.name + " does not name zendry32.dll");
        auto d = byName.find(f.name);
        if (d == byName.end() || d->second->bytes < 0) {
            Problem("the .sru declares " + f.name + ", which the .def does not export");
        } else if (4 * f.params != d->second->bytes) {
            Problem(f.name + ": the .sru has " + std::to_string(f.params) + " arguments, the .def " +
                    std::to_string(d->second->bytes) + " bytes");
        }
    }
    // This finds functions the .sru lacks. Names unknown to the .def are reported above, so when
    // there are none of those a lower count means missing ones: 39 names against 40 functions is
    // one missing.
    if ((int)scriptNames.size() != functions) {
        Problem("the .sru declares " + std::to_string(scriptNames.size()) +
                " functions, the .def exports " + std::to_string(functions));
    }
}

// Compares the exact bytes, line ends included, and leaves an equal file untouched, with its time.
// False means nothing was written; a file that cannot be opened for reading counts as changed.
bool WriteIfChanged(const fs::path& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    if (in && s.str() == text) return false;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return true;
}

// Unlike ReadFile this keeps carriage returns and reports nothing; a missing file reads as empty,
// which main then finds different from the script.
std::string RawFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    return s.str();
}

}  // namespace

// Exit status 0 means no problem, 1 at least one, in write mode too, and 2 wrong arguments. The
// texts are generated in memory first, the same way for both modes, which differ only in writing
// them or comparing them with the files.
int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[2]) != "write" && std::string(argv[2]) != "check")) {
        fprintf(stderr, "usage: kitgen <source dir> write|check\n");
        return 2;
    }
    fs::path root = argv[1];
    bool write = std::string(argv[2]) == "write";
    fs::path sruPath = root / "sdk" / "powerscript" / "n_zendry32.sru";
    fs::path refPath = root / "docs" / "reference.md";

    Header h = ParseHeader(ReadFile(root / "include" / "zendry32.h"));
    std::vector<DefLine> def = ParseDef(ReadFile(root / "src" / "exports" / "zendry32.def"));
    std::map<std::string, int> ordinals;
    for (const DefLine& d : def) ordinals[d.name] = d.ordinal;
    // Keeps a header whose layout the parser does not recognise from passing as one with nothing
    // to compare.
    if (h.exports.empty()) Problem("zendry32.h: no exports found");

    std::string script = MakeScript(h);
    std::string reference = ReplaceBetween(
        ReadFile(refPath), kRefBegin, kRefEnd,
        MakeReferencePart(h, ordinals, FindExamples(root / "docs" / "examples", h)));
    reference = ReplaceBetween(reference, kCodesBegin, kCodesEnd, MakeCodesPart(h));

    reference = EmbedExamples(reference, root, "docs/reference.md");
    fs::path readmePath = root / "README.md";
    std::string readme = EmbedExamples(ReadFile(readmePath), root, "README.md");

    if (write) {
        if (WriteIfChanged(sruPath, script)) printf("wrote %s\n", sruPath.string().c_str());
        if (WriteIfChanged(refPath, reference)) printf("wrote %s\n", refPath.string().c_str());
        if (WriteIfChanged(readmePath, readme)) printf("wrote %s\n", readmePath.string().c_str());
    } else {
        // The .sru is compared raw because its CR LF line ends are part of what is generated; the
        // two Markdown files are compared without carriage returns, so a checkout with other line
        // ends is not stale.
        if (RawFile(sruPath) != script) Problem(sruPath.string() + " is stale: run kitgen write");
        if (ReadFile(refPath) != reference) Problem(refPath.string() + " is stale: run kitgen write");
        if (ReadFile(readmePath) != readme) Problem("README.md's example is stale: run kitgen write");
    }
    CheckQuotes(reference, root, "docs/reference.md");
    CheckQuotes(readme, root, "README.md");
    // Read after the writing, so write mode checks the new .sru and check mode the one that was
    // there.
    CheckFaces(h, def, ReadScriptFunctions(ReadFile(sruPath)),
               ReadBannerOrdinals(root / "src" / "exports"));

    for (const std::string& p : g_problems) fprintf(stderr, "kitgen: %s\n", p.c_str());
    if (g_problems.empty()) {
        printf("kitgen: %zu exports agree in zendry32.h, zendry32.def, n_zendry32.sru and the "
               "banners\n", h.exports.size());
    }
    return g_problems.empty() ? 0 : 1;
}
