// The stand-in's "compile": a check of the block structure of PowerScript export source and
// of the ancestors it names.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CompileMessage {
    int32_t Line;        // in the numbering of the text handed to the import
    const char* Number;  // the kind of problem: "C0001" unclosed block, "C0002" stray end
                         // line, "C0003" unknown ancestor, "C0004" inherits from itself,
                         // "C0005" no PowerScript source at all (binary bytes, or an
                         // empty text)
    std::string Text;
};

// Whether sources of the type are PowerScript, with its block structure: the application,
// functions, menus, structures, user objects and windows.
bool HasPowerScriptStructure(int32_t entryType);

// Whether a name is an entry of the session's library list that an object can inherit from.
using AncestorLookup = std::function<bool(std::string_view name)>;

// Checks that the text is PowerScript source (not empty, without binary bytes), that "on",
// "event", "function", "subroutine", "type", "forward" and the variables and prototypes
// sections are closed by their "end" lines and that no "end" line stands alone, and that the
// ancestor of every "global type X from Y" line is a system class or known to isAncestor.
// Entry types without PowerScript structure (DataWindow, query, pipeline, project, proxy
// object) pass unchecked. The source's first line is numbered firstLine. Returns the problems
// in line order; none means the source compiles.
std::vector<CompileMessage> CheckSource(std::string_view source, int32_t entryType,
                                        int32_t firstLine, const AncestorLookup& isAncestor);

