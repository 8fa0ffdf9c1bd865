// Fills an object record's lists through their own add operations, each list in one run.
#include "hand_record.h"

#include <string.h>

#include <gtest/gtest.h>

#include "app/make_object.h"

namespace {

// Fills one list completely before the caller can start the next in the same buffer. A failed add
// marks the test as failed but does not stop it, and the list is returned all the same.
ItemList* StringList(TextBuffer* buffer, const std::vector<std::string>& items)
{
    ItemList* list = ItemList::Create(buffer);
    for (const std::string& item : items) EXPECT_NE(list->AddString(item.c_str()), 0u) << item;
    return list;
}

}  // namespace

ObjectRecord* MakeHandRecord(const RecordContents& contents)
{
    FileObject* obj = new FileObject;
    EntryInformation info;
    memset(&info, 0, sizeof info);
    // The zeroed record and the limit of one byte less than the field keep Comments
    // NUL-terminated; a longer comment is cut there.
    strncpy(info.Comments, contents.Comments.c_str(), sizeof info.Comments - 1);
    info.SourceSize = contents.SourceSize;
    EXPECT_EQ(obj->Open(nullptr, "hand.srw", contents.Name.c_str(), contents.Type, info), 1);

    for (const auto& reference : contents.References) {
        // An item is the four bytes of the entry type, in the machine's byte order, then the name
        // without a NUL: a name of 6 characters gives 10 bytes. The length is passed along because
        // the type's bytes may contain zeros.
        std::string item(reinterpret_cast<const char*>(&reference.first), 4);
        item += reference.second;
        EXPECT_NE(obj->References->AddBlob(item.data(), (uint32_t)item.size()), 0u);
    }
    for (const std::string& ancestor : contents.Ancestors) obj->Ancestors->AddString(ancestor.c_str());
    if (contents.Analysed) {
        obj->SharedVariables = StringList(&obj->DeclBuffer, contents.SharedVariables);
        obj->Variables = StringList(&obj->DeclBuffer, contents.Variables);
        obj->ExtFunctions = StringList(&obj->DeclBuffer, contents.ExtFunctions);
        obj->UserEvents = StringList(&obj->DeclBuffer, contents.UserEvents);
        obj->Blocks = ItemList::Create(&obj->BlockBuffer);
        for (const HandBlock& b : contents.Blocks) {
            // The name is lent for the call, not copied here; it points into contents, which
            // outlives the call.
            BlockInfo info = {b.Type, b.Offset, b.Length, (uint32_t)b.Name.size(), b.Name.c_str()};
            EXPECT_NE(obj->Blocks->AddBlock(info), 0u) << b.Name;
        }
        obj->Mode = 3;
    }
    if (!contents.CompileErrors.empty()) {
        obj->ErrorBuffer.Grow(4096);
        for (const std::string& error : contents.CompileErrors) {
            obj->CompileErrors->AddString(error.c_str());
        }
    }
    obj->ComponentCount = contents.ComponentCount;
    obj->StructureCount = contents.StructureCount;
    obj->EventScriptCount = contents.EventScriptCount;
    obj->FunctionCount = contents.FunctionCount;
    return obj;
}

std::string DumpFixturePath(const char* name)
{
    return std::string(ZENDRY_SOURCE_DIR) + "\\tests\\fixtures\\dump\\" + name;
}

ObjectRecord* ReadExampleWindow(AppRecord* app, int32_t level)
{
    // EXPECT_NE records a failure but lets the test go on, so a caller can get null from here.
    ObjectRecord* obj = ObjectFromFile(app, DumpFixturePath("w_main.srw").c_str(), level);
    EXPECT_NE(obj, nullptr) << "error " << app->LastError;
    return obj;
}
