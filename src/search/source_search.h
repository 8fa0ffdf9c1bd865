// Counting the occurrences of a text, overlapping ones included, and reporting them to a
// caller's window: per block run in an object's text, or as an excerpt per match in an
// exported entry's text.
#pragma once

#include <stdint.h>

#include "common/codes.h"

class ObjectRecord;

// The room of the excerpt area, its NUL included.
const int kExcerptAreaSize = ZENDRY_EXCERPT_SIZE;

// The matches in the object's current text (edits included); each run of matches in one block
// and then the matches outside blocks are reported to the window (see MatchReporter). 0 when
// the object holds no text (it is not loaded) or find is empty.
int32_t SearchObjectSource(ObjectRecord* obj, const char* find, int32_t matchCase, void* window,
                           int32_t message);

// The matches in the first length bytes of text. For every match, as soon as it is found, its
// excerpt is sent to the window as (0, address of the excerpt area): from 32 characters before
// the match (or from one past the previous match's start, or the text's start, when that is
// nearer) to the end of the match's line, or at most 128 characters past the match on a last
// line without CR LF; cut to the area. 0 when find is empty.
int32_t SearchEntryText(const char* text, int32_t length, const char* find, int32_t matchCase,
                        void* window, int32_t message);
