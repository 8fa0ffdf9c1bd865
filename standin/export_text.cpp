// Export texts and the header lines that an import leaves out.
#include "export_text.h"

namespace {

const char kHeaderPrefix[] = "$PBExportHeader$";
const char kCommentsPrefix[] = "$PBExportComments$";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// Leaves out the first line when it begins with the prefix; true when it did.
bool SkipLine(std::string_view* text, std::string_view prefix)
{
    if (!StartsWithNoCase(*text, prefix)) return false;
    size_t lineFeed = text->find('\n');
    *text = lineFeed == std::string_view::npos ? std::string_view() : text->substr(lineFeed + 1);
    return true;
}

}  // namespace

ImportedSource SourceOfImportText(std::string_view text)
{
    ImportedSource result;
    result.Source = text;
    if (SkipLine(&result.Source, kHeaderPrefix)) ++result.SkippedLines;
    if (SkipLine(&result.Source, kCommentsPrefix)) ++result.SkippedLines;
    return result;
}
