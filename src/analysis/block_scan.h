// The script-block scans: they find in an object's export text its own type definition, its
// controls, event scripts, local structures and functions, and record each as a block of
// Blocks (code, offset and length in the text, name); the type definitions also yield the user
// event declarations of UserEvents.
//
// They are keyword searches over the text in place (case matters) and never look past the
// text's end: SourceSize characters, or fewer when the text ends sooner. Their working areas
// (the 512-byte name area and the inherited-control pattern) lie in the caller's
// AnalysisScratch.
// The event-script scan relies on the order of Blocks: the object's attributes block, then the
// control blocks, then whatever the later scans add; it reads the scripts in text order, each
// under the control whose type definition stands above it.
//
// Each search that a scan repeats (a body for every control or prototype, an end keyword for
// every block) is answered from one pass over the text, so a scan costs time linear in the
// text. What they record is linear in the text too: the stretches of event scripts follow one
// another in text order, each from a type definition's end to the next one's body, so every
// script is read once per syntax; text that overlapping blocks share is read once for user
// events; and no two function blocks share a body.
#pragma once

#include <stdint.h>

class ObjectRecord;
struct AnalysisScratch;

enum EventSyntax {
    kSyntaxOn,     // "on" header ... "end on"
    kSyntaxEvent   // "event" header ... "end event" (PowerBuilder 5)
};

// How many blocks of each kind the scans recorded.
struct BlockCounts {
    int32_t Components;
    int32_t EventScripts;  // of both event syntaxes: every event-script block listed
    int32_t Structures;
    int32_t Functions;
};

// Runs the scans in their order over the object's text: type definitions (the attributes
// block, then the inherited and the declared controls with their user events), the event
// scripts of the "on" syntax and, for PowerBuilder version 5, of the "event" syntax, local
// structures, then one block per forward prototype (over its body when that is found).
BlockCounts ScanBlocks(ObjectRecord* obj, AnalysisScratch* scratch, int32_t version);
