// One command line of the tool, from its words to its command's exit status: the options are
// read by the option table and checked against the command's, and `--help`, `--version` and
// usage errors are answered without a session.
#pragma once

#include <functional>

#include "cli_commands.h"

// Runs the command line `words` with the options of `inherited` beneath its own (a script's
// lines inherit the options of the run line). The session is asked of `session` only when a
// command runs; a script cannot run another (inScript).
int RunCommandLine(const Arguments& words, const Options& inherited, const std::function<Session&()>& session,
                   bool inScript);

// Splits a script line into words: blanks separate, "double quotes" group, "" is a quote.
bool SplitScriptLine(const std::string& line, Arguments* words);
