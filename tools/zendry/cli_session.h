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

#include "common/pb_versions.h"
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

// A user's library: the path as given, the name the DLL receives, and its PowerBuilder version
// by its header (0 when the file is missing or its header names none).
struct LibraryName {
    std::string Given;
    std::string Dll;
    int Version = 0;
};

const int32_t kAppLibraryField = 127;  // characters of an application library path
const int32_t kOpenFilePath = 127;     // characters of a path the DLL's existence test takes

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The application of PowerBuilder version `version` (3, 4 or 5), with `libraries` in the
    // lists besides those already there: each library joins the application of its own version
    // (of `version` when its header names none), one application per version. An application
    // whose list grew is opened again when it is next asked for, so a command names all its
    // libraries before it loads objects. The application object is the scratch application, or
    // the user's where UseApplication names one that its library holds. Null with the reason
    // in *error.
    ZendryApp App(int version, const std::vector<LibraryName>& libraries, std::string* error);

    // The application whose list the library joined, or, when it joined none, the application
    // of its version (of `version` when its header names none) with it in its list.
    ZendryApp AppFor(const LibraryName& library, int version, std::string* error);

    // Makes the user's application object current in the applications of its library's
    // version: `name`, or the one application entry of the library when the name is empty.
    // While the library does not hold it (an import that builds the library), the scratch
    // application stands in.
    void UseApplication(const std::string& name, const LibraryName& library);

    // The entries of a library in the list of the application it joined, ordered by name.
    bool ListEntries(const LibraryName& library, std::vector<DirectoryEntry>* entries,
                     std::string* error);

    // A library's comment, read through a session of the tool's own with the ORCA of the
    // library's version (no export reads it); false with the reason in *error.
    bool LibraryComment(const LibraryName& library, std::string* comment, std::string* error);

    // Regenerates an entry once more through a session of the tool's own, over the library list
    // of the application that holds the library, for its compile messages ("line:message"),
    // which the DLL does not collect. ORCA's result; -1 when no session could be had.
    int32_t RegenerationMessages(const LibraryName& library, const std::string& entry, int32_t type,
                                 std::vector<std::string>* messages);

    // The application object current in the application of a version: the user's, or empty for
    // the scratch application.
    std::string CurrentApplication(int version);

    // The DLL's name for a user's library; false (with the limit named) when it cannot have one.
    bool NameLibrary(const std::string& given, LibraryName* name, std::string* error);

    // The window for the DLL's reports: match reports sent to it with kMatchMessage reach the
    // handler given to OnMatch (wParam, lParam); null clears it.
    void* Window();
    static const uint32_t kMatchMessage = kFirstNoticeMessage + 2;
    void OnMatch(std::function<void(uintptr_t, intptr_t)> handler) { match_ = std::move(handler); }

    // Where scratch copies of files go (made on first use).
    const std::string& ScratchDirectory();

private:
    // The application of one version, its scratch library and the libraries of its list.
    struct VersionApp {
        ZendryApp App = nullptr;
        bool Stale = false;           // its list grew since it was opened
        std::string ScratchLibrary;   // empty until made
        bool ScratchKept = false;     // the scratch library lies in the lasting folder
        bool ScratchRemade = false;   // a lasting one that failed to open was made again
        std::string Ini;              // a PB.INI of this process's in the lasting folder
        std::vector<LibraryName> Libraries;
        std::string AppName;          // the user's application object, when it is current,
        std::string AppLibrary;       // and the library that holds it
    };
    static intptr_t OnNotice(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
    VersionApp* ForVersion(int version);
    VersionApp* Holding(const LibraryName& library, int* version);
    bool Open(int version, VersionApp& v, std::string* error);
    bool OpenWith(int version, VersionApp& v, const std::string& appName, const std::string& appLibrary,
                  std::string* error);
    std::string UserApplicationName(int version, VersionApp& v);
    bool MakeScratchLibrary(int version, VersionApp& v, std::string* error);
    std::string OrcaLibraryMessage(int version, const std::string& library);
    void CloseAll();

    std::string home_;             // the current folder at the start, gone back to before the scratch goes
    std::string scratch_;
    VersionApp apps_[kPBVersionCount];
    std::string userAppName_;      // UseApplication's
    LibraryName userAppLibrary_;
    bool userAppNoted_ = false;    // the note on an application that could not be told was given
    void* window_ = nullptr;
    std::vector<DirectoryEntry>* listing_ = nullptr;
    std::function<void(uintptr_t, intptr_t)> match_;
};

// Whether two names are the same, case ignored (the letters A to Z), as the DLL compares names.
bool SameName(const std::string& a, const std::string& b);
// Names in the order the tool lists them: case ignored, then by character code.
bool NameBefore(const std::string& a, const std::string& b);
// The text with the letters A to Z in lower case: one key for all the names SameName finds equal.
std::string LowerCase(std::string text);
// Whether a text ends in suffix, case ignored as SameName ignores it.
bool EndsWithNoCase(const std::string& text, const char* suffix);
// Whether a path names a library by its extension, .pbl or .pbd.
bool IsLibraryPath(const std::string& path);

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
