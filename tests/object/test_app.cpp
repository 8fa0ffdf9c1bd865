// Application records for tests, made without ORCA and destroyed with all they own.
#include "test_app.h"

#include <stdio.h>

#include "object/object_record.h"

AppRecord* MakeTestApp()
{
    AppRecord* app = CreateAppRecord();
    if (app != nullptr && !PrepareAppLists(app)) {
        DestroyTestApp(app);
        return nullptr;
    }
    return app;
}

void DestroyTestApp(AppRecord* app)
{
    DestroyAppRecord(app);
}

std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    FILE* f = fopen(name.c_str(), "wb");
    if (f != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return name;
}
