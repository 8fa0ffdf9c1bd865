// Helpers of the application tests.
#include "app_test_support.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/open_app.h"
#include "app/pb_ini.h"
#include "orca_test_support.h"

// Prepares the surroundings an application test needs and collects what the library sends back.
// Files and settings are placed by full path under the current directory, so a test that changes
// directory must build its paths with that in mind. Notices from all windows end up in one list,
// in order of arrival, which tests clear themselves.
std::string InWorkingDirectory(const std::string& name)
{
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return std::string(directory) + "\\" + name;
}

void WriteSetting(const std::string& path, const char* section, const char* key,
                  const char* value)
{
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, path.c_str())) << path;
}

void WriteLibraryHeader(const std::string& path, char versionDigit)
{
    // The version is two digits at offsets 18 and 19, so '5' gives "05"; the other 62 bytes stay
    // zero.
    std::string header(64, '\0');
    header[18] = '0';
    header[19] = versionDigit;
    WriteFileText(path, header);
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void* WorkingDirectoryModule()
{
    // Loaded once and kept for the process. The name anchor.dll keeps it apart from pborc050.dll,
    // whose presence tests look up by name.
    static HMODULE module = nullptr;
    if (module == nullptr) {
        // Any DLL serves; a copy of the recording ORCA library is at hand.
        PlaceProbe("full", "anchor.dll");
        module = LoadLibraryA(InWorkingDirectory("anchor.dll").c_str());
    }
    EXPECT_NE(module, nullptr);
    return module;
}

void ProbeApp::SetUp()
{
    VInit(0, 0);
    PlaceProbe("full");
    std::string library = InWorkingDirectory("sales.pbl");
    WriteLibraryHeader(library, '5');
    ini = InWorkingDirectory("pb.ini");
    std::string key = "$" + library + "(sales)";
    WriteSetting(ini, "Application", key.c_str(), "a.pbl;b.pbl");
    hDLLInstance = WorkingDirectoryModule();
    char empty[1] = "";
    app = OpenApp("sales", library.c_str(), empty, 5);
    ASSERT_NE(app, nullptr) << VGetError(nullptr);
    Probe::Reset();
}

void ProbeApp::TearDown()
{
    EXPECT_EQ(CloseApp(app), 1);
    RemoveFile("pborc050.dll");
    DeleteFileA(ini.c_str());
    hDLLInstance = nullptr;
    WEP(0);
}

std::string ProbeApp::Library(int32_t index)
{
    char path[MAX_PATH] = "";
    VGetLibrary(app, index, path, sizeof path);
    return path;
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name)
{
    char saved[32768];
    DWORD length = GetEnvironmentVariableA(name, saved, sizeof saved);
    wasSet_ = length > 0 && length < sizeof saved;
    if (wasSet_) saved_ = saved;
    SetEnvironmentVariableA(name, value);
    ForgetPBIniSearchList();
}

ScopedVariable::~ScopedVariable()
{
    SetEnvironmentVariableA(name_.c_str(), wasSet_ ? saved_.c_str() : nullptr);
    ForgetPBIniSearchList();
}

NoticeWindow::NoticeWindow()
    : window_([this](UINT message, WPARAM wParam, LPARAM lParam) {
          // The texts are copied into strings here, so a kept notice does not depend on the
          // sender's memory.
          const DirectoryNotice* notice = reinterpret_cast<const DirectoryNotice*>(lParam);
          Received().push_back({window_.Handle(), message, wParam, notice->Comments,
                                notice->TimeText, notice->CreateTime, notice->EntrySize,
                                notice->EntryName, notice->EntryType});
      })
{
    EXPECT_NE(window_.Handle(), nullptr);
}

std::vector<ReceivedNotice>& NoticeWindow::Received()
{
    static std::vector<ReceivedNotice> received;
    return received;
}
