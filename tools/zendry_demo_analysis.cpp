// The "analyse" command: reads an exported source file at level 3 in the sales application and
// shows what the analysis found (blocks, declarations, user events, counts), then appends the
// object's dump to dump.out in the current directory.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_command.h"
#include "zendry32.h"

namespace {

// Relative to the examples directory; SourceFile puts the separator in front of it, so it must not
// begin with one.
const char kExampleWindow[] = "salesui\\w_main.srw";
const int32_t kAnalysed = 3;

// Both 160 and 176 read as whole source. A code without a case gives "?", and PrintBlocks prints
// the number beside it, so an unknown type can still be told apart.
const char* BlockKind(unsigned char code)
{
    switch (code) {
    case 16: return "attributes";
    case 32: return "function";
    case 49: return "event extended";
    case 50: return "event overridden";
    case 64: return "structure";
    case 80: return "user event";
    case 96: return "control attributes";
    case 160: return "whole source";
    case 176: return "whole source";
    default: return "?";
    }
}

// The argument names either an export file or the examples directory holding the window.
std::string SourceFile(const char* argument)
{
    DWORD attributes = GetFileAttributesA(argument);
    // INVALID_FILE_ATTRIBUTES has all its bits set, so a missing path would pass the directory
    // test alone; it has to be ruled out first. A missing path is then returned unchanged as if it
    // were a file, and Analyse reports that it cannot be read.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        std::string path = argument;
        // Both "C:\ex" and "C:\ex\" become "C:\ex\salesui\w_main.srw".
        if (!path.empty() && path.back() != '\\') path += '\\';
        return path + kExampleWindow;
    }
    return argument;
}

// Entry n of a list through its reader: the buffer is blank-filled, its length its room, so
// it is offered longer until the entry fits.
using ListReader = int32_t(__stdcall*)(ZendryObject, int32_t, char*);

std::string ListEntry(ListReader read, ZendryObject obj, int32_t n)
{
    // A negative result leads to the next size: 256, 512 and so on up to 65536, nine tries in all.
    // After the last one the caller gets a fixed text instead of an entry, so the listing goes on.
    for (size_t room = 256; room <= 65536; room *= 2) {
        // Built anew on each try, because the blanks up to the string's terminator are what tells
        // the reader its room; leftovers of a failed try could shorten it.
        std::string buffer(room, ' ');
        int32_t length = read(obj, n, &buffer[0]);
        if (length >= 0) return std::string(buffer.c_str(), (size_t)length);
    }
    return "(entry too long to show)";
}

// The reader and the count must belong to the same list, since the count sets the last number
// asked for. Entries are numbered from 1.
void PrintList(const char* title, ListReader read, int32_t (__stdcall* count)(ZendryObject),
               ZendryObject obj)
{
    int32_t entries = count(obj);
    printf("%s (%ld):\n", title, (long)entries);
    for (int32_t n = 1; n <= entries; ++n) printf("  %s\n", ListEntry(read, obj, n).c_str());
}

void PrintBlocks(ZendryObject obj)
{
    int32_t blocks = GetObjectBlockCount(obj);
    printf("Blocks (%ld):\n", (long)blocks);
    printf("  %3s  %-22s %7s %7s  %s\n", "#", "type", "offset", "length", "name");
    // Names come without terminator: a zero-filled buffer of the largest name length ends them.
    std::vector<char> name(65536);
    for (int32_t n = 1; n <= blocks; ++n) {
        unsigned char type = 0;
        int32_t offset = 0, length = 0;
        // Cleared for every block: without it, "open" written over "of_calculate" would print as
        // "openalculate".
        std::fill(name.begin(), name.end(), '\0');
        // Success is the block's own number coming back. Any other result drops the row, so the
        // table can have fewer rows than the count in its heading.
        if (GetObjectBlock(obj, n, &type, &offset, &length, name.data()) != n) continue;
        char kind[32];
        // The longest text, "96 control attributes", has 21 characters, which fits both the buffer
        // and the 22-wide column below. A longer kind name needs both checked.
        snprintf(kind, sizeof kind, "%u %s", (unsigned)type, BlockKind(type));
        printf("  %3ld  %-22s %7ld %7ld  %s\n", (long)n, kind, (long)offset, (long)length,
               name.data());
    }
}

void ShowObject(ZendryObject obj, const std::string& path)
{
    printf("Object from %s: mode %ld, %ld bytes of source\n", path.c_str(),
           (long)GetObjectMode(obj), (long)GetSourceSize(obj));
    PrintBlocks(obj);
    PrintList("Variables", GetObjectVariables, GetObjectVariablesCount, obj);
    PrintList("Shared variables", GetObjectSharedVariables, GetObjectSharedVarsCount, obj);
    PrintList("External functions", GetObjectExtFunctions, GetObjectExtFunctionsCount, obj);
    PrintList("User events", GetObjectUserEvents, GetObjectUEventsCount, obj);
    printf("Counts: %ld components, %ld event scripts, %ld structures, %ld functions\n",
           (long)GetObjectComponentsCount(obj), (long)GetObjectEventScriptsCount(obj),
           (long)GetObjectStructuresCount(obj), (long)GetObjectFunctionsCount(obj));
}

// Only builds the path to show to the user; the dump itself is written by VObjectDump, which gets
// no path from here.
std::string DumpLocation()
{
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return std::string(directory) + "\\dump.out";
}

std::string ErrorText(ZendryApp app)
{
    char message[256] = "";
    VGetErrorExt(app, message, sizeof message);
    return message;
}

// Three outcomes: no object prints the error and returns 1; an object with an error is still shown
// and dumped but also returns 1; an object without error returns 0. The error is fetched once,
// straight after the read, so that the later calls on the object cannot affect the result.
int Analyse(ZendryApp app, const std::string& path)
{
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), kAnalysed);
    int32_t error = VGetError(app);
    if (obj == nullptr) {
        printf("Cannot read %s: error %ld %s\n", path.c_str(), (long)error, ErrorText(app).c_str());
        return 1;
    }
    if (error != 0) {
        printf("Read %s with error %ld %s\n", path.c_str(), (long)error, ErrorText(app).c_str());
    }
    ShowObject(obj, path);
    VObjectDump(obj);
    printf("Object dump appended to %s\n", DumpLocation().c_str());
    return error == 0 ? 0 : 1;
}

// argv[0] is the command's name and argv[1] its first argument, as main passes them on. Returns 2
// for wrong usage, 1 for a failure and 0 for success.
int RunAnalyse(int argc, char** argv)
{
    // Checked before VInit, so this early return owes no WEP.
    if (argc < 2) {
        printf("usage: zendry_demo analyse <examples dir | export file>\n");
        return 2;
    }
    std::string path = SourceFile(argv[1]);
    VInit(0, 0);
    char iniPath[] = "";
    ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
    int status;
    if (app == nullptr) {
        // There is no application handle to ask after a failed open, hence the null one.
        printf("Cannot open the application sales (sales.pbl) here: error %ld\n",
               (long)VGetError(nullptr));
        status = 1;
    } else {
        printf("Application sales (sales.pbl): PowerBuilder %ld, %ld libraries\n",
               (long)GetPBVersion(app), (long)VGetLibrariesCount(app));
        status = Analyse(app, path);
        // Comes after Analyse has finished with its object, and before WEP, which both branches
        // reach.
        CloseApp(app);
    }
    WEP(0);
    return status;
}

// The constructor adds the command to the registry before main runs. The order 20 places it second
// in an "all" run, after object (10); an order of 0 or less would leave it out of that run.
DemoRegistration g_analyse({"analyse", 20, "<examples dir | export file>", RunAnalyse});

}  // namespace
