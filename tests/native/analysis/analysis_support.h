// Records with a given export text for the analysis tests, and the analysis results read back
// as plain rows that tables of expected results compare against.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "object/object_record.h"
#include "orca/orca_session.h"

// Turns "\n" into "\r\n", so that fixtures can be written line by line.
std::string Crlf(const std::string& text);

// A record of one entry type holding a copy of text in memory of exactly its size (so that a
// read past its NUL is caught), with the ancestors given and, when version is not 0, a session
// of that PowerBuilder version.
class TextObject : public ObjectRecord {
public:
    TextObject(int32_t type, const char* name, const std::string& text,
               const std::vector<std::string>& ancestors = {}, int32_t version = 0);
    // The text as stored, so a repeated analysis reads the same bytes again.
    char* LoadSource() override;
    // Runs the analysis as MakeObject does.
    void Analyse();

private:
    std::string text_;
    OrcaSession session_;
};

struct BlockRow {
    uint32_t Code;
    std::string Name;
    std::string Text;       // the text the block covers
    int32_t Offset = -1;    // compared only when not -1
};

bool operator==(const BlockRow& a, const BlockRow& b);
void PrintTo(const BlockRow& row, std::ostream* out);

// Every block of obj, with the text it covers in obj's source.
std::vector<BlockRow> BlocksOf(const ObjectRecord& obj);
// The entries of a string list; a missing list gives none.
std::vector<std::string> StringsOf(const ItemList* list);

// A small deterministic generator, so that a failure can be replayed.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t Below(uint32_t n)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return n ? state_ % n : 0;
    }

private:
    uint32_t state_;
};

// What an analysis left in obj, one line each, in plain text: the counts, every block (code,
// offset, length, name, the start of its text), then the entries of the declaration lists.
std::string AnalysisReport(const ObjectRecord& obj);

// The text of an example file (a path below examples/).
std::string ExampleText(const char* file);
// A window that uses every construct the scans know, after the example window itself.
std::string RichText();
// Up to tokens words of the scans' keywords and punctuation, with now and then a long name.
std::string KeywordSoup(Random& random, uint32_t tokens);
// A window w_big from w_base with the given number of controls, each with two scripts (one
// of either syntax), and as many functions; its instance variables take lines lines, each
// with a comment and two declarators.
std::string SyntheticWindow(int controls, int lines);

// Texts of about the given size in the shapes that once made a scan repeat its work.
enum class CraftedShape {
    Restarts,        // declared controls whose bodies are missing, between ones that are found
    CrossedBodies,   // bodies in another order than their declarations, scripts in between
    ManyHeaders,     // scripts of both syntaxes, one after another
    ManyStructures,  // local structures
    MissingBodies,   // prototypes none of whose bodies is there
    LongLines,       // a forward section, a header and a prototype each one line long
    LoneEnds,        // end keywords without what they end, and headers without an end
    SameOwner,       // missing controls of one name, and headers that name it before a word passed over
    OwnerChanges,    // crossed bodies with headers between them that name owners and record nothing
    Overlapping,     // control definitions each declared twice, none closed before the last:
                     // every body runs over the ones after it, with their user events
};
const CraftedShape kCraftedShapes[] = {
    CraftedShape::Restarts,       CraftedShape::CrossedBodies, CraftedShape::ManyHeaders,
    CraftedShape::ManyStructures, CraftedShape::MissingBodies, CraftedShape::LongLines,
    CraftedShape::LoneEnds, CraftedShape::SameOwner, CraftedShape::OwnerChanges,
    CraftedShape::Overlapping};
std::string CraftedText(CraftedShape shape, size_t bytes);
