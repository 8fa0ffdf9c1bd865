// The analysis pass over an object's export text: which lists exist for which entry types, the
// order of the scans, and the trimming of the buffers afterwards.
#include "analysis/parse_object.h"

#include <string.h>

#include "analysis/analysis_scratch.h"
#include "analysis/block_scan.h"
#include "analysis/section_scanner.h"
#include "core/item_list.h"
#include "object/object_record.h"
#include "orca/orca_session.h"
#include "platform/core_services.h"

namespace {

// What stays free of the declaration buffer after the pass.
const uint32_t kDeclSlack = 1536;

// How far the analysis lists may enlarge their buffers, per byte of text: far more than any
// export needs (an instance-variable entry of 127 characters from a two-character declarator
// is 64 times its text), a last bound on whatever text the scans meet.
const uint32_t kGrowthPerTextByte = 64;

// The lists of an earlier analysis were dropped by PrepareAnalysis; a list still present is
// dropped here rather than leaked. The analysis lists grow past their buffer's first room.
void ReplaceList(ItemList** list, TextBuffer* buffer, const ObjectRecord* obj)
{
    ItemList::Destroy(*list);
    *list = ItemList::Create(buffer);
    if (*list == nullptr) return;
    (*list)->Grows = true;
    uint64_t limit = (uint64_t)buffer->Size +
                     (uint64_t)(obj->SourceSize > 0 ? obj->SourceSize : 0) * kGrowthPerTextByte;
    (*list)->GrowthLimit = limit < UINT32_MAX ? (uint32_t)limit : UINT32_MAX;
}

void AnalyseDeclarationsAndBlocks(ObjectRecord* obj, const char* text, int32_t version)
{
    AnalysisScratch scratch;
    TextBuffer* decl = &obj->DeclBuffer;
    ReplaceList(&obj->SharedVariables, decl, obj);
    ReplaceList(&obj->Variables, decl, obj);
    ReplaceList(&obj->ExtFunctions, decl, obj);
    ReplaceList(&obj->UserEvents, decl, obj);
    ScanSection(&scratch, obj, text, obj->SharedVariables, "\r\nshared variables",
                "\r\nend variables", false);
    ScanSection(&scratch, obj, text, obj->Variables, "\r\ntype variables", "\r\nend variables",
                true);
    // The application's prototypes are its global external functions, read by the rebuild of
    // the application's global lists.
    if (obj->EntryType != 0) {
        ScanSection(&scratch, obj, text, obj->ExtFunctions, "\r\ntype prototypes",
                    "\r\nend prototypes", false);
    }
    const BlockCounts counts = ScanBlocks(obj, &scratch, version);
    obj->ComponentCount = counts.Components;
    obj->EventScriptCount = counts.EventScripts;
    obj->StructureCount = counts.Structures;
    obj->FunctionCount = counts.Functions;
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

int32_t AnalyseObjectSource(ObjectRecord* obj, int32_t version)
{
    if (obj == nullptr) return 0;
    const char* text = EnsureSource(obj);
    if (text == nullptr) text = "";
    ReplaceList(&obj->Blocks, &obj->BlockBuffer, obj);
    if (IsAnalysedType(obj->EntryType)) {
        AnalyseDeclarationsAndBlocks(obj, text, version);
    } else {
        AddWholeSourceBlock(obj, text);
    }
    obj->DeclBuffer.Resize(kDeclSlack);
    obj->BlockBuffer.Resize(0);
    obj->Mode = kModeAnalysed;
    obj->Timings[1] = NowMilliseconds() - obj->Timings[0];
    return 1;
}

int32_t ParseObjectSource(ObjectRecord* obj)
{
    if (obj == nullptr) return 0;
    return AnalyseObjectSource(obj, obj->Session ? obj->Session->Version : 0);
}
