/* A caller built with Microsoft's tool chain conventions (clang for the MSVC target, lld-link,
   the package's zendry32.lib), without a C runtime: it calls the DLL through the import
   library, reads the exported data, and prints the DLL's version resource. */
#include <stdint.h>

#include "zendry32.h"

/* The system functions are declared by hand, since no Windows header is included. The calling
   convention must match the DLLs', because on 32-bit x86 it settles both the decorated import name
   and who clears the stack. */
#define WINAPI __stdcall
typedef void* HANDLE;
__declspec(dllimport) HANDLE WINAPI GetStdHandle(uint32_t which);
__declspec(dllimport) int WINAPI WriteFile(HANDLE file, const void* data, uint32_t size,
                                           uint32_t* written, void* overlapped);
__declspec(dllimport) HANDLE WINAPI GetModuleHandleA(const char* name);
__declspec(dllimport) uint32_t WINAPI GetModuleFileNameA(HANDLE module, char* path,
                                                         uint32_t size);
__declspec(dllimport) uint32_t WINAPI GetFileVersionInfoSizeA(const char* path, uint32_t* zero);
__declspec(dllimport) int WINAPI GetFileVersionInfoA(const char* path, uint32_t unused,
                                                     uint32_t size, void* data);
__declspec(dllimport) int WINAPI VerQueryValueA(const void* block, const char* key, void** value,
                                                uint32_t* length);

static void Put(const char* text)
{
    uint32_t length = 0, written;
    while (text[length]) length++;
    WriteFile(GetStdHandle((uint32_t)-11), text, length, &written, 0);
}

static void PutNumber(int32_t n)
{
    /* Twelve bytes fit the longest value exactly: "-2147483648" is 11 characters, plus the NUL. */
    char digits[12];
    int i = 11;
    int negative = n < 0;
    /* Negating in unsigned arithmetic keeps the lowest int32_t defined: 0 - 0x80000000 gives
       2147483648, which a signed negation could not hold. */
    uint32_t u = negative ? (uint32_t)0 - (uint32_t)n : (uint32_t)n;
    digits[i] = 0;
    /* Digits are filled in from the back, and the body runs at least once so that 0 prints as "0". */
    do {
        digits[--i] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) digits[--i] = '-';
    Put(digits + i);
}

static void PutValue(const void* block, const char* name)
{
    static const char prefix[] = "\\StringFileInfo\\040904b0\\";
    /* The prefix takes 25 characters, which leaves 54 for the name and one byte for the NUL; a
       longer name is cut. */
    char key[80];
    int k = 0, n = 0;
    void* value = 0;
    uint32_t length = 0;
    for (; prefix[k]; k++) key[k] = prefix[k];  /* no C runtime: no memcpy */
    while (name[n] && k < 79) key[k++] = name[n++];
    key[k] = 0;
    Put(name);
    Put(": ");
    Put(VerQueryValueA(block, key, &value, &length) && value ? (const char*)value : "(none)");
    Put("\n");
}

/* Static, because a local array larger than a page makes the compiler call a stack-probe helper
   that normally comes from the C runtime. */
static char g_info[8192];

/* Returns 0 when everything was printed, 3 when the DLL's path can't be had, and 4 when its
   version resource is missing, larger than g_info or unreadable. */
int probe_main(void)
{
    char path[260];
    char credit[64];
    uint32_t size;
    Put("VInit: ");
    PutNumber(VInit(0, 0));
    Put("\nFunctionMatch: ");
    PutNumber(FunctionMatch("function long f (long a)", "function long f (long b)"));
    Put("\nGetCredits: ");
    /* Cleared first, so that a call that writes nothing is reported as "(empty)". */
    credit[0] = 0;
    PutNumber(GetCredits(1, credit));
    Put(credit[0] ? " (a line)" : " (empty)");
    Put("\nVGetError(NULL): ");
    PutNumber(VGetError(0));
    Put("\nhDLLInstance: ");
    Put(hDLLInstance == 0 ? "null" : "set");
    Put("\n");

    if (GetModuleFileNameA(GetModuleHandleA("zendry32.dll"), path, sizeof path) == 0) return 3;
    size = GetFileVersionInfoSizeA(path, 0);
    if (size == 0 || size > sizeof g_info || !GetFileVersionInfoA(path, 0, size, g_info)) {
        Put("no version resource\n");
        return 4;
    }
    PutValue(g_info, "ProductName");
    PutValue(g_info, "FileVersion");
    PutValue(g_info, "FileDescription");
    Put("WEP: ");
    PutNumber(WEP(0));
    Put("\n");
    return 0;
}
