/* A tour of the exports on copies of the example application: the library list and its
   directory, an object's fields, lists and blocks, editing, search with a window, library
   maintenance, regeneration, a DataWindow saved in pieces, dumps and the utilities.
   Run it like session.c: in a scratch directory, the examples' directory as its argument. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "zendry32.h"

/* One window receives four kinds of message, told apart by number alone, so the numbers must
   differ. The first and last are given to RegisterCallBack, the middle two to the search calls. */
enum {
    kEntryMessage = WM_USER + 1,
    kMatchMessage = WM_USER + 2,
    kExcerptMessage = WM_USER + 3,
    kObjectMessage = WM_USER + 4
};
/* Raised in Receive while VGetObject runs and printed by main afterwards. */
static int g_objectNotices;

/* The program runs no message loop of its own, so it relies on the notices being sent rather than
   posted: Receive is then entered in the middle of the call that reports, and its lines appear
   before that call returns. */
static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEntryMessage) {            /* VGetAppDirectory: one notice per entry */
        const ZendryDirectoryNotice* notice = (const ZendryDirectoryNotice*)lParam;
        printf("  entry %s, type %d, %s\n", notice->EntryName, notice->EntryType,
               notice->Comments);
        return 0;
    }
    if (message == kObjectMessage) {           /* a reference or an ancestor notice */
        g_objectNotices++;
        return 0;
    }
    if (message == kMatchMessage) {            /* a match report: block, number of matches */
        printf("  %d match(es) in block %d\n", (int)lParam, (int)wParam);
        return 0;
    }
    if (message == kExcerptMessage) {          /* an excerpt, valid while this runs */
        char excerpt[ZENDRY_EXCERPT_SIZE];
        /* Copies the full excerpt size from the address in lParam, so that the cut below is made
           in this function's own buffer. */
        MemCopy32(excerpt, (const void*)lParam, ZENDRY_EXCERPT_SIZE);
        /* strcspn gives the place of the first line break, or of the terminator when there is
           none, so the write is harmless either way: "abc\r\nde" is cut at 3 to "abc". */
        excerpt[strcspn(excerpt, "\r\n")] = 0;
        printf("  excerpt: %s\n", excerpt);
        return 0;
    }
    /* Needed for the window to exist at all: the messages sent during its creation must get the
       default answers, or CreateWindowA fails. */
    return DefWindowProcA(window, message, wParam, lParam);
}

static HWND MakeWindow(void)
{
    /* Zeroed so that the class fields not set below are empty rather than indeterminate. */
    WNDCLASSA receiver = {0};
    receiver.lpfnWndProc = Receive;
    receiver.hInstance = GetModuleHandleA(NULL);
    receiver.lpszClassName = "ZendryTour";
    RegisterClassA(&receiver);
    /* A message-only window, as its parent is HWND_MESSAGE: it is never shown and receives no
       broadcasts, but messages can be sent to it. The class name must be the one registered above. */
    return CreateWindowA("ZendryTour", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
}

/* Every entry of a list reader, each call with a freshly blank-filled buffer. */
static void PrintList(const char* title, ZendryObject obj,
                      int32_t(ZENDRY_API* reader)(ZendryObject, int32_t, char*))
{
    char entry[256];
    /* Entries count from 1, and a result of 0 or less marks the end, so the number of entries need
       not be known. */
    for (int32_t n = 1;; ++n) {
        memset(entry, ' ', 255); entry[255] = 0;
        if (reader(obj, n, entry) <= 0) break;
        printf("%s %d: %s\n", title, n, entry);
    }
}

int main(int argc, char** argv)
{
    static const char* const files[] = {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"};
    char path[MAX_PATH];
    if (argc < 2) return 2;
    for (int i = 0; i < 4; ++i) {
        snprintf(path, sizeof path, "%s\\%s", argv[1], files[i]);
        /* The comma expression prints the message and then makes 1 the exit code. */
        if (!MyCopyFile(path, files[i])) return printf("cannot copy %s\n", path), 1;
    }
    char stamp[18];
    /* Here 0 means success, whereas for MyCopyFile above 0 means failure. */
    if (GetFileTimestamp("sales.pbl", stamp, sizeof stamp) == 0) printf("sales.pbl: %s\n", stamp);

    VInit(0, 0);
    /* Work libraries beside the DLL instead of beside this program. */
    hDLLInstance = GetModuleHandleA("zendry32.dll");
    /* The PB.INI to use, named in the buffer: no search, whatever PATH holds. */
    char ini[256];
    /* The name is completed from the current directory, where pb.ini has just been copied. */
    GetFullPathNameA("pb.ini", sizeof ini, ini, NULL);
    ZendryApp app = OpenApp("sales", "sales.pbl", ini, 0);
    /* There is no application handle to ask when OpenApp fails, hence the NULL. */
    if (app == NULL) return printf("OpenApp failed: %d\n", VGetError(NULL)), 1;
    printf("read-only: %d, libraries: %d\n", VGetReadOnly(app), VGetLibrariesCount(app));
    char library[260], dll[MAX_PATH];
    /* The module's full path; the line below cuts it at the last backslash and leaves the
       directory. */
    GetModuleFileNameA(hDLLInstance, dll, sizeof dll);
    *strrchr(dll, '\\') = 0;
    /* Library 1 is the work library. Its path is compared with the DLL's directory over that
       directory's length only, and without regard to case, as Windows paths are. */
    VGetLibrary(app, 1, library, sizeof library);
    printf("work library beside the DLL: %s\n",
           _strnicmp(library, dll, strlen(dll)) == 0 ? "yes" : "no");
    /* Reads on until the result is no longer positive, and prints only what follows the last
       backslash, so the output does not depend on the scratch directory. */
    for (int32_t n = 1; VGetLibrary(app, n, library, sizeof library) > 0; ++n)
        printf("library %d: %s\n", n, strrchr(library, '\\') ? strrchr(library, '\\') + 1 : library);

    HWND window = MakeWindow();
    /* Registered before the directory call, which passes no window and therefore depends on it.
       Registering again below changes the message under which later notices arrive. */
    RegisterCallBack(app, window, kEntryMessage);
    printf("directory of library 4:\n");
    VGetAppDirectory(app, 4, NULL, 0);         /* null window: the registered one */

    /* An object from a library, analysed; the window hears of its references and ancestors. */
    RegisterCallBack(app, window, kObjectMessage);
    /* Blank-filled so that the library list is searched. On return it names the library found, and
       the VFindObject call below relies on that. */
    memset(library, ' ', 259); library[259] = 0;
    ZendryObject w = VGetObject(app, "w_main", library, ZENDRY_ENTRY_WINDOW,
                                ZENDRY_LEVEL_ANALYSED);
    if (w == NULL) return printf("VGetObject failed: %d\n", VGetError(app)), 1;
    RegisterCallBack(app, window, 0);          /* no more notices */
    printf("reference and ancestor notices: %d\n", g_objectNotices);
    char comments[256], time[18];
    GetObjectComments(w, comments, 255);
    GetObjectTime(w, time, sizeof time);
    printf("w_main: mode %d, library flag %d, comments %s\n", GetObjectMode(w),
           GetObjectLibraryFlag(w), comments);
    printf("compiled %d bytes, source %d bytes, stored %s\n", GetObjectSize(w), GetSourceSize(w),
           time);
    /* Comparing the handles shows whether the lookup gives back the object already open or a
       different one. */
    printf("found again: %s\n", VFindObject(app, "w_main", library, ZENDRY_ENTRY_WINDOW) == w
                                    ? "the same object" : "another");
    printf("counts: %d references, %d ancestors, %d controls, %d structures, %d functions, "
           "%d variables, %d shared, %d user events, %d external, %d event scripts\n",
           GetObjectReferencesCount(w), GetObjectAncestorsCount(w),
           GetObjectComponentsCount(w), GetObjectStructuresCount(w),
           GetObjectFunctionsCount(w), GetObjectVariablesCount(w),
           GetObjectSharedVarsCount(w), GetObjectUEventsCount(w),
           GetObjectExtFunctionsCount(w), GetObjectEventScriptsCount(w));
    /* These five readers share one signature, object, number and buffer, so PrintList can take
       each as a pointer. */
    PrintList("variable", w, GetObjectVariables);
    PrintList("shared", w, GetObjectSharedVariables);
    PrintList("external", w, GetObjectExtFunctions);
    PrintList("user event", w, GetObjectUserEvents);
    PrintList("ancestor", w, GetObjectAncestors);
    char name[256];
    int32_t type;
    /* Written out because this reader also returns a type and so does not fit PrintList. */
    for (int32_t n = 1; GetObjectReferences(w, n, name, &type) > 0; ++n)
        printf("reference %d: %s (type %d)\n", n, name, type);
    memset(name, 0, sizeof name);              /* names come without a terminator */
    GetObjectComponent(w, 1, name);
    printf("control 1: %s\n", name);

    unsigned char code; int32_t offset, length;
    memset(name, 0, sizeof name);
    /* Asks for the first block among the functions. The result is its number among all blocks,
       which is what GetSourceBlock takes below. */
    int32_t n = GetObjectBlockByType(w, 1, ZENDRY_SELECT_FUNCTIONS, &code, &offset, &length, name);
    printf("first function: block %d, %s\n", n, name);
    char block[512];
    if (GetSourceBlock(w, n, block, sizeof block) == 0) printf("its text: %.40s...\n", block);
    memset(name, 0, sizeof name);
    /* The same selection narrowed to one control. The offset and length it fills in are used for
       the extent below and then for the insertion. */
    n = GetObjectBlockByControl(w, 1, ZENDRY_SELECT_EVENTS, "cb_ok", &code, &offset, &length,
                                name);
    printf("first script of cb_ok: block %d, %s, code %d\n", n, name, code);
    char extent[64];
    /* At most 63 bytes are asked for, which leaves room in the 64-byte buffer for a terminator. */
    GetSourceExtent(w, offset, length < 63 ? length : 63, extent, sizeof extent);
    printf("its text: %s\n", extent);
    /* The two declarations differ only in the access word and in the argument's name. */
    printf("same function: %d\n", FunctionMatch("public function integer of_count (string as_name)",
                                                "function integer of_count (string as_other)"));

    /* Edit in memory: a comment line at the start of cb_ok's script, then search it. */
    const char* line = "// checked\r\n";
    /* A replaced length of 0 makes this a pure insertion: the 12 bytes go in at offset and nothing
       is overwritten. The offset is still good because the text has not changed since it was read. */
    printf("inserted: %d\n", SaveSourceBlock(w, offset, 0, line, (int32_t)strlen(line)));
    printf("matches in the object:\n");
    /* The search runs while printf's arguments are evaluated, so the lines printed by Receive come
       before the total. */
    printf("  total %d\n", VBrowseObjectSource(w, "checked", 0, window, kMatchMessage));
    printf("matches in salesui.pbl's w_main:\n");
    /* Names the entry by library, name and type instead of by the handle w, and asks for excerpts
       instead of counts per block. */
    printf("  total %d\n", VBrowseObject(app, "w_main", "salesui.pbl", ZENDRY_ENTRY_WINDOW,
                                         "of_reset", 1, window, kExcerptMessage));
    printf("comments set: %d\n", SetObjectComments(w, "Order entry window, checked"));
    /* Comes after the inserted line and the new comment, which until now were set on the open
       object. */
    printf("compile: %d\n", VCompileObject(app, w));
    /* Regeneration by handle; the next call does the same for an entry named by library, name and
       type, with no object open. */
    printf("regenerate w_main: %d\n", RegenerateObject(app, w));
    printf("regenerate u_button: %d\n",
           VRegenerateObject(app, "salesui.pbl", "u_button", ZENDRY_ENTRY_USEROBJECT));

    /* The same text read back from an export file. */
    int32_t size = GetSourceSize(w);
    /* Static to keep 64 KB off the stack; the DataWindow step below uses it again. */
    static char text[65536];
    /* The size must be strictly smaller than the buffer, so that a terminator has room as well. */
    if (size < (int32_t)sizeof text && GetObjectSource(w, text, sizeof text) == 0) {
        /* Binary mode, because the text already has CR LF line ends and text mode would write a
           second CR. */
        FILE* f = fopen("w_main.srw", "wb");
        fputs("$PBExportHeader$w_main.srw\r\n", f);
        fwrite(text, 1, (size_t)size, f);
        fclose(f);
    }
    ZendryObject copy = VGetObjectFromFile(app, "w_main.srw", ZENDRY_LEVEL_ANALYSED);
    printf("from the file: %d functions\n", GetObjectFunctionsCount(copy));
    VSetLibrary(copy, "salesui.pbl");
    /* Closes only the object read from the file; w stays open until the application is closed. */
    printf("closed: %d\n", VCloseObject(app, copy));

    /* The application object's global lists. */
    memset(library, ' ', 259); library[259] = 0;
    /* Loaded and analysed before the globals are read, though the readers below take app and not
       this handle. */
    ZendryObject sales = VGetObject(app, "sales", library, ZENDRY_ENTRY_APPLICATION,
                                    ZENDRY_LEVEL_ANALYSED);
    printf("globals: %d variables, %d external functions\n", GetGlobalVariablesCount(app),
           GetGlobalExtFunctionsCount(app));
    /* The same loop as in PrintList, written out because this reader takes the application and not
       an object. */
    for (int32_t g = 1;; ++g) {
        memset(block, ' ', 255); block[255] = 0;
        if (GetGlobalVariables(app, g, block) <= 0) break;
        printf("global %d: %s\n", g, block);
    }
    memset(block, ' ', 255); block[255] = 0;
    if (GetGlobalExtFunctions(app, 1, block) > 0) printf("global external 1: %s\n", block);
    VObjectDump(sales);
    VDump(app);
    /* Comes after the last use of the text of w and sales; the DataWindow below is loaded
       afterwards. */
    printf("text released: %d\n", FreeSource(app));

    /* Library maintenance: a new library, an entry copied in, moved on and deleted. */
    printf("create: %d\n", VCreateLibrary(app, "tour.pbl", "made by the tour"));
    printf("create spare: %d\n", VCreateLibrary(app, "spare.pbl", ""));
    printf("comment: %d\n", VSetLibraryComment(app, "spare.pbl", "spare"));
    /* These steps build on each other: the copy needs tour.pbl, the move needs the copied entry,
       and the deletion needs it to have arrived in spare.pbl. */
    printf("copy: %d\n", VCopyObject(app, "salesui.pbl", "tour.pbl", "u_button",
                                     ZENDRY_ENTRY_USEROBJECT));
    printf("move: %d\n", VMoveObject(app, "tour.pbl", "spare.pbl", "u_button",
                                     ZENDRY_ENTRY_USEROBJECT));
    printf("delete entry: %d\n", VDeleteObject(app, "spare.pbl", "u_button",
                                               ZENDRY_ENTRY_USEROBJECT));
    /* C does not fix which of the two arguments is evaluated first, which does not matter here, as
       neither deletion depends on the other. */
    printf("delete: %d %d\n", VDeleteLibrary(app, "tour.pbl"), VDeleteLibrary(app, "spare.pbl"));

    /* A DataWindow's export text saved in pieces: open, append, final call. */
    memset(library, ' ', 259); library[259] = 0;
    /* Only the text is wanted, so the object is loaded at the source level and not analysed. */
    ZendryObject d = VGetObject(app, "d_orders", library, ZENDRY_ENTRY_DATAWINDOW,
                                ZENDRY_LEVEL_SOURCE);
    size = GetSourceSize(d);
    if (size > 0 && size < (int32_t)sizeof text && GetObjectSource(d, text, sizeof text) == 0) {
        /* The opening call passes no text but announces the full size; the pieces must then follow
           in order. */
        SaveDatawindow(5, "salesdat.pbl", "d_copy", "", size);
        /* Pieces of 100 bytes, the last one shorter: a size of 250 gives 100, 100 and 50. */
        for (int32_t at = 0; at < size; at += 100)
            SaveDatawindow(5, "salesdat.pbl", "d_copy", text + at, size - at < 100 ? size - at : 100);
        printf("d_copy saved: %d\n", SaveDatawindow(5, "salesdat.pbl", "d_copy", "", 0));
    }

    char error[48];
    /* Asks for an entry that is not there so that an error is left to read; the returned handle is
       not needed. */
    VGetObject(app, "w_none", library, ZENDRY_ENTRY_WINDOW, ZENDRY_LEVEL_OPEN);
    if (VGetErrorExt(app, error, sizeof error) != 0) printf("error %d: %s\n", VGetError(app), error);

    char credit[ZENDRY_CREDIT_SIZE];
    for (int32_t c = 1; c <= 3; ++c) {
        GetCredits(c, credit);
        printf("credit %d: %s\n", c, credit);
    }
    char appName[42], appLibrary[129], pbIni[261];   /* the room GetCurrentPBInfo needs */
    /* Each buffer is filled to one byte less than its size, and the last byte is the terminator. */
    memset(appName, ' ', 41); appName[41] = 0;
    memset(appLibrary, ' ', 128); appLibrary[128] = 0;
    memset(pbIni, ' ', 260); pbIni[260] = 0;
    int32_t version = 0;
    printf("running PowerBuilder: %d\n", GetCurrentPBInfo(appName, appLibrary, pbIni, &version));
    printf("PowerBuilder %d\n", GetPBVersion(app));
    /* Comes after the last call that takes app or an object opened through it. */
    printf("closed: %d\n", CloseApp(app));        /* deletes the work library beside the DLL */
    WEP(0);
    return 0;
}
