// Writing an export's files natively: each straight into the folder, which no one reads first.
#include "cli_output_folder.h"

#include "cli_session.h"
#include "tool_platform.h"

OutputFolder::OutputFolder(const std::string& path) : Folder(path) {}

bool OutputFolder::Write(const std::string& name, const std::string& bytes, std::string* error)
{
    return WriteFileAtomically(JoinPath(Folder, name), bytes, false, error);
}
