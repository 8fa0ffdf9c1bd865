/* zendry32.dll: the exported functions, for C callers (link with libzendry32.a).
   Standard Windows calling convention, undecorated names, fixed ordinals (zendry32.def).
   Handles are the addresses of the library's records; a null handle gives -1 from functions
   that return numbers and null from those that return handles, unless said otherwise.
   Buffers marked "blank-filled" have the capacity of the text they hold on entry. */
#ifndef ZENDRY32_H
#define ZENDRY32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZENDRY_API __stdcall

typedef void* ZendryApp;     /* an application handle */
typedef void* ZendryObject;  /* an object handle */
typedef void* ZendryWindow;  /* a window handle (HWND) */
typedef void* ZendryModule;  /* a module handle (HINSTANCE) */

/* Start and end */
int32_t ZENDRY_API VInit(int32_t unused1, int32_t unused2);
int32_t ZENDRY_API WEP(int32_t unused);

/* Frame and errors */
int32_t ZENDRY_API VGetError(ZendryApp app);
int32_t ZENDRY_API VGetErrorExt(ZendryApp app, char* buffer, int32_t size);
int32_t ZENDRY_API GetPBVersion(ZendryApp app);
int32_t ZENDRY_API VGetReadOnly(ZendryApp app);
int32_t ZENDRY_API VGetLibrariesCount(ZendryApp app);

/* Running PowerBuilder (all three texts blank-filled) */
int32_t ZENDRY_API GetCurrentPBInfo(char* appName, char* appLibrary, char* iniPath,
                                    int32_t* version);

/* Applications */
ZendryApp ZENDRY_API OpenApp(const char* appName, const char* appLibrary, char* iniPath,
                             int32_t version);
int32_t ZENDRY_API CloseApp(ZendryApp app);
int32_t ZENDRY_API VGetLibrary(ZendryApp app, int32_t index, char* buffer, int32_t size);
int32_t ZENDRY_API VSetLibrary(ZendryObject obj, const char* library);
int16_t ZENDRY_API RegisterCallBack(ZendryApp app, ZendryWindow window, int32_t message);
int32_t ZENDRY_API VGetAppDirectory(ZendryApp app, int32_t index, ZendryWindow window,
                                    int32_t message);

/* Objects from files and object fields */
ZendryObject ZENDRY_API VGetObjectFromFile(ZendryApp app, const char* path, int32_t level);
ZendryObject ZENDRY_API VFindObject(ZendryApp app, const char* name, const char* library,
                                    int32_t type);
int32_t ZENDRY_API VCloseObject(ZendryApp app, ZendryObject obj);
int32_t ZENDRY_API FreeSource(ZendryApp app);
int32_t ZENDRY_API GetObjectSource(ZendryObject obj, char* buffer, int32_t size);
int32_t ZENDRY_API GetSourceSize(ZendryObject obj);
int32_t ZENDRY_API GetObjectTime(ZendryObject obj, char* buffer, int32_t size);
int32_t ZENDRY_API GetObjectComments(ZendryObject obj, char* buffer, int32_t size);
int32_t ZENDRY_API SetObjectComments(ZendryObject obj, const char* text);
int32_t ZENDRY_API GetObjectLibraryFlag(ZendryObject obj);
int32_t ZENDRY_API GetObjectMode(ZendryObject obj);
int32_t ZENDRY_API GetObjectSize(ZendryObject obj);

/* Objects from libraries (library may be blank-filled: the found library is copied back) */
ZendryObject ZENDRY_API VGetObject(ZendryApp app, const char* name, char* library, int32_t type,
                                   int32_t level);

/* Object queries (list readers: blank-filled buffers) */
int32_t ZENDRY_API GetGlobalVariablesCount(ZendryApp app);
int32_t ZENDRY_API GetGlobalExtFunctionsCount(ZendryApp app);
int32_t ZENDRY_API GetGlobalVariables(ZendryApp app, int32_t n, char* buffer);
int32_t ZENDRY_API GetGlobalExtFunctions(ZendryApp app, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectReferencesCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectAncestorsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectComponentsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectStructuresCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectFunctionsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectVariablesCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectSharedVarsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectUEventsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectExtFunctionsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectEventScriptsCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectBlockCount(ZendryObject obj);
int32_t ZENDRY_API GetObjectComponent(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectReferences(ZendryObject obj, int32_t n, char* buffer,
                                       int32_t* type);
int32_t ZENDRY_API GetObjectAncestors(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectVariables(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectSharedVariables(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectExtFunctions(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectUserEvents(ZendryObject obj, int32_t n, char* buffer);
int32_t ZENDRY_API GetObjectError(ZendryObject obj, int32_t n, char* buffer, int32_t unused);
int32_t ZENDRY_API GetObjectBlock(ZendryObject obj, int32_t n, unsigned char* type,
                                  int32_t* offset, int32_t* length, char* name);
int32_t ZENDRY_API GetObjectBlockByType(ZendryObject obj, int32_t k, int32_t selector,
                                        unsigned char* type, int32_t* offset, int32_t* length,
                                        char* name);
int32_t ZENDRY_API GetObjectBlockByControl(ZendryObject obj, int32_t k, int32_t selector,
                                           const char* control, unsigned char* type,
                                           int32_t* offset, int32_t* length, char* name);
int32_t ZENDRY_API FunctionMatch(const char* first, const char* second);

/* Compile and regenerate */
int32_t ZENDRY_API VCompileObject(ZendryApp app, ZendryObject obj);
int32_t ZENDRY_API VRegenerateObject(ZendryApp app, const char* library, const char* entry,
                                     int32_t type);
int32_t ZENDRY_API RegenerateObject(ZendryApp app, ZendryObject obj);
int32_t ZENDRY_API SaveDatawindow(int32_t version, const char* library, const char* entry,
                                  const char* text, int32_t length);

/* Block editing and replacement */
int32_t ZENDRY_API GetSourceBlock(ZendryObject obj, int32_t n, char* buffer, int32_t size);
int32_t ZENDRY_API GetSourceExtent(ZendryObject obj, int32_t position, int32_t count,
                                   char* buffer, int32_t size);
int32_t ZENDRY_API SaveSourceBlock(ZendryObject obj, int32_t position, int32_t oldLength,
                                   const char* text, int32_t newLength);
int32_t ZENDRY_API VObjectReplaceText(ZendryObject obj, const char* find,
                                      const char* replacement, int32_t matchCase,
                                      ZendryWindow window, int32_t message);

/* Search */
int32_t ZENDRY_API VBrowseObject(ZendryApp app, const char* entry, const char* library,
                                 int32_t type, const char* text, int32_t matchCase,
                                 ZendryWindow window, int32_t message);
int32_t ZENDRY_API VBrowseObjectSource(ZendryObject obj, const char* text, int32_t matchCase,
                                       ZendryWindow window, int32_t message);

/* Library maintenance */
int32_t ZENDRY_API VCreateLibrary(ZendryApp app, const char* library, const char* comment);
int32_t ZENDRY_API VDeleteLibrary(ZendryApp app, const char* library);
int32_t ZENDRY_API VSetLibraryComment(ZendryApp app, const char* library, const char* comment);
int32_t ZENDRY_API VCopyObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type);
int32_t ZENDRY_API VMoveObject(ZendryApp app, const char* sourceLibrary,
                               const char* destinationLibrary, const char* entry, int32_t type);
int32_t ZENDRY_API VDeleteObject(ZendryApp app, const char* library, const char* entry,
                                 int32_t type);

/* Select Application dialog */
int32_t ZENDRY_API VOpenApplication(ZendryWindow owner, ZendryModule instance, char* appName,
                                    char* libraryPath, int32_t unused1, int32_t unused2);
intptr_t ZENDRY_API OpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam);
intptr_t ZENDRY_API VOpenAppDialogProc(ZendryWindow window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);

/* Dumps (appended to dump.out in the current directory) */
int32_t ZENDRY_API VDump(ZendryApp app);
int32_t ZENDRY_API VObjectDump(ZendryObject obj);

/* Utilities */
int32_t ZENDRY_API MyCopyFile(const char* source, const char* destination);
int32_t ZENDRY_API GetFileTimestamp(const char* path, char* buffer, int32_t size);
void* ZENDRY_API MemCopy32(void* destination, const void* source, int32_t count);
int32_t ZENDRY_API GetCredits(int32_t line, char* buffer);

/* The module whose directory receives work libraries; set by the dialog. */
#if defined(ZENDRY_BUILD)
extern ZendryModule hDLLInstance;
#else
extern __declspec(dllimport) ZendryModule hDLLInstance;
#endif

#ifdef __cplusplus
}
#endif

#endif
