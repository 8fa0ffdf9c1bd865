// Naming work libraries beside the module and locking them, through the fake system.
#include <string>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "app/work_library.h"
#include "fake_system.h"

namespace {

const char kDirectory[] = "C:\\Tools\\";
const size_t kLetterAt = sizeof kDirectory - 1 + 7;  // the letter of zendry_X.pbd

std::string LockOf(const std::string& path) { return path.substr(0, path.size() - 3) + "lck"; }

std::string WithLetter(char letter)
{
    return std::string(kDirectory) + "zendry_" + letter + ".pbd";
}

char NextLetter(char letter) { return letter == 'Z' ? 'A' : (char)(letter + 1); }

// An open application's record around a list text, as opening gives it.
struct OpenApp {
    OpenApp() : app(CreateAppRecord()) { app->LibraryListText = text; }
    ~OpenApp()
    {
        UnlockWorkLibrary(app);
        app->LibraryListText = nullptr;
        DestroyAppRecord(app);
    }
    bool Name(void* module) { return NameWorkLibrary(app, module, text); }
    AppRecord* app;
    char text[kWorkPathSize] = {};
};

class WorkLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        fake.SetModulePath(&module, std::string(kDirectory) + "zendry32.dll");
    }
    FakeSystem fake;
    int module = 0;
};

TEST_F(WorkLibrary, EachNameTakesTheNextFreeLetterBesideTheModuleAndHoldsItsLock)
{
    OpenApp first;
    ASSERT_TRUE(first.Name(&module));
    const std::string firstPath = first.text;
    const char letter = firstPath[kLetterAt];
    EXPECT_EQ(firstPath, WithLetter(letter));
    EXPECT_EQ(fake.Locks.count(FoldCase(LockOf(firstPath))), 1u);

    // The next letter's lock is another process's: that name passes over.
    fake.Elsewhere.insert(FoldCase(LockOf(WithLetter(NextLetter(letter)))));
    OpenApp second;
    ASSERT_TRUE(second.Name(&module));
    EXPECT_EQ(std::string(second.text), WithLetter(NextLetter(NextLetter(letter))));
    EXPECT_EQ(fake.Locks.size(), 2u);

    UnlockWorkLibrary(first.app);
    EXPECT_EQ(fake.Locks.count(FoldCase(LockOf(firstPath))), 0u) << "closing frees the name";
    EXPECT_EQ(first.app->WorkLibraryLock, nullptr);
}

TEST_F(WorkLibrary, NoNameWhenEveryLetterIsHeldOrTheModuleHasNoPath)
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        fake.Elsewhere.insert(FoldCase(LockOf(WithLetter(letter))));
    OpenApp app;
    EXPECT_FALSE(app.Name(&module));
    EXPECT_TRUE(fake.Locks.empty());
    EXPECT_EQ(app.app->WorkLibraryLock, nullptr);

    int unknown = 0;
    EXPECT_FALSE(app.Name(&unknown));
    // A directory so long that the name no longer fits after it.
    fake.SetModulePath(&unknown, "C:\\" + std::string(kWorkPathSize - 12, 'd') + "\\z.dll");
    EXPECT_FALSE(app.Name(&unknown));
    EXPECT_TRUE(fake.Locks.empty());
}

}  // namespace
