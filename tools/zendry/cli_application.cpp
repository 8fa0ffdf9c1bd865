// The application of a command: its library list from a PB.INI, the options or an application
// file, and the versions that the libraries' headers give.
#include "cli_application.h"

#include <stdlib.h>

#include "cli_dispatch.h"
#include "cli_output.h"
#include "cli_session.h"
#include "common/pb_versions.h"
#include "platform/ini_text.h"

namespace {

const char kApplicationWord[] = "application";
const char kLibraryWord[] = "library";

// Adds a library to the list unless the list holds it already (its path compared without
// case); returns the one in the list.
ListedLibrary& AddListed(std::vector<ListedLibrary>* libraries, const ListedLibrary& library)
{
    for (ListedLibrary& known : *libraries)
        if (SameName(known.Path, library.Path)) return known;
    libraries->push_back(library);
    return libraries->back();
}

// A path of a list, taken from the list's folder when it is relative.
std::string FromListFolder(const std::string& listFile, const std::string& path)
{
    return IsAbsolutePath(path) ? path : JoinPath(FolderOf(listFile), path);
}

// The text of a file that lists libraries; false, reported as no such `what`, when it cannot be
// read.
bool ReadListText(const std::string& file, const char* what, std::string* text)
{
    int32_t error = 0;
    if (ReadBytes(FullPath(file), 0, text, &error)) return true;
    ReportError(file, std::string("no such ") + what + " (" + SystemErrorText(error) + ")");
    return false;
}

// The libraries and the application that a PB.INI's [Application] section lists: each key
// $LIBRARY(APPNAME) holds one application's library list; with several, the lists are joined
// and no application is taken unless --app names one of them.
bool ReadIni(const std::string& ini, Application* app)
{
    std::string text;
    if (!ReadListText(ini, "PB.INI", &text)) return false;
    size_t before = app->Libraries.size();
    int applications = 0;
    std::string name, library;
    VisitIniSection(text, "Application", [&](const std::string& key, const std::string& list) {
        if (key.size() < 4 || key[0] != '$' || key.back() != ')') return true;
        size_t open = key.rfind('(');
        if (open == std::string::npos || open < 2) return true;
        ++applications;
        library = key.substr(1, open - 1);
        name = key.substr(open + 1, key.size() - open - 2);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            std::string path = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!path.empty()) {
                ListedLibrary listed;
                listed.Path = FromListFolder(ini, path);
                AddListed(&app->Libraries, listed);
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return true;
    });
    if (app->Libraries.size() == before) {
        ReportError(ini, "the PB.INI lists no libraries in its [Application] section");
        return false;
    }
    if (applications == 1 && !name.empty()) {
        // The key names the library as PowerBuilder wrote it: the listed one of its file name.
        const ListedLibrary* listed = FindListed(app->Libraries, library);
        app->Name = name;
        app->Library = listed != nullptr ? listed->Path : FromListFolder(ini, library);
    }
    return true;
}

// The words of a library line after its path: version, folder and comment, each a keyword and
// its value. False with the problem in *why.
bool ReadLibraryWords(const std::vector<std::string>& words, ListedLibrary* library, std::string* why)
{
    for (size_t i = 2; i < words.size(); i += 2) {
        const std::string& key = words[i];
        if (i + 1 >= words.size()) {
            *why = "\"" + key + "\" needs a value";
            return false;
        }
        const std::string& value = words[i + 1];
        if (key == "version") {
            library->Version = PBVersionOfWord(value.c_str());
            if (library->Version == 0) {
                *why = "the version must be 3, 4 or 5, not \"" + value + "\"";
                return false;
            }
        } else if (key == "folder") {
            library->Folder = value;
        } else if (key == "comment") {
            library->Comment = value;
            library->HasComment = true;
        } else {
            *why = "\"" + key + "\" is no word of a library line (version, folder, comment)";
            return false;
        }
    }
    return true;
}

// A word as a run script's splitting gives it back: quoted when it holds a blank or a quote,
// is empty or could be read as a comment.
std::string Quoted(const std::string& word)
{
    bool plain = !word.empty() && word[0] != '#' && word.find_first_of(" \t\"") == std::string::npos;
    if (plain) return word;
    std::string quoted = "\"";
    for (char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string FileNameOf(const std::string& path)
{
    for (size_t at = path.size(); at-- > 0;)
        if (IsPathSeparator(path[at])) return path.substr(at + 1);
    return path;
}

std::string BaseNameOf(const std::string& path)
{
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

const ListedLibrary* FindListed(const std::vector<ListedLibrary>& libraries, const std::string& name)
{
    for (const ListedLibrary& l : libraries)
        if (SameName(l.Path, name)) return &l;
    for (const ListedLibrary& l : libraries)
        if (SameName(FileNameOf(l.Path), FileNameOf(name))) return &l;
    return nullptr;
}

int LibraryVersion(const std::string& path)
{
    std::string header;
    if (!ReadBytes(FullPath(path), 32, &header)) return 0;
    return PBVersionOfHeader(header.data(), header.size());
}

bool ReadApplicationFile(const std::string& file, Application* app)
{
    std::string text;
    if (!ReadListText(file, "application file", &text)) return false;
    size_t before = app->Libraries.size();
    size_t start = 0;
    int number = 0;
    std::string appName, appLibrary;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> words;
        std::string why;
        if (!SplitScriptLine(line, &words)) {
            why = "an unclosed quote";
        } else if (words[0] == kApplicationWord) {
            if (words.size() < 2 || words.size() > 3) why = "use: application NAME [LIBRARY]";
            else {
                appName = words[1];
                appLibrary = words.size() > 2 ? FromListFolder(file, words[2]) : std::string();
            }
        } else if (words[0] == kLibraryWord) {
            ListedLibrary library;
            if (words.size() < 2) {
                why = "use: library PATH [version 3|4|5] [folder FOLDER] [comment TEXT]";
            } else if (ReadLibraryWords(words, &library, &why)) {
                library.Path = FromListFolder(file, words[1]);
                AddListed(&app->Libraries, library) = library;
            }
        } else {
            why = "\"" + words[0] + "\" starts no line of an application file (application, library)";
        }
        if (!why.empty()) {
            ReportError(file + ":" + std::to_string(number), why);
            return false;
        }
    }
    if (app->Libraries.size() == before) {
        ReportError(file, "the application file lists no library");
        return false;
    }
    if (!appName.empty()) {
        app->Name = appName;
        app->Library = appLibrary.empty() ? app->Libraries[before].Path : appLibrary;
    }
    return true;
}

std::string ApplicationFileText(const Application& app)
{
    std::string text =
        "# The application's libraries in the order of its library list, each with its version,\n"
        "# the folder of its sources and its comment (zendry export --app; docs/cli.md).\n";
    if (!app.Name.empty()) {
        text += std::string(kApplicationWord) + " " + Quoted(app.Name);
        if (!app.Library.empty()) text += " " + Quoted(app.Library);
        text += "\n";
    }
    for (const ListedLibrary& l : app.Libraries) {
        text += std::string(kLibraryWord) + " " + Quoted(l.Path);
        if (l.Version != 0) text += " version " + std::to_string(l.Version);
        if (!l.Folder.empty()) text += " folder " + Quoted(l.Folder);
        if (l.HasComment) text += " comment " + Quoted(l.Comment);
        text += "\n";
    }
    return text;
}

bool ReadApplication(const ApplicationOptions& options, Application* app)
{
    *app = Application();
    if (!options.AppFile.empty() && !ReadApplicationFile(options.AppFile, app)) return false;
    if (!options.Ini.empty() && !ReadIni(options.Ini, app)) return false;
    if (!options.App.empty()) {
        // LIBRARY.pbl:APPNAME, the name after the last ':' that follows the library's extension.
        std::string library = options.App, name;
        size_t colon = library.rfind(':');
        if (colon != std::string::npos && colon > 4 && IsLibraryPath(library.substr(0, colon))) {
            name = library.substr(colon + 1);
            library.resize(colon);
        }
        const ListedLibrary* listed = FindListed(app->Libraries, library);
        if (listed == nullptr) {
            ListedLibrary first;
            first.Path = library;
            app->Libraries.insert(app->Libraries.begin(), first);
        } else {
            library = listed->Path;
        }
        if (!name.empty() || !SameName(app->Library, library)) app->Name = name;
        app->Library = library;
    }
    for (const std::string& lib : options.Libs) {
        ListedLibrary listed;
        listed.Path = lib;
        AddListed(&app->Libraries, listed);
    }
    return true;
}
