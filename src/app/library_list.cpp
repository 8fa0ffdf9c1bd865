// An open application's library list: its names cut out of the list text, and their copies.
#include "app/library_list.h"

#include <string.h>

// Cuts the list text into names that stay where they are, so Libraries points into
// LibraryListText, and copies out single paths by 1-based index.
int32_t SplitLibraryList(AppRecord* app)
{
    char* text = app->LibraryListText;
    int32_t count = 1;
    app->Libraries[0] = text;
    for (char* separator = strchr(text, ';'); separator; separator = strchr(separator + 1, ';')) {
        *separator = '\0';
        if (separator[1] == '\0') break;
        // Names beyond the table are still counted: a text of 130 names returns 130 with 128
        // pointers stored.
        if (count < kMaxLibraries) app->Libraries[count] = separator + 1;
        count++;
    }
    return count;
}

int32_t CopyLibraryPath(const AppRecord* app, int32_t index, char* buffer, int32_t size)
{
    if (index < 1 || index > app->LibraryCount) return 0;
    const char* path = app->Libraries[index - 1];
    int32_t length = (int32_t)strlen(path);
    if (buffer == nullptr || length >= size) return -2;
    memcpy(buffer, path, length + 1);
    return length;
}
