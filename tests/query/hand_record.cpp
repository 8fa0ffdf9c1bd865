// Fills an object record's lists through their own add operations, each list in one run.
#include "hand_record.h"

#include <string.h>

#include <gtest/gtest.h>

namespace {

// Builds object records from a plain description, so that tests can query lists without parsing
// any source. MakeHandRecord opens an object, then fills its lists one after another, and sets the
// counts directly. The application helpers return null on failure after noting it in the running
// test, so callers must check the pointer before using it.
ItemList* StringList(TextBuffer* buffer, const std::vector<std::string>& items)
{
    ItemList* list = ItemList::Create(buffer);
    for (const std::string& item : items) EXPECT_NE(list->AddString(item.c_str()), 0u) << item;
    return list;
}

}  // namespace

ObjectRecord* MakeHandRecord(const HandSpec& spec)
{
    FileObject* obj = new FileObject;
    EntryInformation info;
    memset(&info, 0, sizeof info);
    // The zeroed structure and the size less one keep the comment terminated even when it is cut.
    strncpy(info.Comments, spec.Comments.c_str(), sizeof info.Comments - 1);
    info.SourceSize = spec.SourceSize;
    EXPECT_EQ(obj->Open(nullptr, "hand.srw", spec.Name.c_str(), spec.Type, info), 1);

    for (const auto& reference : spec.References) {
        // An entry is the four bytes of the type followed by the name without a NUL: {7,
        // "w_about"} gives 4 + 7 = 11 bytes.
        std::string item(reinterpret_cast<const char*>(&reference.first), 4);
        item += reference.second;
        EXPECT_NE(obj->References->AddBlob(item.data(), (uint32_t)item.size()), 0u);
    }
    for (const std::string& ancestor : spec.Ancestors) obj->Ancestors->AddString(ancestor.c_str());
    if (spec.Analysed) {
        // These four lists share DeclBuffer, so each is filled completely before the next one is
        // created.
        obj->SharedVariables = StringList(&obj->DeclBuffer, spec.SharedVariables);
        obj->Variables = StringList(&obj->DeclBuffer, spec.Variables);
        obj->ExtFunctions = StringList(&obj->DeclBuffer, spec.ExtFunctions);
        obj->UserEvents = StringList(&obj->DeclBuffer, spec.UserEvents);
        obj->Blocks = ItemList::Create(&obj->BlockBuffer);
        for (const HandBlock& b : spec.Blocks) {
            BlockInfo info = {b.Type, b.Offset, b.Length, (uint32_t)b.Name.size(), b.Name.c_str()};
            EXPECT_NE(obj->Blocks->AddBlock(info), 0u) << b.Name;
        }
        obj->Mode = 3;
    }
    if (!spec.CompileErrors.empty()) {
        obj->ErrorBuffer.Grow(4096);
        for (const std::string& error : spec.CompileErrors) {
            obj->CompileErrors->AddString(error.c_str());
        }
    }
    // The counts are copied, not worked out from the blocks, so a description must keep the two in
    // step itself.
    obj->ComponentCount = spec.ComponentCount;
    obj->StructureCount = spec.StructureCount;
    obj->EventScriptCount = spec.EventScriptCount;
    obj->FunctionCount = spec.FunctionCount;
    return obj;
}

AppRecord* MakePreparedApp()
{
    AppRecord* app = CreateAppRecord();
    if (app != nullptr && !PrepareAppLists(app)) {
        DestroyAppRecord(app);
        app = nullptr;
    }
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_NE(app, nullptr);
    return app;
}

std::string DumpFixturePath(const char* name)
{
    return std::string(ZENDRY_SOURCE_DIR) + "\\tests\\fixtures\\dump\\" + name;
}

ObjectRecord* ReadExampleWindow(AppRecord* app, int32_t level)
{
    ObjectRecord* obj = ObjectFromFile(app, DumpFixturePath("w_main.srw").c_str(), level);
    EXPECT_NE(obj, nullptr) << "error " << app->LastError;
    return obj;
}
