// Loading, counting and unloading the ORCA libraries, seen through the bindings, the sessions
// and the process's module list.
#include <windows.h>

#include <string.h>

#include <gtest/gtest.h>

#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "orca_test_support.h"

namespace {

// Opens and closes sessions against a probe library that stands in for pborc050.dll. OpenSession
// takes one use of its version's binding and CloseSession gives it back; the library is loaded
// with the first use and unloaded with the last. The tests compare three views of this: the
// binding's count and module, the session's error and handle, and Windows' own module list.
// Bindings are shared by all sessions, so each test must end with none loaded.
bool ProbeLoaded() { return GetModuleHandleA("pborc050.dll") != nullptr; }

// Gives each test two sessions that are not open yet, which is enough to tell a shared use from
// the last one.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeBindings();
        first = CreateSession(nullptr);
        second = CreateSession(nullptr);
    }
    void TearDown() override
    {
        // Closing comes before destroying, and it does no harm to a session that a test has
        // already closed or never opened.
        CloseSession(first);
        CloseSession(second);
        DestroySession(first);
        DestroySession(second);
        // Windows does not delete a library file while it is loaded, so this has to follow the
        // closing of the sessions.
        RemoveFile("pborc050.dll");
        // A use that was not given back would keep the library loaded and spoil the counts of
        // later tests.
        for (int32_t version = 3; version <= 5; version++) {
            EXPECT_FALSE(IsBindingLoaded(BindingFor(version))) << "version " << version;
        }
    }
    OrcaSession* first = nullptr;
    OrcaSession* second = nullptr;
};

TEST_F(BindingTest, OneBindingPerVersionAndNoneForOthers)
{
    EXPECT_NE(BindingFor(3), nullptr);
    EXPECT_NE(BindingFor(3), BindingFor(4));
    EXPECT_NE(BindingFor(4), BindingFor(5));
    for (int32_t version : {0, 2, 6, 50}) EXPECT_EQ(BindingFor(version), nullptr) << version;
    EXPECT_STREQ(OrcaLibraryFile(4), "pborc040.dll");
    EXPECT_STREQ(FrameWindowClass(3), "pbframe");
}

TEST_F(BindingTest, TwoSessionsShareOneLoadUntilTheLastCloses)
{
    PlaceProbe("full");
    OrcaBinding* binding = BindingFor(5);
    ASSERT_EQ(OpenSession(first, 5), 1);
    // Taken between the two opens, so the comparison below shows that the second session uses the
    // same module.
    HMODULE loaded = GetModuleHandleA("pborc050.dll");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(OpenSession(second, 5), 1);
    EXPECT_EQ(binding->RefCount, 2);
    EXPECT_EQ(binding->Module, loaded);
    EXPECT_EQ(first->Version, 5);
    EXPECT_EQ(first->Binding, binding);

    CloseSession(first);
    EXPECT_TRUE(ProbeLoaded());
    EXPECT_EQ(binding->RefCount, 1);
    CloseSession(second);
    EXPECT_FALSE(ProbeLoaded());
    EXPECT_FALSE(IsBindingLoaded(binding));
    EXPECT_EQ(binding->RefCount, 0);
}

// No test places a pborc040.dll, so version 4 serves as the missing library. The error shows in
// both the session and the binding, and the failed load counts no use.
TEST_F(BindingTest, MissingLibraryGives144AndStaysUnloaded)
{
    OrcaBinding* binding = BindingFor(4);
    EXPECT_EQ(OpenSession(first, 4), 0);
    EXPECT_EQ(first->LastError, 144);
    EXPECT_EQ(first->Handle, nullptr);
    EXPECT_EQ(binding->LastError, 144);
    EXPECT_EQ(binding->RefCount, 0);
    EXPECT_FALSE(IsBindingLoaded(binding));
}

TEST_F(BindingTest, LibraryFoundAtALongPathLoads)
{
    // A working directory in which the library's full path is 200 characters long.
    std::string home = CurrentDirectory();
    // The 14 are the backslash before the new directory and the 13 characters of "\\pborc050.dll".
    // With a home of 40 characters, 146 are filled in: 40 + 1 + 146 + 13 = 200.
    std::string deep = home + "\\" + std::string(200 - home.size() - 14, 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    PlaceProbe("full");
    EXPECT_EQ(CurrentDirectory().size() + strlen("\\pborc050.dll"), 200u);

    OrcaBinding* binding = BindingFor(5);
    EXPECT_EQ(AcquireBinding(binding, 5), 1) << "error " << binding->LastError;
    EXPECT_EQ(AcquireBinding(BindingFor(4), 4), 0);
    EXPECT_EQ(BindingFor(4)->LastError, 144);
    ReleaseBinding(binding);

    RemoveFile("pborc050.dll");
    // With the file gone, the binding must search again and fail, not rely on its earlier load.
    EXPECT_EQ(AcquireBinding(binding, 5), 0);
    EXPECT_EQ(binding->LastError, 144);
    // Windows does not remove a directory that is the process's working directory, so it is left
    // first.
    SetCurrentDirectoryA(home.c_str());
    RemoveDirectoryA(deep.c_str());
}

TEST_F(BindingTest, LibraryLackingAMandatoryEntryPointIsNotKeptAndIsTriedAgain)
{
    PlaceProbe("no-geterror");
    OrcaBinding* binding = BindingFor(5);
    EXPECT_EQ(AcquireBinding(binding, 5), 0);
    EXPECT_EQ(binding->LastError, ERROR_PROC_NOT_FOUND);
    EXPECT_FALSE(IsBindingLoaded(binding));
    EXPECT_EQ(binding->RefCount, 0);
    // The library is unloaded again, so an entry point kept from it would point into memory that
    // is no longer mapped.
    EXPECT_EQ(binding->Entries.SessionOpen, nullptr);
    EXPECT_FALSE(ProbeLoaded());

    PlaceProbe("full");
    // The same binding must recover once a complete library is there, with its old error cleared.
    ASSERT_EQ(AcquireBinding(binding, 5), 1);
    EXPECT_EQ(binding->LastError, 0);
    EXPECT_EQ(binding->RefCount, 1);
    ReleaseBinding(binding);
}

TEST_F(BindingTest, ReleasingAnUnloadedBindingChangesNothing)
{
    PlaceProbe("full");
    OrcaBinding* binding = BindingFor(5);
    // If this took the count to -1, the acquire further down would bring it to 0 and not to the 1
    // expected.
    ReleaseBinding(binding);
    ReleaseBinding(nullptr);
    EXPECT_FALSE(IsBindingLoaded(binding));
    EXPECT_EQ(binding->RefCount, 0);
    ASSERT_EQ(AcquireBinding(binding, 5), 1);
    EXPECT_EQ(binding->RefCount, 1);
    ReleaseBinding(binding);
    EXPECT_FALSE(ProbeLoaded());
}

TEST_F(BindingTest, NoSessionFromOrcaGivesTheUseBack)
{
    PlaceProbe("full");
    // This extra use keeps the library loaded during the failed open. The count goes from 1 to 2
    // and must come back to 1.
    ASSERT_EQ(AcquireBinding(BindingFor(5), 5), 1);
    Probe::SetOpenFails(1);
    EXPECT_EQ(OpenSession(first, 5), 0);
    EXPECT_EQ(first->Handle, nullptr);
    EXPECT_EQ(first->LastError, 0);  // the binding's, after its good load
    EXPECT_EQ(BindingFor(5)->RefCount, 1);
    Probe::Reset();
    ReleaseBinding(BindingFor(5));
}

TEST_F(BindingTest, ClosingASessionThatFailedToOpenKeepsOtherUses)
{
    PlaceProbe("full");
    ASSERT_EQ(OpenSession(first, 5), 1);
    Probe::SetOpenFails(1);
    EXPECT_EQ(OpenSession(second, 5), 0);
    Probe::Reset();
    // The failed open has already given its use back. If either close took another, the first
    // session would lose its library while still open.
    EXPECT_EQ(CloseSession(second), 1);
    EXPECT_EQ(CloseSession(second), 1);
    EXPECT_EQ(BindingFor(5)->RefCount, 1);
    EXPECT_TRUE(ProbeLoaded());
}

TEST_F(BindingTest, VersionsOutsideThreeToFiveOpenNothing)
{
    for (int32_t version : {0, 2, 6, 99, 999}) {
        EXPECT_EQ(OpenSession(first, version), 0) << version;
        EXPECT_EQ(first->LastError, 144) << version;
        EXPECT_EQ(first->Handle, nullptr);
    }
}

// Open sessions hold pointers to their bindings, so a second call must neither replace the
// bindings nor reset their counts.
TEST_F(BindingTest, SecondMakeBindingsKeepsTheBindingsOfOpenSessions)
{
    PlaceProbe("full");
    OrcaBinding* before = BindingFor(5);
    ASSERT_EQ(OpenSession(first, 5), 1);
    MakeBindings();
    EXPECT_EQ(BindingFor(5), before);
    EXPECT_EQ(before->RefCount, 1);
    EXPECT_TRUE(IsBindingLoaded(before));
}

TEST_F(BindingTest, WithoutBindingsNothingOpens)
{
    FreeBindings();
    EXPECT_EQ(BindingFor(5), nullptr);
    EXPECT_EQ(OpenSession(first, 5), 0);
    EXPECT_EQ(first->LastError, 144);
    EXPECT_EQ(AcquireBinding(nullptr, 5), 0);
    // TearDown asks for the binding of each version, so they are made again before the test ends.
    MakeBindings();
    EXPECT_NE(BindingFor(5), nullptr);
}

TEST_F(BindingTest, VersionFiveIsLoadedFromPowerBuilderDirectory)
{
    // The Path value names the directory first, as PowerBuilder's installer writes it.
    std::string path = ProbeDirectory("full") + ";C:\\unused";
    AppPathsKey key(nullptr, path.c_str());
    std::string before = CurrentDirectory();
    ASSERT_EQ(OpenSession(first, 5), 1);
    // Loading from another directory must leave the process's working directory as it was.
    EXPECT_EQ(CurrentDirectory(), before);
    char loadedFrom[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA("pborc050.dll"), loadedFrom, sizeof loadedFrom);
    // No probe is placed in the working directory here, and the full path shows where the library
    // came from. Case is ignored, as Windows does with file names.
    EXPECT_EQ(lstrcmpiA(loadedFrom, (ProbeDirectory("full") + "\\pborc050.dll").c_str()), 0)
        << loadedFrom;
}

TEST_F(BindingTest, FrameWindowOfTheVersionIsNotedAtLoad)
{
    PlaceProbe("full");
    // The window must exist before the session is opened, because the binding looks for it while
    // loading.
    FrameWindow frame("PBFRAME050");
    ASSERT_EQ(OpenSession(first, 5), 1);
    EXPECT_EQ(BindingFor(5)->FrameWindow, frame.Handle());
}

}  // namespace
