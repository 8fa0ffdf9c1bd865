// Work libraries between processes: a process's open work library is neither used nor deleted
// by another, and a process that ends without closing leaves its name free again.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "sales_fixture.h"

namespace {

using WorkLibraryTest = SalesApp;

std::string Lower(std::string text)
{
    CharLowerBuffA(&text[0], (DWORD)text.size());
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs the holder in this directory; the lines it wrote, in lower case.
std::vector<std::string> RunHolder(const char* mode)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string directory(self);
    directory.resize(directory.rfind('\\'));
    std::string command = "\"" + directory + "\\work_library_holder.exe\" " + mode + " held.txt";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<std::string> lines;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "CreateProcess: " << GetLastError();
        return lines;
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream held("held.txt");
    for (std::string line; std::getline(held, line);) lines.push_back(Lower(line));
    return lines;
}

TEST_F(WorkLibraryTest, AnotherProcessNeitherUsesNorDeletesAnOpenWorkLibrary)
{
    std::string mine = Lower(LibraryPath(app, 1));
    ASSERT_FALSE(mine.empty());
    // The other process goes through every letter once, closing each time.
    std::vector<std::string> theirs = RunHolder("cycle");
    ASSERT_EQ(theirs.size(), 26u);
    for (const std::string& path : theirs) {
        EXPECT_NE(path, mine);
        EXPECT_EQ(path.substr(0, path.rfind('\\')), mine.substr(0, mine.rfind('\\')))
            << "beside the same module";
    }
    EXPECT_TRUE(Exists(mine));

    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(VCompileObject(app, obj), 0) << "the work library is still there to compile into";
}

TEST_F(WorkLibraryTest, AProcessThatEndsWithoutClosingLeavesItsNameFree)
{
    ASSERT_EQ(CloseApp(app), 1);
    app = nullptr;
    std::vector<std::string> crashed = RunHolder("exit");
    ASSERT_EQ(crashed.size(), 1u);
    EXPECT_TRUE(Exists(crashed[0])) << "a crashed process leaves its work library";
    std::vector<std::string> next = RunHolder("cycle");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0], crashed[0]) << "and the next process takes its name and file again";
}

}  // namespace
