// The tool's help, made from the definitions of its commands and options (cli_definitions.h):
// on the terminal (`zendry help`, `zendry COMMAND --help`, the usage of a usage error) and as
// the Markdown of docs/cli.md's generated parts (tools/zendry/zendry_docs.cpp writes them).
#pragma once

#include <stdio.h>

#include <string>

#include "cli_definitions.h"

// "zendry 1.0.0": the version the DLL's resource carries, from the file VERSION.
std::string VersionText();

// The list of commands and of the options every command takes.
void PrintOverview(FILE* to);
// A command's forms, what it does, its own options and the options of every command.
void PrintCommandHelp(const CommandDefinition& command, FILE* to);
// A command's forms and where its help is, after a usage error.
void PrintUsage(const CommandDefinition& command, FILE* to);

// docs/cli.md's generated parts: the table of options, what a path may name, and a section per
// command.
std::string OptionsMarkdown();
std::string TargetsMarkdown();
std::string CommandsMarkdown();
