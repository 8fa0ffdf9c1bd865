// The tool's system layer natively: the exports and our ORCA are linked in, the DLL's one
// native window carries its reports, and long paths get short aliases through links.
#include "tool_platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "orca/orca_binding.h"
#include "platform/link_target_posix.h"
#include "platform/native_window.h"

namespace {

struct Descriptor {
    int File;
    ~Descriptor()
    {
        if (File >= 0) close(File);
    }
};

std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The window's record: its handler and the handler's context.
struct NoticeTarget {
    NoticeHandler Handler;
    void* Context;
};

intptr_t NoticeProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto* target = static_cast<NoticeTarget*>(window);
    return message >= kFirstNoticeMessage ? target->Handler(target->Context, message, wParam, lParam)
                                          : 0;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/'; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

char SeparatorFor(const std::string&) { return '/'; }

std::string FullPath(const std::string& path)
{
    if (path.empty()) return path;
    std::string joined = path[0] == '/' ? path : CurrentFolder() + "/" + path;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t end = joined.find('/', at);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? "/" : full;
}

// One link per folder, named by a number: aliasFolder/1 -> /the/long/folder.
std::string ShortName(const std::string& fullPath, const std::string& aliasFolder)
{
    static std::map<std::string, std::string> links;
    if (aliasFolder.empty()) return fullPath;
    std::string folder = ParentOf(fullPath);
    std::string& link = links[aliasFolder + "\n" + folder];
    if (link.empty()) {
        std::string candidate = aliasFolder + "/" + std::to_string(links.size());
        if (symlink(folder.c_str(), candidate.c_str()) != 0) {
            links.erase(aliasFolder + "\n" + folder);
            return fullPath;
        }
        link = candidate;
    }
    std::string shorter = link + fullPath.substr(folder.size() == 1 ? 0 : folder.size());
    return shorter.size() < fullPath.size() ? shorter : fullPath;
}

PathKind Probe(const std::string& path, int32_t* error)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (error) *error = errno;
        return PathKind::kMissing;
    }
    return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

bool ListFolder(const std::string& folder, std::vector<std::string>* files,
                std::vector<std::string>* folders)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return false;
    while (struct dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = Probe(folder + "/" + name) == PathKind::kFolder;
        (isFolder ? folders : files)->push_back(name);
    }
    closedir(listing);
    return true;
}

bool MakeFolder(const std::string& folder, int32_t* error)
{
    if (mkdir(folder.c_str(), 0777) == 0) return true;
    if (error) *error = errno;
    return false;
}

// Never through a link: the aliases in the scratch folder point at the user's own folders.
void RemoveTree(const std::string& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (listing != nullptr) {
        while (struct dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = folder + "/" + name;
            struct stat status;
            if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) RemoveTree(path);
            else unlink(path.c_str());
        }
        closedir(listing);
    }
    rmdir(folder.c_str());
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool ReadBytes(const std::string& path, size_t most, std::string* bytes, int32_t* error)
{
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat status;
    if (file.File >= 0 && fstat(file.File, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(file.File);
        file.File = -1;
        errno = EISDIR;
    }
    if (file.File < 0) {
        if (error) *error = errno;
        return false;
    }
    bytes->clear();
    char piece[65536];
    while (most == 0 || bytes->size() < most) {
        size_t want = most == 0 ? sizeof piece : std::min(sizeof piece, most - bytes->size());
        ssize_t got = read(file.File, piece, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes->append(piece, (size_t)got);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, bool durable,
                         std::string* error)
{
    std::string target = LinkTarget(FullPath(path));
    std::string temporary = target + ".zendry-tmp";
    struct stat existing;
    mode_t mode = stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666;
    Descriptor file{open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode)};
    if (file.File < 0) {
        *error = "(" + SystemErrorText(errno) + " creating it)";
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t written = write(file.File, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) done += (size_t)written;
    }
    ok = ok && (!durable || fsync(file.File) == 0);
    int writeError = errno;
    if (close(file.File) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    file.File = -1;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        *error = "(" + SystemErrorText(writeError) + " writing it)";
    }
    return ok;
}

bool MoveIntoPlace(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

// Made with no access for others, and taken only when it is still so: no one else may put a
// library there that a run would open as its application.
std::string LastingScratchFolder()
{
    // The user's runtime folder, where there is one, lies in memory.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && runtime[0] == '/'
                             ? std::string(runtime) + "/zendry"
                             : TemporaryFolder() + "zendry-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != getuid() || (status.st_mode & 077) != 0)
        return std::string();
    return folder;
}

std::string TemporaryFolder()
{
    const char* folder = getenv("TMPDIR");
    std::string text = folder && folder[0] == '/' ? folder : "/tmp";
    if (text.back() != '/') text += '/';
    return text;
}

std::string CurrentFolder()
{
    char* folder = getcwd(nullptr, 0);
    std::string text = folder ? folder : ".";
    free(folder);
    return text;
}

bool ChangeFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

int ProcessId() { return (int)getpid(); }

bool ProcessRuns(int pid) { return kill(pid, 0) == 0 || errno == EPERM; }

std::string SystemErrorText(int32_t error)
{
    return "errno " + std::to_string(error) + ": " + strerror(error);
}

std::string WindowsErrorMessage(int32_t) { return std::string(); }

void PrepareProcess()
{
    // Without TZ the C library looks at /etc/localtime again for every time it converts.
    setenv("TZ", ":/etc/localtime", 0);
    // A fresh 4 KB page costs a fault, and a library is read, parsed and copied whole: a heap
    // that grows in 64 MB steps and keeps what is freed, on huge pages where the system gives
    // them on request, takes a fraction of the faults. Large blocks come from it too, instead of
    // from mappings of their own that each free gives back.
    const size_t kStep = 64u << 20, kHuge = 2u << 20;
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, (int)kStep);
    // The heap's next 64 MB, untouched but at its ends: a huge page is given at a fault only
    // where no small page of its 2 MB is mapped yet, so the request comes before any use.
    char* volatile grown = (char*)malloc(kStep);
    if (grown == nullptr) return;
    uintptr_t first = ((uintptr_t)grown + kHuge - 1) & ~(uintptr_t)(kHuge - 1);
    uintptr_t last = ((uintptr_t)grown + kStep) & ~(uintptr_t)(kHuge - 1);
    if (last > first) madvise((void*)first, last - first, MADV_HUGEPAGE);
    free(grown);
}

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) != 0; }

void* OpenNoticeWindow(NoticeHandler handler, void* context)
{
    NoticeTarget* window = new NoticeTarget{handler, context};
    SetNativeWindow(window, NoticeProc);
    return window;
}

void CloseNoticeWindow(void* window)
{
    if (window == nullptr) return;
    SetNativeWindow(nullptr, nullptr);
    delete static_cast<NoticeTarget*>(window);
}

void* LoadOrca(int version, OrcaEntryPoints* entries, std::string* error)
{
    int32_t code = 0;
    void* module = Orca().Load(version, entries, &code);
    if (module == nullptr)
        *error = "no ORCA for PowerBuilder " + std::to_string(version) + " (error " +
                 std::to_string(code) + ")";
    return module;
}

void UnloadOrca(void* module)
{
    if (module != nullptr) Orca().Unload(module);
}
