// Listing an open application's libraries to a window, the registration of that window, and
// the library exports VGetLibrary and VSetLibrary.
#include <windows.h>

#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "app_test_support.h"
#include "object/object_record.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "orca_test_support.h"
#include "zendry32.h"

namespace {

// Lists the directory of an open application to message-only windows and compares the notices
// received with what the recording library reports. The fixture's application has three libraries:
// its work library at index 1, then a.pbl and b.pbl. With two entries reported for each, a full
// listing gives six notices and a single library two. The tests also cover which window and
// message a listing uses, and the length rules of the two library path exports.
const int32_t kMessage = WM_USER + 1;  // 1025

// The application on the recording library, whose directory reports w_probe (dated in 2005)
// and f_probe (dated in 1999) for every library.
class DirectoryTest : public ProbeApp {
protected:
    void SetUp() override
    {
        ProbeApp::SetUp();
        NoticeWindow::Received().clear();
    }
    std::vector<ReceivedNotice>& Received() { return NoticeWindow::Received(); }
};

// Uses local time, as the expected text depends on the machine's time zone: 1109912767 is 03/04 at
// 05:06:07 UTC, but still 03/03 at UTC-6.
std::string LocalMonthDay(time_t seconds)
{
    char text[8];
    strftime(text, sizeof text, "%m/%d", localtime(&seconds));
    return text;
}

TEST_F(DirectoryTest, EveryEntryOfEveryLibraryIsSentWithItsInformation)
{
    NoticeWindow window;
    ASSERT_EQ(RegisterCallBack(app, window.Handle(), kMessage), kMessage);
    EXPECT_EQ(VGetAppDirectory(app, 0, nullptr, 0), 0);
    // Index 0 lists all three libraries, and the null window with message 0 falls back on the
    // registered pair.
    ASSERT_EQ(Received().size(), 6u);
    const ReceivedNotice& first = Received()[0];
    EXPECT_EQ(first.Window, window.Handle());
    EXPECT_EQ(first.Message, (uint32_t)kMessage);
    EXPECT_EQ(first.WParam, 0u);
    EXPECT_EQ(first.EntryName, "w_probe");
    EXPECT_EQ(first.EntryType, 7);
    EXPECT_EQ(first.Time, 1109912767);
    EXPECT_EQ(first.Size, 1234);
    EXPECT_EQ(first.Comments, "info of w_probe in " + Library(1));
    // The year is two characters wide: 2005 gives a blank and 5.
    EXPECT_EQ(first.TimeText.substr(0, 8), LocalMonthDay(1109912767) + "/ 5");
    EXPECT_EQ(first.TimeText.size(), 17u);
    // Month and day take the first five characters, so the year of f_probe, 1999, starts at offset
    // 5.
    EXPECT_EQ(Received()[1].TimeText.substr(5, 4), "/99 ");
    EXPECT_EQ(Received()[5].Comments, "info of f_probe in b.pbl");
    // ORCA is asked for no comment and given the application as user data.
    char expected[256];
    snprintf(expected, sizeof expected, "LibraryEntryInformation(S,b.pbl,f_probe,2,");
    EXPECT_EQ(std::string(Probe::LastCall()).rfind(expected, 0), 0u) << Probe::LastCall();
}

TEST_F(DirectoryTest, OneLibraryAndIndexesOutsideTheList)
{
    NoticeWindow window;
    // Index 2 is a.pbl because the work library holds index 1.
    EXPECT_EQ(VGetAppDirectory(app, 2, window.Handle(), kMessage), 0);
    ASSERT_EQ(Received().size(), 2u);
    EXPECT_EQ(Received()[0].Comments, "info of w_probe in a.pbl");
    std::string call = Probe::LastCall();
    EXPECT_NE(call.find("a.pbl"), std::string::npos) << call;
    // 0 means the whole list and 1 to 3 name a library, so 4 is the first index past the end. The
    // empty last call shows that ORCA is not asked at all.
    for (int32_t index : {-1, 4, 1000}) {
        Probe::Reset();
        Received().clear();
        EXPECT_EQ(VGetAppDirectory(app, index, window.Handle(), kMessage), -1) << index;
        EXPECT_TRUE(Received().empty());
        EXPECT_STREQ(Probe::LastCall(), "");
    }
}

TEST_F(DirectoryTest, WindowAndMessageGivenForOneCallAreNotKept)
{
    NoticeWindow registered, once;
    ASSERT_EQ(RegisterCallBack(app, registered.Handle(), kMessage), kMessage);
    // Each call sends two notices, so the pairs 0-1, 2-3 and 4-5 belong to the three calls in
    // order. The window and the message fall back separately: the last call gives only a message
    // and still reaches the registered window.
    EXPECT_EQ(VGetAppDirectory(app, 2, once.Handle(), kMessage + 1), 0);
    EXPECT_EQ(VGetAppDirectory(app, 2, nullptr, 0), 0);
    EXPECT_EQ(VGetAppDirectory(app, 2, nullptr, kMessage + 2), 0);
    ASSERT_EQ(Received().size(), 6u);
    EXPECT_EQ(Received()[0].Window, once.Handle());
    EXPECT_EQ(Received()[0].Message, (uint32_t)kMessage + 1);
    EXPECT_EQ(Received()[2].Window, registered.Handle());
    EXPECT_EQ(Received()[2].Message, (uint32_t)kMessage);
    EXPECT_EQ(Received()[4].Window, registered.Handle());
    EXPECT_EQ(Received()[4].Message, (uint32_t)kMessage + 2);
}

TEST_F(DirectoryTest, EntriesWithoutInformationAreLeftOutAndFailuresAreReturned)
{
    NoticeWindow window;
    // A failure for a single entry drops that entry and the listing still returns 0, whereas a
    // failure of the directory call itself is returned as the result.
    Probe::FailOn("LibraryEntryInformation", -3);
    EXPECT_EQ(VGetAppDirectory(app, 0, window.Handle(), kMessage), 0);
    EXPECT_TRUE(Received().empty());
    Probe::FailOn("LibraryDirectory", -4);
    EXPECT_EQ(VGetAppDirectory(app, 0, window.Handle(), kMessage), -4);
    EXPECT_EQ(VGetError(app), 0);  // reported through the result only
}

TEST_F(DirectoryTest, RegisteringNeedsAWindow)
{
    NoticeWindow window;
    // A reference into the record, so the checks below see each registration as it changes the
    // fields.
    const Notifier& notify = static_cast<AppRecord*>(app)->Notify;
    EXPECT_EQ(RegisterCallBack(app, reinterpret_cast<ZendryWindow>(0x12345), kMessage), 0);
    EXPECT_EQ(notify.Window, nullptr);
    EXPECT_EQ(notify.Message, 0);
    // Only the low 16 bits of the message are kept: 0x10000 + 1025 is stored and returned as 1025.
    EXPECT_EQ(RegisterCallBack(app, window.Handle(), 0x10000 + kMessage), kMessage);
    EXPECT_EQ(notify.Window, window.Handle());
    EXPECT_EQ(notify.Message, kMessage);
    EXPECT_EQ(RegisterCallBack(app, window.Handle(), 0), 0);
    EXPECT_EQ(notify.Message, 0);
}

TEST_F(DirectoryTest, LibraryPathsAreCopiedWhenTheyFit)
{
    std::string work = Library(1);
    ASSERT_FALSE(work.empty());
    char buffer[MAX_PATH];
    // The fill character shows that a refused copy leaves the buffer as it was.
    memset(buffer, '#', sizeof buffer);
    int32_t length = (int32_t)work.size();
    // The size must also cover the terminating null: a size equal to the path's length gives -2,
    // and one more gives the length.
    EXPECT_EQ(VGetLibrary(app, 1, buffer, length), -2);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(VGetLibrary(app, 1, buffer, length + 1), length);
    EXPECT_STREQ(buffer, work.c_str());
    EXPECT_EQ(VGetLibrary(app, 2, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "a.pbl");
    // Indexes start at 1, so 0 and 4 lie just outside the three libraries; both give 0, not a
    // negative code.
    EXPECT_EQ(VGetLibrary(app, 0, buffer, sizeof buffer), 0);
    EXPECT_EQ(VGetLibrary(app, 4, buffer, sizeof buffer), 0);
}

TEST_F(DirectoryTest, ObjectLibraryIsReplacedAndCutToItsField)
{
    FileObject obj;
    EXPECT_EQ(VSetLibrary(&obj, "other.pbl"), 0);
    EXPECT_STREQ(obj.LibraryName, "other.pbl");
    std::string longName(400, 'l');
    EXPECT_EQ(VSetLibrary(&obj, longName.c_str()), 0);
    // One character of the field is kept for the terminating null, so the 400 characters are cut
    // to kLibraryNameSize - 1.
    EXPECT_EQ(std::string(obj.LibraryName), longName.substr(0, kLibraryNameSize - 1));
    EXPECT_EQ(VSetLibrary(&obj, nullptr), 0);
    EXPECT_STREQ(obj.LibraryName, "");
}

}  // namespace
