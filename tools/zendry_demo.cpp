// zendry_demo: a small Windows console program that uses zendry32.dll through its exports,
// as any caller would. Commands that need ORCA call VInit first and WEP last themselves. "zendry_demo all <examples dir>" is the main job on the bundled example.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "demo_command.h"

namespace {
std::vector<DemoCommand>& Registry()
{
    static std::vector<DemoCommand> commands;
    return commands;
}

void PrintUsage()
{
    printf("usage: zendry_demo all <examples dir>\n");
    for (const DemoCommand& c : DemoCommands()) printf("       zendry_demo %s %s\n", c.Name, c.Usage);
}
}  // namespace

DemoRegistration::DemoRegistration(const DemoCommand& command) { Registry().push_back(command); }

const std::vector<DemoCommand>& DemoCommands() { return Registry(); }

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    std::vector<DemoCommand> commands = DemoCommands();
    if (strcmp(argv[1], "all") == 0) {
        if (argc < 3) {
            PrintUsage();
            return 2;
        }
        std::stable_sort(commands.begin(), commands.end(),
                         [](const DemoCommand& a, const DemoCommand& b) { return a.Order < b.Order; });
        int status = 0;
        for (const DemoCommand& c : commands) {
            if (c.Order <= 0) continue;
            char* stepArgs[] = {const_cast<char*>(c.Name), argv[2], nullptr};
            printf("==== %s ====\n", c.Name);
            fflush(stdout);
            if (c.Run(2, stepArgs) != 0) status = 1;
        }
        return status;
    }
    for (const DemoCommand& c : commands) {
        if (strcmp(argv[1], c.Name) == 0) {
            return c.Run(argc - 1, argv + 1);
        }
    }
    PrintUsage();
    return 2;
}
