// zendry_demo app: opens the example application from the current directory (its PB.INI is
// found by the library), lists every library with its entries, and closes it again.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "demo_command.h"
#include "zendry32.h"

namespace {

// Given to VGetAppDirectory as the message to deliver and compared in PrintEntry; both must use
// the same value.
const UINT kEntryMessage = WM_USER + 1;

const char* TypeName(int32_t type)
{
    static const char* const kNames[] = {"application", "datawindow", "function", "menu",
                                         "query", "structure", "user object", "window",
                                         "pipeline", "project", "proxy object"};
    // The type is the index into the table, so 7 gives "window". The bound 10 is the last index
    // and must grow with the table.
    return type >= 0 && type <= 10 ? kNames[type] : "?";
}

// Kept outside the functions because a window procedure has no parameter for it. It adds up over
// all libraries, and RunApp treats a final zero as failure.
int g_entries = 0;

LRESULT CALLBACK PrintEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages need the default handling: creating the window already sends some, and
    // answering WM_NCCREATE with 0 would make CreateWindowA fail.
    if (message != kEntryMessage) return DefWindowProcA(window, message, wParam, lParam);
    const ZendryDirectoryNotice* notice = reinterpret_cast<const ZendryDirectoryNotice*>(lParam);
    printf("    %-10s %-12s %s %7d  %s\n", notice->EntryName, TypeName(notice->EntryType),
           notice->TimeText, (int)notice->EntrySize, notice->Comments);
    g_entries++;
    return 0;
}

// HWND_MESSAGE makes a message-only window, which is never shown. The registration result is not
// looked at; if the class is missing, CreateWindowA returns null and RunApp counts that as a
// failed listing.
HWND MakeListingWindow()
{
    WNDCLASSA listing = {};
    listing.lpfnWndProc = PrintEntry;
    listing.hInstance = GetModuleHandleA(nullptr);
    listing.lpszClassName = "ZendryDemoListing";
    RegisterClassA(&listing);
    return CreateWindowA(listing.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         listing.hInstance, nullptr);
}

// Lists the open application's libraries; false when a listing failed.
bool ListLibraries(ZendryApp app, HWND window)
{
    bool listed = true;
    int32_t count = VGetLibrariesCount(app);
    for (int32_t i = 1; i <= count; i++) {
        char path[MAX_PATH] = "";
        VGetLibrary(app, i, path, sizeof path);
        printf("  library %d: %s%s\n", (int)i, path,
               i == 1 && VGetReadOnly(app) == 0 ? " (work library)" : "");
        // No message loop runs in this program, so entries are printed by PrintEntry being called
        // directly while this call is under way. A failed library is reported and the next ones
        // are still listed.
        int32_t result = VGetAppDirectory(app, i, window, kEntryMessage);
        if (result != 0) {
            printf("    listing failed: %d\n", (int)result);
            listed = false;
        }
    }
    return listed;
}

int RunApp(int argc, char** argv)
{
    VInit(0, 0);
    char iniPath[256];
    memset(iniPath, ' ', sizeof iniPath - 1);  // blank: search, and receive the path found
    iniPath[sizeof iniPath - 1] = '\0';
    ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
    if (app == nullptr) {
        printf("OpenApp failed: error %d\n", (int)VGetError(nullptr));
        WEP(0);
        return 1;
    }
    printf("opened sales (PowerBuilder %d) with %s\n", (int)GetPBVersion(app), iniPath);
    char workLibrary[MAX_PATH] = "";
    // Fetched while the application is open, because the path is needed after CloseApp to see
    // whether the file is gone.
    VGetLibrary(app, 1, workLibrary, sizeof workLibrary);

    HWND window = MakeListingWindow();
    // Without a window the listing is skipped and counts as failed, but the application is still
    // closed below.
    bool listed = window != nullptr && ListLibraries(app, window);
    printf("%d entries\n", g_entries);
    if (window) DestroyWindow(window);

    int32_t closed = CloseApp(app);
    bool workGone = GetFileAttributesA(workLibrary) == INVALID_FILE_ATTRIBUTES;
    printf("CloseApp: %d; work library %s\n", (int)closed, workGone ? "deleted" : "left behind");
    WEP(0);
    // Success needs all four: every library listed, CloseApp returning 1, the work library deleted
    // and at least one entry printed.
    return listed && closed == 1 && workGone && g_entries > 0 ? 0 : 1;
}

DemoRegistration g_app({"app", 30, "", RunApp});

}  // namespace
