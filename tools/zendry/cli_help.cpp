// The tool's help on the terminal and in docs/cli.md, from the command and option tables.
#include "cli_help.h"

#include <algorithm>

#include "cli_output.h"

#ifndef ZENDRY_VERSION_TEXT
#error "ZENDRY_VERSION_TEXT comes from the file VERSION (tools/zendry/CMakeLists.txt)"
#endif

namespace {

const size_t kTerminalWidth = 79;
const size_t kDocsWidth = 96;

// This is plain text, not made from the kExit values, so a change of their meaning has to be made
// here too.
const char kExitCodes[] = "Exit codes: 0 success, 1 nothing found or compile errors, 2 usage error, 3 failure.";

// A help text as the terminal shows it: code without its backticks.
std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '`') out += c;
    return out;
}

// The words of text in lines of at most `width` characters (a longer word stands alone): the
// first line begins with `first`, the others with `rest`.
std::string Fill(const std::string& text, size_t width, const std::string& first, const std::string& rest)
{
    // The prefixes count towards the width. The flag records whether the line holds a word yet,
    // which its length cannot tell: the first word joins the prefix without a blank, and a word
    // too long for the width goes straight after the prefix instead of leaving a line with nothing
    // but the prefix.
    std::string out, line = first;
    bool empty = true;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = text.find_first_not_of(" \n", at);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        at = end;
        // The 1 is the joining blank. At width 10 with a prefix of two blanks, alpha brings the
        // line to 7, and beta would need 7 + 1 + 4 = 12, so beta starts a new line.
        if (!empty && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = rest;
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    return out + line + "\n";
}

// The paragraphs of a help text, filled; a paragraph of "- " lines is a list.
std::string Render(const std::string& help, bool markdown, size_t width, const std::string& indent)
{
    std::string out;
    size_t at = 0;
    while (at <= help.size()) {
        size_t end = help.find("\n\n", at);
        std::string paragraph = help.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The backticks go before the filling, so that lines are measured as the terminal shows
        // them.
        if (!markdown) paragraph = Plain(paragraph);
        if (!out.empty()) out += "\n";
        if (paragraph.compare(0, 2, "- ") == 0) {
            size_t item = 0;
            while (item < paragraph.size()) {
                // For the items a and b, "- a" and "- b" on two lines, the newline is at 3, so the
                // first item stops there and the next begins at 4. The + 2 below skips the dash
                // and blank, which the prefix puts back.
                size_t next = paragraph.find("\n- ", item);
                size_t stop = next == std::string::npos ? paragraph.size() : next;
                out += Fill(paragraph.substr(item + 2, stop - item - 2), width, indent + "- ", indent + "  ");
                item = next == std::string::npos ? paragraph.size() : next + 1;
            }
        } else {
            out += Fill(paragraph, width, indent, indent);
        }
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return out;
}

// fwrite takes the text as it is, so a percent sign in a help text has no special meaning.
void Print(const std::string& text, FILE* to) { fwrite(text.data(), 1, text.size(), to); }

// Whether a form of the command names an APPLICATION (ApplicationHelp says what it is).
bool TakesApplication(const CommandDefinition& command)
{
    // The forms decide this, not OnApplication: search names APPLICATION in a form but leaves
    // OnApplication false, since its MinArgs already fits that form.
    for (const std::string& form : command.Forms)
        if (form.find("APPLICATION") != std::string::npos) return true;
    return false;
}

// "--out DIR", "-h, --help".
std::string OptionLabel(const OptionDefinition& option)
{
    std::string label = option.Short.empty() ? option.Name : option.Short + ", " + option.Name;
    return option.Value.empty() ? label : label + " " + option.Value;
}

// The same within a list of options: "--out DIR", "--help (-h)".
std::string OptionInList(const OptionDefinition& option)
{
    std::string label = option.Value.empty() ? option.Name : option.Name + " " + option.Value;
    return option.Short.empty() ? label : label + " (" + option.Short + ")";
}

// The options in two columns, the phrases filled beside their labels.
std::string OptionLines(const std::vector<const OptionDefinition*>& options)
{
    size_t column = 0;
    for (const OptionDefinition* o : options) column = std::max(column, OptionLabel(*o).size());
    std::string out;
    for (const OptionDefinition* o : options) {
        std::string label = "  " + OptionLabel(*o);
        // Labels start two blanks in and are padded to column + 4, so at least two blanks follow
        // the longest. Among the options of every command the longest label, "-h, --help", has 10
        // characters, and the phrases start after 14. The column must cover every label in the
        // list, or this unsigned subtraction would wrap.
        label += std::string(column + 4 - label.size(), ' ');
        out += Fill(Plain(o->Help), kTerminalWidth, label, std::string(column + 4, ' '));
    }
    return out;
}

std::vector<const OptionDefinition*> EveryCommandsOptions()
{
    std::vector<const OptionDefinition*> options;
    for (const OptionDefinition& o : OptionDefinitions())
        if (ForEveryCommand(o)) options.push_back(&o);
    return options;
}

std::vector<const OptionDefinition*> OwnOptions(const CommandDefinition& command)
{
    std::vector<const OptionDefinition*> options;
    // Skips the options of every command, which TakesOption accepts as well; PrintCommandHelp
    // names those on a line of their own.
    for (const OptionDefinition& o : OptionDefinitions())
        if (!ForEveryCommand(o) && TakesOption(command, o)) options.push_back(&o);
    return options;
}

// "usage: zendry NAME FORM", one line per form.
std::string UsageLines(const CommandDefinition& command)
{
    std::string out;
    // Later forms are indented by 7 blanks, the length of "usage: ", so that they line up under
    // the first.
    for (size_t i = 0; i < command.Forms.size(); ++i)
        out += std::string(i == 0 ? "usage: " : "       ") + "zendry " + command.Name + " " + command.Forms[i] + "\n";
    return out;
}

// A table cell of docs/cli.md: '|' would end it.
std::string Cell(const std::string& text)
{
    std::string out;
    // The --pb row needs this: its label 3|4|5 becomes 3\|4\|5 and stays in one cell.
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

}  // namespace

std::string VersionText() { return std::string("zendry ") + ZENDRY_VERSION_TEXT; }

void PrintOverview(FILE* to)
{
    std::string out = VersionText() + ": PowerBuilder 3, 4 and 5 sources in export files and libraries\n\n";
    out += "usage: zendry COMMAND ARGUMENTS... [OPTIONS]\n\nCommands:\n";
    size_t column = 0;
    for (const CommandDefinition& c : CommandDefinitions()) column = std::max(column, c.Name.size());
    for (const CommandDefinition& c : CommandDefinitions()) {
        // The layout of OptionLines again: the longest name, regenerate, has 10 characters, so run
        // gets 9 blanks and its summary starts after 2 + 3 + 9 = 14.
        std::string name = "  " + c.Name + std::string(column + 2 - c.Name.size(), ' ');
        out += Fill(Plain(c.Summary), kTerminalWidth, name, std::string(column + 4, ' '));
    }
    out += "\nOptions of every command:\n" + OptionLines(EveryCommandsOptions()) + "\n";
    out += Fill("Options may stand anywhere on the line; -- ends them. zendry help COMMAND (or zendry COMMAND "
                "--help) shows what a command does and takes.",
                kTerminalWidth, "", "");
    out += Fill(kExitCodes, kTerminalWidth, "", "");
    Print(out, to);
}

void PrintCommandHelp(const CommandDefinition& command, FILE* to)
{
    // Each later section brings its own leading newline, the blank line between sections, so one
    // that is left out leaves no gap.
    std::string out = UsageLines(command) + "\n" + Render(command.Help, false, kTerminalWidth, "");
    if (TakesApplication(command)) out += "\n" + Render(ApplicationHelp(), false, kTerminalWidth, "");
    if (command.TakesTargets) out += "\n" + Render(TargetsHelp(), false, kTerminalWidth, "");
    std::vector<const OptionDefinition*> own = OwnOptions(command);
    if (!own.empty()) out += "\nOptions:\n" + OptionLines(own);
    std::string every;
    for (const OptionDefinition* o : EveryCommandsOptions()) every += (every.empty() ? "" : ", ") + OptionInList(*o);
    out += "\n" + Fill("Options of every command: " + every + " (zendry help).", kTerminalWidth, "", "");
    Print(out, to);
}

void PrintUsage(const CommandDefinition& command, FILE* to)
{
    Print(UsageLines(command) + "zendry help " + command.Name + " says more.\n", to);
}

std::string OptionsMarkdown()
{
    std::string out = "| Option | Commands | Meaning |\n|---|---|---|\n";
    for (const OptionDefinition& o : OptionDefinitions()) {
        std::string commands;
        if (ForEveryCommand(o)) {
            commands = "every command";
        } else {
            // Goes through the command table instead of printing the option's own list, so the
            // names come in table order and one that fits no command does not appear.
            for (const CommandDefinition& c : CommandDefinitions())
                if (TakesOption(c, o)) commands += (commands.empty() ? "`" : ", `") + c.Name + "`";
        }
        out += "| `" + Cell(OptionLabel(o)) + "` | " + commands + " | " + Cell(o.Help) + " |\n";
    }
    return out;
}

std::string TargetsMarkdown() { return Render(TargetsHelp(), true, kDocsWidth, ""); }

std::string CommandsMarkdown()
{
    std::string out;
    for (const CommandDefinition& c : CommandDefinitions()) {
        // The blank line goes before each heading but the first, so the text can be put into the
        // docs without a gap at its start.
        out += (out.empty() ? "" : "\n") + std::string("### ") + c.Name + "\n\n```\n";
        for (const std::string& form : c.Forms) out += "zendry " + c.Name + " " + form + "\n";
        out += "```\n\n" + Render(c.Help, true, kDocsWidth, "");
        std::string notes;
        if (TakesApplication(c)) notes = "APPLICATION is the application's library list (see [Applications](#applications)).";
        if (c.TakesTargets) notes += (notes.empty() ? "" : " ") + std::string("Its paths are targets (see [Targets](#targets)).");
        std::string own;
        for (const OptionDefinition* o : OwnOptions(c))
            own += (own.empty() ? "`" : ", `") + OptionInList(*o) + "`";
        if (!own.empty()) notes += (notes.empty() ? "" : " ") + ("Options: " + own + ".");
        if (!notes.empty()) out += "\n" + Fill(notes, kDocsWidth, "", "");
    }
    return out;
}

int RunHelp(Context& context, const Arguments& args)
{
    // A help command comes through RunCommandLine like the others, so a session was asked for and
    // PrepareApplication has run; COMMAND --help prints the same text without either.
    if (args.empty()) {
        PrintOverview(stdout);
        return kExitOk;
    }
    // With two or more arguments nothing is looked up, and the null leads to the error below,
    // which names the first of them.
    const CommandDefinition* command = args.size() == 1 ? FindCommand(args[0]) : nullptr;
    if (command == nullptr) {
        ReportError(args[0], args.size() == 1 ? "unknown command" : "help takes one command");
        PrintUsage(*FindCommand("help"), stderr);
        return kExitUsage;
    }
    PrintCommandHelp(*command, stdout);
    return kExitOk;
}
