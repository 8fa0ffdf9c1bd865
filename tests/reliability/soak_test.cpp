// The soak: cycles of open, get an object at level 3, edit, replace, search, compile and close
// in one process, whose memory must not grow from the first cycles to the last.
//
// One application stays open throughout, so that the ORCA library stays loaded and the figures
// are those of this library's own code (host_cycles_test loads and unloads ORCA). Each cycle
// opens and closes an application record of its own (its PB.INI given as blanks, so that it is
// searched for and matches no open record).
//
// ZENDRY_SOAK_CYCLES (environment) or --cycles=N sets the number of cycles; the default is a
// short run of a few seconds.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "flat_run.h"
#include "memory_figure.h"
#include "sales_fixture.h"

namespace {

long g_cycles = 0;

using Soak = SalesApp;

const char kComment[] = "// soak line\r\n";
const UINT kMatches = WM_USER + 0x300;

// One cycle; false (with a failure recorded) when a step did not do what it should.
bool Cycle(HWND window)
{
    std::string iniPath(254, ' ');
    ZendryApp app = OpenApp("sales", kSalesLibrary, &iniPath[0], 0);
    EXPECT_NE(app, nullptr);
    if (app == nullptr) return false;
    char library[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", library, kWindow, 3);
    bool ok = obj != nullptr && GetObjectMode(obj) == 3;
    EXPECT_TRUE(ok) << ErrorText(app);
    if (ok) {
        // Edit: a comment line at the first block's start; replace in it; search for the
        // replacement; take the line out again, so that the compiled text stays the same.
        int32_t size = GetSourceSize(obj);
        unsigned char type = 0;
        int32_t offset = 0, length = 0;
        ok = GetObjectBlock(obj, 1, &type, &offset, &length, nullptr) == 1;
        const int32_t added = (int32_t)strlen(kComment);
        ok = ok && SaveSourceBlock(obj, offset, 0, kComment, added) == added;
        ok = ok && VObjectReplaceText(obj, "soak line", "kaos line", 1, window, kMatches) == 1;
        ok = ok && VBrowseObjectSource(obj, "kaos line", 1, window, kMatches) == 1;
        ok = ok && SaveSourceBlock(obj, offset, added, "", 0) == 0;
        ok = ok && GetSourceSize(obj) == size;
        EXPECT_TRUE(ok) << "editing";
        int32_t compiled = VCompileObject(app, obj);
        EXPECT_EQ(compiled, 0);
        ok = ok && compiled == 0;
    }
    EXPECT_EQ(CloseApp(app), 1);
    return ok;
}

TEST_F(Soak, MemoryStaysFlatOverOpenEditCompileCloseCycles)
{
    // The fixture's application stays open: it keeps ORCA loaded.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
    const long cycles = g_cycles;
    // The first cycles fill the heap's and the system's caches; the figure is taken after.
    const long settle = cycles / 10 < 20 ? 20 : cycles / 10;
    size_t start = 0;
    DWORD began = GetTickCount();
    for (long n = 1; n <= cycles + settle; ++n) {
        ASSERT_TRUE(Cycle(window)) << "cycle " << n;
        if (n == settle) {
            start = PrivateBytes();
            began = GetTickCount();
        }
    }
    size_t end = PrivateBytes();
    double seconds = (GetTickCount() - began) / 1000.0;
    DestroyWindow(window);
    printf("soak: %ld cycles in %.1f s (%.2f ms each); private memory %zu KB at the start, "
           "%zu KB at the end\n",
           cycles, seconds, seconds * 1000.0 / (double)cycles, start / 1024, end / 1024);
    ASSERT_NE(start, 0u);
    // The heap's own bookkeeping may move by a page or so; a leak of one object per cycle
    // (over 100 KB) would pass this within ten cycles.
    EXPECT_LT(end, start + 1024 * 1024) << "from " << start << " to " << end << " bytes";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_cycles = RunCycles(argc, argv, "ZENDRY_SOAK_CYCLES", 300);
    return RUN_ALL_TESTS();
}
