// An in-memory machine behind the system services, for native tests of the logic above them.
//
// INI files, environment variables, the current directory, readable files, modules, the
// machine's registry values, the open windows' classes and the held lock files are plain maps
// that a test fills. Paths, sections, keys and registry names are compared without regard to
// case, as Windows does. While a FakeSystem lives it is the installed system; it must not
// outlive its scope in another thread.
#pragma once

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

struct SystemServices;

class FakeSystem {
public:
    FakeSystem();
    ~FakeSystem();
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    // A readable INI file at path holding key=value in section (an empty value counts as set).
    void SetIni(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value);
    // A file that exists but cannot be opened; its settings still answer profile reads.
    void MakeUnreadable(const std::string& path);
    void SetVariable(const std::string& name, const std::string& value);
    void SetRegistry(const std::string& key, const std::string& valueName,
                     const std::string& value);
    void SetModulePath(void* module, const std::string& path);
    // A top-level window of the class exists from now on.
    void OpenWindow(const std::string& className);

    std::string CurrentDirectory;        // changed by the logic under test
    std::vector<std::string> Changes;    // every directory it was changed into, in order

    // The maps behind the services, in folded case.
    std::map<std::string, std::map<std::string, std::string>> Ini;  // path -> "section\nkey"
    std::map<std::string, bool> Readable;
    std::map<std::string, std::string> Variables;
    std::map<std::string, std::string> Registry;  // "key\nvalue name" -> value
    std::map<void*, std::string> Modules;
    std::set<std::string> WindowClasses;
    std::set<std::string> Locks;      // the locks the logic holds
    std::set<std::string> Elsewhere;  // locks that another process holds

private:
    const SystemServices* previous_;
};

// The folded form in which the fake keeps its names.
std::string FoldCase(const std::string& text);
