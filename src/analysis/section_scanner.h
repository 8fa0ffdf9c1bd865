// The declaration-section scanner: finds a section of an object's export text by its keywords,
// cleans a copy of it of comments, continuation lines and extra blanks, and cuts it into list
// entries, one per line (instance variables one per declarator, prefixed with their access).
//
// It is a plain text scanner: it matches fixed keywords and parses no expressions, but it knows
// string literals, so that comment markers, commas and "&" inside quotes stay text. Its working
// state (the 64-byte copy area, the 128-byte entry under construction and the current access
// level) lies in the caller's AnalysisScratch. The access level is carried from line to line
// within an instance-variables section and starts as public in each one.
#pragma once

#include <stddef.h>
#include <stdint.h>

class ObjectRecord;
struct AnalysisScratch;
struct ItemList;

// Appends the entries of the section from startKeyword to endKeyword of text (the object's
// source, searched within SourceSize characters) to list; withAccess selects the
// instance-variable handling, and without it an access label is no entry either. A missing
// keyword, or no memory for the copy, adds nothing.
void ScanSection(AnalysisScratch* scratch, ObjectRecord* obj, const char* text, ItemList* list,
                 const char* startKeyword, const char* endKeyword, bool withAccess);

// In place, in this order: line comments, block comments, continuation lines. Markers inside
// string literals are text, except an "&" that ends its line.
void StripComments(char* text);
// In place: tabs to spaces, runs of spaces to one, no space before a comma nor at either side of
// a line break.
void NormalizeBlanks(char* text);

// One instance-variable line: sets the current access level from a leading access keyword (not
// from privatewrite and the like, which only modify the declaration) and appends one entry per
// declarator, prefixed with that level and cut to 127 characters; an access label adds none.
// The line is left as its type word and its last declarator.
void AddAccessEntries(AnalysisScratch* scratch, char* line, ItemList* list);

// The first comma that separates declarators (outside parentheses, unclosed braces and string
// literals), or null.
char* FindTopLevelComma(char* line);

// A writable copy of n bytes of source text with a NUL after them, cleaned with StripComments
// and NormalizeBlanks. Small copies use the scratch's copy area (so only one small copy per
// scratch may be alive at a time); larger ones get a block of their own, freed with the copy.
class SectionCopy {
public:
    SectionCopy(AnalysisScratch* scratch, const char* text, size_t n);
    ~SectionCopy();
    SectionCopy(const SectionCopy&) = delete;
    SectionCopy& operator=(const SectionCopy&) = delete;

    char* Text() const { return text_; }  // null when no memory could be had

private:
    char* text_;
    bool owned_;
};

// The next line of a cleaned copy, from *cursor up to the next carriage return (overwritten by a
// NUL) or the end of the copy; *cursor then stands after the carriage return and its line feed.
// Null when the copy is used up.
char* NextLine(char** cursor);
