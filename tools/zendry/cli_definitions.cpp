// The tables of the tool's commands and options (see cli_definitions.h).
#include "cli_definitions.h"

#include "common/entry_types.h"
#include "common/pb_versions.h"

namespace {

// --pb: the version of loose files and new libraries.
bool SetVersion(Options* o, const std::string& value, std::string* why)
{
    // PBVersionOfWord gives 0 for a word it does not take as a version, which is also the value
    // Options has when --pb is not given. The 0 is stored all the same, but ReadLine then stops
    // and RunCommandLine returns the usage status, so no command runs with it. The reason is
    // written on failure alone.
    o->Version = PBVersionOfWord(value.c_str());
    if (o->Version == 0) *why = "PowerBuilder version must be 3, 4 or 5";
    return o->Version != 0;
}

// The options that name the application.
bool SetIni(Options* o, const std::string& value, std::string*)
{
    // The path is kept as typed and not looked at here; RunCommandLine calls PrepareApplication
    // later, just before the command. A second --ini on the line replaces the first, and one on a
    // script line replaces that of the run line. The last parameter is unnamed because this setter
    // cannot fail and so has no reason to give.
    o->Application.Ini = value;
    return true;
}

// Stores the whole word LIBRARY[:APPNAME], colon and name included; the split is left to the code
// that reads Application.App. Like --ini it holds one value, the last one given.
bool SetApp(Options* o, const std::string& value, std::string*)
{
    o->Application.App = value;
    return true;
}

// Appends where the other setters replace, so the order on the line is the order of the list. A
// script line starts from a copy of the run line's options: with run --lib a.pbl and a line list
// --lib b.pbl, that line has a.pbl, b.pbl, and the next line starts again from a.pbl alone. A
// library given twice is kept twice.
bool AddLib(Options* o, const std::string& value, std::string*)
{
    o->Application.Libs.push_back(value);
    return true;
}

// Sets its own field and leaves Ini, App and Libs as they are, so the four application options may
// stand on one line as far as the parser is concerned.
bool SetAppFile(Options* o, const std::string& value, std::string*)
{
    o->Application.AppFile = value;
    return true;
}

// The commands that work in an application.
const char kApplicationCommands[] = "list analyse export import search replace regenerate dump library entry run";

// The tool's words for the entry types, as --type takes them.
std::string TypeNames()
{
    // The separator goes before each name but the first, so no comma is left over at the end. The
    // names are in backticks, which Plain drops for the terminal. The loop runs to
    // kEntryTypeCount, so an entry type added there shows up in the help of --type by itself.
    std::string names;
    for (int32_t t = 0; t < kEntryTypeCount; ++t) names += std::string(t ? ", " : "") + "`" + EntryTypeName(t) + "`";
    return names;
}

}  // namespace

// The table is a function-local static, built on the first call and unchanged after it.
// FindOption, CommandLine::Given and the lists in cli_help.cpp hold pointers to its elements; they
// stay good for the rest of the run because the vector is const and so is not resized.
const std::vector<OptionDefinition>& OptionDefinitions()
{
    // A row fills the struct in its declared order: name, short name, placeholder, commands, help,
    // then Flag, Text and Check. Destinations left off the end are null, and a nullptr holds the
    // place of one that is skipped. The placeholder decides the reading: ReadLine takes the next
    // word as a value when it is not empty. A row with a placeholder therefore needs Text or
    // Check, or its value is read and dropped.
    static const std::vector<OptionDefinition> options = {
        {"--json", "", "", "*", "JSON Lines on standard output instead of tables", &Options::Json},
        {"--pb", "", "3|4|5", "*",
         "the PowerBuilder version of loose export files and of the libraries a command makes (see Versions in "
         "docs/cli.md); a library's own version is read from its header, and a library of another "
         "version than `--pb`'s is refused",
         nullptr, nullptr, SetVersion},
        {"--help", "-h", "", "*", "the command's help instead of running it; without a command, the list of commands",
         &Options::ShowHelp},
        {"--version", "", "", "*", "the version of zendry", &Options::ShowVersion},
        {"--case", "", "", "search replace", "exact case (otherwise the letters a to z match either case)",
         &Options::MatchCase},
        {"--dry-run", "", "", "replace", "shows the counts and changes nothing", &Options::DryRun},
        {"--out", "", "DIR", "export salvage", "the folder the export files go into (made when missing)",
         nullptr, &Options::Out},
        {"--type", "", "T", "export",
         "only the entries of one type: a name (" + TypeNames() + "), an extension (`srw`) or ORCA's number",
         nullptr, &Options::Type},
        {"--ini", "", "PB.INI", kApplicationCommands,
         "the application whose library list the PB.INI's `[Application]` section gives (relative names from "
         "the PB.INI's folder); with several applications there, their lists joined",
         nullptr, nullptr, SetIni},
        {"--app", "", "LIBRARY[:APPNAME]", kApplicationCommands,
         "the application: the library that holds its application object (first on the list unless another "
         "option lists it) and the object's name (without it, the library's only application object)",
         nullptr, nullptr, SetApp},
        {"--lib", "", "LIBRARY", kApplicationCommands,
         "a further library of the application's list, after those named before; given once per library",
         nullptr, nullptr, AddLib},
        {"--app-file", "", "FILE", kApplicationCommands,
         "the application that an application file lists: the `application.zendry` of `export --app`, or one "
         "written by hand",
         nullptr, nullptr, SetAppFile},
    };
    return options;
}

const std::string& TargetsHelp()
{
    // Two paragraphs by the rules of Render: the blank line ends the first, and the second begins
    // with a dash and a blank, which makes it a list with an item at each newline followed by
    // them. Fill takes a newline elsewhere in a paragraph for a blank.
    static const std::string text =
        "A path is any of:\n\n"
        "- an export file (`NAME.sr?`), also of later releases whose first line starts with "
        "`HA$PBExportHeader$` (the `HA` is dropped for reading and kept when the file is rewritten);\n"
        "- a folder: its export files, recursively, in name order (by character code);\n"
        "- a library (`LIBRARY.pbl`): all its entries, in name order (the letters A to Z without case, then "
        "by character code: `list` and `export` take that order too);\n"
        "- a library entry, `LIBRARY.pbl:NAME` or `LIBRARY.pbl:NAME.srw` (the extension picks the type when "
        "a name has several).";
    return text;
}

const std::string& ApplicationHelp()
{
    // PrintCommandHelp adds this paragraph for a command that has the word APPLICATION in one of
    // its forms; CommandsMarkdown writes a link to the Applications section in its place.
    static const std::string text =
        "APPLICATION is the application's library list: `--ini PB.INI`, `--app LIBRARY[:APPNAME]` with "
        "`--lib LIBRARY` for each further library, or `--app-file FILE` (see Applications in docs/cli.md).";
    return text;
}

// RunCommandLine looks a row up by name, checks the line against it and calls its Run. The order
// of the rows is that of the command list, of the docs and of the message for an unknown command.
// Names must be unique, since FindCommand returns the first match, and free of blanks, since
// blanks separate the names in an option's Commands.
const std::vector<CommandDefinition>& CommandDefinitions()
{
    // The values after the help text are TakesTargets, Run, MinArgs and, where true,
    // OnApplication. MinArgs counts the words after the command, and OnApplication takes one off
    // when an application is named: import needs 2 (LIBRARY FILE), or 1 with --app (TREE). search
    // has 1 because its application form needs TEXT alone, and replace keeps 3 either way. entry
    // has 2 for its delete form, so this count lets a copy without its destination through to
    // RunEntry.
    static const std::vector<CommandDefinition> commands = {
        {"analyse", {"PATH...", "APPLICATION [PATH...]"},
         "blocks, declarations, counts, references and ancestors of objects",
         "Analyses every object of the paths and shows its blocks (code, label, offset, length, name), its "
         "instance and shared variables, external functions and user events, and its counts of components, "
         "event scripts, structures and functions; for a library entry also its references and its "
         "ancestors, nearest first.\n\n"
         "With an application, its libraries resolve the references and ancestors across the library list; "
         "without paths every object of its libraries is analysed.",
         true, RunAnalyse, 1, true},
        {"list", {"LIBRARY...", "APPLICATION"}, "every entry of libraries with its type, time, sizes and comments",
         "Lists every entry of each library, in name order, with its type, its time (local time, as "
         "`2003-09-11 13:07:04`), its size as the library's directory gives it, its compiled and source "
         "sizes and its comments. A library whose directory has lost entries is named on standard error "
         "(`zendry salvage` recovers what it holds). The libraries of an application are listed after "
         "those named.",
         false, RunList, 0, true},
        {"export", {"LIBRARY... [PATTERN...] --out DIR", "APPLICATION [PATTERN...] --out DIR"},
         "entries of libraries, or every library of an application, written as export files",
         "Writes the entries of the libraries as export files `NAME.EXT` into the folder DIR. Each file "
         "begins with `$PBExportHeader$NAME.EXT` and, when the entry has comments, "
         "`$PBExportComments$COMMENTS`.\n\n"
         "The first argument is a library, and so is every other that ends in `.pbl` or `.pbd` (case "
         "ignored) or is an existing file that begins with a library's header; the other arguments are "
         "patterns, which every library's entries are matched with. Patterns take `*` and `?`, case "
         "ignored; a pattern that holds a dot matches `NAME.EXT`, one without it the name. Without a "
         "pattern every entry is written. An entry whose file name (case ignored) an entry of an "
         "earlier library took in the same run is not written, and the error names both.\n\n"
         "With an application every argument is a pattern, and each of its libraries goes into a folder "
         "of its own, `DIR/NAME` after the library's file name without its extension, and "
         "`DIR/application.zendry` names the libraries in the order of the list with their versions, "
         "folders and comments, and the application object: a tree for version control, which `import` "
         "builds the application from again.",
         false, RunExport, 1, true},
        {"import", {"[APPLICATION] LIBRARY FILE...", "APPLICATION TREE"},
         "export files compiled into a library, or an application built from its tree",
         "Compiles export files, or folders of them, into the library, which is made when missing at the "
         "version of `--pb`, else of the application, else of the application file beside the folder (see "
         "Versions in docs/cli.md). They go in dependency order, whatever the order given: ancestors first, "
         "then the objects an object names; what fails is compiled again in further passes while a pass "
         "imports any. A file that fails stores nothing, and its compile messages are printed as "
         "`FILE:LINE: MESSAGE`. Every byte of a file after its header lines is stored (the NUL bytes of "
         "projects, the final NUL of a DataWindow); a PowerScript file holding binary bytes or nothing "
         "fails with a compile message. A folder without export files is a usage error. An application "
         "resolves ancestors and references through its library list.\n\n"
         "With an application and a folder TREE (as `export` writes it for an application), every library "
         "of the application is built from its folder of the tree: missing libraries are made, with the "
         "version and comment that `TREE/application.zendry` gives, the application object is imported "
         "first, then every other object in dependency order across the libraries, in passes until a pass "
         "imports nothing; the passes are shown, each remaining failure with its compile messages, and then "
         "every imported object is regenerated in the same order.\n\n"
         "Our ORCA has no compiler: its import is the compile check, and it writes no compiled entries "
         "(PowerBuilder regenerates those when it opens the library).",
         false, RunImport, 2, true},
        {"search", {"TEXT PATH...", "TEXT APPLICATION [PATH...]"}, "the matches of a text in objects",
         "Finds TEXT in every object of the paths and shows each match: the object, the name of the first "
         "block that holds it, its line and an excerpt (the line without its leading blanks, at most 200 "
         "characters). Overlapping matches all count. Line numbers count the lines of the file, its header "
         "lines included, for export files, and the lines of the exported text for library entries. The "
         "libraries of an application are searched after the paths.",
         true, RunSearch, 1},
        {"replace", {"FIND REPLACE TARGET..."}, "a text replaced throughout objects, compiled back",
         "Replaces FIND by REPLACE throughout each object and shows the count per block. An export file is "
         "rewritten through a temporary file and one rename. The changed entries of a library are compiled "
         "back into a copy of it, which takes the library's place in one step once every one compiled: a "
         "compile error, a failure or an ended run leave the library as it was, with none of the changes. "
         "Compile messages are printed as `LIBRARY.pbl:NAME:LINE: MESSAGE`. An application resolves "
         "ancestors and references through its library list.",
         true, RunReplace, 3},
        {"regenerate", {"LIBRARY[:NAME]...", "APPLICATION [LIBRARY[:NAME]...]"},
         "library entries compiled from their stored source",
         "Regenerates each entry named, or every entry of a library (of the application's libraries when "
         "none is named), from its stored source, in dependency order. Each failure is reported with its "
         "compile messages as `LIBRARY.pbl:NAME:LINE: MESSAGE`: zendry32.dll collects none of a "
         "regeneration, so the tool regenerates a failed entry once more through an ORCA session of its own "
         "over the same library list for them. Our ORCA has no compiler: its regeneration is the compile "
         "check of the stored source, and it writes no compiled entries (PowerBuilder regenerates those "
         "when it opens the library).",
         false, RunRegenerate, 1, true},
        {"dump", {"[PATH...]"}, "the dumps of objects appended to dump.out",
         "Appends the dump of each object of the paths, or without paths the dump of the application, to "
         "`dump.out` in the current folder.",
         true, RunDump, 0},
        {"library", {"create LIBRARY [COMMENT]", "delete LIBRARY", "comment LIBRARY TEXT"},
         "a library made, deleted or given a comment",
         "`create` makes a library (a file of that name must not exist) at the version of `--pb`, else of "
         "the application, else 5 with a warning; `delete` deletes one, `comment` sets its comment.",
         false, RunLibrary, 2},
        {"entry", {"copy LIBRARY.pbl:NAME LIBRARY.pbl", "move LIBRARY.pbl:NAME LIBRARY.pbl", "delete LIBRARY.pbl:NAME"},
         "an entry copied or moved into another library, or deleted",
         "Copies or moves an entry into another library of its version, which must exist, or deletes it. "
         "The name may carry its extension (`NAME.srw`), which picks the type when a name has several.",
         false, RunEntry, 2},
        {"salvage", {"LIBRARY --out DIR"}, "the sources a damaged library still holds",
         "Writes every source that a damaged library still holds as an export file into DIR, and reports "
         "what was lost and why (a broken data chain costs its entry, an unreadable directory node the "
         "entries under it) and the sources recovered with a doubt (a comment length or a data length that "
         "had to be set right, blocks shared with another entry). The library is only read. The exit code "
         "is 1 when anything was lost or is in doubt.",
         false, RunSalvage, 1},
        {"run", {"SCRIPT"}, "a script of commands, one per line, in one session",
         "Runs the commands of SCRIPT, one per line, all in one session. Blank lines and lines that start "
         "with `#` are skipped; words are separated by blanks, `\"double quotes\"` group them and `\"\"` "
         "inside quotes is a quote. The options of the `run` line apply to every line. The exit code is "
         "the worst of the lines'; a script cannot run another.",
         false, RunScript, 1},
        {"help", {"[COMMAND]"}, "the commands, or what one command does and takes",
         "Without a command, lists the commands and the options that every command takes; with one, shows "
         "its forms, what it does and its options, as `zendry COMMAND --help` does.",
         false, RunHelp, 0},
    };
    return commands;
}

// Exact case, so import is found and Import is not. RunCommandLine and RunHelp test the result for
// null, except where RunHelp looks up help itself to print its usage: that row must keep its name.
const CommandDefinition* FindCommand(const std::string& name)
{
    for (const CommandDefinition& c : CommandDefinitions())
        if (c.Name == name) return &c;
    return nullptr;
}

// Compares the whole word, so --out=DIR does not name --out and ReadLine reports it as unknown; a
// value has to be the next word. The result points into the static table and is not to be freed.
const OptionDefinition* FindOption(const std::string& word)
{
    // An option without a short name is compared by its long name alone. Without that test an
    // empty word, which a bare pair of quotes in a script line yields, would match the first
    // option that has no short name.
    for (const OptionDefinition& o : OptionDefinitions())
        if (word == o.Name || (!o.Short.empty() && word == o.Short)) return &o;
    return nullptr;
}

// The star counts as the whole field; among other names in a list it would be a word like them and
// not open the option to further commands.
bool ForEveryCommand(const OptionDefinition& option) { return option.Commands == "*"; }

bool TakesOption(const CommandDefinition& command, const OptionDefinition& option)
{
    // This has to be asked first: the search below looks for the command's own name, which a field
    // holding the star does not contain.
    if (ForEveryCommand(option)) return true;
    // Blanks around both the list and the name make this a match of whole words. The field "search
    // replace" becomes " search replace ", in which " replace " is found but " place " is not.
    // Without them a command whose name is part of another's would take that one's options too.
    std::string list = " " + option.Commands + " ";
    return list.find(" " + command.Name + " ") != std::string::npos;
}
