// The exported block editing and replacement functions.
#include "edit/source_edit.h"
#include "exports/handles.h"
#include "object/object_record.h"
#include "zendry32.h"


/***********************************************************************
 *              GetSourceBlock (ZENDRY32.77)
 *
 * Returns 0 when block n's text was copied with a NUL, the block's length when size is not
 * above it, -1 when there is no block n. A null handle gives -1.
 */
int32_t ZENDRY_API GetSourceBlock(ZendryObject obj, int32_t n, char* buffer, int32_t size)
{
    if (obj == nullptr) return -1;
    return CopySourceBlock(AsObject(obj), n, buffer, size);
}

/***********************************************************************
 *              GetSourceExtent (ZENDRY32.78)
 *
 * Returns count when the extent was copied with a NUL; -2, -3, -4 when the buffer, the
 * position or the extent's end does not fit; 0 without text. A null handle gives -1.
 */
int32_t ZENDRY_API GetSourceExtent(ZendryObject obj, int32_t position, int32_t count,
                                   char* buffer, int32_t size)
{
    if (obj == nullptr) return -1;
    return CopySourceExtent(AsObject(obj), position, count, buffer, size);
}

/***********************************************************************
 *              SaveSourceBlock (ZENDRY32.79)
 *
 * Returns newLength when the span was replaced and the blocks adjusted, -1 when it was not
 * (nothing changed). A null handle gives -1.
 */
int32_t ZENDRY_API SaveSourceBlock(ZendryObject obj, int32_t position, int32_t oldLength,
                                   const char* text, int32_t newLength)
{
    if (obj == nullptr) return -1;
    return ReplaceSpan(AsObject(obj), position, oldLength, text, newLength);
}

/***********************************************************************
 *              VObjectReplaceText (ZENDRY32.90)
 *
 * Returns the number of replacements, reported per block run to the window; 0 when the
 * object holds no text or find is empty. A null handle gives -1.
 */
int32_t ZENDRY_API VObjectReplaceText(ZendryObject obj, const char* find,
                                      const char* replacement, int32_t matchCase,
                                      ZendryWindow window, int32_t message)
{
    if (obj == nullptr) return -1;
    return ReplaceAllMatches(AsObject(obj), find, replacement, matchCase, window, message);
}
