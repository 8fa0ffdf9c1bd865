// Block and extent reads, span replacement and replace-all on an object's text.
#include "edit/source_edit.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "core/block_spans.h"
#include "core/match_reporter.h"
#include "core/text_search.h"
#include "object/object_record.h"

namespace {

// Room kept after a grown text: its NUL and one spare byte.
const int64_t kTextSlack = 2;
const int64_t kLargestText = INT32_MAX - kTextSlack;

// Puts memory of at least size + kTextSlack bytes, holding size bytes of text, in place of the
// object's text.
void InstallText(ObjectRecord* obj, char* memory, int64_t size)
{
    if (memory != obj->SourceText) {
        ReleaseSource(obj);
        obj->SourceMemory = memory;
        obj->SourceText = memory;
    }
    obj->SourceSize = (int32_t)size;
    memory[size] = '\0';
}

// Every occurrence of find that the replacement loop meets, as offsets in the text as it is:
// each search resumes where the previous match ended, since what follows an inserted
// replacement is the old text from there on.
std::vector<uint32_t> FindReplacements(const char* text, int64_t size, const char* find,
                                       int64_t findLength, int32_t matchCase)
{
    std::vector<uint32_t> starts;
    if (matchCase != 0) {
        // Every search stops at the text's NUL: the part before it is measured once.
        const ExactSearch search(find);
        const int64_t end = (int64_t)strnlen(text, (size_t)size);
        for (int64_t cursor = 0; cursor < end;) {
            const char* hit = search.Find(text + cursor, (size_t)(end - cursor));
            if (hit == nullptr) break;
            starts.push_back((uint32_t)(hit - text));
            cursor = (hit - text) + findLength;
        }
        return starts;
    }
    for (int64_t cursor = 0; cursor < size;) {
        const char* hit = FindMatch(text + cursor, find, (int32_t)(size - cursor), matchCase);
        if (hit == nullptr) break;
        int64_t start = hit - text;
        starts.push_back((uint32_t)start);
        cursor = start + findLength;
    }
    return starts;
}

// Writes the text with every match replaced into target, which may be the text itself when
// the replacement is not longer than find (the writes then never overtake the reads).
void BuildReplacedText(const char* text, int64_t size, const std::vector<uint32_t>& starts,
                       int64_t findLength, const char* replacement, int64_t replacementLength,
                       char* target)
{
    int64_t read = 0;
    char* write = target;
    for (uint32_t start : starts) {
        memmove(write, text + read, (size_t)(start - read));
        write += start - read;
        memcpy(write, replacement, (size_t)replacementLength);
        write += replacementLength;
        read = start + findLength;
    }
    memmove(write, text + read, (size_t)(size - read));
}

int32_t ReplaceAll(ObjectRecord* obj, const char* find, const char* replacement,
                   int32_t matchCase, void* window, int32_t message)
{
    char* text = obj->SourceText;
    const int64_t size = obj->SourceSize;
    const int64_t findLength = (int64_t)strlen(find);
    const int64_t replacementLength = (int64_t)strlen(replacement);
    const int64_t delta = replacementLength - findLength;

    std::vector<uint32_t> starts = FindReplacements(text, size, find, findLength, matchCase);
    const int64_t count = (int64_t)starts.size();
    if (count == 0) return 0;
    const int64_t newSize = size + count * delta;
    if (newSize > kLargestText) return 0;

    // The block positions and reports of replacing one match after the other: the i-th
    // replacement lands i * delta bytes from where its match was, and each one adjusts the
    // blocks as the previous ones left them.
    const bool shifting = delta != 0 && IsAnalysedType(obj->EntryType) && obj->Blocks != nullptr;
    MatchReporter reporter(window, message);
    const bool reporting = reporter.Wanted();
    BlockSpans spans;
    if ((shifting || reporting) && !spans.Load(obj->Blocks)) return 0;
    if (shifting) {
        for (int32_t block : spans.ShiftForReplacements(starts, delta, reporting)) {
            reporter.Count(block);
        }
    } else if (reporting) {
        std::vector<int64_t> positions(starts.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            positions[i] = (int64_t)starts[i] + (int64_t)i * delta;
        }
        for (int32_t block : spans.FindEach(positions)) reporter.Count(block);
    }

    // A longer text is built once in new memory of its final size, every byte of it written
    // (so it need not be cleared first); a shorter one in place.
    char* target = text;
    if (delta > 0) {
        target = static_cast<char*>(malloc((size_t)(newSize + kTextSlack)));
        if (target == nullptr) return 0;
        target[newSize + 1] = '\0';
    }
    BuildReplacedText(text, size, starts, findLength, replacement, replacementLength, target);
    InstallText(obj, target, newSize);
    if (shifting) spans.Store(obj->Blocks);
    reporter.Deliver();
    return (int32_t)count;
}

}  // namespace

int32_t CopySourceBlock(ObjectRecord* obj, int32_t n, char* buffer, int32_t size)
{
    BlockInfo block;
    if (obj->Blocks == nullptr || obj->Blocks->BlockAt(n, &block) == 0) return -1;
    // A length that no text can have comes from edits that swallowed the block's start.
    if (block.Length > (uint32_t)INT32_MAX) return -1;
    if ((int64_t)block.Length >= (int64_t)size) return (int32_t)block.Length;
    if (buffer == nullptr) return -1;
    const char* text = EnsureSource(obj);
    if (text == nullptr || (int64_t)block.Offset + block.Length > (int64_t)obj->SourceSize)
        return -1;
    memcpy(buffer, text + block.Offset, block.Length);
    buffer[block.Length] = '\0';
    return 0;
}

int32_t CopySourceExtent(ObjectRecord* obj, int32_t position, int32_t count, char* buffer,
                         int32_t size)
{
    if (size <= count) return -2;
    if (position >= obj->SourceSize) return -3;
    if ((int64_t)position + count >= (int64_t)obj->SourceSize) return -4;
    // What passes the three tests may still begin before the text or copy a negative count.
    if (position < 0 || count < 0) return -1;
    const char* text = EnsureSource(obj);
    if (text == nullptr) return 0;
    // Loading may have brought a shorter text than the size known before.
    if ((int64_t)position + count >= (int64_t)obj->SourceSize) return -4;
    if (buffer == nullptr) return -1;
    memcpy(buffer, text + position, (size_t)count);
    buffer[count] = '\0';
    return count;
}

int32_t ReplaceSpan(ObjectRecord* obj, int32_t position, int32_t oldLength, const char* text,
                    int32_t newLength)
{
    if (position < 0 || oldLength < 0 || newLength < 0) return -1;
    if (newLength > 0 && (text == nullptr || strnlen(text, (size_t)newLength) < (size_t)newLength))
        return -1;
    char* source = EnsureSource(obj);
    if (source == nullptr) return -1;
    const int64_t size = obj->SourceSize;
    if ((int64_t)position + oldLength > size) return -1;
    const int64_t delta = (int64_t)newLength - oldLength;
    const int64_t newSize = size + delta;
    if (newSize > kLargestText) return -1;
    const size_t tail = (size_t)(size - oldLength - position);

    char* target = source;
    if (delta > 0) {
        target = static_cast<char*>(calloc((size_t)(newSize + kTextSlack), 1));
        if (target == nullptr) return -1;
        memcpy(target, source, (size_t)position);
    }
    if (newLength > 0) memmove(target + position, text, (size_t)newLength);
    memmove(target + position + newLength, source + position + oldLength, tail);
    InstallText(obj, target, newSize);
    if (delta != 0 && IsAnalysedType(obj->EntryType) && obj->Blocks != nullptr)
        obj->Blocks->ShiftBlocks((uint32_t)position, (int32_t)delta);
    return newLength;
}

int32_t BlockAtPosition(ObjectRecord* obj, int32_t position)
{
    BlockSpans spans;
    // Without memory for the copy the block cannot be told: no block.
    if (position != 0 && !spans.Load(obj->Blocks)) return 0;
    return spans.Find(position);
}

int32_t ReplaceAllMatches(ObjectRecord* obj, const char* find, const char* replacement,
                          int32_t matchCase, void* window, int32_t message)
{
    // An unloaded text is not loaded for this; an empty find would match everywhere.
    if (obj->SourceText == nullptr || find == nullptr || find[0] == '\0' || replacement == nullptr)
        return 0;
    try {
        return ReplaceAll(obj, find, replacement, matchCase, window, message);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
