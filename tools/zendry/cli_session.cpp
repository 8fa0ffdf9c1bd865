// The tool's session: the scratch application, the library list, and the names given to the DLL.
#include "cli_session.h"

#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "cli_orca.h"
#include "common/entry_types.h"

namespace {

const char kScratchApp[] = "zendry_scratch";
const UINT kDirectoryMessage = WM_USER + 1;

// The application object of the scratch library: the least that compiles as one.
const char kScratchSource[] =
    "forward\r\n"
    "global type zendry_scratch from application\r\n"
    "end type\r\n"
    "global transaction sqlca\r\n"
    "global dynamicdescriptionarea sqlda\r\n"
    "global dynamicstagingarea sqlsa\r\n"
    "global error error\r\n"
    "global message message\r\n"
    "end forward\r\n"
    "\r\n"
    "global type zendry_scratch from application\r\n"
    "string appname = \"zendry_scratch\"\r\n"
    "end type\r\n"
    "global zendry_scratch zendry_scratch\r\n";

// The ORCA calls the tool makes itself (see DirectOrca); every other call goes through the DLL.
typedef void* (__stdcall* SessionOpenFn)();
typedef void(__stdcall* SessionCloseFn)(void*);
typedef int32_t(__stdcall* SessionGetErrorFn)(void*, char*, int32_t);
typedef int32_t(__stdcall* LibraryCreateFn)(void*, const char*, const char*);
typedef int32_t(__stdcall* SetLibraryListFn)(void*, char**, int32_t);
typedef void(__stdcall* OrcaCallback)(void*, void*);
typedef int32_t(__stdcall* DirectoryFn)(void*, const char*, char*, int32_t, OrcaCallback, void*);
typedef int32_t(__stdcall* CompileImportFn)(void*, const char*, const char*, int32_t, const char*,
                                            const char*, int32_t, OrcaCallback, void*);

// An entry point of the ORCA library as the function type it has.
template <typename F>
F Entry(HMODULE orca, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(orca, name)));
}

bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ShortForm(const std::string& path)
{
    std::vector<char> buffer(32768);
    DWORD length = GetShortPathNameA(path.c_str(), buffer.data(), (DWORD)buffer.size());
    if (length == 0 || length >= buffer.size()) return path;
    return std::string(buffer.data(), length);
}

void RemoveTree(const std::string& directory)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = directory + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

// Texts of the DLL's own codes, for the failures whose message the DLL cannot form (a failed
// OpenApp leaves only its code). The application's codes come with VGetErrorExt's message.
const char* OwnCodeText(int32_t code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return "the file does not exist";
    case ERROR_PATH_NOT_FOUND: return "the path does not exist";
    case ZENDRY_ERR_NOT_EXPORT_FILE: return "not an exported source file";
    case ZENDRY_ERR_APP_LIBRARY: return "application library unreadable, or a name too long";
    case ZENDRY_ERR_NO_PBINI: return "no PB.INI holds the application";
    case ZENDRY_ERR_NOT_FOUND: return "object not found";
    case ZENDRY_ERR_ANALYSIS: return "object analysis failed";
    case ZENDRY_ERR_OPEN_OBJECT: return "object failed to open";
    case ZENDRY_ERR_LOAD_SOURCE: return "source not loaded";
    case ZENDRY_ERR_NO_SOURCE: return "neither library nor file";
    case ZENDRY_ERR_READ_ONLY: return "application in read-only mode (no work library could be made beside zendry.exe)";
    case ERROR_MOD_NOT_FOUND: return "the ORCA library for this PowerBuilder version could not be loaded";
    case ZENDRY_ERR_NO_MEMORY: return "no memory";
    case ZENDRY_ERR_NO_ORCA: return "no ORCA library for this PowerBuilder version";
    case ZENDRY_ERR_NO_SESSION: return "no ORCA session";
    case ZENDRY_ERR_NO_WORK_LIBRARY: return "no work library: read-only";
    case ZENDRY_ERR_NO_LIBRARY_LIST: return "no library list";
    default: return code < 0 ? "ORCA refused the call" : "";
    }
}

}  // namespace

std::string CodeText(int32_t code, ZendryApp app)
{
    std::string message, orca;
    if (app != nullptr && (code < 0 || code == 99 || code == 102)) {
        // ORCA's own words for its failure, which the DLL keeps: those of the failed call, or of
        // the information or export call behind an object not found or a source not loaded.
        char words[256] = "";
        int32_t failure = VGetOrcaError(app, words, sizeof words);
        if (words[0] != '\0' && (failure == code || (code > 0 && failure < 0))) orca = words;
    }
    if (app != nullptr && VGetError(app) == code) {
        char buffer[512] = "";
        if (VGetErrorExt(app, buffer, sizeof buffer) != 0 || buffer[0] != '\0') message = buffer;
    }
    if (code < 0 && !orca.empty()) message = orca;
    if (message.empty()) message = OwnCodeText(code);
    if (message.empty() && code > 0) {
        // Windows error numbers reach the DLL's codes from its file and library loading.
        char system[256] = "";
        if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)code, 0,
                           system, sizeof system, nullptr) > 0) {
            message = system;
            while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
                message.pop_back();
        }
    }
    if (code > 0 && !orca.empty()) message += " (ORCA: " + orca + ")";
    std::string text = (code < 0 ? "ORCA result " : "error ") + std::to_string(code);
    return message.empty() ? text : text + ": " + message;
}

std::string DllError(ZendryApp app) { return CodeText(VGetError(app), app); }

std::string FullPath(const std::string& path)
{
    std::vector<char> buffer(32768);
    DWORD length = GetFullPathNameA(path.c_str(), (DWORD)buffer.size(), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size()) return path;
    return std::string(buffer.data(), length);
}

bool MakeLibraryName(const std::string& given, LibraryName* name, std::string* error)
{
    name->Given = given;
    std::string full = FullPath(given);
    if ((int32_t)full.size() <= kAppLibraryField) {
        name->Dll = full;
        return true;
    }
    // A library that does not exist yet has a short form only for its directory.
    std::string shortForm = ShortForm(full);
    if (shortForm == full) shortForm = ShortForm(ParentOf(full)) + "\\" + BaseName(full);
    if ((int32_t)shortForm.size() <= kAppLibraryField) {
        name->Dll = shortForm;
        return true;
    }
    *error = "the library path has " + std::to_string(full.size()) +
             " characters and no short form of at most " + std::to_string(kAppLibraryField) +
             ", the length of the DLL's application library field";
    return false;
}

Session::Session()
{
    VInit(0, 0);
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    home_ = directory;
}

Session::~Session()
{
    CloseCurrent();
    if (window_ != nullptr) DestroyWindow(window_);
    if (!scratch_.empty()) {
        SetCurrentDirectoryA(home_.c_str());
        RemoveTree(scratch_);
    }
    WEP(0);
}

void Session::CloseCurrent()
{
    if (app_ != nullptr) CloseApp(app_);
    app_ = nullptr;
}

namespace {

// The process whose scratch folder a name "zendry<pid>" or "zendry<pid>_<n>" is, or 0 when
// the name is no scratch folder's.
DWORD ScratchOwner(const std::string& name)
{
    if (name.compare(0, 6, "zendry") != 0 || name.size() == 6) return 0;
    DWORD pid = 0;
    size_t at = 6;
    for (; at < name.size() && isdigit((unsigned char)name[at]); ++at) pid = pid * 10 + (DWORD)(name[at] - '0');
    if (at == 6) return 0;
    if (at < name.size()) {
        if (name[at] != '_' || at + 1 == name.size()) return 0;
        for (++at; at < name.size(); ++at)
            if (!isdigit((unsigned char)name[at])) return 0;
    }
    return pid;
}

// Whether a process of that id is running (one that cannot be asked is taken to be).
bool ProcessRuns(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Removes the scratch folders that runs of the tool left behind when they were ended before
// they could remove them: those of processes that run no more.
void RemoveLeftScratch(const std::string& base)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((base + "zendry*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> left;
    do {
        DWORD owner = ScratchOwner(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && owner != 0 &&
            owner != GetCurrentProcessId() && !ProcessRuns(owner))
            left.push_back(base + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& folder : left) RemoveTree(folder);
}

}  // namespace

const std::string& Session::ScratchDirectory()
{
    if (!scratch_.empty()) return scratch_;
    char temp[MAX_PATH] = "";
    DWORD length = GetTempPathA(sizeof temp, temp);
    std::string base = length > 0 && length < sizeof temp ? std::string(temp, length) : home_ + "\\";
    if (!base.empty() && base.back() != '\\') base += '\\';
    RemoveLeftScratch(base);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = base + "zendry" + std::to_string(GetCurrentProcessId()) +
                                (attempt ? "_" + std::to_string(attempt) : "");
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            scratch_ = ShortForm(candidate);
            break;
        }
    }
    return scratch_;
}

namespace {

// A session of the tool's own with the version's ORCA library, for the two things the DLL does
// not offer: making the scratch application library, and ORCA's text for a library it refused.
class DirectOrca {
public:
    DirectOrca(int version, std::string* error)
    {
        module_ = LoadOrca(version, error);
        if (module_ == nullptr) return;
        std::string name = "pborc0" + std::to_string(version) + "0.dll";
        auto open = Entry<SessionOpenFn>(module_, "PBORCA_SessionOpen");
        close_ = Entry<SessionCloseFn>(module_, "PBORCA_SessionClose");
        lastError_ = Entry<SessionGetErrorFn>(module_, "PBORCA_SessionGetError");
        Create = Entry<LibraryCreateFn>(module_, "PBORCA_LibraryCreate");
        SetList = Entry<SetLibraryListFn>(module_, "PBORCA_SessionSetLibraryList");
        Import = Entry<CompileImportFn>(module_, "PBORCA_CompileEntryImport");
        Directory = Entry<DirectoryFn>(module_, "PBORCA_LibraryDirectory");
        if (!open || !close_ || !Create || !SetList || !Import || !Directory) {
            *error = std::string(name) + " lacks an ORCA entry point";
            return;
        }
        session_ = open();
        if (session_ == nullptr) *error = std::string(name) + " gave no ORCA session";
    }
    ~DirectOrca()
    {
        if (session_ != nullptr) close_(session_);
        if (module_ != nullptr) FreeLibrary(module_);
    }
    void* Handle() const { return session_; }
    std::string LastErrorText()
    {
        char text[256] = "";
        if (lastError_ != nullptr) lastError_(session_, text, sizeof text);
        text[sizeof text - 1] = '\0';
        return text;
    }

    LibraryCreateFn Create = nullptr;
    SetLibraryListFn SetList = nullptr;
    CompileImportFn Import = nullptr;
    DirectoryFn Directory = nullptr;

private:
    HMODULE module_ = nullptr;
    void* session_ = nullptr;
    SessionCloseFn close_ = nullptr;
    SessionGetErrorFn lastError_ = nullptr;
};

void __stdcall IgnoreEntry(void*, void*) {}

}  // namespace

bool Session::MakeScratchLibrary(int version, std::string* error)
{
    if (ScratchDirectory().empty()) {
        *error = "no scratch directory could be made in the temporary directory";
        return false;
    }
    std::string library = scratch_ + "\\zscratch" + std::to_string(version) + ".pbl";
    if ((int32_t)library.size() > kAppLibraryField) {
        *error = "the scratch library's path " + library + " is longer than the " +
                 std::to_string(kAppLibraryField) + " characters of an application library";
        return false;
    }
    DirectOrca orca(version, error);
    if (orca.Handle() == nullptr) return false;
    DeleteFileA(library.c_str());
    char* list[1] = {&library[0]};
    int32_t result = orca.Create(orca.Handle(), library.c_str(), "zendry scratch application");
    if (result == 0) result = orca.SetList(orca.Handle(), list, 1);
    if (result == 0)
        result = orca.Import(orca.Handle(), library.c_str(), kScratchApp, 0, "", kScratchSource,
                             (int32_t)strlen(kScratchSource), nullptr, nullptr);
    if (result != 0) {
        std::string text = orca.LastErrorText();
        *error = "the scratch application library could not be made: ORCA result " +
                 std::to_string(result) + (text.empty() ? "" : ": " + text);
        return false;
    }
    scratchLibrary_ = library;
    scratchVersion_ = version;
    return true;
}

std::string Session::OrcaLibraryMessage(const std::string& library)
{
    std::string error;
    DirectOrca orca(appVersion_ ? appVersion_ : 5, &error);
    if (orca.Handle() == nullptr) return std::string();
    if (orca.Directory(orca.Handle(), library.c_str(), nullptr, 0, IgnoreEntry, nullptr) == 0) return std::string();
    return orca.LastErrorText();
}

ZendryApp Session::App(int version, const std::vector<LibraryName>& libraries, std::string* error)
{
    // A library that keeps the application from opening leaves the list as it was, so the
    // later commands of a batch still have their application.
    std::vector<LibraryName> before = libraries_;
    bool grown = false;
    for (const LibraryName& library : libraries) {
        bool known = std::any_of(libraries_.begin(), libraries_.end(),
                                 [&](const LibraryName& l) { return SameName(l.Dll, library.Dll); });
        if (!known) {
            libraries_.push_back(library);
            grown = true;
        }
    }
    if (app_ != nullptr && !grown && appVersion_ == version) return app_;
    CloseCurrent();
    if (scratchVersion_ != version && !MakeScratchLibrary(version, error)) return nullptr;

    std::string ini = scratch_ + "\\pb.ini";
    std::string list = scratchLibrary_;
    for (const LibraryName& library : libraries_) list += ";" + library.Dll;
    std::string key = "$" + scratchLibrary_ + "(" + kScratchApp + ")";
    WritePrivateProfileStringA("Application", nullptr, nullptr, ini.c_str());
    if (!WritePrivateProfileStringA("Application", key.c_str(), list.c_str(), ini.c_str())) {
        *error = "the scratch PB.INI " + ini + " could not be written";
        return nullptr;
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // flush
    std::vector<char> iniPath(ini.begin(), ini.end());
    iniPath.push_back('\0');
    app_ = OpenApp(kScratchApp, scratchLibrary_.c_str(), iniPath.data(), version);
    if (app_ == nullptr) {
        *error = "the application could not be opened: " + CodeText(VGetError(nullptr), nullptr);
        libraries_ = before;
        return nullptr;
    }
    appVersion_ = version;
    return app_;
}

HWND Session::Window()
{
    if (window_ != nullptr) return window_;
    WNDCLASSA notices = {};
    notices.lpfnWndProc = WindowProc;
    notices.hInstance = GetModuleHandleA(nullptr);
    notices.lpszClassName = "ZendryToolNotices";
    RegisterClassA(&notices);
    window_ = CreateWindowA(notices.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            notices.hInstance, nullptr);
    if (window_ != nullptr) SetWindowLongPtrA(window_, GWLP_USERDATA, (LONG_PTR)this);
    return window_;
}

LRESULT CALLBACK Session::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (session != nullptr && message == kDirectoryMessage && session->listing_ != nullptr) {
        const auto* notice = reinterpret_cast<const ZendryDirectoryNotice*>(lParam);
        DirectoryEntry entry;
        entry.Name = notice->EntryName ? notice->EntryName : "";
        entry.Type = notice->EntryType;
        entry.TimeText = std::string(notice->TimeText, strnlen(notice->TimeText, sizeof notice->TimeText));
        entry.Time = notice->CreateTime;
        entry.Size = notice->EntrySize;
        entry.Comments = std::string(notice->Comments, strnlen(notice->Comments, sizeof notice->Comments));
        session->listing_->push_back(entry);
        return 0;
    }
    if (session != nullptr && message == kMatchMessage) {
        if (session->match_) session->match_(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Session::ListEntries(const LibraryName& library, std::vector<DirectoryEntry>* entries,
                          std::string* error)
{
    int32_t count = VGetLibrariesCount(app_);
    int32_t index = 0;
    for (int32_t i = 1; i <= count && index == 0; ++i) {
        char path[MAX_PATH] = "";
        if (VGetLibrary(app_, i, path, sizeof path) > 0 && SameName(path, library.Dll)) index = i;
    }
    if (index == 0 || Window() == nullptr) {
        *error = "the library is not in the application's list";
        return false;
    }
    entries->clear();
    listing_ = entries;
    int32_t result = VGetAppDirectory(app_, index, window_, kDirectoryMessage);
    listing_ = nullptr;
    if (result != 0) {
        // ORCA's own words for a library it refused, from a session of the tool's.
        std::string words = OrcaLibraryMessage(library.Dll);
        *error = "the library could not be listed: " +
                 (words.empty() ? CodeText(result, nullptr) : "ORCA result " + std::to_string(result) + ": " + words);
        std::string lower = words;
        for (char& c : lower) c = (char)tolower((unsigned char)c);
        if (lower.find("version") != std::string::npos)
            *error += " (this session is PowerBuilder " + std::to_string(appVersion_) +
                      "; --pb 3, 4 or 5 names the library's version)";
        return false;
    }
    std::sort(entries->begin(), entries->end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return lstrcmpiA(a.Name.c_str(), b.Name.c_str()) < 0;
    });
    return true;
}

namespace {
// The tool's words for the entry types (--type and its tables), indexed by entry type.
const char* const kTypeNames[kEntryTypeCount] = {
    "application", "datawindow", "function", "menu",    "query",       "structure",
    "userobject",  "window",     "pipeline", "project", "proxyobject",
};

bool IsEntryType(int32_t type) { return type >= 0 && type < kEntryTypeCount; }
}  // namespace

int32_t EntryTypeFromText(const std::string& text)
{
    for (int32_t t = 0; t < kEntryTypeCount; ++t) {
        if (SameName(text, kTypeNames[t]) || SameName(text, kEntryExtensions[t])) return t;
    }
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    if (text == "10") return 10;
    return -1;
}

const char* EntryTypeName(int32_t type) { return IsEntryType(type) ? kTypeNames[type] : "?"; }

const char* EntryTypeExtension(int32_t type) { return IsEntryType(type) ? kEntryExtensions[type] : "sr?"; }
