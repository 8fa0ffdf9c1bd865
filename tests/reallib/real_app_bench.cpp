// How long a caller waits, through zendry32.dll, to open an application whose list holds the
// largest real library (pbexamd1.pbl) and to get every one of its objects at level 3, with the
// parts that bound it: the open, the directory, the ORCA export with the object's making (level
// 2), and the analysis alone (level 3 on the open objects). Run by scripts/bench-real-app.sh,
// which adds the time Wine takes to start the program.
//   reallib_bench [rounds]   (in a scratch directory; default 20 rounds, the median reported)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "real_app_support.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

LRESULT CALLBACK Ignore(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Round {
    double open, directory, again, level2, level3, whole, close;
    size_t bytes;
};

// One caller's session on the copies that the first RealAppSession left in the directory.
bool RunRound(const std::vector<pblverify::OrcaObject>& objects, HWND window, Round* r)
{
    const std::string library = "pbexamd1.pbl";
    double t0 = Now();
    VInit(0, 0);
    char iniPath[MAX_PATH] = "";
    GetFullPathNameA("pb.ini", sizeof iniPath, iniPath, nullptr);
    ZendryApp app = OpenApp("sales", "sales.pbl", iniPath, 0);
    double t1 = Now();
    if (app == nullptr) {
        fprintf(stderr, "OpenApp failed with %d\n", (int)VGetError(nullptr));
        return false;
    }
    VGetAppDirectory(app, VGetLibrariesCount(app), window, WM_USER + 1);
    double t1b = Now();
    VGetAppDirectory(app, VGetLibrariesCount(app), window, WM_USER + 1);
    double t2 = Now();
    // As a caller does it: straight to level 3.
    for (const pblverify::OrcaObject& o : objects) {
        std::string named = library;
        ZendryObject obj = VGetObject(app, o.Name.c_str(), &named[0], o.Type, ZENDRY_LEVEL_ANALYSED);
        if (obj == nullptr) {
            fprintf(stderr, "%s: error %d\n", o.Name.c_str(), (int)VGetError(app));
            return false;
        }
        VCloseObject(app, obj);
    }
    double t3 = Now();
    std::vector<ZendryObject> made;
    r->bytes = 0;
    for (const pblverify::OrcaObject& o : objects) {
        std::string named = library;
        ZendryObject obj = VGetObject(app, o.Name.c_str(), &named[0], o.Type, ZENDRY_LEVEL_SOURCE);
        if (obj == nullptr) return false;
        r->bytes += (size_t)GetSourceSize(obj);
        made.push_back(obj);
    }
    double t4 = Now();
    for (const pblverify::OrcaObject& o : objects) {
        std::string named = library;
        if (VGetObject(app, o.Name.c_str(), &named[0], o.Type, ZENDRY_LEVEL_ANALYSED) == nullptr)
            return false;
    }
    double t5 = Now();
    CloseApp(app);
    WEP(0);
    double t6 = Now();
    *r = {t1 - t0, t1b - t1, t2 - t1b, t4 - t3, t5 - t4, t3 - t2, t6 - t5, r->bytes};
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 20;
    if (rounds < 1) rounds = 1;
    pblverify::Report report = pblverify::VerifyLibraryFile(RealLibraryPath("pbexamd1.pbl"));
    if (!report.Ok()) {
        fprintf(stderr, "pbexamd1.pbl cannot be read: %s\n", report.Describe().c_str());
        return 1;
    }
    std::vector<pblverify::OrcaObject> objects = pblverify::OrcaView(report.Lib);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Ignore;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ZendryRealAppBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("ZendryRealAppBench", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);

    {
        // The copies, PB.INI and ORCA in place, left for the rounds.
        RealAppSession prepared("pbexamd1.pbl");
        if (!prepared.Failure().empty()) {
            fprintf(stderr, "%s\n", prepared.Failure().c_str());
            return 1;
        }
    }
    hDLLInstance = LoadLibraryA("anchor.dll");  // work libraries here, as in the tests
    std::vector<double> open, directory, again, level2, level3, whole, close;
    Round first = {};
    size_t bytes = 0;
    for (int n = 0; n < rounds; ++n) {
        Round r;
        if (!RunRound(objects, window, &r)) return 1;
        if (n == 0) first = r;
        open.push_back(r.open);
        directory.push_back(r.directory);
        again.push_back(r.again);
        level2.push_back(r.level2);
        level3.push_back(r.level3);
        whole.push_back(r.whole);
        close.push_back(r.close);
        bytes = r.bytes;
    }
    double total = Median(open) + Median(directory) + Median(whole);
    printf("pbexamd1.pbl: %zu objects, %zu bytes of source, %d rounds (median ms; first round)\n",
           objects.size(), bytes, rounds);
    printf("  VInit + OpenApp (sales + pbexamd1, ORCA loaded)  %8.2f  (%.2f)\n", Median(open), first.open);
    printf("  VGetAppDirectory of pbexamd1 (file first read)   %8.2f  (%.2f)\n", Median(directory), first.directory);
    printf("  VGetAppDirectory again (directory kept)          %8.2f  (%.2f)\n", Median(again), first.again);
    printf("  every object straight to level 3 (and closed)    %8.2f  (%.2f)\n", Median(whole), first.whole);
    printf("  every object to level 2, kept open (export)      %8.2f  (%.2f)\n", Median(level2), first.level2);
    printf("  those objects on to level 3 (analysis alone)     %8.2f  (%.2f)\n", Median(level3), first.level3);
    printf("  CloseApp + WEP                                   %8.2f  (%.2f)\n", Median(close), first.close);
    printf("  open + directory + every object at level 3       %8.2f  (%.2f)\n", total, first.open + first.directory + first.whole);
    printf("  analysis share of level 3: %.0f%%; per object %.3f ms\n",
           Median(whole) > 0 ? 100.0 * Median(level3) / Median(whole) : 0.0,
           Median(whole) / (double)objects.size());
    DestroyWindow(window);
    return 0;
}
