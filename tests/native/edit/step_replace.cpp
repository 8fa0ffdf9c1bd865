// The straightforward replacement loop, as the reference for the one-pass replace-all.
#include "step_replace.h"

#include <string.h>

#include "core/text_search.h"
#include "edit/source_edit.h"
#include "object/object_record.h"
#include "platform/core_services.h"

// Replaces the occurrences one at a time and returns how many were replaced. Each step searches,
// edits, looks up the block in the already adjusted list and then rebuilds its search pointers
// from the object. Consecutive hits in one block are gathered into a run, which is sent when
// another block begins or the search ends.
int32_t StepByStepReplace(ObjectRecord* obj, const char* find, const char* replacement,
                          int32_t matchCase, void* window, int32_t message)
{
    if (obj->SourceText == nullptr || find[0] == '\0') return 0;
    const int32_t findLength = (int32_t)strlen(find);
    const int32_t replacementLength = (int32_t)strlen(replacement);
    // Only the low 16 bits count, so 0x10000 means no reports.
    const uint32_t sent = (uint32_t)message & 0xFFFF;
    int32_t runBlock = 0, runCount = 0, outside = 0, replacements = 0;
    const char* cursor = obj->SourceText;
    int32_t limit = obj->SourceSize;
    for (;;) {
        const char* match = FindMatch(cursor, find, limit, matchCase);
        if (match == nullptr) break;
        // Kept as an offset because the edit may move the text and leave match dangling.
        int32_t n = (int32_t)(match - obj->SourceText);
        ReplaceSpan(obj, n, findLength, replacement, replacementLength);
        if (sent != 0 && WindowExists(window)) {
            int32_t b = BlockAtPosition(obj, n);
            if (b == 0) {
                // Hits outside the blocks do not end the current run; their total goes out last,
                // as block 0.
                ++outside;
            } else if (b == runBlock) {
                ++runCount;
            } else {
                if (runCount > 0) SendToWindow(window, sent, (uintptr_t)(intptr_t)runBlock, runCount);
                runBlock = b;
                runCount = 1;
            }
        }
        // Resuming behind the inserted text keeps a replacement such as "a" by "aa" from matching
        // itself without end.
        cursor = obj->SourceText + n + replacementLength;
        limit = obj->SourceSize - n - replacementLength;
        ++replacements;
    }
    if (sent != 0 && WindowExists(window)) {
        if (runCount > 0) SendToWindow(window, sent, (uintptr_t)(intptr_t)runBlock, runCount);
        if (outside > 0) SendToWindow(window, sent, 0, outside);
    }
    return replacements;
}
