// The native build's ORCA libraries: our ORCA linked in, all three versions in one process, each
// session of the version it was opened for; and a table that a test installs in their place.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "file_text.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class NativeOrca : public testing::Test {
protected:
    void SetUp() override { MakeBindings(); }
    void TearDown() override { FreeBindings(); }
    TempFolder folder_{"native-orca"};
};

TEST_F(NativeOrca, EachVersionsSessionsMakeLibrariesOfTheirVersion)
{
    for (int32_t version : {5, 3, 4}) {
        OrcaSession* session = CreateSession(nullptr);
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(OpenSession(session, version), 1) << "version " << version;
        EXPECT_EQ(session->Version, version);
        std::string library = folder_.Path("v" + std::to_string(version) + ".pbl");
        EXPECT_EQ(LibraryCreate(session, library.c_str(), "made natively"), 0) << OrcaErrorText();
        std::string bytes = ReadFileText(library);
        ASSERT_GE(bytes.size(), 20u);
        EXPECT_EQ(bytes.substr(18, 2), "0" + std::to_string(version));
        CloseSession(session);
        DestroySession(session);
    }
    for (int32_t version : {3, 4, 5}) EXPECT_FALSE(IsBindingLoaded(BindingFor(version)));
}

// A fake table: version 4 lacks a mandatory entry point, version 3 has no library at all.
int g_unloads = 0;
void* FakeLoad(int32_t version, OrcaEntryPoints* entries, int32_t* error)
{
    if (version == 3) {
        *error = 126;
        return nullptr;
    }
    *entries = OrcaEntryPoints();
    if (!DefaultOrca().Load(version, entries, error)) return nullptr;
    if (version == 4) entries->SessionGetError = nullptr;
    return &g_unloads;
}
void FakeUnload(void* module)
{
    if (module == &g_unloads) ++g_unloads;
}
const OrcaLibraries kFake = {FakeLoad, FakeUnload};

TEST_F(NativeOrca, AnInstalledTableServesTheLoadsAndTakesItsModulesBack)
{
    const OrcaLibraries* previous = InstallOrca(&kFake);
    g_unloads = 0;
    EXPECT_EQ(AcquireBinding(BindingFor(3), 3), 0);
    EXPECT_EQ(BindingFor(3)->LastError, 126);
    EXPECT_EQ(AcquireBinding(BindingFor(4), 4), 0);
    EXPECT_EQ(BindingFor(4)->LastError, 127) << "no ORCA without its mandatory entry points";
    EXPECT_EQ(g_unloads, 1);
    ASSERT_EQ(AcquireBinding(BindingFor(5), 5), 1);
    InstallOrca(previous);
    ReleaseBinding(BindingFor(5));
    EXPECT_EQ(g_unloads, 2) << "the table that loaded the module takes it back";
}

}  // namespace
