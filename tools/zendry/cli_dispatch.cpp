// Command lines: options read through the option table, the command found in the command table,
// and the run command's scripts, whose lines go through the same reading.
#include "cli_dispatch.h"

#include <stdio.h>

#include "cli_help.h"
#include "cli_output.h"
#include "cli_targets.h"

namespace {

// A command line read: its command (null when it names none), its options and its arguments.
struct CommandLine {
    // Null both when there is no command word and when the word is unknown; Name tells the two
    // apart.
    const CommandDefinition* Command = nullptr;
    std::string Name;  // the command word as given
    Options O;
    Arguments Args;
    // Inherited options are left out, so a script line is not refused for an option of the run
    // line that its command does not take.
    std::vector<const OptionDefinition*> Given;  // the options of this line
};

// Reads the words; false, reported, for an unknown option, a missing or bad value.
bool ReadLine(const Arguments& words, CommandLine* line)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const OptionDefinition* option = optionsEnded ? nullptr : FindOption(w);
        // A word with a single dash that names no option, such as -x, becomes an argument; an
        // unknown option is one that begins with two dashes. A bare -- goes on to the test below.
        if (option == nullptr && (optionsEnded || w.compare(0, 2, "--") != 0)) {
            if (line->Name.empty()) {
                line->Name = w;
                line->Command = FindCommand(w);
            } else {
                line->Args.push_back(w);
            }
            continue;
        }
        if (w == "--") {
            optionsEnded = true;
            continue;
        }
        if (option == nullptr) {
            ReportError(w, "unknown option (zendry help lists the options)");
            return false;
        }
        std::string value;
        if (!option->Value.empty()) {
            if (i + 1 >= words.size()) {
                ReportError(w, "needs a value, " + option->Value);
                return false;
            }
            // The next word is the value whatever it looks like: --out --json makes --json the
            // folder.
            value = words[++i];
        }
        std::string why;
        if (option->Flag != nullptr) line->O.*(option->Flag) = true;
        if (option->Text != nullptr) line->O.*(option->Text) = value;
        if (option->Check != nullptr && !option->Check(&line->O, value, &why)) {
            ReportError(w, why);
            return false;
        }
        line->Given.push_back(option);
    }
    return true;
}

}  // namespace

int RunCommandLine(const Arguments& words, const Options& inherited, const std::function<Session&()>& session,
                   bool inScript)
{
    CommandLine line;
    line.O = inherited;
    if (!ReadLine(words, &line)) return kExitUsage;
    // Answered before the command word is looked at, so an unknown command beside --version is not
    // reported.
    if (line.O.ShowVersion) {
        printf("%s\n", VersionText().c_str());
        return kExitOk;
    }
    if (line.Name.empty()) {
        PrintOverview(line.O.ShowHelp ? stdout : stderr);
        return line.O.ShowHelp ? kExitOk : kExitUsage;
    }
    const CommandDefinition* command = line.Command;
    if (command == nullptr) {
        std::string names;
        for (const CommandDefinition& c : CommandDefinitions()) names += (names.empty() ? "" : ", ") + c.Name;
        ReportError(line.Name, "unknown command; the commands are " + names);
        return kExitUsage;
    }
    // Comes before the help, so list --out DIR --help is a usage error. The arguments are counted
    // after the help, so import --help needs none.
    for (const OptionDefinition* option : line.Given) {
        if (!TakesOption(*command, *option)) {
            ReportError(option->Name, command->Name + " takes no " + option->Name + " (zendry help " + command->Name + ")");
            return kExitUsage;
        }
    }
    if (line.O.ShowHelp) {
        PrintCommandHelp(*command, stdout);
        return kExitOk;
    }
    // Stops a script from running itself without end. It comes after the help, so run --help works
    // in a script.
    if (inScript && command->Run == RunScript) {
        ReportError("run", "a script cannot run another script");
        return kExitUsage;
    }
    // The application's libraries stand for a command's library argument.
    bool application = line.O.Application.Given();
    // MinArgs is unsigned, so the test for 0 keeps it from wrapping to a huge count: with an
    // application named, import goes from 2 to 1 and list stays at 0. The application may also
    // come from the run line.
    size_t least = command->MinArgs - (command->OnApplication && application && command->MinArgs > 0 ? 1 : 0);
    if (line.Args.size() < least) {
        PrintUsage(*command, stderr);
        return kExitUsage;
    }
    // The session is asked for here, after the checks above, so a line they refuse does not need
    // one. The application part starts empty, and PrepareApplication has to succeed before the
    // command runs.
    Context context{session(), line.O, {}, {}};
    int status = PrepareApplication(context);
    return status != kExitOk ? status : command->Run(context, line.Args);
}

int RunScript(Context& context, const Arguments& args)
{
    FILE* script = fopen(args[0].c_str(), "rb");
    if (script == nullptr) {
        ReportError(args[0], "the script could not be opened");
        return kExitFailure;
    }
    int status = kExitOk;
    std::string line;
    int number = 0;
    char piece[4096];
    bool more = true;
    // fgets gives at most 4095 characters at a time, joined until a newline. A last line without
    // one still runs: for a, newline, b, the second round reads b and the third reads nothing and
    // ends the loop.
    while (more) {
        line.clear();
        more = false;
        while (fgets(piece, sizeof piece, script)) {
            line += piece;
            if (!line.empty() && line.back() == '\n') {
                more = true;
                break;
            }
        }
        if (!more && line.empty()) break;
        more = true;
        ++number;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        Arguments words;
        if (!SplitScriptLine(line, &words)) {
            ReportError(args[0] + ":" + std::to_string(number), "an unclosed quote");
            status = WorseStatus(status, kExitUsage);
            continue;
        }
        fflush(stdout);
        if (!context.O.Json) printf("> %s\n", line.c_str() + first);
        // The lines share the session, but each gets its own copy of the run line's options, so
        // what one sets does not reach the next.
        int lineStatus = RunCommandLine(words, context.O, [&]() -> Session& { return context.S; }, true);
        if (lineStatus != kExitOk && lineStatus != kExitNone)
            ReportError(args[0] + ":" + std::to_string(number), "the command ended with status " + std::to_string(lineStatus));
        status = WorseStatus(status, lineStatus);
    }
    fclose(script);
    return status;
}

bool SplitScriptLine(const std::string& line, Arguments* words)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                // Within quotes a doubled quote is one character: "say ""hi""" gives say "hi".
                // Outside them the pair opens and closes, which yields an empty word.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                word += c;
            }
        }
        if (quoted) return false;
        words->push_back(word);
    }
    return true;
}
