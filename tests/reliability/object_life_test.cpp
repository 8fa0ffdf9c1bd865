// The life of object records under repetition: records whose text fails to load belong to the
// application, and a library entry's text can always be loaded again.
#include <windows.h>

#include <string>

#include "app/app_record.h"
#include "memory_figure.h"
#include "object/object_record.h"
#include "orca/orca_session.h"
#include "sales_fixture.h"

namespace {

using ObjectLifeTest = SalesApp;

ObjectRecord* Record(ZendryObject obj) { return static_cast<ObjectRecord*>(obj); }

// An export file whose header line ends at a CR: its name and type read, but no text follows
// a '.', so its text cannot be loaded.
const char kHeaderWithoutDot[] =
    "$PBExportHeader$w_broken\rsrw\r\nforward\r\nglobal type w_broken from window\r\n"
    "end type\r\nend forward\r\n";

void WriteBytes(const char* name, const std::string& bytes)
{
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

TEST_F(ObjectLifeTest, RecordsWhoseTextFailsToLoadAreFreedWhenTheApplicationCloses)
{
    WriteBytes("w_broken.srw", kHeaderWithoutDot);
    const int kCycles = 100, kCallsPerCycle = 100;  // 10,000 calls, each ~130 KB if leaked
    size_t settled = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int call = 0; call < kCallsPerCycle; ++call) {
            ZendryObject obj = VGetObjectFromFile(app, "w_broken.srw", 2);
            ASSERT_NE(obj, nullptr) << "handed out, as before";
            ASSERT_EQ(VGetError(app), 102);
            if (call == 0) {
                EXPECT_EQ(VCloseObject(app, obj), 0) << "not listed";
                EXPECT_EQ(VFindObject(app, "w_broken", "", 7), nullptr);
                EXPECT_EQ(GetObjectMode(obj), 1);
            }
        }
        ASSERT_EQ(CloseApp(app), 1);
        char iniPath[1] = "";
        app = OpenApp("sales", kSalesLibrary, iniPath, 0);
        ASSERT_NE(app, nullptr) << VGetError(nullptr);
        if (cycle == 9) settled = PrivateBytes();
    }
    size_t end = PrivateBytes();
    ASSERT_NE(settled, 0u);
    EXPECT_LT(end, settled + 2 * 1024 * 1024) << "from " << settled << " to " << end;
}

TEST_F(ObjectLifeTest, LibraryTextLoadsAgainAfterAShorterEditWasReleased)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 3);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    std::string original = SourceOf(obj);
    ASSERT_GT(original.size(), 200u);
    std::string library = Record(obj)->LibraryName;

    ReplaceSource(obj, original.substr(0, 100));
    EXPECT_EQ(FreeSource(app), 1);
    EXPECT_EQ(SourceOf(obj), original) << "the library's text, whatever the edit's length";

    ReplaceSource(obj, original.substr(0, 100));
    EXPECT_EQ(FreeSource(app), 1);
    EXPECT_EQ(VGetObject(app, "w_main", &library[0], kWindow, 3), obj);
    EXPECT_EQ(GetObjectMode(obj), 3);
    EXPECT_GT(GetObjectBlockCount(obj), 0);
    EXPECT_EQ(GetSourceSize(obj), (int32_t)original.size());
}

TEST_F(ObjectLifeTest, EntryWithoutInformationLongerThanTheFirstAreaLoads)
{
    // Queries have no entry information: their first area is 65535 bytes.
    std::string text = "PBSELECT( VERSION(400) TABLE(NAME=\"orders\") )";
    while (text.size() < 70000) text += "\r\n// padding of the long query text";
    OrcaSession* session = static_cast<AppRecord*>(app)->Session;
    ASSERT_EQ(CompileEntryImport(session, kDataLibrary, "q_long", "", text.c_str(),
                                 (int32_t)text.size(), kQuery, nullptr, nullptr),
              0);

    std::string named = kDataLibrary;
    ZendryObject obj = VGetObject(app, "q_long", &named[0], kQuery, 2);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(VGetError(app), 0);
    EXPECT_EQ(GetObjectMode(obj), 2);
    EXPECT_NE(SourceOf(obj).find(text), std::string::npos);

    // A search of the library list finds it too.
    std::string blanks = Blanks(40);
    ZendryObject searched = VGetObject(app, "q_long", &blanks[0], kQuery, 2);
    ASSERT_NE(searched, nullptr) << ErrorText(app);
    EXPECT_STREQ(blanks.c_str(), kDataLibrary);
    EXPECT_NE(SourceOf(searched).find(text), std::string::npos);
}

}  // namespace
