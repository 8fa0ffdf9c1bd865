// The tool's commands and options, each defined once: its name, what it takes and its help.
// The parser reads these tables, and `zendry help`, `zendry COMMAND --help` and the command
// part of docs/cli.md are made from them (cli_help.h), so the three never disagree.
//
// Help texts are plain sentences; `backticks` mark code (docs/cli.md keeps them, the terminal
// drops them), a blank line ("\n\n") separates paragraphs, and a paragraph of lines that begin
// with "- " is a list.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "cli_commands.h"

// An option: "--name" alone (a flag) or "--name VALUE".
struct OptionDefinition {
    std::string Name;      // "--out"
    std::string Short;     // "-h", or empty
    std::string Value;     // the value's placeholder ("DIR"); empty for a flag
    std::string Commands;  // the commands that take it, blank-separated; "*" for every command
    std::string Help;      // a phrase
    // Where it goes: a flag sets Flag, a value goes into Text, or Check takes it (false with the
    // reason for a bad value; an option given more than once for a list appends there).
    bool Options::*Flag = nullptr;
    std::string Options::*Text = nullptr;
    bool (*Check)(Options* options, const std::string& value, std::string* why) = nullptr;
};

struct CommandDefinition {
    std::string Name;
    std::vector<std::string> Forms;  // what follows "zendry NAME", one line per form
    std::string Summary;             // a phrase for the list of commands
    std::string Help;
    bool TakesTargets;               // its paths are targets (TargetsHelp)
    CommandFn Run;
    size_t MinArgs;                  // the fewest arguments of any form
    // Its library argument may be left out when an application is named: the application's
    // libraries stand for it.
    bool OnApplication = false;
};

// Every option and every command, in the order the help and docs/cli.md show them.
const std::vector<OptionDefinition>& OptionDefinitions();
const std::vector<CommandDefinition>& CommandDefinitions();

// The command of that name, or null.
const CommandDefinition* FindCommand(const std::string& name);
// The option that a word names (its name or short name), or null.
const OptionDefinition* FindOption(const std::string& word);
// Whether the option is one that every command takes, and whether this command takes it.
bool ForEveryCommand(const OptionDefinition& option);
bool TakesOption(const CommandDefinition& command, const OptionDefinition& option);

// What the paths of analyse, search, replace and dump may name (a paragraph and a list).
const std::string& TargetsHelp();

// What APPLICATION stands for in the commands' forms (a paragraph).
const std::string& ApplicationHelp();
