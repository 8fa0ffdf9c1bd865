// The application a command works in: the libraries of its library list in order, each with
// its PowerBuilder version, and its application object when one is named. It comes from a
// PB.INI's [Application] section (--ini), from --app LIBRARY[:APPNAME] with --lib for the other
// libraries, or from an application file (--app-file): the manifest that export --app writes
// beside the folders of the sources, or one written by hand.
//
// An application file holds one item per line, its words split as a run script's are (blanks
// separate, "double quotes" group, "" is a quote); blank lines and lines starting with # are
// skipped:
//   application NAME [LIBRARY]      the application object and its library (the first one)
//   library PATH [version 3|4|5] [folder FOLDER] [comment TEXT]
// Paths are relative to the file's folder. The version, folder and comment say what export
// found and what import makes: the library's header version, the folder of its sources (its
// file name without extension, by default) and its comment.
#pragma once

#include <string>
#include <vector>

// The application file that export --app writes at the top of its folder tree.
const char kApplicationFileName[] = "application.zendry";

// One library of an application's list.
struct ListedLibrary {
    std::string Path;        // as the user gave it, or joined to the folder of its list
    int Version = 0;         // an application file's version; 0 when it names none
    std::string Folder;      // an application file's folder of its sources; empty for the default
    std::string Comment;     // an application file's comment
    bool HasComment = false;
};

struct Application {
    std::string Name;     // the application object, empty when none is named
    std::string Library;  // the library said to hold it, empty when none is named
    std::vector<ListedLibrary> Libraries;
    bool Named() const { return !Libraries.empty(); }
};

// Where a command's application comes from: the options as the user gave them.
struct ApplicationOptions {
    std::string Ini;                // --ini PB.INI
    std::string App;                // --app LIBRARY[:APPNAME]
    std::vector<std::string> Libs;  // --lib LIBRARY, in order
    std::string AppFile;            // --app-file FILE
    bool Given() const { return !Ini.empty() || !App.empty() || !Libs.empty() || !AppFile.empty(); }
};

// The application that the options name, in list order: the application file's or the PB.INI's
// libraries, the --app library (first, when neither lists it) and the --lib libraries, each
// once. False with the error reported.
bool ReadApplication(const ApplicationOptions& options, Application* app);

// An application file's items; false with the error reported as FILE:LINE.
bool ReadApplicationFile(const std::string& file, Application* app);

// The text of an application file: a heading comment, the application line when it names one,
// one line per library with its version, folder and comment.
std::string ApplicationFileText(const Application& app);

// The library whose path or file name is `name`, compared without case; null when none is.
const ListedLibrary* FindListed(const std::vector<ListedLibrary>& libraries, const std::string& name);

// The file name of a path, and that name without its extension.
std::string FileNameOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// A library file's PowerBuilder version by its header (3, 4 or 5); 0 when the file is missing
// or its header names none.
int LibraryVersion(const std::string& path);
