// The commands of the tool. Each takes the session, the options of its line and its
// arguments, and returns an exit status (cli_output.h).
#pragma once

#include <string>
#include <vector>

#include "cli_application.h"
#include "cli_session.h"

struct Options {
    bool Json = false;
    bool MatchCase = false;
    bool DryRun = false;
    int Version = 0;  // --pb; 0 when not given
    std::string Out;
    std::string Type;
    ApplicationOptions Application;  // --ini, --app, --lib, --app-file
};

struct Context {
    Session& S;
    Options O;
    Application A;                         // the application the options name
    std::vector<LibraryName> AppLibraries;  // its libraries, as the DLL receives them
};

typedef int (*CommandFn)(Context& context, const std::vector<std::string>& args);

struct CommandInfo {
    const char* Name;
    const char* Usage;
    CommandFn Run;
    size_t MinArgs;
    // The application's libraries stand for the one library argument it may leave out.
    bool TakesApplication = false;
};

// Every command, in the order the help shows them.
const std::vector<CommandInfo>& Commands();

// Splits a script line into words: blanks separate, "double quotes" group, "" is a quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>* words);
