// The command-line caller's steps. Each source file zendry_demo_<step>.cpp registers one
// command; "zendry_demo all <examples dir>" runs every command that has a place in the main job,
// in the order of their Order values.
#pragma once

#include <vector>

struct DemoCommand {
    const char* Name;    // the command word
    int Order;           // place in the main job; 0 = not part of it
    const char* Usage;   // its arguments, for the help text
    int (*Run)(int argc, char** argv);  // argv[0] is the command word; 0 = success
};

struct DemoRegistration {
    explicit DemoRegistration(const DemoCommand& command);
};

const std::vector<DemoCommand>& DemoCommands();
