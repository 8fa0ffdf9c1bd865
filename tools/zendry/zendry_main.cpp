// zendry: the command-line tool over zendry32.dll's exports. It works only through them, as any
// caller would (on Windows through the DLL, natively linked in); see docs/cli.md for the
// commands and their output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cli_commands.h"
#include "cli_output.h"
#include "tool_platform.h"

extern const CommandInfo kObjectCommands[];
extern const CommandInfo kLibraryCommands[];
extern const CommandInfo kSalvageCommand;

namespace {

int RunScript(Context& context, const std::vector<std::string>& args);

const CommandInfo kRun = {"run", "run SCRIPT                      one command per line, one session", RunScript, 1};

void PrintUsage(FILE* to)
{
    fprintf(to, "usage: zendry [--json] [--pb 3|4|5] COMMAND ARGUMENTS\n");
    for (const CommandInfo& c : Commands()) fprintf(to, "  zendry %s\n", c.Usage);
    fprintf(to, "exit codes: 0 success, 1 nothing found or compile errors, 2 usage error, 3 failure\n");
}

// Splits options from words. Options: --json --case --dry-run --pb N --out DIR --type T
// --ini FILE; "--" ends them. False (reported) on an unknown or incomplete option.
bool ParseLine(const std::vector<std::string>& words, Options* options, std::vector<std::string>* rest)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (optionsEnded || w.size() < 2 || w.compare(0, 2, "--") != 0) {
            rest->push_back(w);
            continue;
        }
        if (w == "--") optionsEnded = true;
        else if (w == "--json") options->Json = true;
        else if (w == "--case") options->MatchCase = true;
        else if (w == "--dry-run") options->DryRun = true;
        else if (w == "--help") {
            PrintUsage(stdout);
            exit(0);
        } else if (w == "--pb" || w == "--out" || w == "--type" || w == "--ini") {
            if (i + 1 >= words.size()) {
                ReportError(w, "needs a value");
                return false;
            }
            const std::string& value = words[++i];
            if (w == "--pb") {
                if (value != "3" && value != "4" && value != "5") {
                    ReportError(w, "PowerBuilder version must be 3, 4 or 5");
                    return false;
                }
                options->Version = value[0] - '0';
            } else if (w == "--out") options->Out = value;
            else if (w == "--type") options->Type = value;
            else options->Ini = value;
        } else {
            ReportError(w, "unknown option");
            return false;
        }
    }
    return true;
}

int Dispatch(Session& session, const Options& inherited, const std::vector<std::string>& words, bool inScript)
{
    Options options = inherited;
    std::vector<std::string> rest;
    if (!ParseLine(words, &options, &rest)) return kExitUsage;
    if (rest.empty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    for (const CommandInfo& c : Commands()) {
        if (rest[0] != c.Name) continue;
        if (inScript && c.Run == RunScript) {
            ReportError("run", "a script cannot run another script");
            return kExitUsage;
        }
        std::vector<std::string> args(rest.begin() + 1, rest.end());
        bool iniList = (rest[0] == "list" || rest[0] == "search") && !options.Ini.empty();
        if (args.size() < c.MinArgs || (rest[0] == "list" && args.empty() && !iniList)) {
            fprintf(stderr, "usage: zendry %s\n", c.Usage);
            return kExitUsage;
        }
        Context context{session, options};
        return c.Run(context, args);
    }
    ReportError(rest[0], "unknown command");
    PrintUsage(stderr);
    return kExitUsage;
}

Options g_commandLineOptions;

int RunScript(Context& context, const std::vector<std::string>& args)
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
        std::vector<std::string> words;
        if (!SplitScriptLine(line, &words)) {
            ReportError(args[0] + ":" + std::to_string(number), "an unclosed quote");
            status = WorseStatus(status, kExitUsage);
            continue;
        }
        fflush(stdout);
        if (!context.O.Json) printf("> %s\n", line.c_str() + first);
        int lineStatus = Dispatch(context.S, context.O, words, true);
        if (lineStatus != kExitOk && lineStatus != kExitNone)
            ReportError(args[0] + ":" + std::to_string(number), "the command ended with status " + std::to_string(lineStatus));
        status = WorseStatus(status, lineStatus);
    }
    fclose(script);
    return status;
}

}  // namespace

const std::vector<CommandInfo>& Commands()
{
    static std::vector<CommandInfo> all;
    if (all.empty()) {
        for (const CommandInfo* c = kObjectCommands; c->Name; ++c) all.push_back(*c);
        for (const CommandInfo* c = kLibraryCommands; c->Name; ++c) all.push_back(*c);
        all.push_back(kSalvageCommand);
        all.push_back(kRun);
    }
    return all;
}

bool SplitScriptLine(const std::string& line, std::vector<std::string>* words)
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

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    // Output is bytes: UTF-8 text with line feeds, written as it is.
    PrepareProcess();
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    int status;
    {
        Session session;
        status = Dispatch(session, g_commandLineOptions, words, false);
        fflush(stdout);
    }
    return status;
}
