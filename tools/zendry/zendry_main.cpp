// zendry: the command-line tool over zendry32.dll's exports. It works only through them, as any
// caller would (on Windows through the DLL, natively linked in); see docs/cli.md for the
// commands and their output.
#include <stdio.h>

#include <memory>

#include "cli_dispatch.h"
#include "cli_help.h"
#include "cli_output.h"
#include "tool_platform.h"

int main(int argc, char** argv)
{
    Arguments words(argv + 1, argv + argc);
    if (words.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    // Output is bytes: UTF-8 text with line feeds, written as it is.
    PrepareProcess();
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    int status;
    {
        // Made when a command runs: the help and the version need no session.
        std::unique_ptr<Session> session;
        auto open = [&]() -> Session& {
            if (!session) session.reset(new Session);
            return *session;
        };
        status = RunCommandLine(words, Options(), open, false);
        fflush(stdout);
    }
    return status;
}
