// Records with a given export text, and the analysis results as rows.
#include "analysis_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "analysis/parse_object.h"
#include "core/item_list.h"

// Builds the inputs of the analysis tests and turns the results into comparable or printable form.
// TextObject keeps a text, loads a fresh copy of it and runs the analysis; BlocksOf, StringsOf and
// AnalysisReport then read the record without changing it. The generators at the end range from a
// realistic window to random keywords and shapes that strain the scans. Most of them write bare
// line feeds and convert the finished text once through Crlf.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Input must hold bare line feeds: a text that already has "\r\n" would come out with
        // "\r\r\n".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TextObject::TextObject(int32_t type, const char* name, const std::string& text,
                       const std::vector<std::string>& ancestors, int32_t version)
    : text_(text), session_()
{
    session_.Version = version;
    EntryInformation info = {};
    info.SourceSize = (int32_t)text.size();
    OpenCommon(version ? &session_ : nullptr, name, type, info);
    for (const std::string& ancestor : ancestors) Ancestors->AddString(ancestor.c_str());
    // Although LoadSource is virtual, the call reaches this class's version even from the
    // constructor; text_ is already set, as members are initialised before the body runs.
    LoadSource();
}

char* TextObject::LoadSource()
{
    // Drops the text of an earlier load before SourceMemory is overwritten, so the object can be
    // loaded repeatedly.
    ReleaseSource(this);
    char* memory = static_cast<char*>(malloc(text_.size() + 1));
    memcpy(memory, text_.data(), text_.size());
    memory[text_.size()] = '\0';
    SourceMemory = memory;
    SourceText = memory;
    SourceSize = (int32_t)text_.size();
    // A loaded but unanalysed record stands at 2; ExpectSoundResults insists on 3.
    Mode = 2;
    return SourceText;
}

void TextObject::Analyse()
{
    PrepareAnalysis(this);
    ParseObjectSource(this);
}

bool operator==(const BlockRow& a, const BlockRow& b)
{
    // An offset of -1 on either side matches any offset, so equality is not transitive: a row with
    // -1 equals rows at 5 and at 9, which differ from each other.
    if (a.Offset != -1 && b.Offset != -1 && a.Offset != b.Offset) return false;
    return a.Code == b.Code && a.Name == b.Name && a.Text == b.Text;
}

// GoogleTest finds this overload by argument lookup and uses it in failure messages; escaped line
// breaks make a "\r" mismatch visible.
void PrintTo(const BlockRow& row, std::ostream* out)
{
    *out << "{" << row.Code << ", \"" << row.Name << "\", \"";
    for (char c : row.Text) {
        if (c == '\r') *out << "\\r";
        else if (c == '\n') *out << "\\n";
        else *out << c;
    }
    *out << "\", " << row.Offset << "}";
}

std::vector<BlockRow> BlocksOf(const ObjectRecord& obj)
{
    std::vector<BlockRow> rows;
    if (obj.Blocks == nullptr) return rows;
    // The copy ends at the first NUL, so a block reaching beyond it counts as past the text.
    std::string source = obj.SourceText ? obj.SourceText : "";
    // Blocks are numbered from 1 to Count inclusive.
    for (int32_t n = 1; n <= obj.Blocks->Count; ++n) {
        BlockInfo info;
        obj.Blocks->BlockAt(n, &info);
        BlockRow row;
        row.Code = info.Type & 0xFF;
        // The length is given explicitly, so the name need not end in a NUL.
        row.Name.assign(info.Name, info.NameLength);
        row.Offset = (int32_t)info.Offset;
        // A block may end exactly at the end of the text. One reaching further gets a marker, so a
        // bad extent shows up as a mismatch in the row instead of an exception from substr.
        if (info.Offset + info.Length <= source.size()) {
            row.Text = source.substr(info.Offset, info.Length);
        } else {
            row.Text = "<past the text>";
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> StringsOf(const ItemList* list)
{
    std::vector<std::string> entries;
    if (list == nullptr) return entries;
    for (int32_t n = 1; n <= list->Count; ++n) entries.push_back(list->StringAt(n));
    return entries;
}

namespace {

// How much of a block's text its line in a report shows.
const size_t kExcerpt = 40;

// Bytes as a report line shows them: line breaks, tabs, quotes and bytes outside printable
// ASCII escaped, so that every line is one line of plain text.
std::string Escaped(const char* text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and print as more than two
        // hex digits; unsigned, 0xE9 becomes "\xE9".
        const unsigned char c = (unsigned char)text[i];
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\' || c == '"') out += std::string("\\") + (char)c;
        else if (c < 0x20 || c >= 0x7F) {
            // Room for the backslash, the x, two digits and the NUL.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

std::string Quoted(const std::string& text) { return "\"" + Escaped(text.data(), text.size()) + "\""; }

// A missing list adds no line at all, just like an empty one.
void AddList(std::string* out, const char* label, const ItemList* list)
{
    for (const std::string& entry : StringsOf(list)) *out += std::string(label) + " " + Quoted(entry) + "\n";
}

}  // namespace

std::string AnalysisReport(const ObjectRecord& obj)
{
    std::string out = "counts " + std::to_string(obj.ComponentCount) + " components, " +
                      std::to_string(obj.EventScriptCount) + " event scripts, " +
                      std::to_string(obj.StructureCount) + " structures, " +
                      std::to_string(obj.FunctionCount) + " functions\n";
    // A negative SourceSize is raised to 0 first; cast directly to size_t it would become an
    // enormous limit.
    const size_t length =
        obj.SourceText ? strnlen(obj.SourceText, (size_t)std::max(obj.SourceSize, 0)) : 0;
    for (int32_t n = 1; obj.Blocks != nullptr && n <= obj.Blocks->Count; ++n) {
        BlockInfo info;
        obj.Blocks->BlockAt(n, &info);
        std::string excerpt = "<past the text>";
        if (info.Offset + (size_t)info.Length <= length) {
            // The cut is made before escaping, so an excerpt can print longer than 40 characters.
            // A block of 45 bytes shows 40 and the dots, one of exactly 40 shows no dots.
            excerpt = Escaped(obj.SourceText + info.Offset, std::min((size_t)info.Length, kExcerpt));
            if (info.Length > kExcerpt) excerpt += "...";
        }
        out += "block " + std::to_string(info.Type & 0xFF) + " " + std::to_string(info.Offset) +
               " +" + std::to_string(info.Length) + " " +
               Quoted(std::string(info.Name, info.NameLength)) + " | " + excerpt + "\n";
    }
    AddList(&out, "shared", obj.SharedVariables);
    AddList(&out, "variable", obj.Variables);
    AddList(&out, "external", obj.ExtFunctions);
    AddList(&out, "user event", obj.UserEvents);
    return out;
}

std::string ExampleText(const char* file)
{
    // Binary mode keeps the file's line breaks as they are, which matters because block offsets
    // count bytes. A file that cannot be opened gives an empty text.
    std::ifstream in(std::string(ZENDRY_SOURCE_DIR) + "/examples/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RichText()
{
    std::string text = ExampleText("salesui/w_main.srw");
    // Skips whatever precedes the forward section, such as export header lines. If the example is
    // missing, find gives npos and substr throws. Only the appended part goes through Crlf, since
    // the example keeps its own line breaks.
    return text.substr(text.find("forward")) +
           Crlf("on cb_ok::clicked;call w_base`cb_ok::clicked;x = 1\nend on\n"
                "event cb_ok::getfocus;call w_base::cb_ok::getfocus;\nx = 2\nend event\n"
                "type s_two from structure\n\tlong a\nend type\n"
                "forward prototypes\npublic function integer of_x(integer a) // c\n"
                "public subroutine of_y\nend prototypes\n"
                "public function integer of_x(integer a);return 1\nend function\n");
}

std::string KeywordSoup(Random& random, uint32_t tokens)
{
    // The line break "\r\n" is listed twice to be drawn twice as often. Adding, removing or moving
    // an entry changes the text that a given seed produces.
    static const char* const vocabulary[] = {
        "\r\n", "\r\n", "\r", "\n", " ", "\t", "forward\r\n", "end forward", "global type ",
        "end type", "type ", " within ", "within", "on ", "event ", "end on", "end event",
        "w_main", "w_main.", "cb_1", "cb_1.", "w_base`", "w_base`cb_1", "::", ":", ";",
        "call ", "create", "destroy", "(", ")", ",", "{", "}", "&", "//", "/*", "*/", "'",
        "type variables", "end variables", "shared variables", "global variables",
        "type prototypes", "end prototypes", "forward prototypes", "public function ",
        "public subroutine ", "function ", "end function", "end subroutine",
        " from structure\r\n", "public", "private:", "protected ", "int a", "x",
        "\r\nevent ue_x ( )", "\r\non clicked;", "\r\nend on\r\n", "\r\nend event\r\n",
    };
    const uint32_t words = sizeof vocabulary / sizeof vocabulary[0];
    std::string text;
    // Below excludes its limit, so at most tokens - 1 words are drawn, and a limit of 0 or 1 gives
    // an empty text.
    uint32_t count = random.Below(tokens);
    for (uint32_t t = 0; t < count; ++t) {
        // About one word in forty is a run of up to 699 letters, which can exceed the 511
        // characters that ExpectSoundResults allows for a block name.
        if (random.Below(40) == 0) {
            text += std::string(random.Below(700), 'n');  // long names and headers
        } else {
            text += vocabulary[random.Below(words)];
        }
    }
    return text;
}

// Each turn adds to several sections at once, and the sections are joined only at the end in the
// order of an export. Two controls give two functions and five scripts: two for each control and
// the window's own open script.
std::string SyntheticWindow(int controls, int lines)
{
    std::string forward = "forward\nglobal type w_big from w_base\nend type\n";
    std::string prototypes = "forward prototypes\n";
    std::string bodies, definitions;
    for (int i = 0; i < controls; ++i) {
        std::string c = "cb_" + std::to_string(i);
        forward += "type " + c + " from commandbutton within w_big\nend type\n";
        prototypes += "public function integer of_" + std::to_string(i) + " (integer ai_x)\n";
        // The header repeats its prototype word for word, so that every prototype has a matching
        // body.
        bodies += "public function integer of_" + std::to_string(i) +
                  " (integer ai_x);return ai_x\nend function\n\n";
        // The clicked script calls its ancestor and the getfocus script does not, so both extended
        // and plain scripts occur.
        definitions += "type " + c + " from commandbutton within w_big\ninteger x = 10\n"
                       "string text = \"" + c + "\"\nend type\n\n"
                       "on clicked;call w_base`" + c + "::clicked;beep(1)\nend on\n\n"
                       "event getfocus;this.text = \"x\"\nend event\n\n";
    }
    std::string variables = "type variables\n";
    for (int i = 0; i < lines; ++i) {
        variables += "integer ii_a" + std::to_string(i) + " = 0, ii_b" + std::to_string(i) +
                     " // a counter\n";
    }
    return Crlf(forward + "end forward\n\nglobal type w_big from w_base\ninteger width = 1\n"
                "end type\n\n" + variables + "end variables\n\n" + prototypes +
                "end prototypes\n\n" + bodies + "on open;call w_base::open;beep(0)\nend on\n\n" +
                definitions);
}

// The size is approximate: loops stop after the turn that reaches it, and Crlf then adds one byte
// for each line. The running number keeps the names of different turns distinct.
std::string CraftedText(CraftedShape shape, size_t bytes)
{
    std::string forward = "forward\nglobal type w_c from w_base\nend type\n", text;
    switch (shape) {
    case CraftedShape::Restarts:
        // Each missing body makes the next stretch of scripts start at the text's start again.
        for (int i = 0; forward.size() + text.size() < bytes; ++i) {
            // Each m_ control is declared in the forward section but never defined, while each cb_
            // control has both; the destroy script still names the missing one.
            std::string n = std::to_string(i);
            forward += "type m_" + n + " from x within w_c\nend type\n"
                       "type cb_" + n + " from x within w_c\nend type\n";
            text += "type cb_" + n + " from x within w_c\nend type\n"
                    "on create\nx = 1\nend on\nevent create;x = 1\nend event\n"
                    "on m_" + n + ".destroy\nend on\n";
        }
        return Crlf(forward + "end forward\n" + text);
    case CraftedShape::CrossedBodies: {
        // a_i's body early and b_i's late: every stretch from a_i to b_i spans the middle.
        std::string early, middle, late;
        for (int i = 0; forward.size() + early.size() + middle.size() + late.size() < bytes; ++i) {
            std::string n = std::to_string(i);
            forward += "type a_" + n + " from x within w_c\nend type\n"
                       "type b_" + n + " from x within w_c\nend type\n";
            early += "type a_" + n + " from x within w_c\nend type\n";
            late += "type b_" + n + " from x within w_c\nend type\n";
            // Neither on script has a body, nor has the event: the middle grows in headers rather
            // than in code.
            middle += "on create\nend on\non x\nend on\nevent ue_" + n + ";\nend event\n";
        }
        return Crlf(forward + "end forward\n" + early + middle + late);
    }
    case CraftedShape::ManyHeaders:
        for (int i = 0; text.size() < bytes; ++i) {
            std::string n = std::to_string(i);
            // Three headers a turn: a double-colon one with an ancestor call, one in event syntax,
            // and the window's own create script.
            text += "on cb_" + n + "::clicked;call w_base`cb_" + n + "::clicked;x = 1\nend on\n"
                    "event ue_" + n + ";x = 2\nend event\non w_c.create\nend on\n";
        }
        return Crlf(forward + "end forward\nglobal type w_c from w_base\nend type\n" + text);
    case CraftedShape::ManyStructures:
        // The forward section built above is not used here. The structures stand between two
        // definitions of s_top.
        text = "global type s_top from structure\nend type\n";
        for (int i = 0; text.size() < bytes; ++i)
            text += "type s_" + std::to_string(i) + " from structure\n\tlong a\nend type\n";
        return Crlf(text + "global type s_top from structure\nend type\n");
    case CraftedShape::MissingBodies:
        // There is no object definition and no body, so every search for a function's body comes
        // up empty.
        text = "forward prototypes\n";
        for (int i = 0; text.size() < bytes; ++i)
            text += "public function integer of_" + std::to_string(i) + " (integer a)\n";
        return Crlf(text + "end prototypes\n");
    case CraftedShape::LongLines: {
        // The long name is used three times, so a third of the size each: 300 bytes give names of
        // 100 letters.
        const std::string line((bytes / 3), 'n');
        return Crlf(forward + "type " + line + " within w_c\nend type\nend forward\non " + line +
                    ";x\nend on\nforward prototypes\nfunction " + line + "(\nend prototypes\n");
    }
    case CraftedShape::SameOwner:
        for (int i = 0; forward.size() + text.size() < bytes; ++i) {
            std::string n = std::to_string(i);
            // The declaration of m is the same every turn and has no "from"; only the cb_ names
            // differ.
            forward += "type m within w_c\nend type\ntype cb_" + n + " from x within w_c\nend type\n";
            text += "type cb_" + n + " from x within w_c\nend type\non m.destroy\nend on\n";
        }
        return Crlf(forward + "end forward\n" + text);
    case CraftedShape::OwnerChanges: {
        std::string early, middle, late;
        for (int i = 0; forward.size() + early.size() + middle.size() + late.size() < bytes; ++i) {
            std::string n = std::to_string(i);
            forward += "type a_" + n + " from x within w_c\nend type\n"
                       "type b_" + n + " from x within w_c\nend type\n";
            early += "type a_" + n + " from x within w_c\nend type\n";
            late += "type b_" + n + " from x within w_c\nend type\n";
            // The scripts are empty, so they are not recorded, yet each header names another owner
            // that the forward section does not declare.
            middle += "on cb_" + n + "::clicked;\nend on\n";
        }
        return Crlf(forward + "end forward\n" + early + middle + late);
    }
    case CraftedShape::Overlapping:
        for (int i = 0; forward.size() + text.size() < bytes; ++i) {
            // The same line serves both forward declarations and the body, so the body matches its
            // declaration exactly.
            std::string line = "type cb_" + std::to_string(i) + " from x within w_c\n";
            forward += line + "end type\n" + line + "end type\n";
            text += line + "event ue_" + std::to_string(i) + " ( )\non clicked;x = 1\nend on\n";
        }
        // This one "end type" is the first after all the cb_ bodies, so each of them extends to it
        // across those that follow.
        return Crlf(forward + "end forward\nglobal type w_c from w_base\nend type\n" + text +
                    "end type\n");
    case CraftedShape::LoneEnds:
        // Even turns write a stray end and two open headers, odd turns three end lines, so headers
        // and ends never pair up properly.
        for (int i = 0; text.size() < bytes; ++i)
            text += i % 2 ? "end type\nend on\nend event\n" : "end function\non x;\nevent y;\n";
        return Crlf(forward + "end forward\n" + text);
    }
    // Every listed shape returns from its own case; a value outside the enumeration ends here with
    // an empty text.
    return text;
}
