/* Keeps one Wine process alive while ctest runs, so that every test start reuses the running
   wineserver and session processes instead of starting them (and waiting for them) again.
   "wine_keeper" waits until "wine_keeper stop" signals the named event; "wine_keeper ready"
   returns once the keeper is up, so that no test starts the session processes itself. */
#include <windows.h>
#include <string.h>

static const char kEventName[] = "ZendryWineKeeper";

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (strcmp(mode, "ready") == 0) {
        for (int i = 0; i < 600; ++i) {
            HANDLE ev = OpenEventA(SYNCHRONIZE, FALSE, kEventName);
            if (ev != NULL) {
                CloseHandle(ev);
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    HANDLE ev = CreateEventA(NULL, TRUE, FALSE, kEventName);
    if (ev == NULL)
        return 1;
    if (strcmp(mode, "stop") == 0)
        SetEvent(ev);
    else
        WaitForSingleObject(ev, 4 * 60 * 60 * 1000);
    CloseHandle(ev);
    return 0;
}
