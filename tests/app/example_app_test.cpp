// The example application opened on the ORCA stand-in through its own PB.INI, as a caller
// in the example's directory would: its libraries, their entries, and a clean close.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "zendry32.h"

namespace {

const int32_t kMessage = WM_USER + 7;

class ExampleAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = InWorkingDirectory("");
        // The empty name leaves a closing backslash, which is removed so that start is a plain
        // directory path.
        start.pop_back();
        example = InWorkingDirectory("example");
        CreateDirectoryA(example.c_str(), nullptr);
        for (const char* file : {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"}) {
            std::string from = std::string(ZENDRY_EXAMPLES_DIR) + "\\" + file;
            ASSERT_TRUE(CopyFileA(from.c_str(), (example + "\\" + file).c_str(), FALSE)) << from;
        }
        std::string orca = std::string(ZENDRY_STANDIN_DIR) + "\\pborc050.dll";
        ASSERT_TRUE(CopyFileA(orca.c_str(), (example + "\\pborc050.dll").c_str(), FALSE));
        // Must come before the change of directory, since the module is placed and loaded through
        // the current directory.
        hDLLInstance = WorkingDirectoryModule();
        ASSERT_TRUE(SetCurrentDirectoryA(example.c_str()));
        VInit(0, 0);
    }
    void TearDown() override
    {
        WEP(0);
        hDLLInstance = nullptr;
        // Windows does not remove a directory that is a process's current one, so the test steps
        // out first.
        SetCurrentDirectoryA(start.c_str());
        for (const char* file : {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini",
                                 "pborc050.dll"}) {
            DeleteFileA((example + "\\" + file).c_str());
        }
        RemoveDirectoryA(example.c_str());
    }
    std::string start;
    std::string example;
};

TEST_F(ExampleAppTest, OpensListsAndClosesTheSalesApplication)
{
    std::string iniPath(255, ' ');
    ZendryApp app = OpenApp("sales", "sales.pbl", &iniPath[0], 0);
    ASSERT_NE(app, nullptr) << VGetError(nullptr);
    EXPECT_EQ(std::string(iniPath.c_str()), example + "\\pb.ini");
    EXPECT_EQ(GetPBVersion(app), 5);
    EXPECT_EQ(VGetReadOnly(app), 0);
    // The work library and the three .pbl files.
    ASSERT_EQ(VGetLibrariesCount(app), 4);
    char path[MAX_PATH];
    ASSERT_GT(VGetLibrary(app, 1, path, sizeof path), 0);
    std::string work = path;
    // The last five characters, such as "A.pbd", are taken from the result because the letter
    // depends on earlier opens in the process.
    EXPECT_EQ(work, start + "\\zendry_" + work.substr(work.size() - 5));
    EXPECT_TRUE(FileExists(work));
    VGetLibrary(app, 3, path, sizeof path);
    EXPECT_STREQ(path, "salesui.pbl");

    NoticeWindow window;
    NoticeWindow::Received().clear();
    EXPECT_EQ(RegisterCallBack(app, window.Handle(), kMessage), kMessage);
    EXPECT_EQ(VGetAppDirectory(app, 0, nullptr, 0), 0);
    std::vector<std::string> listed;
    for (const ReceivedNotice& notice : NoticeWindow::Received()) {
        listed.push_back(notice.EntryName + "/" + std::to_string(notice.EntryType) + "/" +
                         notice.Comments);
        EXPECT_EQ(notice.TimeText.size(), 17u) << notice.EntryName;
        EXPECT_GT(notice.Time, 0) << notice.EntryName;
        EXPECT_GT(notice.Size, 0) << notice.EntryName;
    }
    // Sorted so that the check does not depend on listing order; "s_order" comes before "sales"
    // because '_' sorts below 'a'.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = {
        "d_orders/1/Orders of one customer",
        "f_tax/2/Tax on an order amount",
        "m_main/3/Menu of the order entry window",
        "s_order/5/",
        "sales/0/Sales order entry",
        "u_button/6/Command button that counts its clicks",
        "w_base/7/Ancestor of the sales windows",
        "w_main/7/Order entry window",
    };
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(CloseApp(app), 1);
    EXPECT_FALSE(FileExists(work));
    EXPECT_EQ(GetModuleHandleA("pborc050.dll"), nullptr);
}

}  // namespace
