// The folder that export writes its files into, read once.
//
// Under Wine, creating a file that a folder does not hold makes Wine read the whole folder for
// another spelling of the name, twice per file (the temporary file and the rename): an export
// of n files into a folder took n² steps. The folder's names are read once here instead, and
// a file that the folder holds in no spelling (as Windows compares names) is created through
// Wine's Unix name of the folder, which Wine takes as written. Elsewhere, and for names the
// folder holds, the paths are the Windows ones (cli_output_folder_win.cpp). Natively each file
// is written straight into the folder (cli_output_folder_posix.cpp).
#pragma once

#include <set>
#include <string>

class OutputFolder {
public:
    // path: the folder's full path; the folder exists.
    explicit OutputFolder(const std::string& path);

    // Writes the file name in the folder as WriteFileAtomically does, not durably.
    bool Write(const std::string& name, const std::string& bytes, std::string* error);

private:
    std::string Folder;
    // Windows only: "\\?\unix\..." of the folder (empty when not to be used), and the folder's
    // names, upper-cased as Windows compares them.
    std::wstring UnixFolder;
    std::set<std::wstring> Held;
};
