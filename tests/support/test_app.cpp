// Application records for tests, made without ORCA.
#include "test_app.h"

#include "file_text.h"

AppRecord* MakeTestApp()
{
    AppRecord* app = CreateAppRecord();
    // A null record skips preparation and is returned as it is; one whose lists cannot be prepared
    // is destroyed first.
    if (app != nullptr && !PrepareAppLists(app)) {
        DestroyAppRecord(app);
        return nullptr;
    }
    return app;
}

std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    WriteFileText(name, bytes);
    return name;
}
