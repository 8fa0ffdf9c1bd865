/* A caller's session: open the example application, analyse its main window, rename an
   instance variable and compile the window back. Run it in a scratch directory with the
   examples' directory as its argument: it works on copies of the libraries made there. */
#include <stdio.h>
#include <string.h>

#include "zendry32.h"

int main(int argc, char** argv)
{
    static const char* const files[] = {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"};
    char from[260];
    if (argc < 2) return 2;
    for (int i = 0; i < 4; ++i) {              /* the copies are what the session changes */
        snprintf(from, sizeof from, "%s\\%s", argv[1], files[i]);
        if (!MyCopyFile(from, files[i])) return printf("cannot copy %s\n", from), 1;
    }

    VInit(0, 0);                               /* first call: makes the ORCA bindings */
    char ini[256];
    memset(ini, ' ', 255); ini[255] = 0;       /* blank-filled: search PB.INI, get its path */
    ZendryApp app = OpenApp("sales", "sales.pbl", ini, 0);   /* 0: version from the library */
    if (app == NULL) return printf("OpenApp failed: %d\n", VGetError(NULL)), 1;
    printf("opened sales with %s, PowerBuilder %d\n", ini, GetPBVersion(app));

    char library[260];
    memset(library, ' ', 259); library[259] = 0;  /* blank-filled: search the library list */
    ZendryObject w = VGetObject(app, "w_main", library, ZENDRY_ENTRY_WINDOW,
                                ZENDRY_LEVEL_ANALYSED);
    if (w == NULL) return printf("VGetObject failed: %d\n", VGetError(app)), 1;
    printf("w_main is in %s\n", library);

    unsigned char type; int32_t offset, length; char name[512];
    for (int32_t n = 1; n <= GetObjectBlockCount(w); ++n) {
        memset(name, 0, sizeof name);          /* names come without a terminator */
        GetObjectBlock(w, n, &type, &offset, &length, name);
        printf("block %d: code %d at %d, %d bytes, %s\n", n, type, offset, length, name);
    }

    printf("replaced: %d\n", VObjectReplaceText(w, "ii_count", "ii_total", 1, NULL, 0));
    /* Imported into the work library, then moved into w_main's own library: the copy of
       salesui.pbl now holds ii_total. */
    int32_t result = VCompileObject(app, w);
    printf("compile: %d\n", result);
    char message[600];
    for (int32_t n = 1;; ++n) {
        memset(message, ' ', 599); message[599] = 0;  /* blank-fill again before each call */
        if (GetObjectError(w, n, message, 0) <= 0) break;
        printf("%s\n", message);               /* "line:message" */
    }

    printf("closed: %d\n", CloseApp(app));     /* deletes the work library */
    WEP(0);                                    /* last call */
    return result == 0 ? 0 : 1;
}
