// Reads the input as an exported source file and analyses it at PowerBuilder 4 and 5, then
// puts every query to the result, each reader given a buffer of exactly the size it needs
// (and one byte less where that must be refused).
//
// Input: the file's bytes, optionally followed by a NUL and lines that become the object's
// ancestors and references (as a library would supply them).
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/parse_object.h"
#include "analysis_support.h"
#include "app/app_objects.h"
#include "app/app_record.h"
#include "core/item_list.h"
#include "edit/source_edit.h"
#include "fuzz_support.h"
#include "object/object_query.h"
#include "object/object_record.h"
#include "orca/orca_session.h"

namespace {

// The export file the input becomes; one per process, since workers run side by side.
std::string FilePath()
{
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/zendry-analysis-fuzz-" + std::to_string(getpid()) + ".srx";
    }();
    return path;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

std::vector<std::string> Lines(const std::string& text, size_t most)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < most) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());  // names end at a NUL
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Every entry of a string list read back with room for exactly its text, and refused with
// one character less; positions outside the list give 0 and leave the buffer alone.
void ReadStringList(const ItemList* list)
{
    int32_t count = ListCount(list);
    FUZZ_CHECK(count >= 0);
    for (int32_t n : {0, -1, count + 1}) {
        ExactBuffer buffer = OfferedBuffer(4);
        FUZZ_CHECK(ReadListEntry(list, n, buffer.Data()) == 0);
        FUZZ_CHECK(strcmp(buffer.Data(), "    ") == 0);
    }
    for (int32_t n = 1; n <= count; ++n) {
        const char* entry = list->StringAt(n);
        FUZZ_CHECK(entry != nullptr);
        size_t length = strlen(entry);
        ExactBuffer fits = OfferedBuffer(length + 1);
        FUZZ_CHECK(ReadListEntry(list, n, fits.Data()) == (int32_t)length);
        FUZZ_CHECK(strcmp(fits.Data(), entry) == 0);
        ExactBuffer tight = OfferedBuffer(length);
        FUZZ_CHECK(ReadListEntry(list, n, tight.Data()) == -1);
        FUZZ_CHECK(tight.Data()[0] == (length ? ' ' : '\0'));
    }
}

// One block through ReadBlock with a name area of exactly the name's length.
void ReadOneBlock(const ObjectRecord& obj, int32_t n, const BlockInfo& expected)
{
    ExactBuffer name(expected.NameLength);
    unsigned char type = 0;
    int32_t offset = -1, length = -1;
    BlockOutputs out = {&type, &offset, &length, name.Data()};
    FUZZ_CHECK(ReadBlock(obj.Blocks, n, out) == n);
    FUZZ_CHECK(type == (expected.Type & 0xFF));
    FUZZ_CHECK((uint32_t)offset == expected.Offset && (uint32_t)length == expected.Length);
    FUZZ_CHECK(memcmp(name.Data(), expected.Name, expected.NameLength) == 0);
}

void QueryBlocks(ObjectRecord& obj)
{
    const ItemList* blocks = obj.Blocks;
    FUZZ_CHECK(blocks != nullptr);
    int32_t count = ListCount(blocks);
    uint32_t textLength = obj.SourceSize > 0 ? (uint32_t)strnlen(obj.SourceText, (size_t)obj.SourceSize) : 0;
    BlockOutputs none = {nullptr, nullptr, nullptr, nullptr};
    FUZZ_CHECK(ReadBlock(blocks, 0, none) == 0 && ReadBlock(blocks, count + 1, none) == 0);
    std::vector<BlockInfo> all;
    for (int32_t n = 1; n <= count; ++n) {
        BlockInfo info;
        FUZZ_CHECK(blocks->BlockAt(n, &info) != 0);
        // Every block the analysis records covers text that is there.
        FUZZ_CHECK((uint64_t)info.Offset + info.Length <= textLength);
        ReadOneBlock(obj, n, info);
        all.push_back(info);

        ExactBuffer text(info.Length + 1, 'x');
        FUZZ_CHECK(CopySourceBlock(&obj, n, text.Data(), (int32_t)text.Size()) == 0);
        FUZZ_CHECK(memcmp(text.Data(), obj.SourceText + info.Offset, info.Length) == 0);
        FUZZ_CHECK(text.Data()[info.Length] == '\0');
        ExactBuffer tight(info.Length, 'x');
        FUZZ_CHECK(CopySourceBlock(&obj, n, tight.Data(), (int32_t)tight.Size()) ==
                   (int32_t)info.Length);
    }

    // The selectors of every block kind and a few that pick none: the first match, the last
    // and one past it (each search walks the list, so not every k is asked for).
    const int32_t selectors[] = {0, 16, 32, 48, 49, 50, 64, 80, 96, 160, 176, -1, 0x1FF};
    for (int32_t selector : selectors) {
        int32_t matching = 0;
        for (const BlockInfo& info : all) matching += SelectorMatches(info.Type, selector) ? 1 : 0;
        int32_t found = 0;
        for (int32_t k : {1, matching, matching + 1}) {
            if (k <= found) continue;
            unsigned char type = 0;
            BlockOutputs out = {&type, nullptr, nullptr, nullptr};
            int32_t position = FindBlock(blocks, k, selector, nullptr, out);
            FUZZ_CHECK((position != 0) == (k >= 1 && k <= matching));
            if (position == 0) continue;
            FUZZ_CHECK(position <= count && SelectorMatches(all[(size_t)position - 1].Type, selector));
            FUZZ_CHECK(type == (all[(size_t)position - 1].Type & 0xFF));
            found = k;
        }
    }
    for (int32_t c = 1; c <= obj.ComponentCount + 1 && c <= 4; ++c) {
        int32_t position = FindBlock(blocks, c, kBlockControl, nullptr, none);
        if (position == 0) {
            ExactBuffer untouched(1, '#');
            ReadComponentName(blocks, c, untouched.Data());
            FUZZ_CHECK(untouched.Data()[0] == '#');
            continue;
        }
        const BlockInfo& control = all[(size_t)position - 1];
        ExactBuffer name(control.NameLength);
        ReadComponentName(blocks, c, name.Data());
        FUZZ_CHECK(memcmp(name.Data(), control.Name, control.NameLength) == 0);
        std::string controlName(control.Name, control.NameLength);
        for (int32_t k = 1; k <= 2; ++k) {
            int32_t at = FindBlock(blocks, k, 0x30, controlName.c_str(), none);
            if (at == 0) break;
            FUZZ_CHECK(BlockBelongsToControl(all[(size_t)at - 1], controlName.c_str()));
        }
    }
}

void QueryReferences(const ObjectRecord& obj)
{
    int32_t count = ListCount(obj.References);
    for (int32_t n = 0; n <= count + 1; ++n) {
        ExactBuffer name(kMaxReferenceName + 1, '#');
        int32_t type = -1;
        int32_t length = ReadReference(obj.References, n, name.Data(), &type);
        FUZZ_CHECK(length >= 0 && length <= (int32_t)kMaxReferenceName);
        if (length > 0) FUZZ_CHECK(strlen(name.Data()) == (size_t)length);
    }
}

// Prototype comparison is symmetric and a prototype declares the same function as itself.
void ComparePrototypes(const ItemList* list)
{
    int32_t count = ListCount(list);
    if (count > 6) count = 6;
    for (int32_t i = 1; i <= count; ++i) {
        const char* a = list->StringAt(i);
        int32_t self = MatchPrototypes(a, a);
        FUZZ_CHECK(self == 1 || self == -1);
        for (int32_t j = 1; j <= count; ++j) {
            const char* b = list->StringAt(j);
            FUZZ_CHECK(MatchPrototypes(a, b) == MatchPrototypes(b, a));
        }
    }
}

void QueryFields(ObjectRecord& obj)
{
    int32_t size = obj.SourceSize;
    ExactBuffer whole((size_t)size + 1);
    FUZZ_CHECK(CopySource(&obj, whole.Data(), size + 1) == 0);
    FUZZ_CHECK(memcmp(whole.Data(), obj.SourceText, (size_t)size) == 0);
    ExactBuffer tight((size_t)size);
    FUZZ_CHECK(CopySource(&obj, tight.Data(), size) == size);

    size_t comments = strlen(obj.Comments);
    FUZZ_CHECK(comments < (size_t)kCommentsSize);
    ExactBuffer room(comments + 1);
    FUZZ_CHECK(CopyComments(&obj, room.Data(), (int32_t)comments) == (int32_t)comments);
    FUZZ_CHECK(strcmp(room.Data(), obj.Comments) == 0);

    ExactBuffer time(18);
    FUZZ_CHECK(FormatCreateTime(&obj, time.Data(), 18) == obj.CreateTime);

    // A few extents: the first bytes, the middle, one that reaches the end.
    for (int32_t count : {0, 1, size / 2, size - 1, size}) {
        if (count < 0) continue;
        ExactBuffer extent((size_t)count + 1);
        int32_t result = CopySourceExtent(&obj, 0, count, extent.Data(), count + 1);
        FUZZ_CHECK(result == (count < size ? count : -4) || (size == 0 && result == -3));
    }
}

void QueryAll(ObjectRecord& obj)
{
    FUZZ_CHECK(obj.Mode == 3);
    for (const ItemList* list : {obj.Ancestors, obj.CompileErrors, obj.Variables,
                                 obj.SharedVariables, obj.ExtFunctions, obj.UserEvents}) {
        ReadStringList(list);
    }
    FUZZ_CHECK(obj.ComponentCount >= 0 && obj.StructureCount >= 0);
    FUZZ_CHECK(obj.FunctionCount >= 0 && obj.EventScriptCount >= 0);
    QueryBlocks(obj);
    QueryReferences(obj);
    ComparePrototypes(obj.ExtFunctions);
    ComparePrototypes(obj.UserEvents);
    QueryFields(obj);
    for (const TextBuffer* b : {&obj.DeclBuffer, &obj.BlockBuffer, &obj.ErrorBuffer}) {
        FUZZ_CHECK(b->Used + b->Free == b->Size);
    }
}

// The application's global lists, as the DLL rebuilds them from its application object.
void QueryGlobals(ObjectRecord& obj)
{
    AppRecord* app = CreateAppRecord();
    if (app == nullptr) return;
    if (PrepareAppLists(app)) {
        RebuildGlobalLists(app, &obj);
        RebuildGlobalLists(app, &obj);  // a rebuild replaces what the first one made
        ReadStringList(app->GlobalVariables);
        ReadStringList(app->GlobalExtFunctions);
        ComparePrototypes(app->GlobalExtFunctions);
    }
    // Destroying the application frees its lists, as closing it does.
    DestroyAppRecord(app);
}

void AnalyseAt(const std::string& path, const ExportHeader& header, int32_t version,
               const std::vector<std::string>& extra)
{
    OrcaSession session = {};
    session.Version = version;
    FileObject obj;
    if (!obj.Open(&session, path.c_str(), header.Name, header.Type, header.Info)) return;
    // Each list in one run, references first, as the library's entries fill them.
    for (const std::string& line : extra) {
        std::string blob(4, '\0');
        uint32_t type = (uint32_t)line.size() % 11;
        memcpy(&blob[0], &type, 4);
        obj.References->AddBlob((blob + line).data(), (uint32_t)(line.size() + 4));
    }
    for (const std::string& line : extra) obj.Ancestors->AddString(line.c_str());
    if (obj.LoadSource() == nullptr) return;
    PrepareAnalysis(&obj);
    FUZZ_CHECK(ParseObjectSource(&obj) == 1);
    QueryAll(obj);
    if (obj.EntryType == kEntryApplication) QueryGlobals(obj);

    // A repeated analysis, as when a listed object is completed again, finds the same.
    std::vector<BlockRow> first = BlocksOf(obj);
    std::vector<std::string> variables = StringsOf(obj.Variables);
    const bool declarationsFull = obj.DeclBuffer.Used + 4096 > 65535;
    PrepareAnalysis(&obj);
    FUZZ_CHECK(ParseObjectSource(&obj) == 1);
    FUZZ_CHECK(BlocksOf(obj) == first);
    // Unless the declarations filled their buffer: a repeated analysis is given at least the
    // first room again, often a little more, so more of them may fit then.
    if (!declarationsFull) FUZZ_CHECK(StringsOf(obj.Variables) == variables);
    QueryAll(obj);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
    size_t fileSize = nul ? (size_t)(nul - data) : size;
    std::vector<std::string> extra;
    if (nul) extra = Lines(std::string((const char*)nul + 1, size - fileSize - 1), 4);

    const std::string path = FilePath();
    if (!WriteInput(path, data, fileSize)) return 0;
    ExportHeader header;
    if (ReadExportHeader(path.c_str(), &header) != 0) return 0;
    for (int32_t version : {4, 5}) AnalyseAt(path, header, version, extra);
    return 0;
}
