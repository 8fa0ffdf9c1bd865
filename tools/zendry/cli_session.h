// The tool's session with zendry32.dll: one VInit, one scratch application that every command
// works through, and the names under which files and libraries are handed to the DLL.
//
// Loose export files need an application, and an application needs a library that holds its
// application object and a PB.INI that lists its libraries. The session makes both in a
// scratch directory of its own, so no PB.INI and no library of the user's is needed; where the
// platform has a lasting scratch folder, the library is made there once and kept for later runs. The
// user's libraries join the scratch application's library list as commands name them; the
// application is reopened only when a library joins, so a batch of commands runs in one
// opening. The DLL's fixed fields are short: library names are handed over as full paths of at
// most 127 characters (a shorter name for the same file when the path is longer: Windows' 8.3
// form, natively a link to its folder in the scratch directory), files by their full path, or
// as a copy in the scratch directory when that is longer than the DLL takes.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tool_platform.h"
#include "zendry32.h"

// One entry of a library directory, as VGetAppDirectory reports it.
struct DirectoryEntry {
    std::string Name;
    int32_t Type = 0;
    int32_t Time = 0;  // seconds since 1970
    int32_t Size = 0;
    std::string Comments;
};

// A user's library: the path as given and the name the DLL receives.
struct LibraryName {
    std::string Given;
    std::string Dll;
};

const int32_t kAppLibraryField = 127;  // characters of an application library path
const int32_t kFilePathField = 131;    // characters of a file path in the DLL's checks
const int32_t kOpenFilePath = 127;     // characters of a path the DLL's existence test takes

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The scratch application of PowerBuilder version `version`, with `libraries` (DLL names)
    // in its list besides those already there; null with the reason in *error.
    ZendryApp App(int version, const std::vector<LibraryName>& libraries, std::string* error);

    // The entries of a library in the open application's list, ordered by name.
    bool ListEntries(const LibraryName& library, std::vector<DirectoryEntry>* entries,
                     std::string* error);

    // The DLL's name for a user's library; false (with the limit named) when it cannot have one.
    bool NameLibrary(const std::string& given, LibraryName* name, std::string* error);

    // The window for the DLL's reports: match reports sent to it with kMatchMessage reach the
    // handler given to OnMatch (wParam, lParam); null clears it.
    void* Window();
    static const uint32_t kMatchMessage = kFirstNoticeMessage + 2;
    void OnMatch(std::function<void(uintptr_t, intptr_t)> handler) { match_ = std::move(handler); }

    // Where scratch copies of files go (made on first use).
    const std::string& ScratchDirectory();

    // The user's current directory when the run began (where dump.out goes).
    const std::string& HomeDirectory() const { return home_; }

private:
    static intptr_t OnNotice(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool MakeScratchLibrary(int version, std::string* error);
    std::string OrcaLibraryMessage(const std::string& library);
    void CloseCurrent();

    std::string home_;
    std::string scratch_;
    std::string scratchLibrary_;
    int scratchVersion_ = 0;
    bool scratchKept_ = false;    // the scratch library lies in the lasting folder
    bool scratchRemade_ = false;  // a lasting one that failed to open was made again
    std::string scratchIni_;      // a PB.INI of this process's in the lasting folder
    std::vector<LibraryName> libraries_;
    ZendryApp app_ = nullptr;
    int appVersion_ = 0;
    void* window_ = nullptr;
    std::vector<DirectoryEntry>* listing_ = nullptr;
    std::function<void(uintptr_t, intptr_t)> match_;
};

// Whether two names are the same, case ignored (the letters A to Z), as the DLL compares names.
bool SameName(const std::string& a, const std::string& b);
// Names in the order the tool lists them: case ignored, then by character code.
bool NameBefore(const std::string& a, const std::string& b);

// A name joined to a folder as the user wrote the folder (see SeparatorFor).
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder part of a path: before its last separator (the root keeps it); empty when it has
// none, so that JoinPath(FolderOf(path), name) names a file beside path as path names it.
std::string FolderOf(const std::string& path);

// "code N: message" for the application's last error, or for a code without application.
std::string DllError(ZendryApp app);
std::string CodeText(int32_t code, ZendryApp app);

// Entry types: the number for a name, extension or number text (-1 when unknown), and back.
int32_t EntryTypeFromText(const std::string& text);
const char* EntryTypeName(int32_t type);
const char* EntryTypeExtension(int32_t type);
