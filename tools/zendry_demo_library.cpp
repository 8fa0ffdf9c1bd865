// The "library" step: exports the example window from its library, shows its references,
// ancestors and blocks, and compiles it back.
#include <stdio.h>
#include <string.h>

#include "demo_command.h"
#include "zendry32.h"

namespace {

const int kEntryWindow = 7;
const int kLevelAnalysed = 3;

// The name starts empty and the type at -1, so a value the call leaves unset shows as such.
// References whose call returns 0 or less are left out, though the count above includes them.
void PrintReferences(ZendryObject obj)
{
    int32_t count = GetObjectReferencesCount(obj);
    printf("references: %d\n", (int)count);
    for (int32_t n = 1; n <= count; ++n) {
        char name[64] = "";
        int32_t type = -1;
        if (GetObjectReferences(obj, n, name, &type) > 0) printf("  %s (type %d)\n", name, (int)type);
    }
}

void PrintAncestors(ZendryObject obj)
{
    int32_t count = GetObjectAncestorsCount(obj);
    printf("ancestors: %d\n", (int)count);
    for (int32_t n = 1; n <= count; ++n) {
        char name[64];
        // Filled with 63 blanks and a terminator for each ancestor, unlike the zeroed name in
        // PrintReferences, so no text of the previous ancestor remains.
        memset(name, ' ', sizeof name - 1);
        name[sizeof name - 1] = '\0';
        if (GetObjectAncestors(obj, n, name) > 0) printf("  %s\n", name);
    }
}

// There is no count to go by: numbers are asked for from 1 until a call returns 0 or less. With
// three messages the fourth call ends the loop; with none, nothing is printed.
void PrintCompileErrors(ZendryObject obj)
{
    for (int32_t n = 1;; ++n) {
        char line[600];
        memset(line, ' ', sizeof line - 1);
        line[sizeof line - 1] = '\0';
        if (GetObjectError(obj, n, line, 0) <= 0) break;
        printf("  %s\n", line);
    }
}

int Run(int argc, char** argv)
{
    const char* window = argc > 2 ? argv[2] : "w_main";
    VInit(0, 0);
    char iniPath[1] = "";
    ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
    if (app == nullptr) {
        printf("OpenApp failed: %d\n", (int)VGetError(nullptr));
        WEP(0);
        return 1;
    }
    char library[41];
    // Goes in as 40 blanks and a terminator, and is printed after the call as the place where the
    // window was found.
    memset(library, ' ', sizeof library - 1);
    library[sizeof library - 1] = '\0';
    int status = 0;
    ZendryObject obj = VGetObject(app, window, library, kEntryWindow, kLevelAnalysed);
    if (obj == nullptr) {
        char message[64] = "";
        VGetErrorExt(app, message, sizeof message);
        printf("VGetObject %s failed: %d %s\n", window, (int)VGetError(app), message);
        status = 1;
    } else {
        printf("%s found in %s (library flag %d)\n", window, library,
               (int)GetObjectLibraryFlag(obj));
        PrintReferences(obj);
        PrintAncestors(obj);
        printf("blocks: %d\n", (int)GetObjectBlockCount(obj));
        int32_t result = VCompileObject(app, obj);
        printf("compile: %d\n", (int)result);
        // Asked for whatever the result was, so messages left by a successful compile are shown
        // too; the result alone decides the status.
        PrintCompileErrors(obj);
        if (result != 0) status = 1;
    }
    CloseApp(app);
    WEP(0);
    return status;
}

// The order 40 is the highest among the demo's steps, so "all" runs this one last.
DemoRegistration registration({"library", 40, "[window]", Run});

}  // namespace
