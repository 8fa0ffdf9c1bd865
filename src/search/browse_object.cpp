// Browsing a library entry: its text exported through ORCA for the length of one search.
#include "search/browse_object.h"

#include <stdlib.h>
#include <string.h>

#include "app/app_record.h"
#include "orca/orca_session.h"
#include "search/source_search.h"

namespace {

// Room beyond the entry's source size that the export may use.
const int32_t kExportSlack = 256;

// The information of the entry browsed last.
EntryInformation g_browseInfo;

}  // namespace

int32_t BrowseLibraryEntry(AppRecord* app, const char* entry, const char* library, int32_t type,
                           const char* find, int32_t matchCase, void* window, int32_t message)
{
    if (find == nullptr || find[0] == '\0' || entry == nullptr || library == nullptr) return 0;
    OrcaSession* session = app->Session;
    if (session == nullptr) return 0;
    if (LibraryEntryInformation(session, library, entry, type, &g_browseInfo) != 0) return 0;
    const int32_t sourceSize = g_browseInfo.SourceSize;
    if (sourceSize < 0 || sourceSize > INT32_MAX - kExportSlack - 1) return 0;
    const int32_t capacity = sourceSize + kExportSlack;
    // One byte more than ORCA is told of, so that a text that fills the room still ends.
    char* text = static_cast<char*>(calloc((size_t)capacity + 1, 1));
    if (text == nullptr) return 0;
    int32_t matches = 0;
    if (LibraryEntryExport(session, library, entry, type, text, capacity) == 0) {
        const int32_t length = (int32_t)strlen(text);
        // The caller's window runs during the search: only the text is held meanwhile.
        if (char* trimmed = static_cast<char*>(realloc(text, (size_t)length + 1))) text = trimmed;
        matches = SearchEntryText(text, length, find, matchCase, window, message);
    }
    free(text);
    return matches;
}
