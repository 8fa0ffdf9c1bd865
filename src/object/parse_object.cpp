// The analysis pass over an object's export text: which lists exist for which entry types, the
// order of the scans, and the trimming of the buffers afterwards.
#include "object/parse_object.h"

#include <string.h>

#include "object/block_scan.h"
#include "object/item_list.h"
#include "object/object_record.h"
#include "object/platform.h"
#include "object/section_scanner.h"
#include "object/text_search.h"
#include "orca/orca_session.h"

namespace {

// What stays free of the declaration buffer after the pass.
const uint32_t kDeclSlack = 1536;

// The lists of an earlier analysis were dropped by PrepareAnalysis; a list still present is
// dropped here rather than leaked.
void ReplaceList(ItemList** list, TextBuffer* buffer)
{
    ItemList::Destroy(*list);
    *list = ItemList::Create(buffer);
}

int32_t VersionOf(const ObjectRecord* obj) { return obj->Session ? obj->Session->Version : 0; }

// Whether a script of the text ends with the "event" syntax's end line.
bool HoldsEventSyntax(const ObjectRecord* obj, const char* text)
{
    return obj->SourceSize > 0 && FindWithin(text, "\r\nend event\r\n", obj->SourceSize) != nullptr;
}

void AnalyseDeclarationsAndBlocks(ObjectRecord* obj, const char* text)
{
    TextBuffer* decl = &obj->DeclBuffer;
    ReplaceList(&obj->SharedVariables, decl);
    ReplaceList(&obj->Variables, decl);
    ReplaceList(&obj->ExtFunctions, decl);
    ReplaceList(&obj->UserEvents, decl);
    ScanSection(obj, text, obj->SharedVariables, "\r\nshared variables", "\r\nend variables",
                false);
    ScanSection(obj, text, obj->Variables, "\r\ntype variables", "\r\nend variables", true);
    // The application's prototypes are its global external functions, read by the rebuild of
    // the application's global lists.
    if (obj->EntryType != 0) {
        ScanSection(obj, text, obj->ExtFunctions, "\r\ntype prototypes", "\r\nend prototypes",
                    false);
    }
    obj->ComponentCount = ScanTypeDefinitions(obj);
    obj->EventScriptCount = ScanEventScripts(obj, kSyntaxOn);
    // Later releases save version 3 and 4 libraries with their header version kept but their
    // scripts in the "event" syntax, so such a text of a library gets that run too.
    const int32_t version = VersionOf(obj);
    if (version == 5 || ((version == 3 || version == 4) && HoldsEventSyntax(obj, text)))
        obj->EventScriptCount = ScanEventScripts(obj, kSyntaxEvent);
    obj->StructureCount = ScanStructures(obj);
    obj->FunctionCount = ScanFunctions(obj);
}

// Entries that are not analysed get one block over their whole text.
void AddWholeSourceBlock(ObjectRecord* obj, const char* text)
{
    if (obj->Blocks == nullptr) return;
    int32_t type = obj->EntryType;
    bool dataKind = type == 1 || type == 4 || type == 8 || type == 9;
    uint32_t length = obj->SourceSize > 0 ? (uint32_t)strnlen(text, (size_t)obj->SourceSize) : 0;
    BlockInfo info{(uint32_t)(dataKind ? kBlockWholeData : kBlockWholeOther), 0, length,
                   (uint32_t)strlen(obj->EntryName), obj->EntryName};
    obj->Blocks->AddBlock(info);
}

}  // namespace

int32_t ParseObjectSource(ObjectRecord* obj)
{
    if (obj == nullptr) return 0;
    const char* text = EnsureSource(obj);
    if (text == nullptr) text = "";
    ReplaceList(&obj->Blocks, &obj->BlockBuffer);
    if (IsAnalysedType(obj->EntryType)) {
        AnalyseDeclarationsAndBlocks(obj, text);
    } else {
        AddWholeSourceBlock(obj, text);
    }
    obj->DeclBuffer.Resize(kDeclSlack);
    obj->BlockBuffer.Resize(0);
    obj->Mode = 3;
    obj->Timings[1] = NowMilliseconds() - obj->Timings[0];
    return 1;
}
