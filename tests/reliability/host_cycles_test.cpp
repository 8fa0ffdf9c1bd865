// A host that opens and closes applications all day, loading and unloading ORCA each time:
// it may not lose TLS slots (the process dies when they run out) or memory from the first
// cycles to the last.
//
// ZENDRY_HOST_CYCLES (environment) or --cycles=N sets the number of cycles; 5,000 by default.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "flat_run.h"
#include "zendry32.h"

namespace {

long g_cycles = 0;

void CopyHere(const std::string& directory, const char* name, const char* as = nullptr)
{
    std::string source = directory + "\\" + name;
    ASSERT_TRUE(CopyFileA(source.c_str(), as ? as : name, FALSE)) << source << ": " << GetLastError();
}

// The example application and the stand-in in the test's directory, where the work libraries
// are made: beside the module hDLLInstance names, a copy of the version 4 stand-in, whose
// address leaves version 5 its own at every load.
class HostCycles : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"})
            CopyHere(ZENDRY_EXAMPLES_DIR, name);
        CopyHere(ZENDRY_STANDIN_DIR, "pborc050.dll");
        CopyHere(ZENDRY_STANDIN_DIR, "pborc040.dll", "anchor.dll");
        char path[MAX_PATH];
        GetFullPathNameA("anchor.dll", sizeof path, path, nullptr);
        anchor = LoadLibraryA(path);
        ASSERT_NE(anchor, nullptr);
        hDLLInstance = anchor;
        VInit(0, 0);
    }
    void TearDown() override
    {
        WEP(0);
        hDLLInstance = nullptr;
        if (anchor != nullptr) FreeLibrary(anchor);
    }

    HMODULE anchor = nullptr;
};

bool OpenAndClose()
{
    char iniPath[1] = "";
    ZendryApp opened = OpenApp("sales", "sales.pbl", iniPath, 0);
    EXPECT_NE(opened, nullptr) << VGetError(nullptr);
    if (opened == nullptr) return false;
    EXPECT_NE(GetModuleHandleA("pborc050.dll"), nullptr);
    EXPECT_EQ(CloseApp(opened), 1);
    return GetModuleHandleA("pborc050.dll") == nullptr;
}

TEST_F(HostCycles, OpeningAndClosingApplicationsKeepsTlsSlotsAndMemory)
{
    ExpectFlat("open and close", g_cycles, OpenAndClose);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_cycles = RunCycles(argc, argv, "ZENDRY_HOST_CYCLES", 5000);
    return RUN_ALL_TESTS();
}
