// The script-block scans: they find in an object's export text its own type definition, its
// controls, event scripts, local structures and functions, and record each as a block of
// Blocks (code, offset and length in the text, name); the type definitions also yield the user
// event declarations of UserEvents.
//
// They are keyword searches over the text in place (case matters) and never look past the
// text's end: SourceSize characters, or fewer when the text ends sooner. Their working areas
// (the 512-byte name area and the ancestor-call pattern) are module-wide; one analysis runs at
// a time. The event-script scan relies on the order of Blocks: the object's attributes block,
// then the control blocks, then whatever the later scans add.
#pragma once

#include <stdint.h>

class ObjectRecord;

enum EventSyntax {
    kSyntaxOn,     // "on" header ... "end on"
    kSyntaxEvent   // "event" header ... "end event" (PowerBuilder 5)
};

// The attributes block of the object, then the blocks of its inherited and its declared controls,
// with their user events; returns the number of control blocks recorded.
int32_t ScanTypeDefinitions(ObjectRecord* obj);

// Appends the user event declarations of the block at start (the two characters before it
// included, so that one on its first line is seen) to UserEvents. A block of length 0 has none.
void ScanUserEvents(ObjectRecord* obj, int32_t start, int32_t length);

// Scans each stretch between the blocks recorded so far; returns the number of event-script
// blocks recorded.
int32_t ScanEventScripts(ObjectRecord* obj, EventSyntax syntax);

// Records the event scripts of one stretch, whose owner name is in the name area;
// firstAncestor (null when none) enables the ancestor-call test. Returns their number.
int32_t ScanEventStretch(ObjectRecord* obj, const char* firstAncestor, int32_t start,
                         int32_t length, EventSyntax syntax);

// Local structure definitions; returns the number of blocks recorded.
int32_t ScanStructures(ObjectRecord* obj);

// One block per forward prototype, over its body when that is found; returns the number of
// blocks recorded.
int32_t ScanFunctions(ObjectRecord* obj);

// Sets the owner name that ScanEventStretch uses (cut to the name area).
void SetEventOwner(const char* name);
