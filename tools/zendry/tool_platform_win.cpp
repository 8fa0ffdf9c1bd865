// The tool's system layer on Win32: zendry.exe beside zendry32.dll and an installed ORCA.
#include "tool_platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "cli_orca.h"
#include "tool_platform_win.h"

namespace {

// Gives the path back unchanged when the system has no answer, as for a file that does not exist;
// ShortName compares the result with its input to notice this.
std::string ShortForm(const std::string& path)
{
    std::vector<char> buffer(32768);
    // The call returns 0 on failure and the size it needs when the buffer is too small, so only a
    // length below the buffer's size means that the text is there.
    DWORD length = GetShortPathNameA(path.c_str(), buffer.data(), (DWORD)buffer.size());
    if (length == 0 || length >= buffer.size()) return path;
    return std::string(buffer.data(), length);
}

std::string ParentOf(const std::string& path)
{
    // A drive's root keeps its separator: "C:\app.pbl" has its slash at 2 and gives "C:\", because
    // "C:" alone means the current folder of that drive. "C:\work\app.pbl" gives "C:\work".
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".")
                                      : path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window's record: its handler and the handler's context.
struct NoticeTarget {
    NoticeHandler Handler;
    void* Context;
};

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The record is null until OpenNoticeWindow stores it, which is after CreateWindowA has
    // already sent its first messages here; those go to the default procedure.
    auto* target = reinterpret_cast<NoticeTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (target != nullptr && message >= kFirstNoticeMessage)
        return target->Handler(target->Context, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(const std::string& path)
{
    return (path.size() > 1 && path[1] == ':') || (!path.empty() && IsPathSeparator(path[0]));
}

char SeparatorFor(const std::string& folder)
{
    size_t last = folder.find_last_of("\\/");
    return last == std::string::npos ? '/' : folder[last];
}

std::string FullPath(const std::string& path)
{
    std::vector<char> buffer(32768);
    // Works on the text alone, without looking at the disk, which is why the path need not exist.
    DWORD length = GetFullPathNameA(path.c_str(), (DWORD)buffer.size(), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size()) return path;
    return std::string(buffer.data(), length);
}

std::string ShortName(const std::string& fullPath, const std::string&)
{
    // A file that does not exist yet has a short form only for its folder.
    std::string shortForm = ShortForm(fullPath);
    // An unchanged result may mean a missing file, so the folder is shortened by itself and the
    // name put back: "C:\Long Folder Name\new.pbl" can become "C:\LONGFO~1\new.pbl".
    if (shortForm == fullPath) shortForm = ShortForm(ParentOf(fullPath)) + "\\" + BaseName(fullPath);
    return shortForm.size() < fullPath.size() ? shortForm : fullPath;
}

PathKind Probe(const std::string& path, int32_t* error)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // This value has every bit set, the folder bit too, so it must be ruled out before that bit is
    // tested. Any failure counts as kMissing, a refused access included; only *error tells them
    // apart.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (error) *error = (int32_t)GetLastError();
        return PathKind::kMissing;
    }
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::kFolder : PathKind::kFile;
}

bool ListFolder(const std::string& folder, std::vector<std::string>* files,
                std::vector<std::string>* folders)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        std::string name = found.cFileName;
        // RemoveTree relies on this too: with these two entries it would descend into the same
        // folder again, or into its parent.
        if (name == "." || name == "..") continue;
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files)->push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

bool MakeFolder(const std::string& folder, int32_t* error)
{
    if (CreateDirectoryA(folder.c_str(), nullptr)) return true;
    if (error) *error = (int32_t)GetLastError();
    return false;
}

void RemoveTree(const std::string& folder)
{
    // The names are gathered first, so ListFolder has closed its search handle before anything is
    // deleted. The folder itself goes last, since RemoveDirectoryA takes only an empty one.
    std::vector<std::string> files, folders;
    ListFolder(folder, &files, &folders);
    for (const std::string& name : files) DeleteFileA((folder + "\\" + name).c_str());
    for (const std::string& name : folders) RemoveTree(folder + "\\" + name);
    RemoveDirectoryA(folder.c_str());
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool ReadBytes(const std::string& path, size_t most, std::string* bytes, int32_t* error)
{
    // Sharing for reading only: the open fails while another program has the file open for
    // writing, and none can start writing until the handle is closed.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = (int32_t)GetLastError();
        return false;
    }
    bytes->clear();
    char piece[65536];
    DWORD got = 0;
    // For most = 100000 the first piece is 65536 bytes and the second at most 34464, so the result
    // never exceeds the limit.
    while ((most == 0 || bytes->size() < most) &&
           ReadFile(file, piece, most == 0 ? sizeof piece : (DWORD)std::min(sizeof piece, most - bytes->size()), &got, nullptr) &&
           got > 0)
        bytes->append(piece, got);
    CloseHandle(file);
    return true;
}

std::wstring WidePath(const std::string& path)
{
    std::string full = FullPath(path);
    // With -1 as the length, the count includes the closing null: "C:\a" gives n = 5, and the
    // string is made 4 long.
    int n = MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, &wide[0], n);
    // MAX_PATH - 12 is 248. A path of 247 characters stays plain, and with the 11 of ".zendry-tmp"
    // and the closing null it comes to 259, still within MAX_PATH. The prefix switches off the
    // system's own path clean-up, so it needs the full path formed above.
    if (wide.size() >= MAX_PATH - 12 && wide.compare(0, 4, L"\\\\?\\") != 0) wide = L"\\\\?\\" + wide;
    return wide;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, bool durable,
                         std::string* error)
{
    return WriteFileAtomicallyWide(WidePath(path), bytes, durable, error);
}

bool WriteFileAtomicallyWide(const std::wstring& target, const std::string& bytes, bool durable,
                             std::string* error)
{
    // The same folder means the same volume, where the move below is a rename and not a copy.
    std::wstring temporary = target + L".zendry-tmp";
    // CREATE_ALWAYS also takes over a temporary file that an interrupted run left behind. The
    // share mode 0 keeps others from opening it half written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = "(" + SystemErrorText((int32_t)GetLastError()) + " creating it)";
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure. The flush comes before the rename, so that a durable
    // write never puts the name on data that has not reached the disk.
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
              written == bytes.size() && (!durable || FlushFileBuffers(file));
    // Taken before CloseHandle, which may set an error of its own. The handle must be closed
    // before the move, because it was opened without sharing.
    DWORD writeError = GetLastError();
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        writeError = GetLastError();
    }
    if (!ok) {
        // The target still has its old content here, as only a successful move touches it.
        DeleteFileW(temporary.c_str());
        *error = "(" + SystemErrorText((int32_t)writeError) + " writing it)";
    }
    return ok;
}

bool MoveIntoPlace(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which would not be one step.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string LastingScratchFolder() { return std::string(); }

std::string TemporaryFolder()
{
    char temp[MAX_PATH] = "";
    DWORD length = GetTempPathA(sizeof temp, temp);
    std::string folder = length > 0 && length < sizeof temp ? std::string(temp, length) : CurrentFolder();
    // GetTempPathA already ends its text in a backslash; this serves the fallback to the current
    // folder.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

std::string CurrentFolder()
{
    char folder[MAX_PATH] = "";
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".");
}

bool ChangeFolder(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != 0; }

int ProcessId() { return (int)GetCurrentProcessId(); }

bool ProcessRuns(int pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, (DWORD)pid);
    // OpenProcess gives this error for an id that no process has. Another error, such as a refused
    // access, means that there is one, so it is taken to be running.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // code has to decide.
    bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

std::string SystemErrorText(int32_t error) { return "Windows error " + std::to_string(error); }

std::string WindowsErrorMessage(int32_t code)
{
    char system[256] = "";
    // No arguments are passed, so placeholders such as %1 must stay as text.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)code, 0,
                       system, sizeof system, nullptr) == 0)
        return std::string();
    std::string message = system;
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", which fits inside a longer sentence.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

void PrepareProcess()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

void* OpenNoticeWindow(NoticeHandler handler, void* context)
{
    WNDCLASSA notices = {};
    notices.lpfnWndProc = NoticeProc;
    notices.hInstance = GetModuleHandleA(nullptr);
    notices.lpszClassName = "ZendryToolNotices";
    // On a second call the class exists already and this fails; its result is not needed, since
    // the window is then made from the class registered before.
    RegisterClassA(&notices);
    HWND window = CreateWindowA(notices.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                notices.hInstance, nullptr);
    if (window == nullptr) return nullptr;
    // The window's user data holds the only pointer to the record, which CloseNoticeWindow frees.
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR) new NoticeTarget{handler, context});
    return window;
}

void CloseNoticeWindow(void* window)
{
    if (window == nullptr) return;
    HWND handle = static_cast<HWND>(window);
    // The record is reached through the window, so it has to be fetched while the handle is still
    // valid. DestroyWindow works only on the thread that created the window.
    delete reinterpret_cast<NoticeTarget*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
    DestroyWindow(handle);
}

void* LoadOrca(int version, OrcaEntryPoints* entries, std::string* error)
{
    HMODULE module = LoadOrcaLibrary(version, error);
    if (module == nullptr) return nullptr;
    // Each entry point is looked up by name in this module, so the addresses hold only until
    // UnloadOrca releases it.
    ResolveOrcaEntryPoints(entries, [module](const char* entry) {
        return reinterpret_cast<void*>(GetProcAddress(module, entry));
    });
    return module;
}

void UnloadOrca(void* module)
{
    if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}
