// A host that loads the DLL, calls it and unloads it, over and over: it may not lose TLS slots
// (the process dies when they run out) or memory from the first cycles to the last.
//
// ZENDRY_HOST_CYCLES (environment) or --cycles=N sets the number of cycles; 5,000 by default.
#include <windows.h>

#include <stdint.h>

#include <string>

#include <gtest/gtest.h>

#include "flat_run.h"

namespace {

long g_cycles = 0;

template <typename Function>
Function Entry(HMODULE dll, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// One load of the DLL: its first call and its last, then the unload.
bool LoadCallAndUnload()
{
    static const std::string path = std::string(ZENDRY_BIN_DIR) + "\\zendry32.dll";
    HMODULE dll = LoadLibraryA(path.c_str());
    EXPECT_NE(dll, nullptr) << path << ": " << GetLastError();
    if (dll == nullptr) return false;
    auto init = Entry<int32_t(__stdcall*)(int32_t, int32_t)>(dll, "VInit");
    auto last = Entry<int32_t(__stdcall*)(int32_t)>(dll, "WEP");
    bool ok = init != nullptr && last != nullptr && init(0, 0) == 0 && last(0) == 1;
    EXPECT_TRUE(ok) << "VInit and WEP";
    EXPECT_TRUE(FreeLibrary(dll));
    return ok && GetModuleHandleA("zendry32.dll") == nullptr;
}

TEST(DllCycles, LoadingAndUnloadingTheDllKeepsTlsSlotsAndMemory)
{
    ASSERT_EQ(GetModuleHandleA("zendry32.dll"), nullptr) << "linked in, not loaded";
    // The system libraries it imports stay, as in a host with windows and dialogs: their own
    // loads are not what is measured.
    for (const char* system : {"comdlg32.dll", "lz32.dll"}) ASSERT_NE(LoadLibraryA(system), nullptr);
    ExpectFlat("load and unload zendry32.dll", g_cycles, LoadCallAndUnload);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_cycles = RunCycles(argc, argv, "ZENDRY_HOST_CYCLES", 5000);
    return RUN_ALL_TESTS();
}
