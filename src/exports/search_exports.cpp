// The exported search functions.
#include "app/app_record.h"
#include "exports/handles.h"
#include "object/object_record.h"
#include "search/browse_object.h"
#include "search/source_search.h"
#include "zendry32.h"

/***********************************************************************
 *              VBrowseObject (ZENDRY32.28)
 *
 * Returns the number of matches in the library entry, each sent as an excerpt to the
 * window; 0 when the entry cannot be read or text is empty. A null handle gives -1.
 */
int32_t ZENDRY_API VBrowseObject(ZendryApp app, const char* entry, const char* library,
                                 int32_t type, const char* text, int32_t matchCase,
                                 ZendryWindow window, int32_t message)
{
    if (app == nullptr) return -1;
    return BrowseLibraryEntry(AsApp(app), entry, library, type, text,
                              matchCase, window, message);
}

/***********************************************************************
 *              VBrowseObjectSource (ZENDRY32.29)
 *
 * Returns the number of matches in the object's current text, reported per block run to
 * the window; 0 when the object holds no text or text is empty. A null handle gives -1.
 */
int32_t ZENDRY_API VBrowseObjectSource(ZendryObject obj, const char* text, int32_t matchCase,
                                       ZendryWindow window, int32_t message)
{
    if (obj == nullptr) return -1;
    return SearchObjectSource(AsObject(obj), text, matchCase, window, message);
}
