// zendry_docs: the parts of docs/cli.md made from the tool's command and option tables.
//
//   zendry_docs <source dir> write   puts the made parts between their markers
//   zendry_docs <source dir> check   fails (exit 1) when a part is stale
//
// Each part stands between "<!-- NAME: begin -->" and "<!-- NAME: end -->": the options, what a
// path may name, and a section per command. The text around them is written by hand.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>

#include "cli_help.h"
#include "tool_platform.h"

namespace {

// The text with the part between the markers of `name` replaced; false when a marker is missing.
bool ReplacePart(std::string* text, const std::string& name, const std::string& part)
{
    std::string begin = "<!-- " + name + ": begin -->\n", end = "<!-- " + name + ": end -->";
    size_t from = text->find(begin);
    size_t to = from == std::string::npos ? from : text->find(end, from);
    if (to == std::string::npos) {
        fprintf(stderr, "zendry_docs: docs/cli.md lacks the markers of the %s part\n", name.c_str());
        return false;
    }
    text->replace(from + begin.size(), to - from - begin.size(), part);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[2], "write") != 0 && strcmp(argv[2], "check") != 0)) {
        fprintf(stderr, "usage: zendry_docs <source dir> write|check\n");
        return 2;
    }
    std::string path = std::string(argv[1]) + "/docs/cli.md", current;
    if (!ReadBytes(path, 0, &current)) {
        fprintf(stderr, "zendry_docs: cannot read %s\n", path.c_str());
        return 1;
    }
    std::string made = current;
    if (!ReplacePart(&made, "options", OptionsMarkdown()) || !ReplacePart(&made, "targets", TargetsMarkdown()) ||
        !ReplacePart(&made, "commands", CommandsMarkdown()))
        return 1;
    if (strcmp(argv[2], "write") == 0) {
        if (made != current) {
            std::ofstream out(path, std::ios::binary);
            out << made;
            if (!out) {
                fprintf(stderr, "zendry_docs: cannot write %s\n", path.c_str());
                return 1;
            }
            printf("wrote %s\n", path.c_str());
        }
        return 0;
    }
    if (made != current) {
        fprintf(stderr, "zendry_docs: docs/cli.md disagrees with the tool's command table "
                        "(tools/zendry/cli_definitions.cpp): run build/native/tools/zendry/zendry_docs . write\n");
        return 1;
    }
    printf("zendry_docs: docs/cli.md agrees with the tool's %zu commands and %zu options\n",
           CommandDefinitions().size(), OptionDefinitions().size());
    return 0;
}
