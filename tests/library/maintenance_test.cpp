// Library maintenance through an open application: each export with a null handle, with ORCA
// refusing, without an ORCA session, and doing its work.
#include <windows.h>
#include <string.h>

#include <functional>

#include "app/app_record.h"
#include "orca/orca_session.h"
#include "sales_fixture.h"

namespace {

using MaintenanceTest = SalesApp;

// The call takes the application as its argument, so one table serves the runs with a null handle,
// a live session and a closed one. The name only labels failures.
struct Operation {
    const char* name;
    std::function<int32_t(ZendryApp)> call;
};

// True for a directory as well, since any attributes at all count as existing.
bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Each operation with arguments that ORCA must refuse.
std::vector<Operation> RefusedOperations()
{
    // The three object operations name a library that exists and an entry that it lacks, so there
    // the refusal concerns the entry and not the file.
    return {
        {"VCreateLibrary", [](ZendryApp a) { return VCreateLibrary(a, "nodir\\x.pbl", "c"); }},
        {"VDeleteLibrary", [](ZendryApp a) { return VDeleteLibrary(a, "missing.pbl"); }},
        {"VSetLibraryComment", [](ZendryApp a) { return VSetLibraryComment(a, "missing.pbl", "c"); }},
        {"VCopyObject", [](ZendryApp a) { return VCopyObject(a, kUiLibrary, kSalesLibrary, "w_none", kWindow); }},
        {"VMoveObject", [](ZendryApp a) { return VMoveObject(a, kUiLibrary, kSalesLibrary, "w_none", kWindow); }},
        {"VDeleteObject", [](ZendryApp a) { return VDeleteObject(a, kUiLibrary, "w_none", kWindow); }},
    };
}

TEST_F(MaintenanceTest, NullHandleGivesMinusOne)
{
    for (const Operation& op : RefusedOperations()) EXPECT_EQ(op.call(nullptr), -1) << op.name;
}

TEST_F(MaintenanceTest, OrcaRefusalIsTheResultAndTheSessionsError)
{
    OrcaSession* session = static_cast<AppRecord*>(app)->Session;
    for (const Operation& op : RefusedOperations()) {
        int32_t result = op.call(app);
        EXPECT_LT(result, 0) << op.name;
        // The same code must be in the return value and in the session, where VGetOrcaError finds
        // it below.
        EXPECT_EQ(session->LastError, result) << op.name;
        EXPECT_EQ(VGetError(app), 0) << op.name << " leaves the application's error alone";
        // ORCA's words for it, told once.
        char text[256] = "";
        EXPECT_EQ(VGetOrcaError(app, text, sizeof text), result) << op.name;
        EXPECT_NE(text[0], '\0') << op.name;
        // The first reading clears the error, so a second one gives 0. A caller that needs the
        // code twice has to keep it.
        EXPECT_EQ(VGetOrcaError(app, text, sizeof text), 0) << op.name;
    }
}

// ORCA's text tells what its result cannot: here, that the library is read-only.
TEST_F(MaintenanceTest, AFailedWriteTellsItsCauseInOrcasText)
{
    // An ASSERT, because on a writable file the next call would succeed and change the comment.
    ASSERT_TRUE(SetFileAttributesA(kUiLibrary, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(VSetLibraryComment(app, kUiLibrary, "changed"), -7);
    char text[256] = "";
    EXPECT_EQ(VGetOrcaError(app, text, sizeof text), -7);
    EXPECT_NE(strstr(text, "read-only"), nullptr) << text;
    // Made writable again, so that the file can be changed or deleted afterwards.
    SetFileAttributesA(kUiLibrary, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(MaintenanceTest, WithoutAnOrcaSessionGivesMinusOne)
{
    OrcaSession* session = static_cast<AppRecord*>(app)->Session;
    // Only the ORCA session is closed. The record stays and still takes the error code of each
    // operation.
    CloseSession(session);
    for (const Operation& op : RefusedOperations()) {
        // Reset in every round, so that 146 must come from this operation and not from the one
        // before.
        session->LastError = 0;
        EXPECT_EQ(op.call(app), -1) << op.name;
        EXPECT_EQ(session->LastError, 146) << op.name;
    }
}

TEST_F(MaintenanceTest, LibrariesAndEntriesAreMaintained)
{
    EXPECT_EQ(VCreateLibrary(app, "extra.pbl", "Extra library"), 0);
    EXPECT_TRUE(FileExists("extra.pbl"));
    // Creating a library that is already there counts as success, so 0 does not prove that the
    // file is new.
    EXPECT_EQ(VCreateLibrary(app, "extra.pbl", "Extra library"), 0) << "an existing library";
    EXPECT_EQ(VSetLibraryComment(app, "extra.pbl", "Changed"), 0);
    EXPECT_EQ(VCopyObject(app, kUiLibrary, "extra.pbl", "w_main", kWindow), 0);
    // Deletes only the copy; the original in the UI library is not touched.
    EXPECT_EQ(VDeleteObject(app, "extra.pbl", "w_main", kWindow), 0);
    EXPECT_EQ(VDeleteObject(app, "extra.pbl", "w_main", kWindow), -3) << "deleted already: ORCA's object not found";
    EXPECT_EQ(VDeleteLibrary(app, "extra.pbl"), 0);
    EXPECT_FALSE(FileExists("extra.pbl"));
}

TEST_F(MaintenanceTest, MovedEntryLeavesItsOpenObjectOnTheOldLibrary)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(VMoveObject(app, kUiLibrary, kSalesLibrary, "w_main", kWindow), 0);
    // Moving the entry does not update objects already open: this one is still found under the
    // library it was read from.
    EXPECT_EQ(VFindObject(app, "w_main", kUiLibrary, kWindow), obj);
    EXPECT_LT(RegenerateObject(app, obj), 0) << "the object still names the old library";

    std::string moved = kSalesLibrary;
    ZendryObject found = VGetObject(app, "w_main", &moved[0], kWindow, 0);
    ASSERT_NE(found, nullptr);
    // Had the open object followed the entry, it would have been reused here. A caller that moves
    // an entry must open it again to work with it.
    EXPECT_NE(found, obj);
}

}  // namespace
