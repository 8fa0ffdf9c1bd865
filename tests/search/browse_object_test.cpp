// Browsing a library entry through ORCA (the stand-in of version 4): match counts and the
// excerpts sent to a window.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "report_window.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

const UINT kReport = WM_USER + 0x300;
const char kLibrary[] = "browse.pbl";

std::string Letters(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (char)('a' + i % 26);
    return s;
}

// The entry's export text is this source as stored.
const std::string kSource = "release 4;\r\n" + Letters(40) + "Open(w_main)\r\n" +
                            "aaaa\r\n" + "last open line " + Letters(200);

class BrowseObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeBindings();
        std::string standin = std::string(ZENDRY_STANDIN_DIR) + "\\pborc040.dll";
        ASSERT_TRUE(CopyFileA(standin.c_str(), "pborc040.dll", FALSE)) << GetLastError();
        DeleteFileA(kLibrary);
        app = MakeTestApp();
        ASSERT_NE(app, nullptr);
        app->Session = CreateSession(nullptr);
        ASSERT_EQ(OpenSession(app->Session, 4), 1) << app->Session->LastError;
        ASSERT_EQ(LibraryCreate(app->Session, kLibrary, ""), 0);
        ASSERT_EQ(CompileEntryImport(app->Session, kLibrary, "d_browse", "", kSource.c_str(),
                                     (int32_t)kSource.size(), kEntryDataWindow, nullptr, nullptr),
                  0);
    }
    void TearDown() override
    {
        if (app != nullptr && app->Session != nullptr) {
            CloseSession(app->Session);
            DestroySession(app->Session);
            app->Session = nullptr;
        }
        if (app != nullptr) DestroyAppRecord(app);
        DeleteFileA(kLibrary);
    }

    int32_t Browse(const char* text, int32_t matchCase, ReportWindow& window,
                   int32_t message = kReport, const char* entry = "d_browse")
    {
        return VBrowseObject(app, entry, kLibrary, kEntryDataWindow, text, matchCase,
                             window.Handle(), message);
    }

    AppRecord* app = nullptr;
};

TEST_F(BrowseObject, CountsOverlappingMatchesInEitherCaseMode)
{
    ReportWindow window;
    struct Case {
        const char* text;
        int32_t matchCase, matches;
    } cases[] = {{"aa", 1, 3}, {"AA", 1, 0}, {"open", 0, 2}, {"open", 1, 1}, {"Open", 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Browse(c.text, c.matchCase, window, 0), c.matches) << c.text << c.matchCase;
    EXPECT_TRUE(window.Reports.empty());  // no message number: nothing is sent
}

TEST_F(BrowseObject, SendsAnExcerptPerMatch)
{
    ReportWindow window(true);
    EXPECT_EQ(Browse("open", 0, window), 2);
    ASSERT_EQ(window.Excerpts.size(), 2u);
    // 40 characters into its line: from 32 before the match to the line's end.
    EXPECT_EQ(window.Excerpts[0], Letters(40).substr(8) + "Open(w_main)");
    // From one past the previous match, 24 characters before this one, on the last line,
    // which has no line break: at most 128 characters from the match on.
    const std::string last = "open line " + Letters(200);
    EXPECT_EQ(window.Excerpts[1], "pen(w_main)\r\naaaa\r\nlast " + last.substr(0, 128));
    for (const Received& r : window.Reports) {
        EXPECT_EQ(r.Message, kReport);
        EXPECT_EQ(r.WParam, 0);
    }
    window.Excerpts.clear();
    EXPECT_EQ(Browse("lease", 1, window), 1);  // 2 characters into the first line
    EXPECT_EQ(window.Excerpts, std::vector<std::string>{"release 4;"});
}

TEST_F(BrowseObject, NothingForMissingEntriesEmptyTextsOrGoneWindows)
{
    ReportWindow window(true);
    EXPECT_EQ(Browse("open", 0, window, kReport, "d_missing"), 0);
    EXPECT_EQ(Browse("", 1, window), 0);
    EXPECT_EQ(Browse("", 0, window), 0);
    EXPECT_EQ(VBrowseObject(app, "d_browse", "nosuch.pbl", kEntryDataWindow, "open", 0,
                            window.Handle(), kReport),
              0);
    EXPECT_TRUE(window.Reports.empty());
    window.DestroyAfter = 1;
    EXPECT_EQ(Browse("aa", 1, window), 3);  // the search runs on after the window went
    EXPECT_EQ(window.Reports.size(), 1u);
}

}  // namespace
