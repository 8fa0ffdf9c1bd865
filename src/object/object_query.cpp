// Readers of an object's and an application's lists for the query exports.
#include "object/object_query.h"

#include <string.h>

#include "core/text_search.h"

namespace {

void WriteBlock(const BlockInfo& block, const BlockOutputs& out)
{
    if (out.Type != nullptr) *out.Type = (unsigned char)(block.Type & 0xFF);
    if (out.Offset != nullptr) *out.Offset = (int32_t)block.Offset;
    if (out.Length != nullptr) *out.Length = (int32_t)block.Length;
    if (out.Name != nullptr && block.NameLength > 0) memcpy(out.Name, block.Name, block.NameLength);
}

// One token of a prototype: a maximal run of characters other than blank, comma and
// parentheses. Reads from *cursor and leaves it after the token; false when none is left.
struct Token {
    const char* Text;
    size_t Length;
};

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '(' || c == ')'; }

bool NextToken(const char** cursor, Token* token)
{
    const char* p = *cursor;
    while (*p != '\0' && IsSeparator(*p)) ++p;
    if (*p == '\0') {
        *cursor = p;
        return false;
    }
    // The token points into the prototype itself and is valid only as long as that string.
    token->Text = p;
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    token->Length = (size_t)(p - token->Text);
    *cursor = p;
    return true;
}

bool SameToken(const Token& a, const Token& b)
{
    return a.Length == b.Length && StartsWithNoCase(a.Text, b.Text, a.Length);
}

}  // namespace

int32_t ListCount(const ItemList* list) { return list != nullptr ? list->Count : 0; }

int32_t ReadListEntry(const ItemList* list, int32_t n, char* buffer)
{
    // The entry is looked up before the buffer is tested, so a missing entry gives 0 even with a
    // null buffer.
    if (list == nullptr || list->StringAt(n) == nullptr) return 0;
    if (buffer == nullptr) return -1;  // no text, so no room
    return list->CopyString(n, buffer);
}

bool SelectorMatches(uint32_t code, int32_t selector)
{
    int kind = (int)(code & 0xFF);
    int wanted = (int)((uint32_t)selector & 0xFF);
    // Selector 0x23 picks only 0x23, while 0x20 picks 0x11 to 0x2F, reaching 15 codes down as well
    // as up.
    if ((wanted & 0x0F) != 0) return kind == wanted;
    int distance = kind > wanted ? kind - wanted : wanted - kind;
    return distance < 16;
}

bool BlockBelongsToControl(const BlockInfo& block, const char* control)
{
    size_t controlLength = strlen(control);
    if (block.NameLength <= controlLength) return false;
    return StartsWithNoCase(block.Name, control, controlLength) && block.Name[controlLength] == '.';
}

int32_t ReadBlock(const ItemList* blocks, int32_t n, const BlockOutputs& out)
{
    BlockInfo block;
    if (blocks == nullptr || blocks->BlockAt(n, &block) == 0) return 0;
    WriteBlock(block, out);
    return n;
}

int32_t FindBlock(const ItemList* blocks, int32_t k, int32_t selector, const char* control,
                  const BlockOutputs& out)
{
    int32_t count = ListCount(blocks);
    // There cannot be more matches than blocks, so a k above the count fails without a walk.
    if (k < 1 || k > count) return 0;
    int32_t matched = 0;
    for (int32_t position = 1; position <= count; ++position) {
        BlockInfo block;
        if (blocks->BlockAt(position, &block) == 0) break;
        if (!SelectorMatches(block.Type, selector)) continue;
        if (control != nullptr && !BlockBelongsToControl(block, control)) continue;
        // k counts matches, not positions: with matches at positions 3 and 7, k = 2 writes block 7
        // and returns 7.
        if (++matched == k) {
            WriteBlock(block, out);
            return position;
        }
    }
    return 0;
}

void ReadComponentName(const ItemList* blocks, int32_t n, char* buffer)
{
    BlockOutputs nameOnly = {nullptr, nullptr, nullptr, buffer};
    // The result is dropped, so when there is no such block the only sign is that the buffer is
    // unchanged.
    FindBlock(blocks, n, kBlockControl, nullptr, nameOnly);
}

int32_t ReadReference(const ItemList* references, int32_t n, char* buffer, int32_t* type)
{
    uint32_t itemLength = 0;
    const char* item = references != nullptr ? references->BlobAt(n, &itemLength) : nullptr;
    // An item is a 4-byte type followed by the name, so 10 bytes hold a name of 6. Refusing 4 or
    // fewer also keeps the unsigned subtraction below from wrapping.
    if (item == nullptr || itemLength <= 4) return 0;
    uint32_t nameLength = itemLength - 4;
    if (nameLength > kMaxReferenceName) nameLength = kMaxReferenceName;
    if (buffer != nullptr) {
        memcpy(buffer, item + 4, nameLength);
        buffer[nameLength] = '\0';
    }
    if (type != nullptr) memcpy(type, item, 4);
    return (int32_t)nameLength;
}

int32_t MatchPrototypes(const char* first, const char* second)
{
    static const char kFunction[] = "function ";
    if (first == nullptr || second == nullptr) return -1;
    // This search heeds case, unlike the token comparison below: "Function " is not found and
    // gives -1.
    const char* a = strstr(first, kFunction);
    const char* b = strstr(second, kFunction);
    if (a == nullptr || b == nullptr) return -1;
    // sizeof counts the NUL, so one less skips exactly the 9 characters of "function ".
    a += sizeof kFunction - 1;
    b += sizeof kFunction - 1;

    // The return type, then the name: both must be present and equal.
    for (int i = 0; i < 2; ++i) {
        Token ta, tb;
        bool hasA = NextToken(&a, &ta);
        bool hasB = NextToken(&b, &tb);
        if (!hasA || !hasB) return -1;
        if (!SameToken(ta, tb)) return 0;
    }
    // Then argument type and name in turn; only the types are compared.
    for (int position = 3;; ++position) {
        Token ta, tb;
        // When the first prototype runs out, they are the same only if the second has run out too;
        // an extra argument on either side gives 0.
        if (!NextToken(&a, &ta)) return NextToken(&b, &tb) ? 0 : 1;
        if (!NextToken(&b, &tb)) return 0;
        // Return type and name were tokens 1 and 2, so argument types fall on odd positions (3, 5,
        // ...) and argument names on even ones, which are read but not compared.
        if (position % 2 == 1 && !SameToken(ta, tb)) return 0;
    }
}
