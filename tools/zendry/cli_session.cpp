// The tool's session: the scratch application, the library list, and the names given to the DLL.
#include "cli_session.h"

#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "cli_output.h"
#include "common/entry_names.h"
#include "common/entry_types.h"
#include "orca/orca_api.h"

namespace {

const char kScratchApp[] = "zendry_scratch";
const uint32_t kDirectoryMessage = kFirstNoticeMessage + 1;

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

// Windows' error numbers, which the DLL gives in either build for its file and library loading.
const int32_t kErrorFileNotFound = 2;
const int32_t kErrorPathNotFound = 3;
const int32_t kErrorModuleNotFound = 126;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }


// Texts of the DLL's own codes, for the failures whose message the DLL cannot form (a failed
// OpenApp leaves only its code). The application's codes come with VGetErrorExt's message.
const char* OwnCodeText(int32_t code)
{
    switch (code) {
    case kErrorFileNotFound: return "the file does not exist";
    case kErrorPathNotFound: return "the path does not exist";
    case ZENDRY_ERR_NOT_EXPORT_FILE: return "not an exported source file";
    case ZENDRY_ERR_APP_LIBRARY: return "application library unreadable, or a name too long";
    case ZENDRY_ERR_NO_PBINI: return "no PB.INI holds the application";
    case ZENDRY_ERR_NOT_FOUND: return "object not found";
    case ZENDRY_ERR_ANALYSIS: return "object analysis failed";
    case ZENDRY_ERR_OPEN_OBJECT: return "object failed to open";
    case ZENDRY_ERR_LOAD_SOURCE: return "source not loaded";
    case ZENDRY_ERR_NO_SOURCE: return "neither library nor file";
    case ZENDRY_ERR_READ_ONLY: return "application in read-only mode (no work library could be made beside the zendry program)";
    case kErrorModuleNotFound: return "the ORCA library for this PowerBuilder version could not be loaded";
    case ZENDRY_ERR_NO_MEMORY: return "no memory";
    case ZENDRY_ERR_NO_ORCA: return "no ORCA library for this PowerBuilder version";
    case ZENDRY_ERR_NO_SESSION: return "no ORCA session";
    case ZENDRY_ERR_NO_WORK_LIBRARY: return "no work library: read-only";
    case ZENDRY_ERR_NO_LIBRARY_LIST: return "no library list";
    default: return code < 0 ? "ORCA refused the call" : "";
    }
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) { return CompareEntryNames(a, b) == 0; }

bool NameBefore(const std::string& a, const std::string& b) { return CompareEntryNames(a, b) < 0; }

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back())) return folder + name;
    return folder + SeparatorFor(folder) + name;
}

std::string FolderOf(const std::string& path)
{
    for (size_t at = path.size(); at-- > 0;) {
        if (IsPathSeparator(path[at])) return path.substr(0, at == 0 ? 1 : at);
    }
    return std::string();
}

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
    // Windows error numbers reach the DLL's codes from its file and library loading.
    if (message.empty() && code > 0) message = WindowsErrorMessage(code);
    if (code > 0 && !orca.empty()) message += " (ORCA: " + orca + ")";
    std::string text = (code < 0 ? "ORCA result " : "error ") + std::to_string(code);
    return message.empty() ? text : text + ": " + message;
}

std::string DllError(ZendryApp app) { return CodeText(VGetError(app), app); }

bool Session::NameLibrary(const std::string& given, LibraryName* name, std::string* error)
{
    name->Given = given;
    std::string full = FullPath(given);
    // ORCA's messages name the library by the name it was handed.
    if ((int32_t)full.size() <= kAppLibraryField) {
        name->Dll = full;
        ShowPathAs(full, given);
        return true;
    }
    std::string shorter = ShortName(full, ScratchDirectory());
    if ((int32_t)shorter.size() <= kAppLibraryField) {
        name->Dll = shorter;
        ShowPathAs(shorter, given);
        return true;
    }
    *error = "the library path has " + std::to_string(full.size()) +
             " characters and no shorter name of at most " + std::to_string(kAppLibraryField) +
             ", the length of the DLL's application library field";
    return false;
}

Session::Session()
{
    VInit(0, 0);
    home_ = CurrentFolder();
}

Session::~Session()
{
    CloseCurrent();
    CloseNoticeWindow(window_);
    if (!scratchIni_.empty()) RemoveFile(scratchIni_);
    if (!scratch_.empty()) {
        ChangeFolder(home_);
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
int ScratchOwner(const std::string& name)
{
    if (name.compare(0, 6, "zendry") != 0 || name.size() == 6) return 0;
    int pid = 0;
    size_t at = 6;
    for (; at < name.size() && isdigit((unsigned char)name[at]) && pid < 100000000; ++at)
        pid = pid * 10 + (name[at] - '0');
    if (at == 6) return 0;
    if (at < name.size()) {
        if (name[at] != '_' || at + 1 == name.size()) return 0;
        for (++at; at < name.size(); ++at)
            if (!isdigit((unsigned char)name[at])) return 0;
    }
    return pid;
}

// Removes the scratch folders that runs of the tool left behind when they were ended before
// they could remove them: those of processes that run no more.
void RemoveLeftScratch(const std::string& base)
{
    std::vector<std::string> files, folders;
    if (!ListFolder(base, &files, &folders)) return;
    for (const std::string& name : folders) {
        int owner = ScratchOwner(name);
        if (owner != 0 && owner != ProcessId() && !ProcessRuns(owner)) RemoveTree(base + name);
    }
}

}  // namespace

const std::string& Session::ScratchDirectory()
{
    if (!scratch_.empty()) return scratch_;
    std::string base = TemporaryFolder();
    RemoveLeftScratch(base);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = base + "zendry" + std::to_string(ProcessId()) +
                                (attempt ? "_" + std::to_string(attempt) : "");
        if (MakeFolder(candidate)) {
            scratch_ = ShortName(candidate, "");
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
    DirectOrca(int version, std::string* error) : module_(LoadOrca(version, &orca_, error))
    {
        if (module_ == nullptr) return;
        if (!orca_.SessionOpen || !orca_.SessionClose || !orca_.LibraryCreate ||
            !orca_.SessionSetLibraryList || !orca_.CompileEntryImport || !orca_.LibraryDirectory) {
            *error = "the ORCA library of PowerBuilder " + std::to_string(version) +
                     " lacks an ORCA entry point";
            return;
        }
        session_ = orca_.SessionOpen();
        if (session_ == nullptr)
            *error = "the ORCA library of PowerBuilder " + std::to_string(version) + " gave no ORCA session";
    }
    ~DirectOrca()
    {
        if (session_ != nullptr) orca_.SessionClose(session_);
        UnloadOrca(module_);
    }
    HPBORCA Handle() const { return session_; }
    const OrcaEntryPoints& Calls() const { return orca_; }
    std::string LastErrorText()
    {
        char text[256] = "";
        if (orca_.SessionGetError != nullptr) orca_.SessionGetError(session_, text, sizeof text);
        text[sizeof text - 1] = '\0';
        return text;
    }

private:
    OrcaEntryPoints orca_ = {};
    void* module_ = nullptr;
    HPBORCA session_ = nullptr;
};

void ORCA_CALL IgnoreEntry(OrcaDirEntry*, void*) {}

}  // namespace

namespace {

// The scratch library's file name: its version and a mark of its source, so that a lasting
// library made from another source is never taken.
std::string ScratchLibraryName(int version)
{
    uint32_t mark = 2166136261u;  // FNV-1a
    for (const char* c = kScratchSource; *c; ++c) mark = (mark ^ (unsigned char)*c) * 16777619u;
    char name[40];
    snprintf(name, sizeof name, "zscratch%d-%08x.pbl", version, (unsigned)mark);
    return name;
}

}  // namespace

bool Session::MakeScratchLibrary(int version, std::string* error)
{
    // A lasting library made by an earlier run serves as it is.
    std::string lasting = LastingScratchFolder();
    std::string kept = lasting.empty() ? std::string() : JoinPath(lasting, ScratchLibraryName(version));
    bool keepable = !kept.empty() && (int32_t)kept.size() <= kAppLibraryField;
    if (keepable && Probe(kept) == PathKind::kFile) {
        scratchLibrary_ = kept;
        scratchVersion_ = version;
        scratchKept_ = true;
        return true;
    }
    if (ScratchDirectory().empty()) {
        *error = "no scratch directory could be made in the temporary directory";
        return false;
    }
    std::string library = JoinPath(scratch_, ScratchLibraryName(version));
    if ((int32_t)library.size() > kAppLibraryField) {
        *error = "the scratch library's path " + library + " is longer than the " +
                 std::to_string(kAppLibraryField) + " characters of an application library";
        return false;
    }
    DirectOrca orca(version, error);
    if (orca.Handle() == nullptr) return false;
    const OrcaEntryPoints& calls = orca.Calls();
    RemoveFile(library);
    char* list[1] = {&library[0]};
    int32_t result = calls.LibraryCreate(orca.Handle(), library.c_str(), "zendry scratch application");
    if (result == 0) result = calls.SessionSetLibraryList(orca.Handle(), list, 1);
    if (result == 0)
        result = calls.CompileEntryImport(orca.Handle(), library.c_str(), kScratchApp, 0, "", kScratchSource,
                                          (int32_t)strlen(kScratchSource), nullptr, nullptr);
    if (result != 0) {
        std::string text = orca.LastErrorText();
        *error = "the scratch application library could not be made: ORCA result " +
                 std::to_string(result) + (text.empty() ? "" : ": " + text);
        return false;
    }
    // Made whole before it takes its lasting place, where later runs find it.
    scratchKept_ = keepable && MoveIntoPlace(library, kept);
    scratchLibrary_ = scratchKept_ ? kept : library;
    scratchVersion_ = version;
    return true;
}

std::string Session::OrcaLibraryMessage(const std::string& library)
{
    std::string error;
    DirectOrca orca(appVersion_ ? appVersion_ : 5, &error);
    if (orca.Handle() == nullptr) return std::string();
    if (orca.Calls().LibraryDirectory(orca.Handle(), library.c_str(), nullptr, 0, IgnoreEntry, nullptr) == 0)
        return std::string();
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

    // The scratch PB.INI, beside the scratch library: the application's library list, as
    // PowerBuilder writes it. In the lasting folder it is this process's own and goes at the end.
    std::string folder = scratchKept_ ? FolderOf(scratchLibrary_) : ScratchDirectory();
    if (folder.empty()) {
        *error = "no scratch directory could be made in the temporary directory";
        libraries_ = before;
        return nullptr;
    }
    std::string ini = JoinPath(folder, scratchKept_ ? "pb-" + std::to_string(ProcessId()) + ".ini" : "pb.ini");
    if (scratchKept_) scratchIni_ = ini;
    std::string list = scratchLibrary_;
    for (const LibraryName& library : libraries_) list += ";" + library.Dll;
    std::string key = "$" + scratchLibrary_ + "(" + kScratchApp + ")";
    std::string why;
    if (!WriteFileAtomically(ini, "[Application]\r\n" + key + "=" + list + "\r\n", false, &why)) {
        *error = "the scratch PB.INI " + ini + " could not be written " + why;
        libraries_ = before;
        return nullptr;
    }
    std::vector<char> iniPath(ini.begin(), ini.end());
    iniPath.push_back('\0');
    app_ = OpenApp(kScratchApp, scratchLibrary_.c_str(), iniPath.data(), version);
    if (app_ == nullptr && scratchKept_ && !scratchRemade_) {
        // A lasting library that no longer opens (damaged, say) is made again, once.
        scratchRemade_ = true;
        RemoveFile(scratchLibrary_);
        scratchVersion_ = 0;
        libraries_ = before;
        return App(version, libraries, error);
    }
    if (app_ == nullptr) {
        *error = "the application could not be opened: " + CodeText(VGetError(nullptr), nullptr);
        libraries_ = before;
        return nullptr;
    }
    appVersion_ = version;
    return app_;
}

void* Session::Window()
{
    if (window_ == nullptr) window_ = OpenNoticeWindow(OnNotice, this);
    return window_;
}

intptr_t Session::OnNotice(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto* session = static_cast<Session*>(context);
    if (message == kDirectoryMessage && session->listing_ != nullptr) {
        const auto* notice = reinterpret_cast<const ZendryDirectoryNotice*>(lParam);
        DirectoryEntry entry;
        entry.Name = notice->EntryName ? notice->EntryName : "";
        entry.Type = notice->EntryType;
        entry.Time = notice->CreateTime;
        entry.Size = notice->EntrySize;
        entry.Comments = std::string(notice->Comments, strnlen(notice->Comments, sizeof notice->Comments));
        session->listing_->push_back(entry);
    } else if (message == kMatchMessage && session->match_) {
        session->match_(wParam, lParam);
    }
    return 0;
}

bool Session::ListEntries(const LibraryName& library, std::vector<DirectoryEntry>* entries,
                          std::string* error)
{
    int32_t count = VGetLibrariesCount(app_);
    int32_t index = 0;
    for (int32_t i = 1; i <= count && index == 0; ++i) {
        char path[260] = "";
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
        for (char& c : lower) c = Folded(c);
        if (lower.find("version") != std::string::npos)
            *error += " (this session is PowerBuilder " + std::to_string(appVersion_) +
                      "; --pb 3, 4 or 5 names the library's version)";
        return false;
    }
    std::sort(entries->begin(), entries->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return NameBefore(a.Name, b.Name); });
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
