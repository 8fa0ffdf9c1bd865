// The frame shared by all exports: error codes and their messages, the null-handle results,
// the application table and the lookup of open applications.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orca/orca_session.h"
#include "test_app.h"
#include "zendry32.h"

namespace {

// Checks how a caller learns of errors and how application records are kept in their table. Most
// tests take a record from MakeTestApp, write its fields directly, ask the exports what they make
// of them, and destroy the record again. The table and the global error outlive a test, so records
// are destroyed and a changed global error is put back before the test ends. Messages are formed
// inside the record, which is why several tests ask twice or look at what an earlier query left
// behind.
struct Frame : ::testing::Test {
    // A fatal failure here keeps the test body from running. The slot numbers and counts expected
    // below hold only when the table starts empty.
    void SetUp() override { ASSERT_EQ(AppTableCount(), 0) << "an earlier test left records"; }
};

// Three kinds of code are covered. Some have a fixed message that replaces the detail, so 64 with
// "x" loses the "x"; 99 adds a suffix to the detail; the rest, such as 0, 102 and -7, hand the
// detail out as it is.
TEST_F(Frame, ErrorMessagesByCode)
{
    struct Case {
        int32_t code;
        const char* detail;
        const char* message;
    } cases[] = {
        {0, "", ""},
        {0, "left over", "left over"},
        {64, "x", "Error parsing object code"},
        {96, "", "Unable to open library file"},
        {97, "", "Failed to open INI file"},
        {98, "", "Cannot find PB.INI for application"},
        {99, "7w_main", "7w_main - not found"},
        {100, "", "Object analysis failed"},
        {101, "", "Failure to open object"},
        {102, "detail", "detail"},
        {103, "", ""},
        {112, "", "Failure to regenerate object"},
        {113, "", "Application in read only mode"},
        {129, "", "Unable to allocate memory"},
        {144, "kept", "kept"},
        {152, "", ""},
        {-7, "orca", "orca"},
    };
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    for (const Case& c : cases) {
        // The record is shared by all cases and a query can rewrite its detail text, so the text
        // is set anew each time.
        strcpy(app->DetailText, c.detail);
        app->LastError = c.code;
        char buffer[64];
        // With no NUL in the filled buffer, the comparison can succeed only if the call writes its
        // own terminator.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), c.code) << c.code;
        EXPECT_STREQ(buffer, c.message) << c.code;
        // Asked again, the same message.
        EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), c.code) << c.code;
        // This matters most for 99: adding the suffix a second time would give "7w_main - not
        // found - not found".
        EXPECT_STREQ(buffer, c.message) << c.code;
        EXPECT_EQ(VGetError(app), c.code);
    }
    DestroyAppRecord(app);
}

TEST_F(Frame, MessageMustFitWithItsNul)
{
    AppRecord* app = MakeTestApp();
    app->LastError = 100;  // "Object analysis failed": 22 characters
    char buffer[32];
    memset(buffer, '#', sizeof buffer);
    // 22 characters need 23 bytes with the NUL. One byte less gives 0 in place of the code and
    // leaves the buffer alone; the message is not cut.
    EXPECT_EQ(VGetErrorExt(app, buffer, 22), 0);
    EXPECT_EQ(buffer[0], '#') << "nothing copied";
    EXPECT_EQ(VGetErrorExt(app, buffer, 0), 0);
    EXPECT_EQ(VGetErrorExt(app, buffer, -5), 0);
    EXPECT_EQ(VGetErrorExt(app, buffer, 23), 100);
    EXPECT_STREQ(buffer, "Object analysis failed");
    // Bytes 0 to 22 hold the message and its NUL, so byte 23 is the first that must stay as it
    // was.
    EXPECT_EQ(buffer[23], '#');
    // A later code without a fixed message finds the one formed before.
    app->LastError = 102;
    EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), 102);
    EXPECT_STREQ(buffer, "Object analysis failed");
    DestroyAppRecord(app);
}

TEST_F(Frame, ANotFoundSubjectThatFillsTheDetailTextStaysWithinIt)
{
    AppRecord* app = MakeTestApp();
    // Clearing the whole field first gives the 40 characters below their terminator.
    memset(app->DetailText, 0, sizeof app->DetailText);
    memset(app->DetailText, 'n', 40);
    app->LastError = 99;
    // Text written past the field would land in this value, so it is kept for comparison after the
    // query.
    int32_t after = app->LastError;  // the field right after DetailText
    char buffer[128];
    EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), 99);
    // 40 characters and the 12 of the suffix make 52, but the field holds 47 and a NUL. The
    // subject is therefore cut to 35 and the suffix stays whole.
    EXPECT_EQ(strlen(buffer), (size_t)kDetailTextSize - 1);
    // The subject gives way to the whole suffix.
    EXPECT_EQ(std::string(buffer), std::string(35, 'n') + " - not found");
    EXPECT_EQ(app->LastError, after);
    // The detail may now be full, with the suffix already in it; a second query must not lengthen
    // it.
    EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), 99);
    EXPECT_EQ(strlen(buffer), (size_t)kDetailTextSize - 1);
    DestroyAppRecord(app);
}

// With no handle, calls that return a number give -1 and lookups give null. VGetErrorExt is the
// exception with 0, and no call may write to the buffer.
TEST_F(Frame, NullHandles)
{
    char buffer[16] = "untouched";
    EXPECT_EQ(VGetErrorExt(nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(GetPBVersion(nullptr), -1);
    EXPECT_EQ(VGetReadOnly(nullptr), -1);
    EXPECT_EQ(VGetLibrariesCount(nullptr), -1);
    EXPECT_EQ(VGetObjectFromFile(nullptr, "w_main.srw", 2), nullptr);
    EXPECT_EQ(VFindObject(nullptr, "w_main", "", 7), nullptr);
    EXPECT_EQ(FreeSource(nullptr), -1);
    EXPECT_EQ(VCloseObject(nullptr, nullptr), -1);
    AppRecord* app = MakeTestApp();
    EXPECT_EQ(VCloseObject(app, nullptr), -1);
    // The record's address merely serves as an object handle that is not null, so that the missing
    // application alone decides the result.
    EXPECT_EQ(VCloseObject(nullptr, reinterpret_cast<ZendryObject>(app)), -1);
    DestroyAppRecord(app);
    EXPECT_EQ(GetObjectSource(nullptr, buffer, sizeof buffer), -1);
    EXPECT_EQ(GetSourceSize(nullptr), -1);
    EXPECT_EQ(GetObjectTime(nullptr, buffer, sizeof buffer), -1);
    EXPECT_EQ(GetObjectComments(nullptr, buffer, sizeof buffer), -1);
    EXPECT_EQ(SetObjectComments(nullptr, "x"), -1);
    EXPECT_EQ(GetObjectLibraryFlag(nullptr), -1);
    EXPECT_EQ(GetObjectMode(nullptr), -1);
    EXPECT_EQ(GetObjectSize(nullptr), -1);
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(Frame, GlobalLastErrorIsWhatANullHandleReads)
{
    // The value belongs to the whole process, so it is saved here and restored at the end for the
    // tests that follow.
    int32_t before = GlobalLastError();
    EXPECT_EQ(VGetError(nullptr), before);
    SetGlobalLastError(98);
    EXPECT_EQ(VGetError(nullptr), 98);
    // A record's own error does not reach it.
    AppRecord* app = MakeTestApp();
    app->LastError = 101;
    EXPECT_EQ(VGetError(nullptr), 98);
    DestroyAppRecord(app);
    SetGlobalLastError(before);
}

TEST_F(Frame, RecordAccessors)
{
    AppRecord* app = MakeTestApp();
    EXPECT_EQ(VGetError(app), 0);
    char buffer[8];
    EXPECT_EQ(VGetErrorExt(app, buffer, sizeof buffer), 0);
    // The buffer starts uninitialised, so the empty string can only come from the call. This
    // matters because 0 is also the result for a message that does not fit.
    EXPECT_STREQ(buffer, "") << "right after it was made";
    EXPECT_EQ(VGetReadOnly(app), 0);
    EXPECT_EQ(VGetLibrariesCount(app), 0);
    // A record without a session gives 0, which a caller can tell from the -1 of a null handle.
    EXPECT_EQ(GetPBVersion(app), 0) << "no session";
    app->ReadOnly = 1;
    app->LibraryCount = 4;
    OrcaSession session = {};
    for (int32_t version : {3, 4, 5}) {
        session.Version = version;
        app->Session = &session;
        EXPECT_EQ(GetPBVersion(app), version);
    }
    EXPECT_EQ(VGetReadOnly(app), 1);
    EXPECT_EQ(VGetLibrariesCount(app), 4);
    // The session lives on this function's stack, so it is detached before the record is
    // destroyed.
    app->Session = nullptr;
    DestroyAppRecord(app);
}

// The table has no gaps. From a, b, c, destroying a puts c in slot 0 and leaves b in slot 1;
// destroying c then brings b down to slot 0. Each move must update the record's own Slot too.
TEST_F(Frame, DestroyingARecordMovesTheLastIntoItsSlot)
{
    AppRecord* a = MakeTestApp();
    AppRecord* b = MakeTestApp();
    AppRecord* c = MakeTestApp();
    ASSERT_EQ(AppTableCount(), 3);
    EXPECT_EQ(a->Slot, 0);
    EXPECT_EQ(b->Slot, 1);
    EXPECT_EQ(c->Slot, 2);
    DestroyAppRecord(a);
    EXPECT_EQ(AppTableCount(), 2);
    EXPECT_EQ(AppTableSlot(0), c);
    EXPECT_EQ(c->Slot, 0);
    EXPECT_EQ(AppTableSlot(1), b);
    EXPECT_EQ(AppTableSlot(2), nullptr);
    // The record is gone by now, so its address may be compared but not followed.
    EXPECT_FALSE(IsAppRecord(a));
    DestroyAppRecord(c);
    EXPECT_EQ(AppTableSlot(0), b);
    EXPECT_EQ(b->Slot, 0);
    EXPECT_EQ(AppTableSlot(1), nullptr);
    EXPECT_TRUE(IsAppRecord(b));
    EXPECT_FALSE(IsAppRecord(nullptr));
    DestroyAppRecord(b);
    EXPECT_EQ(AppTableCount(), 0);
}

TEST_F(Frame, FindAppRecordIgnoresCaseAndANullOrEmptyIniPath)
{
    // This record takes the first slot, so finding the other one means searching past a record
    // that does not match.
    AppRecord* other = MakeTestApp();
    strcpy(other->AppName, "stock");
    strcpy(other->AppLibrary, "c:\\apps\\stock.pbl");
    AppRecord* app = MakeTestApp();
    strcpy(app->AppName, "sales");
    strcpy(app->AppLibrary, "c:\\apps\\sales.pbl");
    strcpy(app->IniPath, "c:\\pb5\\pb.ini");
    struct Case {
        const char* name;
        const char* library;
        const char* ini;
        AppRecord* found;
    } cases[] = {
        {"sales", "c:\\apps\\sales.pbl", "", app},
        {"SALES", "C:\\APPS\\Sales.PBL", nullptr, app},
        {"sales", "c:\\apps\\sales.pbl", "C:\\PB5\\PB.INI", app},
        {"sales", "c:\\apps\\sales.pbl", "c:\\other\\pb.ini", nullptr},
        {"sales", "c:\\apps\\sales.pbl", "     ", nullptr},  // blanks are not empty
        {"sales", "c:\\apps\\stock.pbl", "", nullptr},
        {"sale", "c:\\apps\\sales.pbl", "", nullptr},
        {"stock", "c:\\apps\\stock.pbl", "", other},
    };
    for (const Case& c : cases) {
        // Starting from true proves that the call itself writes false, since two records do not
        // fill the table.
        bool full = true;
        EXPECT_EQ(FindAppRecord(c.name, c.library, c.ini, &full), c.found)
            << c.name << " " << c.library << " " << (c.ini ? c.ini : "(null)");
        EXPECT_FALSE(full);
    }
    DestroyAppRecord(app);
    DestroyAppRecord(other);
}

// The table holds eight records. When it is full, a lookup that fails also says so, and
// CreateAppRecord returns null with the count unchanged.
TEST_F(Frame, AFullTableIsToldAndTakesNoNinthRecord)
{
    std::vector<AppRecord*> apps;
    for (int i = 0; i < kMaxApps; ++i) apps.push_back(MakeTestApp());
    bool full = false;
    EXPECT_EQ(FindAppRecord("x", "y", "", &full), nullptr);
    EXPECT_TRUE(full);
    EXPECT_EQ(CreateAppRecord(), nullptr);
    EXPECT_EQ(AppTableCount(), kMaxApps);
    // Destroying from the front moves table entries about, but the records keep their addresses,
    // so the pointers collected here stay valid.
    for (AppRecord* app : apps) DestroyAppRecord(app);
    EXPECT_EQ(FindAppRecord("x", "y", "", &full), nullptr);
    // The flag was still true from the lookup above, so this shows that it is cleared again.
    EXPECT_FALSE(full);
}

}  // namespace
