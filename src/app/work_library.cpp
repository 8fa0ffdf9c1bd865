// Naming and locking work libraries, through the platform layer.
#include "app/work_library.h"

#include <string.h>
#include <strings.h>

#include "app/app_record.h"
#include "platform/system.h"

namespace {

const char kWorkLibraryTemplate[] = "zendry__.pbd";
const int kWorkLibraryLetter = 7;  // the template's second '_'
const int kLetters = 26;

// Raised at every attempt to make a work library; the letter is 'A' plus it, modulo 26.
unsigned g_workLibraryCounter = 0;

// Whether another open application of this process uses the work library at path.
bool HeldByAnotherApp(const AppRecord* app, const char* path)
{
    for (int32_t slot = 0; slot < AppTableCount(); slot++) {
        const AppRecord* other = AppTableSlot(slot);
        if (other == app || other->ReadOnly || other->LibraryListText == nullptr) continue;
        char otherPath[kWorkPathSize];
        WorkLibraryPath(other, otherPath, sizeof otherPath);
        if (strcasecmp(otherPath, path) == 0) return true;
    }
    return false;
}

// A work library is in use while its lock is held: a file beside it with the extension "lck",
// which goes when the lock is released, as it does when its process ends in any way. Another
// process's lock makes the name pass over.
bool LockWorkLibrary(AppRecord* app, const char* path)
{
    char lock[kWorkPathSize];
    size_t length = strlen(path);  // ends in the template's ".pbd"
    memcpy(lock, path, length + 1);
    memcpy(lock + length - 3, "lck", 3);
    void* handle = System().LockPath(lock);
    if (handle == nullptr) return false;
    app->WorkLibraryLock = handle;
    return true;
}

}  // namespace

void WorkLibraryPath(const AppRecord* app, char* path, size_t size)
{
    size_t length = strcspn(app->LibraryListText, ";");
    if (length >= size) length = size - 1;
    memcpy(path, app->LibraryListText, length);
    path[length] = '\0';
}

bool NameWorkLibrary(AppRecord* app, void* module, char* path)
{
    uint32_t length = System().ModulePath(module, path, kWorkPathSize);
    if (length == 0 || length >= kWorkPathSize) return false;
    char* name = strrchr(path, System().PathSeparator);
    name = name ? name + 1 : path;
    if ((size_t)(name - path) + sizeof kWorkLibraryTemplate > kWorkPathSize) return false;
    for (int attempt = 0; attempt < kLetters; attempt++) {
        strcpy(name, kWorkLibraryTemplate);
        name[kWorkLibraryLetter] = (char)('A' + g_workLibraryCounter % kLetters);
        g_workLibraryCounter++;
        if (!HeldByAnotherApp(app, path) && LockWorkLibrary(app, path)) return true;
    }
    return false;
}

void UnlockWorkLibrary(AppRecord* app)
{
    if (app->WorkLibraryLock != nullptr) System().ReleaseLock(app->WorkLibraryLock);
    app->WorkLibraryLock = nullptr;
}
