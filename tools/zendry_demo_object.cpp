// zendry_demo object <examples dir>: opens the example application and reads the exported
// source of its main window from the examples, printing the object record's fields.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "demo_command.h"
#include "zendry32.h"

namespace {

void PrintFirstLine(ZendryObject obj)
{
    int32_t size = GetSourceSize(obj);
    // A negative size gives no line at all, while a failed read below prints "not readable".
    if (size < 0) return;
    // One byte more than the source, for a terminator: a source of 1000 bytes gets a buffer of
    // 1001, and that size is what the call is told.
    std::vector<char> text((size_t)size + 1, '\0');
    if (GetObjectSource(obj, text.data(), size + 1) != 0) {
        printf("source:   not readable\n");
        return;
    }
    std::string source(text.data(), (size_t)GetSourceSize(obj));
    // Without a line break find returns npos, and substr then gives the whole source.
    printf("source:   %s\n", source.substr(0, source.find("\r\n")).c_str());
}

// Returns 1 only when the object cannot be read. The result of closing it is printed but does not
// change the status.
int PrintObject(ZendryApp app, const std::string& path)
{
    ZendryObject obj = VGetObjectFromFile(app, path.c_str(), 2);
    if (obj == nullptr) {
        char message[64] = "";
        VGetErrorExt(app, message, sizeof message);
        printf("VGetObjectFromFile(%s) failed: error %d %s\n", path.c_str(), VGetError(app),
               message);
        return 1;
    }
    char comments[256] = "";
    // One byte less than the array is offered, so the last zero of the initialised array stays and
    // ends the text.
    GetObjectComments(obj, comments, sizeof comments - 1);
    char time[32] = "";
    GetObjectTime(obj, time, sizeof time);
    // Says "yes" only when the lookup gives back the very same handle as the read from file. The
    // name is fixed because RunObject builds the path to this one window.
    printf("object:   w_main, listed: %s\n", VFindObject(app, "w_main", "", 7) == obj ? "yes" : "no");
    printf("comments: %s\n", comments);
    printf("mode:     %d\n", GetObjectMode(obj));
    printf("size:     %d (source %d)\n", GetObjectSize(obj), GetSourceSize(obj));
    printf("time:     %s\n", time);
    printf("library:  flag %d\n", GetObjectLibraryFlag(obj));
    PrintFirstLine(obj);
    // Has to stay the last use of the object, after PrintFirstLine has read its source.
    printf("closed:   %d\n", VCloseObject(app, obj));
    return 0;
}

int RunObject(int argc, char** argv)
{
    // Tested before VInit, so nothing has to be undone here; from VInit on, each way out calls
    // WEP.
    if (argc < 2) {
        printf("usage: zendry_demo object <examples dir>\n");
        return 2;
    }
    VInit(0, 0);
    char iniPath[1] = "";
    ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
    if (app == nullptr) {
        printf("OpenApp(sales, sales.pbl) failed: error %d\n", VGetError(nullptr));
        WEP(0);
        return 1;
    }
    printf("application: sales, PowerBuilder %d, %d libraries, read-only %d\n", GetPBVersion(app),
           VGetLibrariesCount(app), VGetReadOnly(app));
    int status = PrintObject(app, std::string(argv[1]) + "\\salesui\\w_main.srw");
    // PrintObject needs the open application for its calls, so closing follows it whether or not
    // it succeeded.
    CloseApp(app);
    WEP(0);
    return status;
}

// The lowest positive order of the steps, 10, makes this the first one in an "all" run, which
// passes the examples directory as argv[1].
DemoRegistration g_object({"object", 10, "<examples dir>", RunObject});

}  // namespace
