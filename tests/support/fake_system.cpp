// The in-memory machine behind the system services.
#include "fake_system.h"

#include <string.h>

#include "platform/system.h"

namespace {

// Answers the system services from the maps of one FakeSystem. The functions fill a table of plain
// function pointers, which has no room for an object, so they reach the maps through this pointer.
// The constructor installs the table and sets the pointer; the destructor puts the previous system
// back and clears it, so a second FakeSystem must not be made while one lives. Setters and
// services build their keys alike, with FoldCase and a newline between two parts; a change to one
// side must be made on the other.
FakeSystem* g_fake = nullptr;

// Copies what fits, as the Win32 calls that cut: the characters copied.
uint32_t CopyCut(const std::string& text, char* buffer, uint32_t size)
{
    // Leaves before size - 1 can wrap around to a huge number.
    if (size == 0) return 0;
    // One byte is kept for the NUL: "window" into a size of 4 gives "win" and returns 3.
    size_t length = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return (uint32_t)length;
}

// Copies all or nothing, as the Win32 calls that report the size they need.
uint32_t CopyOrNeed(const std::string& text, char* buffer, uint32_t size)
{
    // A text that exactly fills the buffer has no room for its NUL. Three characters into a size
    // of 3 return 4 and leave the buffer alone; into a size of 4 they are copied and return 3.
    if (text.size() >= size) return (uint32_t)text.size() + 1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return (uint32_t)text.size();
}

uint32_t ProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       uint32_t size, const char* file)
{
    auto ini = g_fake->Ini.find(FoldCase(file));
    if (ini != g_fake->Ini.end()) {
        auto value = ini->second.find(FoldCase(std::string(section) + "\n" + key));
        // An empty value returns here with length 0, so the fallback doesn't replace it.
        if (value != ini->second.end()) return CopyCut(value->second, buffer, size);
    }
    return CopyCut(fallback ? fallback : "", buffer, size);
}

uint32_t Environment(const char* name, char* buffer, uint32_t size)
{
    auto value = g_fake->Variables.find(FoldCase(name));
    // A missing variable gives 0 and leaves the buffer untouched. An empty one also gives 0 if
    // there is room, but writes its NUL.
    return value == g_fake->Variables.end() ? 0 : CopyOrNeed(value->second, buffer, size);
}

uint32_t CurrentDirectory(char* buffer, uint32_t size)
{
    return CopyOrNeed(g_fake->CurrentDirectory, buffer, size);
}

bool ChangeDirectory(const char* path)
{
    // Taken as given: a relative path isn't resolved, and the directory needn't exist.
    g_fake->CurrentDirectory = path;
    g_fake->Changes.push_back(path);
    return true;
}

bool IsReadable(const char* path)
{
    // find and not [], which would add the path and make Exists true from then on.
    auto file = g_fake->Readable.find(FoldCase(path));
    return file != g_fake->Readable.end() && file->second;
}

// Counts the entry whatever its value, so an unreadable file exists.
bool Exists(const char* path) { return g_fake->Readable.count(FoldCase(path)) != 0; }

uint32_t ModulePath(void* module, char* buffer, uint32_t size)
{
    auto path = g_fake->Modules.find(module);
    if (path == g_fake->Modules.end() || size == 0) return 0;
    uint32_t copied = CopyCut(path->second, buffer, size);
    // A cut path returns the whole size, as GetModuleFileName does: 10 characters into a size of 8
    // copy 7 and return 8.
    return copied < path->second.size() ? size : copied;
}

void MachineString(const char* key, const char* valueName, char* text, uint32_t size)
{
    auto value = g_fake->Registry.find(FoldCase(std::string(key) + "\n" + valueName));
    if (value == g_fake->Registry.end()) {
        // A missing value reads as an empty one. This writes without looking at size, so the
        // buffer needs at least one byte.
        text[0] = '\0';
        return;
    }
    CopyCut(value->second, text, size);
}

// The window stands for its class: any non-null value serves.
void* WindowOfClass(const char* className)
{
    auto found = g_fake->WindowClasses.find(FoldCase(className));
    return found == g_fake->WindowClasses.end() ? nullptr : (void*)&*found;
}

void* LockPath(const char* path)
{
    std::string folded = FoldCase(path);
    // A path already locked here is refused as well, even to the same caller, until ReleaseLock.
    if (g_fake->Elsewhere.count(folded) != 0 || g_fake->Locks.count(folded) != 0) return nullptr;
    g_fake->Locks.insert(folded);
    return new std::string(folded);
}

void ReleaseLock(void* lock)
{
    std::string* path = static_cast<std::string*>(lock);
    // The string is the key of the entry, so it is deleted after the erase. Each lock may be
    // released once, and while the FakeSystem lives.
    g_fake->Locks.erase(*path);
    delete path;
}

// The clock and the windows that messages go to stay the build's own.
uint32_t NowMilliseconds() { return DefaultSystem().NowMilliseconds(); }
bool WindowExists(void* window) { return DefaultSystem().WindowExists(window); }
intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return DefaultSystem().SendToWindow(window, message, wParam, lParam);
}

bool RemoveFile(const char* path)
{
    // Success depends on this map alone; the settings go too, so a removed INI file stops
    // answering.
    bool existed = g_fake->Readable.erase(FoldCase(path)) != 0;
    g_fake->Ini.erase(FoldCase(path));
    return existed;
}

// The same code whatever failed: nothing here records an error.
uint32_t LastFileError() { return 2; }

// A Windows machine: its paths are separated by backslashes.
const SystemServices kFake = {ProfileString, Environment,  CurrentDirectory, ChangeDirectory,
                              IsReadable,    Exists,       ModulePath,       MachineString,
                              WindowOfClass, LockPath,     ReleaseLock,      NowMilliseconds,
                              WindowExists,  SendToWindow, RemoveFile,       LastFileError,
                              '\\'};

}  // namespace

// Folds ASCII letters only and leaves other bytes as they are, independent of the locale.
std::string FoldCase(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return folded;
}

FakeSystem::FakeSystem() : CurrentDirectory("C:\\"), previous_(InstallSystem(&kFake))
{
    g_fake = this;
}

FakeSystem::~FakeSystem()
{
    // Goes first, so that the table is out of use before g_fake becomes null.
    InstallSystem(previous_);
    g_fake = nullptr;
}

void FakeSystem::SetIni(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value)
{
    Ini[FoldCase(path)][FoldCase(section + "\n" + key)] = value;
    // Keeps an existing entry, so a file made unreadable stays so when settings are added later.
    if (!Readable.count(FoldCase(path))) Readable[FoldCase(path)] = true;
}

void FakeSystem::MakeUnreadable(const std::string& path) { Readable[FoldCase(path)] = false; }

void FakeSystem::SetVariable(const std::string& name, const std::string& value)
{
    Variables[FoldCase(name)] = value;
}

void FakeSystem::SetRegistry(const std::string& key, const std::string& valueName,
                             const std::string& value)
{
    Registry[FoldCase(key + "\n" + valueName)] = value;
}

void FakeSystem::OpenWindow(const std::string& className)
{
    WindowClasses.insert(FoldCase(className));
}

void FakeSystem::SetModulePath(void* module, const std::string& path) { Modules[module] = path; }
