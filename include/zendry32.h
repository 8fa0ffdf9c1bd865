/* zendry32.dll: the exported functions, for C callers (link with libzendry32.a, or zendry32.lib
   with Microsoft's linker). Standard Windows calling convention, undecorated names, fixed
   ordinals (zendry32.def). Handles are the addresses of the library's records.

   Each declaration carries its contract: what it returns, what a null handle gives, and how
   its buffers are passed. Three buffer conventions occur:
   - sized: the caller passes the buffer's size in bytes;
   - blank-filled: the buffer's capacity is the length of the text it holds on entry, so fill
     it with blanks before every call (a written result ends the text early);
   - unterminated name: the name is written without a terminator, so clear the buffer first.
   Positions in an object's text count bytes from 0; list positions and block numbers from 1. */
#ifndef ZENDRY32_H
#define ZENDRY32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ZENDRY_API __stdcall
#else
#define ZENDRY_API
#endif

typedef void* ZendryApp;     /* an application handle */
typedef void* ZendryObject;  /* an object handle */
typedef void* ZendryWindow;  /* a window handle (HWND) */
typedef void* ZendryModule;  /* a module handle (HINSTANCE) */

/* ---- Codes and records: begin ------------------------------------------------------------ */

/* Entry types (the type argument of VGetObject, VFindObject, VBrowseObject, the library
   maintenance calls, and of GetObjectReferences and the directory notice). */
enum ZendryEntryType {
    ZENDRY_ENTRY_APPLICATION = 0,   /* .sra */
    ZENDRY_ENTRY_DATAWINDOW = 1,    /* .srd */
    ZENDRY_ENTRY_FUNCTION = 2,      /* .srf */
    ZENDRY_ENTRY_MENU = 3,          /* .srm */
    ZENDRY_ENTRY_QUERY = 4,         /* .srq */
    ZENDRY_ENTRY_STRUCTURE = 5,     /* .srs */
    ZENDRY_ENTRY_USEROBJECT = 6,    /* .sru */
    ZENDRY_ENTRY_WINDOW = 7,        /* .srw */
    ZENDRY_ENTRY_PIPELINE = 8,      /* .srp */
    ZENDRY_ENTRY_PROJECT = 9,       /* .srj */
    ZENDRY_ENTRY_PROXYOBJECT = 10   /* .srx */
};

/* Levels of VGetObject and VGetObjectFromFile: how far an object is completed. */
enum ZendryLevel {
    ZENDRY_LEVEL_OPEN = 0,       /* entry information and references */
    ZENDRY_LEVEL_ANCESTORS = 1,  /* and the ancestors */
    ZENDRY_LEVEL_SOURCE = 2,     /* and the source text */
    ZENDRY_LEVEL_ANALYSED = 3    /* and the analysis: blocks and declaration lists */
};

/* Modes that GetObjectMode returns. */
enum ZendryMode {
    ZENDRY_MODE_OPENED = 1,
    ZENDRY_MODE_SOURCE = 2,
    ZENDRY_MODE_ANALYSED = 3
};

/* Block codes that GetObjectBlock writes (one byte). */
enum ZendryBlockCode {
    ZENDRY_BLOCK_ATTRIBUTES = 16,        /* the object's own attributes */
    ZENDRY_BLOCK_FUNCTION = 32,          /* function or subroutine */
    ZENDRY_BLOCK_EVENT_EXTENDED = 49,    /* event script that calls its ancestor's script */
    ZENDRY_BLOCK_EVENT_OVERRIDDEN = 50,  /* event script that does not */
    ZENDRY_BLOCK_STRUCTURE = 64,         /* local structure */
    ZENDRY_BLOCK_USER_EVENT = 80,        /* made by no scan; the dump has a label for it */
    ZENDRY_BLOCK_CONTROL = 96,           /* a control's attributes */
    ZENDRY_BLOCK_WHOLE_DATA = 160,       /* whole source of a DataWindow, query, pipeline, project */
    ZENDRY_BLOCK_WHOLE_OTHER = 176       /* whole source of another object not analysed */
};

/* Selectors of GetObjectBlockByType and GetObjectBlockByControl. A selector whose low four bits
   are set picks that block code alone (49: extended event scripts only); one whose low four
   bits are clear picks every code less than 16 away from it. */
enum ZendrySelector {
    ZENDRY_SELECT_ATTRIBUTES = 16,  /* 16 */
    ZENDRY_SELECT_FUNCTIONS = 32,   /* 32 */
    ZENDRY_SELECT_EVENTS = 48,      /* 49 and 50 */
    ZENDRY_SELECT_SCRIPTS = 64,     /* 49, 50 and 64: event scripts and structures */
    ZENDRY_SELECT_CONTROLS = 96,    /* 96 */
    ZENDRY_SELECT_WHOLE_DATA = 160, /* 160 */
    ZENDRY_SELECT_WHOLE_OTHER = 176 /* 176 */
};

/* The library's own error codes (VGetError, VGetErrorExt). Negative codes are ORCA's (below);
   other positive ones are Windows' (the Select Application dialog's extended errors). */
enum ZendryError {
    ZENDRY_OK = 0,
    ZENDRY_ERR_NOT_EXPORT_FILE = 64,   /* not an exported source file */
    ZENDRY_ERR_APP_LIBRARY = 96,       /* application library unreadable, or a name too long */
    ZENDRY_ERR_OPEN_INI = 97,          /* PB.INI cannot be opened */
    ZENDRY_ERR_NO_PBINI = 98,          /* no PB.INI holds the application, or its path too long */
    ZENDRY_ERR_NOT_FOUND = 99,         /* object not found */
    ZENDRY_ERR_ANALYSIS = 100,         /* analysis failed */
    ZENDRY_ERR_OPEN_OBJECT = 101,      /* object failed to open */
    ZENDRY_ERR_LOAD_SOURCE = 102,      /* source not loaded */
    ZENDRY_ERR_NO_SOURCE = 103,        /* neither library nor file */
    ZENDRY_ERR_REGENERATE = 112,       /* regeneration failed */
    ZENDRY_ERR_READ_ONLY = 113,        /* read-only mode */
    ZENDRY_ERR_NO_MEMORY = 129,        /* no memory, or the table of open applications is full */
    ZENDRY_ERR_NO_ORCA = 144,          /* no ORCA library for the version */
    ZENDRY_ERR_NO_SESSION = 146,       /* no ORCA session */
    ZENDRY_ERR_NO_WORK_LIBRARY = 148,  /* no work library: the application is read-only */
    ZENDRY_ERR_NO_LIBRARY_LIST = 152,  /* no library list in PB.INI */
    ZENDRY_ERR_NO_MODULE = 160         /* the dialog found no module of its own */
};

/* ORCA's documented result codes, passed on by the calls that go through ORCA. */
enum ZendryOrcaResult {
    ZENDRY_ORCA_OK = 0,                   /* success */
    ZENDRY_ORCA_INVALID_PARAMETERS = -1,  /* invalid parameters (or no ORCA session) */
    ZENDRY_ORCA_OBJECT_NOT_FOUND = -3,    /* object not found */
    ZENDRY_ORCA_BAD_LIBRARY_NAME = -4,    /* bad library name */
    ZENDRY_ORCA_NO_LIBRARY_LIST = -5,     /* library list not set */
    ZENDRY_ORCA_LIBRARY_NOT_IN_LIST = -6, /* library not in the library list */
    ZENDRY_ORCA_LIBRARY_IO = -7,          /* library I/O error */
    ZENDRY_ORCA_OBJECT_EXISTS = -8,       /* object exists */
    ZENDRY_ORCA_INVALID_NAME = -9,        /* invalid name */
    ZENDRY_ORCA_BUFFER_TOO_SMALL = -10,   /* buffer too small */
    ZENDRY_ORCA_COMPILE_ERROR = -11,      /* compile error */
    ZENDRY_ORCA_NO_CURRENT_APP = -13      /* current application not set */
};

/* Field limits, in characters, without the terminator. */
enum ZendryLimit {
    ZENDRY_APP_NAME_MAX = 40,        /* OpenApp's application name */
    ZENDRY_APP_LIBRARY_MAX = 127,    /* OpenApp's application library path */
    ZENDRY_FILE_PATH_MAX = 131,      /* VGetObjectFromFile's path */
    ZENDRY_INI_PATH_MAX = 254,       /* OpenApp's PB.INI path */
    ZENDRY_SEARCH_LIST_MAX = 259,    /* the PB.INI search list: PBINI, ';', then PATH */
    ZENDRY_REFERENCE_NAME_MAX = 40,  /* GetObjectReferences' name */
    ZENDRY_COMMENTS_MAX = 255,       /* an entry's comments */
    ZENDRY_EXCERPT_SIZE = 512,       /* a search excerpt, its NUL included */
    ZENDRY_CREDIT_SIZE = 64          /* GetCredits' buffer */
};

/* The record whose address VGetAppDirectory sends as lParam (wParam 0) for each library entry;
   valid only while the message is handled. */
typedef struct ZendryDirectoryNotice {
    char Comments[256];      /* the entry's comments, NUL-terminated */
    char TimeText[20];       /* "mm/dd/yy hh:mm:ss" in local time, the year as "%2d" */
    int32_t CreateTime;      /* seconds since 1970 */
    int32_t EntrySize;       /* as the library directory gives it */
    const char* EntryName;   /* NUL-terminated */
    int32_t EntryType;       /* an entry type */
} ZendryDirectoryNotice;

/* The records whose addresses the registered window (RegisterCallBack) receives as lParam
   (wParam 0) while VGetObject makes an object from a library: first one reference notice per
   entry the object refers to, then one ancestor notice per ancestor, nearest first. Both are
   ORCA's records, valid only while the message is handled; their first field is a name. */
typedef struct ZendryReferenceNotice {
    const char* LibraryName;  /* the first library of the list that holds the entry */
    const char* EntryName;
    int32_t EntryType;
} ZendryReferenceNotice;

typedef struct ZendryAncestorNotice {
    const char* AncestorName;
} ZendryAncestorNotice;

/* The messages sent to the window a call names, each with the low 16 bits of the message
   number the caller gave (0 or no window: no messages):
   - match report (VBrowseObjectSource, VObjectReplaceText): one per run of consecutive matches
     in one block, wParam the block number (-1 for a match at position 0), lParam the number
     of matches; then, when there are any, one for the matches outside every block, wParam 0.
     Sent after the search or the replacement is done, so the window may call the library.
   - excerpt (VBrowseObject): one per match as it is found, wParam 0, lParam the address of a
     NUL-terminated excerpt of at most ZENDRY_EXCERPT_SIZE bytes: from up to 32 characters before
     the match to the end of its line. Valid only while the message is handled. */

/* ---- Codes and records: end -------------------------------------------------------------- */

/* Start and end */
/* Returns 0 after making the ORCA bindings: the first call, before anything opens a session. */
int32_t ZENDRY_API VInit(int32_t unused1, int32_t unused2);
/* Returns 1 after freeing the bindings: the last call, after every application is closed. */
int32_t ZENDRY_API WEP(int32_t unused);

/* Frame and errors */
/* Returns the application's error code.
   Null handle: the error of the last OpenApp that failed (never cleared by later successes). */
int32_t ZENDRY_API VGetError(ZendryApp app);
/* Returns the error code with its message and NUL in buffer; 0, nothing copied, when the
   message does not fit.
   Null handle: 0.
   Buffer: sized; 48 bytes hold every message. */
int32_t ZENDRY_API VGetErrorExt(ZendryApp app, char* buffer, int32_t size);
/* Returns ORCA's result of the latest call of the application's ORCA session that failed and
   was not asked about yet (0 when there is none), with ORCA's text for it, which tells the
   cause where the code cannot (a read-only, locked or damaged library, a full disk); asking
   takes it, so each failure is told once. A refusal that the export accepts and works around
   (no information for an entry's type, an export area to grow) is no failure.
   Null handle: -1.
   Buffer: sized; 256 bytes hold every text, a shorter one gets it cut, always terminated. */
int32_t ZENDRY_API VGetOrcaError(ZendryApp app, char* buffer, int32_t size);
/* Returns the PowerBuilder version of the application's session (3, 4 or 5); 0 without one.
   Null handle: -1. */
int32_t ZENDRY_API GetPBVersion(ZendryApp app);
/* Returns 1 when the application has no work library (read-only mode), else 0.
   Null handle: -1. */
int32_t ZENDRY_API VGetReadOnly(ZendryApp app);
/* Returns the number of libraries in the application's list, the work library included.
   Null handle: -1. */
int32_t ZENDRY_API VGetLibrariesCount(ZendryApp app);

/* Running PowerBuilder (all three texts blank-filled) */
/* Returns the running PowerBuilder's version (3, 4, 5) with its current application's name,
   library and PB.INI path and the version filled in; 0 when none runs or no PB.INI has its
   marker; the PB.INI path's length when that file lacks AppLib or AppName; -1 for a short
   buffer (nothing done).
   Buffer: blank-filled; iniPath and appLibrary at least 128 characters, appName 41. */
int32_t ZENDRY_API GetCurrentPBInfo(char* appName, char* appLibrary, char* iniPath,
                                    int32_t* version);

/* Applications */
/* Returns the handle of the open application with these names (its open count raised) or of
   one newly opened on the library list that its PB.INI gives, with a new work library first;
   null on failure, with the code in VGetError(NULL). version 0 reads it from the library.
   Buffer: iniPath empty or starting with a blank: PB.INI is searched for, and a blank-filled
   iniPath gets the path found; any other text is the PB.INI to use (at most 254 characters).
   Errors: 96 (appName over 40 or appLibrary over 127 characters, or no version readable),
   98 (no PB.INI found), 129, 144 (version not 0, 3, 4, 5), 146, 152. */
ZendryApp ZENDRY_API OpenApp(const char* appName, const char* appLibrary, char* iniPath,
                             int32_t version);
/* Returns 1 when the application was closed and freed with its objects and work library; 0
   while other OpenApp calls still hold it.
   Null handle: 0 (an unknown handle too). */
int32_t ZENDRY_API CloseApp(ZendryApp app);
/* Returns the length of library index's path (1 is the work library), copied with its NUL;
   0 for an index outside the list; -2 when the path has size characters or more.
   Null handle: -1.
   Buffer: sized; 260 bytes hold any path. */
int32_t ZENDRY_API VGetLibrary(ZendryApp app, int32_t index, char* buffer, int32_t size);
/* Returns 0, the object's library now being the text (cut to 259 characters).
   Null handle: -1. */
int32_t ZENDRY_API VSetLibrary(ZendryObject obj, const char* library);
/* Returns the message number (its low 16 bits) now registered with the window: VGetObject
   sends it the reference and ancestor notices, and VGetAppDirectory uses it when called with
   no window. Message 0 stops the notices; 0 when window is no window (nothing changed).
   Null handle: 0. */
int16_t ZENDRY_API RegisterCallBack(ZendryApp app, ZendryWindow window, int32_t message);
/* Returns the result of the last library directory call after sending a ZendryDirectoryNotice
   for each entry of library index (0: every library) to the window with the message (the
   registered ones when window is null); -1 for an index outside the list.
   Null handle: -1. */
int32_t ZENDRY_API VGetAppDirectory(ZendryApp app, int32_t index, ZendryWindow window,
                                    int32_t message);

/* Objects from files and object fields */
/* Returns the object read from the exported source file, completed to level; null with the
   application's error code on failure.
   Null handle: null.
   Errors: 64 (not an export file), 100, 101, 102. */
ZendryObject ZENDRY_API VGetObjectFromFile(ZendryApp app, const char* path, int32_t level);
/* Returns the already open object of that name, library and type; null with error 99 when
   none.
   Null handle: null. */
ZendryObject ZENDRY_API VFindObject(ZendryApp app, const char* name, const char* library,
                                    int32_t type);
/* Returns 1 when the object was open in the application and is now destroyed, 0 when it is
   not (nothing freed).
   Null handle: -1 (either handle). */
int32_t ZENDRY_API VCloseObject(ZendryApp app, ZendryObject obj);
/* Returns 1 after releasing the text of every open object; their lists and modes stay.
   Null handle: -1. */
int32_t ZENDRY_API FreeSource(ZendryApp app);
/* Returns 0 with the text (every byte, NUL bytes too), unterminated, in buffer when size exceeds
   the source size; else the source size, nothing copied; -1 when the text cannot be loaded.
   Null handle: -1.
   Buffer: sized; GetSourceSize(obj) + 1 bytes. */
int32_t ZENDRY_API GetObjectSource(ZendryObject obj, char* buffer, int32_t size);
/* Returns the source size: the file's or entry's until the text is loaded, then the text's.
   Null handle: -1. */
int32_t ZENDRY_API GetSourceSize(ZendryObject obj);
/* Returns the entry's time (seconds since 1970) with "mm/dd/yy hh:mm:ss" in local time and
   a NUL in buffer; -2 when size is below 18.
   Null handle: -1.
   Buffer: sized; 18 bytes. */
int32_t ZENDRY_API GetObjectTime(ZendryObject obj, char* buffer, int32_t size);
/* Returns the comments' length with the comments and NUL in buffer when they have at most
   size characters; else 0, nothing copied.
   Null handle: -1.
   Buffer: sized, but size counts characters: the buffer holds size + 1 bytes; 256 hold any. */
int32_t ZENDRY_API GetObjectComments(ZendryObject obj, char* buffer, int32_t size);
/* Returns the new comments' length + 1; 0 for 256 characters or more (comments kept).
   Null handle: -1. */
int32_t ZENDRY_API SetObjectComments(ZendryObject obj, const char* text);
/* Returns 1 when the object was found by searching the library list, else 0.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectLibraryFlag(ZendryObject obj);
/* Returns the object's mode: 1 opened, 2 text loaded, 3 analysed.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectMode(ZendryObject obj);
/* Returns the compiled size from the entry information (0 for a file).
   Null handle: -1. */
int32_t ZENDRY_API GetObjectSize(ZendryObject obj);

/* Objects from libraries (library may be blank-filled: the found library is copied back) */
/* Returns the object of an entry of the application's libraries, completed to level (an open
   one is reused, only a missing level added); null with error 99 when no library holds it.
   Buffer: library names the library to read (as the library list writes it); an empty text
   searches the library list; a blank-filled one searches it too and gets the name of the
   library found when that is shorter (fill it again before the next call).
   Null handle: null. */
ZendryObject ZENDRY_API VGetObject(ZendryApp app, const char* name, char* library, int32_t type,
                                   int32_t level);

/* Object queries (list readers: blank-filled buffers) */
/* Returns the number of the application's global variable declarations (0 until an
   application object is analysed).
   Null handle: -1. */
int32_t ZENDRY_API GetGlobalVariablesCount(ZendryApp app);
/* Returns the number of the application's global external function declarations.
   Null handle: -1. */
int32_t ZENDRY_API GetGlobalExtFunctionsCount(ZendryApp app);
/* Returns the length of global variable declaration n, copied with its NUL; 0 without entry
   n, -1 when it does not fit (buffer untouched).
   Null handle: -1.
   Buffer: blank-filled; 128 characters hold any entry. */
int32_t ZENDRY_API GetGlobalVariables(ZendryApp app, int32_t n, char* buffer);
/* Returns the length of global external function n, copied with its NUL; 0 without entry n,
   -1 when it does not fit.
   Null handle: -1.
   Buffer: blank-filled; as long as the declaration's line. */
int32_t ZENDRY_API GetGlobalExtFunctions(ZendryApp app, int32_t n, char* buffer);
/* Returns the number of the object's references.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectReferencesCount(ZendryObject obj);
/* Returns the number of the object's ancestors.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectAncestorsCount(ZendryObject obj);
/* Returns the number of control blocks the analysis found.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectComponentsCount(ZendryObject obj);
/* Returns the number of local structures the analysis found.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectStructuresCount(ZendryObject obj);
/* Returns the number of functions and subroutines the analysis found.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectFunctionsCount(ZendryObject obj);
/* Returns the number of the object's instance variable entries.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectVariablesCount(ZendryObject obj);
/* Returns the number of the object's shared variable entries.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectSharedVarsCount(ZendryObject obj);
/* Returns the number of the object's user event declarations.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectUEventsCount(ZendryObject obj);
/* Returns the number of the object's external function declarations.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectExtFunctionsCount(ZendryObject obj);
/* Returns the number of the object's event-script blocks, of either syntax.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectEventScriptsCount(ZendryObject obj);
/* Returns the number of the object's script blocks.
   Null handle: -1. */
int32_t ZENDRY_API GetObjectBlockCount(ZendryObject obj);
/* Returns 0, with the name of the n-th control block written when there is one.
   Null handle: -1.
   Buffer: unterminated name; clear it first. 512 bytes hold any control block's name. */
int32_t ZENDRY_API GetObjectComponent(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of reference n's name, copied with its NUL, with its entry type in
   *type; 0 without entry n.
   Null handle: -1.
   Buffer: 41 bytes (names have at most 40 characters). */
int32_t ZENDRY_API GetObjectReferences(ZendryObject obj, int32_t n, char* buffer,
                                       int32_t* type);
/* Returns the length of ancestor name n, copied with its NUL; 0 without entry n, -1 when it
   does not fit.
   Null handle: -1.
   Buffer: blank-filled. */
int32_t ZENDRY_API GetObjectAncestors(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of instance variable entry n, copied with its NUL; 0 without entry n,
   -1 when it does not fit.
   Null handle: -1.
   Buffer: blank-filled; 128 characters hold any entry. */
int32_t ZENDRY_API GetObjectVariables(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of shared variable entry n, copied with its NUL; 0 without entry n, -1
   when it does not fit.
   Null handle: -1.
   Buffer: blank-filled. */
int32_t ZENDRY_API GetObjectSharedVariables(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of external function n, copied with its NUL; 0 without entry n, -1 when
   it does not fit.
   Null handle: -1.
   Buffer: blank-filled. */
int32_t ZENDRY_API GetObjectExtFunctions(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of user event declaration n, copied with its NUL; 0 without entry n, -1
   when it does not fit.
   Null handle: -1.
   Buffer: blank-filled. */
int32_t ZENDRY_API GetObjectUserEvents(ZendryObject obj, int32_t n, char* buffer);
/* Returns the length of compile message n of the last compile ("line:message"), copied with
   its NUL; 0 without message n, -1 when it does not fit. The fourth argument is not used.
   Null handle: -1.
   Buffer: blank-filled. */
int32_t ZENDRY_API GetObjectError(ZendryObject obj, int32_t n, char* buffer, int32_t unused);
/* Returns n with block n's code, offset, length and name written; 0 when there is no block n
   (nothing written). Any output pointer may be null.
   Null handle: -1.
   Buffer: unterminated name; clear it first. A name is never longer than the source text
   (GetSourceSize(obj) + 1 bytes hold any); 512 bytes hold all but a longer function prototype. */
int32_t ZENDRY_API GetObjectBlock(ZendryObject obj, int32_t n, unsigned char* type,
                                  int32_t* offset, int32_t* length, char* name);
/* Returns the position of the k-th block that matches the selector, written as by
   GetObjectBlock; 0 when there is none.
   Null handle: -1.
   Buffer: unterminated name, as GetObjectBlock. */
int32_t ZENDRY_API GetObjectBlockByType(ZendryObject obj, int32_t k, int32_t selector,
                                        unsigned char* type, int32_t* offset, int32_t* length,
                                        char* name);
/* Returns the position of the k-th block that matches the selector and is a script of the
   control (named "control.event"), written as by GetObjectBlock; 0 when there is none or no
   control is named.
   Null handle: -1.
   Buffer: unterminated name, as GetObjectBlock. */
int32_t ZENDRY_API GetObjectBlockByControl(ZendryObject obj, int32_t k, int32_t selector,
                                           const char* control, unsigned char* type,
                                           int32_t* offset, int32_t* length, char* name);
/* Returns 1 when the two prototypes declare the same function, 0 when they do not, -1 when
   either is no function prototype (a null text included). Takes no handle. */
int32_t ZENDRY_API FunctionMatch(const char* first, const char* second);

/* Compile and regenerate */
/* Returns 0 when the object's text (all its bytes, NUL bytes too) was imported through the work
   library and moved into the object's own library; 113 in read-only mode; -1 for an object not
   open in app; else the failing step's ORCA result, with the messages for GetObjectError and
   ORCA's text for VGetOrcaError.
   Null handle: -1 (either handle). */
int32_t ZENDRY_API VCompileObject(ZendryApp app, ZendryObject obj);
/* Returns ORCA's result of regenerating the entry (0 success; -1 without an ORCA session).
   Null handle: -1. */
int32_t ZENDRY_API VRegenerateObject(ZendryApp app, const char* library, const char* entry,
                                     int32_t type);
/* Returns ORCA's result of regenerating the object's entry, whose information is then
   refreshed; -1 for an object not open in app.
   Null handle: -1 (either handle). */
int32_t ZENDRY_API RegenerateObject(ZendryApp app, ZendryObject obj);
/* One call of the protocol that saves a DataWindow's export text in pieces through a private
   ORCA session. The open call (text "", length the total) gives 1, or -3 without a session
   for the version, -4 without memory; each append call (a piece and its length) gives the
   length collected so far (1 when no save is open); the final call (text "", length 0)
   imports the text into the library as the entry and gives ORCA's result. Takes no handle;
   an empty library or entry name gives -1 on every call. */
int32_t ZENDRY_API SaveDatawindow(int32_t version, const char* library, const char* entry,
                                  const char* text, int32_t length);

/* Block editing and replacement */
/* Returns 0 when block n's text was copied with a NUL; the block's length, nothing copied,
   when size is not above it; -1 when there is no block n.
   Null handle: -1.
   Buffer: sized; the block's length + 1 bytes. */
int32_t ZENDRY_API GetSourceBlock(ZendryObject obj, int32_t n, char* buffer, int32_t size);
/* Returns count when count bytes from position were copied with a NUL; -2, -3, -4 when the
   buffer, the position or the extent's end does not fit; 0 without text.
   Null handle: -1.
   Buffer: sized; count + 1 bytes. */
int32_t ZENDRY_API GetSourceExtent(ZendryObject obj, int32_t position, int32_t count,
                                   char* buffer, int32_t size);
/* Returns newLength when oldLength bytes from position were replaced by newLength bytes of
   text and the blocks adjusted; -1 when they were not (nothing changed).
   Null handle: -1. */
int32_t ZENDRY_API SaveSourceBlock(ZendryObject obj, int32_t position, int32_t oldLength,
                                   const char* text, int32_t newLength);
/* Returns the number of replacements of find, each run in one block reported to the window as
   a match report; 0 when the object holds no text or find is empty.
   Null handle: -1. */
int32_t ZENDRY_API VObjectReplaceText(ZendryObject obj, const char* find,
                                      const char* replacement, int32_t matchCase,
                                      ZendryWindow window, int32_t message);

/* Search */
/* Returns the number of matches of text in the library entry, each sent to the window as an
   excerpt; 0 when the entry cannot be read or text is empty.
   Null handle: -1. */
int32_t ZENDRY_API VBrowseObject(ZendryApp app, const char* entry, const char* library,
                                 int32_t type, const char* text, int32_t matchCase,
                                 ZendryWindow window, int32_t message);
/* Returns the number of matches of text in the object's current text, reported to the window
   as match reports; 0 when the object holds no text or text is empty.
   Null handle: -1. */
int32_t ZENDRY_API VBrowseObjectSource(ZendryObject obj, const char* text, int32_t matchCase,
                                       ZendryWindow window, int32_t message);

/* Library maintenance (each returns ORCA's result: 0 success, a negative ORCA code) */
/* Returns 0 when ORCA created the library (or answered -8: it exists), else the session's
   failure result.
   Null handle: -1. */
int32_t ZENDRY_API VCreateLibrary(ZendryApp app, const char* library, const char* comment);
/* Returns 0 when ORCA deleted the library file, else the session's failure result.
   Null handle: -1. */
int32_t ZENDRY_API VDeleteLibrary(ZendryApp app, const char* library);
/* Returns 0 when ORCA set the library's comment, else the session's failure result.
   Null handle: -1. */
int32_t ZENDRY_API VSetLibraryComment(ZendryApp app, const char* library, const char* comment);
/* Returns 0 when ORCA copied the entry into the destination library, else the session's
   failure result.
   Null handle: -1. */
int32_t ZENDRY_API VCopyObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type);
/* Returns 0 when ORCA moved the entry between the libraries, else the session's failure
   result; open objects keep their library.
   Null handle: -1. */
int32_t ZENDRY_API VMoveObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type);
/* Returns 0 when ORCA deleted the entry from the library, else the session's failure result;
   open objects stay.
   Null handle: -1. */
int32_t ZENDRY_API VDeleteObject(ZendryApp app, const char* library, const char* entry,
                                 int32_t type);

/* Select Application dialog */
/* Shows the dialog. Returns the chosen version (3, 4, 5) after OK with the application's name
   and the library's path written; 0 after Cancel or for an owner that is no window; 144, 160
   or the dialog's extended error on failure. Sets hDLLInstance to this library's module.
   Buffer: appName 48 bytes, libraryPath 128 bytes; written after OK only. */
int32_t ZENDRY_API VOpenApplication(ZendryWindow owner, ZendryModule instance, char* appName,
                                    char* libraryPath, int32_t unused1, int32_t unused2);
/* The dialog's hook: returns 1 when it handled the message, 0 to let the open-file dialog go
   on. Called by Windows; takes a window, not a handle of ours. */
intptr_t ZENDRY_API OpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam);
/* Returns the answer of OpenAppDialogProc; 0 for a window argument that is no window. */
intptr_t ZENDRY_API VOpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);

/* Dumps (appended to dump.out in the current directory) */
/* Returns 0 after appending the application's report to dump.out (also when the file cannot be
   made).
   Null handle: -1, nothing written. */
int32_t ZENDRY_API VDump(ZendryApp app);
/* Returns 0 after appending the object's report to dump.out (also when the file cannot be
   made).
   Null handle: -1, nothing written. */
int32_t ZENDRY_API VObjectDump(ZendryObject obj);

/* Utilities */
/* Returns 1 when the file was copied (LZ-compressed sources expanded), 0 otherwise (null paths
   included). Takes no handle. */
int32_t ZENDRY_API MyCopyFile(const char* source, const char* destination);
/* Returns 0 with the file's time as "MM/DD/YY hh:mm:ss" and a NUL in buffer; -2 when size is
   below 18; -1 when the file's status cannot be read. Takes no handle.
   Buffer: sized; 18 bytes. */
int32_t ZENDRY_API GetFileTimestamp(const char* path, char* buffer, int32_t size);
/* Returns destination after copying count bytes, overlapping ranges included. Takes no
   handle; the caller guarantees both ranges (reads an excerpt or a notice in PowerScript). */
void* ZENDRY_API MemCopy32(void* destination, const void* source, int32_t count);
/* Returns line; lines 1 to 3 copy a credit line with its NUL into buffer, others copy nothing.
   Takes no handle.
   Buffer: 64 bytes. */
int32_t ZENDRY_API GetCredits(int32_t line, char* buffer);

/* The module in whose directory work libraries are made (the executable's while it is null).
   The Select Application dialog sets it to this library's module; a C caller may set it
   before OpenApp, for example to GetModuleHandleA("zendry32.dll"). */
#if defined(ZENDRY_BUILD) || !defined(_WIN32)
extern ZendryModule hDLLInstance;
#else
extern __declspec(dllimport) ZendryModule hDLLInstance;
#endif

#ifdef __cplusplus
}
#endif

#endif
