// A second process for the work-library tests. In its working directory (where the test put
// the example application, its ORCA and anchor.dll), it opens the application, writes the path
// of the work library it got as one line of the output file, and then:
//   cycle  closes it and does so 26 times, once for every letter of the names;
//   exit   ends at once without closing anything, as a crashed tool would.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "zendry32.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    bool cycle = strcmp(argv[1], "cycle") == 0;
    FILE* out = fopen(argv[2], "w");
    if (out == nullptr) return 2;
    char anchor[MAX_PATH];
    GetFullPathNameA("anchor.dll", sizeof anchor, anchor, nullptr);
    hDLLInstance = LoadLibraryA(anchor);
    VInit(0, 0);
    for (int i = 0; i < (cycle ? 26 : 1); ++i) {
        char iniPath[1] = "";
        ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
        char path[MAX_PATH] = "";
        if (app == nullptr || VGetLibrary(app, 1, path, sizeof path) <= 0) {
            fprintf(out, "failed %d\n", (int)VGetError(app));
            fclose(out);
            return 1;
        }
        fprintf(out, "%s\n", path);
        fflush(out);
        if (!cycle) TerminateProcess(GetCurrentProcess(), 3);
        CloseApp(app);
    }
    fclose(out);
    WEP(0);
    return 0;
}
