// The tool's session: the scratch application, the library list, and the names given to the DLL.
#include "cli_session.h"

#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "cli_application.h"
#include "cli_output.h"
#include "common/entry_names.h"
#include "common/entry_types.h"
#include "orca/orca_api.h"

namespace {

// This one name ties three places together: the type declared in kScratchSource, the entry
// MakeScratchLibrary imports, and the application name OpenWith puts into the PB.INI key. Change
// them together.
const char kScratchApp[] = "zendry_scratch";
// Shares the notice window with Session::kMatchMessage (kFirstNoticeMessage + 2), so the two
// numbers must stay different: OnNotice tells the reports apart by them alone.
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


// Texts of the DLL's own codes, for the failures whose message the DLL cannot form (a failed
// OpenApp leaves only its code). The application's codes come with VGetErrorExt's message.
const char* OwnCodeText(int32_t code)
{
    // An unlisted code of zero or more gives an empty text, and CodeText takes that as the sign to
    // ask Windows for a message. A negative code always gets some text.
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

// A strict order, as std::sort needs in ListEntries: two names differing only in case come out as
// neither before the other.
bool NameBefore(const std::string& a, const std::string& b) { return CompareEntryNames(a, b) < 0; }

std::string LowerCase(std::string text)
{
    // Only the bytes of A to Z change, whatever the locale, so accented Windows-1252 letters keep
    // their bytes. RunSalvage uses the result as a set key for file names.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    size_t n = strlen(suffix);
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix. "a.PBL" with ".pbl" compares the substring from index 1.
    return text.size() >= n && SameName(text.substr(text.size() - n), suffix);
}

bool IsLibraryPath(const std::string& path)
{
    return EndsWithNoCase(path, ".pbl") || EndsWithNoCase(path, ".pbd");
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder adds no separator; otherwise a bare file name would turn into a path from
    // the root.
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back())) return folder + name;
    return folder + SeparatorFor(folder) + name;
}

std::string FolderOf(const std::string& path)
{
    // Walks back from the end with an unsigned index: the test reads it before the decrement, so
    // index 0 is still visited and the loop then stops. With "/" as separator, "a/b.pbl" gives "a"
    // and "/b.pbl" gives "/".
    for (size_t at = path.size(); at-- > 0;) {
        if (IsPathSeparator(path[at])) return path.substr(0, at == 0 ? 1 : at);
    }
    return std::string();
}

// Builds the text from the most specific source that has one: ORCA's words for a negative code,
// then the DLL's message, then OwnCodeText, then Windows. A null app skips the first two.
std::string CodeText(int32_t code, ZendryApp app)
{
    std::string message, orca;
    if (app != nullptr && (code < 0 || code == 99 || code == 102)) {
        // ORCA's own words for its failure, which the DLL keeps: those of the failed call, or of
        // the information or export call behind an object not found or a source not loaded.
        char words[256] = "";
        int32_t failure = VGetOrcaError(app, words, sizeof words);
        // ORCA's words count only if they belong to this failure. Code -3 takes them when the kept
        // result is also -3, but not when it is -7; a positive code takes them from any negative
        // result.
        if (words[0] != '\0' && (failure == code || (code > 0 && failure < 0))) orca = words;
    }
    // The DLL's message describes its last error only, so it is fetched just when that error is
    // the code asked about.
    if (app != nullptr && VGetError(app) == code) {
        char buffer[512] = "";
        if (VGetErrorExt(app, buffer, sizeof buffer) != 0 || buffer[0] != '\0') message = buffer;
    }
    if (code < 0 && !orca.empty()) message = orca;
    if (message.empty()) message = OwnCodeText(code);
    // Windows error numbers reach the DLL's codes from its file and library loading.
    if (message.empty() && code > 0) message = WindowsErrorMessage(code);
    // For a positive code ORCA's words are added to the message as the cause; for a negative one
    // they have already replaced it.
    if (code > 0 && !orca.empty()) message += " (ORCA: " + orca + ")";
    // The sign picks the wording: -3 begins "ORCA result -3", while 2 without an application gives
    // "error 2: the file does not exist".
    std::string text = (code < 0 ? "ORCA result " : "error ") + std::to_string(code);
    return message.empty() ? text : text + ": " + message;
}

std::string DllError(ZendryApp app) { return CodeText(VGetError(app), app); }

// Fills Given and Version even when it fails; Dll is set only on success. A full path of 127
// characters is handed over as it is, one of 128 needs a shorter name.
bool Session::NameLibrary(const std::string& given, LibraryName* name, std::string* error)
{
    name->Given = given;
    name->Version = LibraryVersion(given);
    std::string full = FullPath(given);
    // ORCA's messages name the library by the name it was handed.
    if ((int32_t)full.size() <= kAppLibraryField) {
        name->Dll = full;
        ShowPathAs(full, given);
        return true;
    }
    // Asking for the scratch directory here makes it if no earlier call did, so a long path can
    // create a folder even when no application is ever opened.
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

// The order matters. Applications are closed before their PB.INI files and scratch libraries are
// removed, and WEP, the counterpart of the constructor's VInit, comes last because CloseApp still
// needs the DLL.
Session::~Session()
{
    CloseAll();
    CloseNoticeWindow(window_);
    for (VersionApp& v : apps_)
        if (!v.Ini.empty()) RemoveFile(v.Ini);
    if (!scratch_.empty()) {
        // Windows does not remove a folder that is a process's current one, so the tool steps out
        // of it first.
        ChangeFolder(home_);
        RemoveTree(scratch_);
    }
    WEP(0);
}

// Clears each handle it closes, so a second call does nothing. Library lists and scratch library
// names stay.
void Session::CloseAll()
{
    for (VersionApp& v : apps_) {
        if (v.App != nullptr) CloseApp(v.App);
        v.App = nullptr;
    }
}

Session::VersionApp* Session::ForVersion(int version)
{
    // apps_ and kPBVersions run in parallel: the same index means the same version in both. A null
    // result is not always an error; App uses it to see that a library's header names no known
    // version.
    for (int i = 0; i < kPBVersionCount; ++i)
        if (kPBVersions[i].Number == version) return &apps_[i];
    return nullptr;
}

Session::VersionApp* Session::Holding(const LibraryName& library, int* version)
{
    // Compares the names given to the DLL, not those the user typed. *version is written only on a
    // hit, so callers set a value beforehand. App takes a library out of one list before adding it
    // to another, so the first hit is enough.
    for (int i = 0; i < kPBVersionCount; ++i) {
        for (const LibraryName& l : apps_[i].Libraries) {
            if (!SameName(l.Dll, library.Dll)) continue;
            *version = kPBVersions[i].Number;
            return &apps_[i];
        }
    }
    return nullptr;
}

namespace {

// The process whose scratch folder a name "zendry<pid>" or "zendry<pid>_<n>" is, or 0 when
// the name is no scratch folder's.
int ScratchOwner(const std::string& name)
{
    // Accepts "zendry412" and "zendry412_2", both giving 412. "zendry", "zendryx", "zendry412_"
    // and "zendry412_a" give 0, which keeps RemoveLeftScratch from deleting folders that merely
    // start alike.
    if (name.compare(0, 6, "zendry") != 0 || name.size() == 6) return 0;
    int pid = 0;
    size_t at = 6;
    // The bound on pid keeps the number within an int: a digit is added only while pid is below
    // 100000000, so the largest result is 999999999. Digits left over are no "_" and make the name
    // fail below.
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
    // A temporary folder that cannot be listed only means that nothing is tidied; the session goes
    // on.
    if (!ListFolder(base, &files, &folders)) return;
    for (const std::string& name : folders) {
        int owner = ScratchOwner(name);
        // A folder stays when its number now belongs to another running process, even if that
        // process is not this tool. The plain joining relies on base ending in a separator.
        if (owner != 0 && owner != ProcessId() && !ProcessRuns(owner)) RemoveTree(base + name);
    }
}

}  // namespace

const std::string& Session::ScratchDirectory()
{
    // The result is kept for the session, so the tidying runs only until a folder has been made.
    // An empty result means none could be made; callers must test for it, and the next call tries
    // again.
    if (!scratch_.empty()) return scratch_;
    std::string base = TemporaryFolder();
    RemoveLeftScratch(base);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Process 412 tries "zendry412", then "zendry412_1", "zendry412_2" and so on. The names
        // must keep the form ScratchOwner reads, or a later run could not recognise the folder as
        // left behind.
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

// A session of the tool's own with the version's ORCA library, for what the DLL does not offer:
// making the scratch application library, ORCA's text for a library it refused, a library's
// comment and the compile messages of a regeneration.
class DirectOrca {
public:
    // The constructor cannot return failure, so callers test Handle(): null means no usable
    // session, with the reason in *error. The object is made for one task and closes its session
    // at the end of the scope.
    DirectOrca(int version, std::string* error) : module_(LoadOrca(version, &orca_, error))
    {
        if (module_ == nullptr) return;
        // Only the calls needed by every use or by the making of the scratch library are required
        // here. SessionGetError, CompileEntryRegenerate and SessionSetCurrentAppl may be absent
        // and are tested where they are used.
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
        // The session goes before the module, since SessionClose is code inside that module.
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
    // Must be declared before module_: members are initialised in this order, and LoadOrca fills
    // orca_ while module_ is being initialised. The other way round, the {} would wipe the entry
    // points again.
    OrcaEntryPoints orca_ = {};
    void* module_ = nullptr;
    HPBORCA session_ = nullptr;
};

// LibraryDirectory reports each entry through a callback. The callers here want only its result or
// the library's comment, so the entries are dropped.
void ORCA_CALL IgnoreEntry(OrcaDirEntry*, void*) {}

void ORCA_CALL CollectMessage(OrcaCompileError* error, void* data)
{
    auto* messages = static_cast<std::vector<std::string>*>(data);
    messages->push_back(std::to_string(error->LineNumber) + ":" + (error->MessageText ? error->MessageText : ""));
}

}  // namespace

namespace {

// The scratch library's file name: its version and a mark of its source, so that a lasting
// library made from another source is never taken.
std::string ScratchLibraryName(int version)
{
    uint32_t mark = 2166136261u;  // FNV-1a
    for (const char* c = kScratchSource; *c; ++c) mark = (mark ^ (unsigned char)*c) * 16777619u;
    // Ample room: for version 5 the name is 22 characters, "zscratch5-" with eight hexadecimal
    // digits and ".pbl".
    char name[40];
    snprintf(name, sizeof name, "zscratch%d-%08x.pbl", version, (unsigned)mark);
    return name;
}

}  // namespace

// Sets ScratchLibrary and ScratchKept only on success. The library is either found in the lasting
// folder or built in the scratch directory and then moved there if possible.
bool Session::MakeScratchLibrary(int version, VersionApp& v, std::string* error)
{
    // A lasting library made by an earlier run serves as it is.
    std::string lasting = LastingScratchFolder();
    std::string kept = lasting.empty() ? std::string() : JoinPath(lasting, ScratchLibraryName(version));
    // The lasting place is passed over when the platform has none or its path exceeds the 127
    // characters; the library then lives in the scratch directory for this run only.
    bool keepable = !kept.empty() && (int32_t)kept.size() <= kAppLibraryField;
    // Only the file's presence is tested. Whether it still opens shows in OpenWith, which removes
    // a failing one and comes back here.
    if (keepable && Probe(kept) == PathKind::kFile) {
        v.ScratchLibrary = kept;
        v.ScratchKept = true;
        return true;
    }
    // This call also sets scratch_, which is read directly below, so it must come first.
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
    // ORCA takes the list as writable character pointers, so this one points into library's own
    // buffer; library must not be changed while the list is in use.
    char* list[1] = {&library[0]};
    int32_t result = calls.LibraryCreate(orca.Handle(), library.c_str(), "zendry scratch application");
    // Each step runs only if the one before gave 0, so result keeps the first failure. ORCA needs
    // the library to exist before it is listed, and the list to be set before an import. Type 0 is
    // the application entry.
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
    v.ScratchKept = keepable && MoveIntoPlace(library, kept);
    // If the move did not succeed, the library is used from the scratch directory and goes with it
    // at the end.
    v.ScratchLibrary = v.ScratchKept ? kept : library;
    return true;
}

// Repeats the directory call only to get ORCA's words. It returns empty when no session can be had
// or when the call succeeds this time, and ListEntries then falls back on CodeText.
std::string Session::OrcaLibraryMessage(int version, const std::string& library)
{
    std::string error;
    DirectOrca orca(version, &error);
    if (orca.Handle() == nullptr) return std::string();
    if (orca.Calls().LibraryDirectory(orca.Handle(), library.c_str(), nullptr, 0, IgnoreEntry, nullptr) == 0)
        return std::string();
    return orca.LastErrorText();
}

bool Session::LibraryComment(const LibraryName& library, std::string* comment, std::string* error)
{
    int version = 0;
    // A library that has joined an application is read with that application's ORCA, which also
    // covers one whose header named no version. Otherwise the header's version decides.
    if (Holding(library, &version) == nullptr) version = library.Version;
    DirectOrca orca(version, error);
    if (orca.Handle() == nullptr) return false;
    char text[kOrcaCommentsSize + 1] = "";
    int32_t result = orca.Calls().LibraryDirectory(orca.Handle(), library.Dll.c_str(), text, kOrcaCommentsSize,
                                                   IgnoreEntry, nullptr);
    if (result != 0) {
        *error = "its comment could not be read: ORCA result " + std::to_string(result) + ": " + orca.LastErrorText();
        return false;
    }
    // Ends the text by force, so a comment that fills the whole field is still a proper string of
    // at most kOrcaCommentsSize - 1 characters.
    text[kOrcaCommentsSize - 1] = '\0';
    *comment = text;
    return true;
}

// The library must already be in an application's list; otherwise the result is -1. New messages
// are appended to *messages, which is not cleared first.
int32_t Session::RegenerationMessages(const LibraryName& library, const std::string& entry, int32_t type,
                                      std::vector<std::string>* messages)
{
    int version = 0;
    VersionApp* v = Holding(library, &version);
    std::string error;
    if (v == nullptr) return -1;
    DirectOrca orca(version, &error);
    const OrcaEntryPoints& calls = orca.Calls();
    if (orca.Handle() == nullptr || !calls.CompileEntryRegenerate || !calls.SessionSetCurrentAppl) return -1;
    // The list and the application object of the DLL's application, so the messages are those
    // of the regeneration it made.
    bool user = !v->AppName.empty();
    std::vector<std::string> names;
    // Mirrors the list OpenWith writes: the scratch library leads for the scratch application and
    // is left out for the user's. Keep the two in step, or names may resolve differently here.
    if (!user) names.push_back(v->ScratchLibrary);
    for (const LibraryName& l : v->Libraries) names.push_back(l.Dll);
    std::vector<char*> list;
    // These pointers go into the strings of names, so names must be complete before this loop and
    // stay untouched until the last ORCA call.
    for (std::string& name : names) list.push_back(&name[0]);
    std::string appLibrary = user ? v->AppLibrary : v->ScratchLibrary;
    std::string appName = user ? v->AppName : std::string(kScratchApp);
    // The list goes first: ORCA accepts a current application only from a library in its list.
    if (calls.SessionSetLibraryList(orca.Handle(), list.data(), (int32_t)list.size()) != 0 ||
        calls.SessionSetCurrentAppl(orca.Handle(), appLibrary.c_str(), appName.c_str()) != 0)
        return -1;
    return calls.CompileEntryRegenerate(orca.Handle(), library.Dll.c_str(), entry.c_str(), type, CollectMessage,
                                        messages);
}

std::string Session::CurrentApplication(int version)
{
    // AppName is recorded when an application opens, so the answer is also empty for a version
    // that is unknown or has not been opened yet.
    VersionApp* v = ForVersion(version);
    return v != nullptr ? v->AppName : std::string();
}

// Works in two stages: it files each library under its version and marks the changed applications
// stale, then reopens only the wanted one. Others stay stale until asked for.
ZendryApp Session::App(int version, const std::vector<LibraryName>& libraries, std::string* error)
{
    VersionApp* wanted = ForVersion(version);
    if (wanted == nullptr) {
        *error = "PowerBuilder " + std::to_string(version) + " is no version of the 3/4/5 family";
        return nullptr;
    }
    // A copy of every version's list, not just the wanted one's, because the loop below may move a
    // library between versions.
    std::vector<LibraryName> listed[kPBVersionCount];
    for (int i = 0; i < kPBVersionCount; ++i) listed[i] = apps_[i].Libraries;
    for (const LibraryName& library : libraries) {
        // A library joined the application of its version, or, while it named none (it was
        // still to be made), that of the version asked for; one made since moves to its own.
        int joined = 0;
        VersionApp* held = Holding(library, &joined);
        // Example: a library of version 0 joins the application of version 5. Asked for again with
        // version 0 or 5, it stays; once its header says 4, it leaves that list and joins version
        // 4.
        if (held != nullptr && (library.Version == 0 || library.Version == joined)) continue;
        if (held != nullptr) {
            held->Libraries.erase(std::remove_if(held->Libraries.begin(), held->Libraries.end(),
                                                 [&](const LibraryName& l) { return SameName(l.Dll, library.Dll); }),
                                  held->Libraries.end());
            held->Stale = true;
        }
        VersionApp* own = ForVersion(library.Version);
        // A library whose version is unknown goes to the wanted application, one of a known
        // version to its own, even when that is not the application returned.
        VersionApp& v = own != nullptr ? *own : *wanted;
        v.Libraries.push_back(library);
        v.Stale = true;
    }
    VersionApp& v = *wanted;
    if (v.App != nullptr && !v.Stale) return v.App;
    if (v.App != nullptr) CloseApp(v.App);
    v.App = nullptr;
    // Clearing the mark before the opening is harmless if that fails: App is then null, and the
    // next call tries again for that reason.
    v.Stale = false;
    std::string appName = UserApplicationName(version, v);
    if (!appName.empty()) {
        std::string why;
        // Failure of the user's application is not fatal: it is reported once per session, and the
        // scratch application is opened below.
        if (OpenWith(version, v, appName, userAppLibrary_.Dll, &why)) return v.App;
        if (!userAppNoted_) {
            userAppNoted_ = true;
            ReportError(userAppLibrary_.Given, "its application " + appName + " did not open (" + why +
                                                   "); the scratch application is current");
        }
    }
    // UserApplicationName may have left the scratch application open after finding no single
    // application; OpenWith then returns at once with that one.
    if (OpenWith(version, v, std::string(), std::string(), error)) return v.App;
    // Libraries that keep the application from opening leave the lists as they were, so the
    // later commands of a batch still have their applications.
    for (int i = 0; i < kPBVersionCount; ++i) apps_[i].Libraries = listed[i];
    return nullptr;
}

ZendryApp Session::AppFor(const LibraryName& library, int version, std::string* error)
{
    int joined = 0;
    // The library is already listed, so App gets no new ones and merely reopens the application if
    // it is stale.
    if (Holding(library, &joined) != nullptr && (library.Version == 0 || library.Version == joined))
        return App(joined, {}, error);
    // The library's own version takes precedence, so the application returned is the one whose
    // list it joins.
    return App(library.Version != 0 ? library.Version : version, {library}, error);
}

// Only records the choice; nothing is opened until App is next called. An empty name matches
// whatever name is already held, including one that UserApplicationName found.
void Session::UseApplication(const std::string& name, const LibraryName& library)
{
    // The commands of a script name the same application again and again: it stays open.
    bool same = SameName(library.Dll, userAppLibrary_.Dll) && library.Version == userAppLibrary_.Version &&
                (name.empty() || SameName(name, userAppName_));
    if (same) return;
    userAppName_ = name;
    userAppLibrary_ = library;
    // All versions are marked, since the one that held the former choice must change back too.
    // Applications not open need no mark, as opening reads the choice anyway.
    for (VersionApp& v : apps_) v.Stale = v.Stale || v.App != nullptr;
}

std::string Session::UserApplicationName(int version, VersionApp& v)
{
    // The choice applies to one version only: with a library of version 5, the application of
    // version 4 stays on the scratch one.
    if (userAppLibrary_.Dll.empty() || userAppLibrary_.Version != version) return std::string();
    if (!userAppName_.empty()) return userAppName_;
    // The library's one application entry, read through the scratch application.
    std::string error;
    std::vector<DirectoryEntry> entries;
    // To look inside the library an application must be open already, so the scratch one is opened
    // first. ListEntries also needs the library to have joined a list. On failure the name is
    // empty and the scratch application remains.
    if (!OpenWith(version, v, std::string(), std::string(), &error) || !ListEntries(userAppLibrary_, &entries, &error))
        return std::string();
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entries)
        if (e.Type == ZENDRY_ENTRY_APPLICATION) names.push_back(e.Name);
    if (names.size() > 1 && !userAppNoted_) {
        userAppNoted_ = true;
        ReportError(userAppLibrary_.Given, "holds " + std::to_string(names.size()) + " applications; --app "
                                           "LIBRARY:APPNAME names the one to open (the scratch application is current)");
    }
    // None or several: the scratch application stays open for App to return.
    if (names.size() != 1) return std::string();
    // The scratch application has served its purpose and must be closed, or OpenWith would find
    // App set and never open the user's.
    CloseApp(v.App);
    v.App = nullptr;
    // Kept so that later openings skip the search through the library.
    userAppName_ = names[0];
    return userAppName_;
}

// Empty appName and appLibrary mean the scratch application. The scratch library is made in either
// case, as its place also decides where the PB.INI goes.
bool Session::OpenWith(int version, VersionApp& v, const std::string& appName, const std::string& appLibrary,
                       std::string* error)
{
    // An open application is taken as it is, without comparing its name or list, so callers must
    // close one that should change.
    if (v.App != nullptr) return true;
    if (v.ScratchLibrary.empty() && !MakeScratchLibrary(version, v, error)) return false;

    // The PB.INI of the application, beside the scratch library: its library list, as
    // PowerBuilder writes it. In the lasting folder it is this process's own and goes at the end.
    std::string folder = v.ScratchKept ? FolderOf(v.ScratchLibrary) : ScratchDirectory();
    if (folder.empty()) {
        *error = "no scratch directory could be made in the temporary directory";
        return false;
    }
    // For process 412 and version 5 this gives "pb-412-5.ini" in the lasting folder, where other
    // runs may be at work, and "pb5.ini" in this process's scratch directory.
    std::string own = v.ScratchKept ? "pb-" + std::to_string(ProcessId()) + "-" : std::string("pb");
    std::string ini = JoinPath(folder, own + std::to_string(version) + ".ini");
    // Noted so that the destructor can remove it; one in the scratch directory goes with that
    // folder.
    if (v.ScratchKept) v.Ini = ini;
    bool user = !appName.empty();
    std::string library = user ? appLibrary : v.ScratchLibrary;
    std::string name = user ? appName : std::string(kScratchApp);
    std::string list = user ? std::string() : v.ScratchLibrary;
    // For the scratch library S and joined libraries A and B the list is "S;A;B"; for a user's
    // application it is "A;B". The line written is then "$S(zendry_scratch)=S;A;B" in the first
    // case.
    for (const LibraryName& l : v.Libraries) list += (list.empty() ? "" : ";") + l.Dll;
    std::string key = "$" + library + "(" + name + ")";
    std::string why;
    if (!WriteFileAtomically(ini, "[Application]\r\n" + key + "=" + list + "\r\n", false, &why)) {
        *error = "the scratch PB.INI " + ini + " could not be written " + why;
        return false;
    }
    // OpenApp takes this path as a writable buffer, so it gets a copy with its own end mark.
    std::vector<char> iniPath(ini.begin(), ini.end());
    iniPath.push_back('\0');
    v.App = OpenApp(name.c_str(), library.c_str(), iniPath.data(), version);
    if (v.App == nullptr && !user && v.ScratchKept && !v.ScratchRemade) {
        // A lasting library that no longer opens (damaged, say) is made again, once.
        v.ScratchRemade = true;
        // Both steps are needed: with the file gone MakeScratchLibrary builds afresh, and with the
        // name empty OpenWith calls it. ScratchRemade, set before, limits this to one repeat.
        RemoveFile(v.ScratchLibrary);
        v.ScratchLibrary.clear();
        return OpenWith(version, v, appName, appLibrary, error);
    }
    // A failed opening leaves no handle to ask, so the code is fetched without an application and
    // worded by OwnCodeText or Windows.
    if (v.App == nullptr) {
        *error = "the application could not be opened: " + CodeText(VGetError(nullptr), nullptr);
        return false;
    }
    // Recorded only after success; CurrentApplication and RegenerationMessages read these to learn
    // which application is current.
    v.AppName = user ? appName : std::string();
    v.AppLibrary = user ? appLibrary : std::string();
    return true;
}

void* Session::Window()
{
    // Opened on first use and kept until the destructor. The window holds this session's address
    // for OnNotice. It may be null, which ListEntries tests.
    if (window_ == nullptr) window_ = OpenNoticeWindow(OnNotice, this);
    return window_;
}

intptr_t Session::OnNotice(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto* session = static_cast<Session*>(context);
    // A directory report is taken only while ListEntries has set listing_; at other times it is
    // ignored.
    if (message == kDirectoryMessage && session->listing_ != nullptr) {
        const auto* notice = reinterpret_cast<const ZendryDirectoryNotice*>(lParam);
        DirectoryEntry entry;
        entry.Name = notice->EntryName ? notice->EntryName : "";
        entry.Type = notice->EntryType;
        entry.Time = notice->CreateTime;
        entry.Size = notice->EntrySize;
        // The comment is a fixed array that may be full without an end mark, so its length is
        // bounded by the array's size.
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
    int version = 0;
    VersionApp* v = Holding(library, &version);
    ZendryApp app = v != nullptr ? v->App : nullptr;
    int32_t count = VGetLibrariesCount(app);
    int32_t index = 0;
    // The DLL counts libraries from 1, which leaves 0 free to mean "not found". The loop ends at
    // the first match.
    for (int32_t i = 1; i <= count && index == 0; ++i) {
        char path[260] = "";
        if (VGetLibrary(app, i, path, sizeof path) > 0 && SameName(path, library.Dll)) index = i;
    }
    // Window() is called here for its effect as well: it opens window_, which is passed directly
    // below.
    if (index == 0 || Window() == nullptr) {
        *error = "the library is not in the application's list";
        return false;
    }
    entries->clear();
    // The reports arrive through OnNotice while VGetAppDirectory runs, and listing_ is cleared
    // right after, so no later report can write into the caller's vector.
    listing_ = entries;
    int32_t result = VGetAppDirectory(app, index, window_, kDirectoryMessage);
    listing_ = nullptr;
    if (result != 0) {
        // ORCA's own words for a library it refused, from a session of the tool's.
        std::string words = OrcaLibraryMessage(version, library.Dll);
        *error = "the library could not be listed: " +
                 (words.empty() ? CodeText(result, nullptr) : "ORCA result " + std::to_string(result) + ": " + words);
        return false;
    }
    // Entries with the same name but different types count as equal here, and std::sort promises
    // no order between them.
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
    // The index is the type number, so "Window" gives 7, as does that type's file extension.
    for (int32_t t = 0; t < kEntryTypeCount; ++t) {
        if (SameName(text, kTypeNames[t]) || SameName(text, kEntryExtensions[t])) return t;
    }
    // Numbers are taken in their plain form only: "7" and "10" are known, "07" and "11" give -1.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    if (text == "10") return 10;
    return -1;
}

// The range test guards the table, since the number may come straight from a library's directory;
// an unknown type shows as "?" instead of reading past the end.
const char* EntryTypeName(int32_t type) { return IsEntryType(type) ? kTypeNames[type] : "?"; }

const char* EntryTypeExtension(int32_t type) { return IsEntryType(type) ? kEntryExtensions[type] : "sr?"; }
