// Records with a given export text, and the analysis results as rows.
#include "analysis_support.h"

#include <stdlib.h>
#include <string.h>

#include <ostream>

#include "object/item_list.h"
#include "object/parse_object.h"
#include "object/section_scanner.h"

std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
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
    LoadSource();
}

char* TextObject::LoadSource()
{
    ReleaseSource(this);
    char* memory = static_cast<char*>(malloc(text_.size() + 1));
    memcpy(memory, text_.data(), text_.size());
    memory[text_.size()] = '\0';
    SourceMemory = memory;
    SourceText = memory;
    SourceSize = (int32_t)text_.size();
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
    if (a.Offset != -1 && b.Offset != -1 && a.Offset != b.Offset) return false;
    return a.Code == b.Code && a.Name == b.Name && a.Text == b.Text;
}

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
    std::string source = obj.SourceText ? obj.SourceText : "";
    for (int32_t n = 1; n <= obj.Blocks->Count; ++n) {
        BlockInfo info;
        obj.Blocks->BlockAt(n, &info);
        BlockRow row;
        row.Code = info.Type & 0xFF;
        row.Name.assign(info.Name, info.NameLength);
        row.Offset = (int32_t)info.Offset;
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

void ResetAccessLevelToPublic()
{
    char label[] = "public:";
    AddAccessEntries(label, nullptr);
}
