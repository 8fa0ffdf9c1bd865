// What VGetOrcaError tells after VGetObject: the refusals a get accepts (no information for a
// query, an export area too small, a library searched that lacks the entry) are not told, so
// that they cannot pass for the cause of a later error; those behind a failed get are.
#include <string>

#include <gtest/gtest.h>

#include "app/app_record.h"
#include "app_test_support.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "zendry32.h"

namespace {

const int32_t kRefused = -3;

// The recording library's entry points, wrapped: information refused in one library or in all
// ("*"), and a number of coming exports that find the area too small.
PfnLibraryEntryInformation g_information;
PfnLibraryEntryExport g_export;
std::string g_refusingLibrary;
int g_tooSmallExports;

int32_t ORCA_CALL Information(HPBORCA session, const char* library, const char* entry,
                              int32_t type, EntryInformation* info)
{
    if (g_refusingLibrary == "*" || g_refusingLibrary == library) return kRefused;
    return g_information(session, library, entry, type, info);
}

int32_t ORCA_CALL Export(HPBORCA session, const char* library, const char* entry, int32_t type,
                         char* buffer, int32_t size)
{
    if (g_tooSmallExports > 0) {
        g_tooSmallExports--;
        return ZENDRY_ORCA_BUFFER_TOO_SMALL;
    }
    return g_export(session, library, entry, type, buffer, size);
}

class OrcaFailureTest : public ProbeApp {
protected:
    void SetUp() override
    {
        ProbeApp::SetUp();
        if (app == nullptr) return;
        OrcaEntryPoints& entries = static_cast<AppRecord*>(app)->Session->Binding->Entries;
        g_information = entries.LibraryEntryInformation;
        g_export = entries.LibraryEntryExport;
        entries.LibraryEntryInformation = Information;
        entries.LibraryEntryExport = Export;
    }
    void TearDown() override
    {
        if (app != nullptr) {
            OrcaEntryPoints& entries = static_cast<AppRecord*>(app)->Session->Binding->Entries;
            entries.LibraryEntryInformation = g_information;
            entries.LibraryEntryExport = g_export;
        }
        ProbeApp::TearDown();
    }
};

TEST_F(OrcaFailureTest, RefusalsAnObjectIsGotDespiteAreNotTold)
{
    struct Case {
        const char* what;
        int32_t type;
        bool searched;           // else in a.pbl
        bool refuseWorkLibrary;  // else in every library
        int tooSmallExports;
        int32_t level;
    } cases[] = {
        {"query without information", ZENDRY_ENTRY_QUERY, false, false, 0, ZENDRY_LEVEL_OPEN},
        {"query without information, its source", ZENDRY_ENTRY_QUERY, false, false, 0,
         ZENDRY_LEVEL_SOURCE},
        {"query searched, its export area too small", ZENDRY_ENTRY_QUERY, true, false, 1,
         ZENDRY_LEVEL_OPEN},
        {"window whose text outgrew its area", ZENDRY_ENTRY_WINDOW, false, true, 1,
         ZENDRY_LEVEL_SOURCE},
        {"window searched past the work library", ZENDRY_ENTRY_WINDOW, true, true, 0,
         ZENDRY_LEVEL_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_refusingLibrary = c.refuseWorkLibrary ? Library(1) : "*";
        g_tooSmallExports = c.tooSmallExports;
        std::string library = c.searched ? std::string(40, ' ') : "a.pbl";
        ZendryObject obj = VGetObject(app, "x_probe", &library[0], c.type, c.level);
        ASSERT_NE(obj, nullptr) << VGetError(app);
        EXPECT_EQ(VGetError(app), 0);
        char text[256] = "x";
        EXPECT_EQ(VGetOrcaError(app, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
}

TEST_F(OrcaFailureTest, TheRefusalBehindAFailedGetIsTold)
{
    g_refusingLibrary = "*";
    for (const char* library : {"a.pbl", "                                        "}) {
        SCOPED_TRACE(library);
        std::string given = library;
        EXPECT_EQ(VGetObject(app, "w_probe", &given[0], ZENDRY_ENTRY_WINDOW, ZENDRY_LEVEL_OPEN),
                  nullptr);
        EXPECT_EQ(VGetError(app), ZENDRY_ERR_NOT_FOUND);
        char text[256] = "";
        EXPECT_EQ(VGetOrcaError(app, text, sizeof text), kRefused);
        EXPECT_STRNE(text, "");
    }
    // An area that never grows large enough: the text is not loaded, and the last refusal told.
    // The object is handed out unlisted; closing the application frees it.
    g_refusingLibrary.clear();
    g_tooSmallExports = 1 << 30;
    std::string given = "a.pbl";
    ZendryObject obj =
        VGetObject(app, "w_probe", &given[0], ZENDRY_ENTRY_WINDOW, ZENDRY_LEVEL_SOURCE);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(VGetError(app), ZENDRY_ERR_LOAD_SOURCE);
    EXPECT_EQ(VGetOrcaError(app, nullptr, 0), ZENDRY_ORCA_BUFFER_TOO_SMALL);
}

}  // namespace
