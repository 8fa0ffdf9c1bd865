// The commands of the tool. Each takes the session, the options of its line and its
// arguments, and returns an exit status (cli_output.h); cli_definitions.cpp names them.
#pragma once

#include <string>
#include <vector>

#include "cli_application.h"
#include "cli_session.h"

// The options of one command line, as the option table (cli_definitions.cpp) sets them.
struct Options {
    bool Json = false;
    bool MatchCase = false;
    bool DryRun = false;
    bool ShowHelp = false;     // the command's help instead of running it
    bool ShowVersion = false;  // the tool's version instead of running anything
    int Version = 0;           // --pb's PowerBuilder version; 0 when not given
    std::string Out;
    std::string Type;
    ApplicationOptions Application;  // --ini, --app, --lib, --app-file
};

struct Context {
    Session& S;
    Options O;
    Application A;                          // the application the options name
    std::vector<LibraryName> AppLibraries;  // its libraries, as the DLL receives them
};

typedef std::vector<std::string> Arguments;
typedef int (*CommandFn)(Context& context, const Arguments& args);

// The commands, defined in cli_objects.cpp, cli_library.cpp, cli_salvage.cpp, cli_dispatch.cpp
// and cli_help.cpp.
int RunAnalyse(Context& context, const Arguments& args);
int RunSearch(Context& context, const Arguments& args);
int RunReplace(Context& context, const Arguments& args);
int RunExport(Context& context, const Arguments& args);
int RunImport(Context& context, const Arguments& args);
int RunRegenerate(Context& context, const Arguments& args);
int RunDump(Context& context, const Arguments& args);
int RunList(Context& context, const Arguments& args);
int RunLibrary(Context& context, const Arguments& args);
int RunEntry(Context& context, const Arguments& args);
int RunSalvage(Context& context, const Arguments& args);
int RunScript(Context& context, const Arguments& args);
int RunHelp(Context& context, const Arguments& args);
