// An application's objects in a 64-bit build: listed and held records keep their whole
// addresses, lookups see only the listed ones, and destroying the list frees them all.
#include <gtest/gtest.h>

#include "app/app_objects.h"
#include "app/app_record.h"
#include "object/object_record.h"
#include "test_app.h"

namespace {

ObjectRecord* FileRecord(const char* name)
{
    FileObject* obj = new FileObject;
    EntryInformation info = {};
    std::string path = std::string(name) + ".srw";
    EXPECT_TRUE(obj->Open(nullptr, path.c_str(), name, kEntryWindow, info));
    return obj;
}

TEST(AppObjects, ListedAndHeldRecordsAreFoundClosedAndFreedByTheirAddresses)
{
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    ObjectRecord* a = FileRecord("w_a");
    ObjectRecord* b = FileRecord("w_b");
    ObjectRecord* c = FileRecord("w_c");
    ObjectRecord* held = FileRecord("w_held");
    ASSERT_TRUE(AdoptObject(app, a, true));
    ASSERT_TRUE(AdoptObject(app, b, true));
    ASSERT_TRUE(AdoptObject(app, c, true));
    ASSERT_TRUE(AdoptObject(app, held, false));

    EXPECT_EQ(FindObject(app, "w_b", "", kEntryWindow), b);
    EXPECT_EQ(FindObject(app, "w_held", "", kEntryWindow), nullptr);
    EXPECT_EQ(app->LastError, kErrNotFound);
    EXPECT_EQ(CloseListedObject(app, held), 0) << "not listed";
    EXPECT_EQ(CloseListedObject(app, a), 1);
    ASSERT_EQ(app->Objects->Count, 2);
    EXPECT_EQ(app->Objects->At(1), c) << "the last moves into the gap";
    EXPECT_EQ(app->Objects->At(2), b);
    ReleaseListedSources(app);

    DestroyAppObjects(app);  // b, c and the held one; the leak check sees any left
    EXPECT_EQ(app->Objects, nullptr);
    DestroyAppRecord(app);  // the global lists
}

}  // namespace
