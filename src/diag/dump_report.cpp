// Writes the application and object reports into "dump.out", lines ended by CR LF.
#include "diag/dump_report.h"

#include <stdio.h>
#include <string.h>

#include "app/app_record.h"
#include "object/object_record.h"
#include "orca/orca_session.h"

const char kDumpFileName[] = "dump.out";

namespace {

// Block names are cut to this many characters in the report.
const uint32_t kMaxDumpedName = 511;

// One open dump file, positioned at its end. Writes after a failed open are dropped, and
// write errors are not reported: the report is a diagnostic aid.
class DumpFile {
public:
    // An existing file is appended to, never emptied; only a missing one is made.
    DumpFile() : file_(fopen(kDumpFileName, "ab")) {}
    ~DumpFile()
    {
        if (file_ != nullptr) fclose(file_);
    }
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    void Bytes(const char* bytes, size_t n)
    {
        if (file_ == nullptr || n == 0) return;
        fwrite(bytes, 1, n, file_);
    }
    void Text(const char* text) { Bytes(text, strlen(text)); }
    // A fixed-size text field: up to its first NUL, never past its end.
    void Field(const char* field, size_t size) { Bytes(field, strnlen(field, size)); }
    void Number(int32_t value)
    {
        char digits[16];
        int n = snprintf(digits, sizeof digits, "%ld", (long)value);
        if (n > 0) Bytes(digits, (size_t)n);
    }
    // Clock values, offsets and lengths are unsigned: a clock past 2^31 ms is no negative time.
    void Unsigned(uint32_t value)
    {
        char digits[16];
        int n = snprintf(digits, sizeof digits, "%lu", (unsigned long)value);
        if (n > 0) Bytes(digits, (size_t)n);
    }
    void EndLine() { Bytes("\r\n", 2); }

private:
    FILE* file_;
};

// The label written after a block's name, by the low byte of its code; none for codes
// without one (the whole-source blocks).
const char* BlockLabel(uint32_t type)
{
    switch (type & 0xFF) {
    case kBlockAttributes: return "  ----------------------------> attributes";
    case kBlockFunction: return "  ----------------------------> function";
    case kBlockEventExtended: return " ----------------------------> event extended";
    case kBlockEventOverridden: return " ---------------------------->  event overridden";
    case kBlockStructure: return "  ----------------------------> structure";
    case kBlockUserEvent: return " ----------------------------> user event";
    case kBlockControl: return " ----------------------------> control attributes";
    default: return "";
    }
}

// A heading, then every string item of the list on a line of its own; a list not made yet
// is an empty section.
void StringSection(DumpFile& out, const char* heading, const ItemList* list)
{
    out.Text(heading);
    if (list == nullptr) return;
    for (int32_t n = 1; n <= list->Count; ++n) {
        const char* item = list->StringAt(n);
        if (item == nullptr) break;
        out.Text(item);
        out.EndLine();
    }
}

void BlockSection(DumpFile& out, const ItemList* blocks)
{
    int32_t count = blocks != nullptr ? blocks->Count : 0;
    out.Number(count);
    out.Text(" Code blocks ---\r\n");
    for (int32_t n = 1; n <= count; ++n) {
        BlockInfo block;
        if (blocks->BlockAt(n, &block) == 0) break;
        uint32_t nameLength = block.NameLength < kMaxDumpedName ? block.NameLength : kMaxDumpedName;
        out.Bytes(block.Name, nameLength);
        out.Text(BlockLabel(block.Type));
        out.EndLine();
        out.Unsigned(block.Offset);
        out.Text(" ");
        out.Unsigned(block.Length);
        out.Text(" ");
        out.EndLine();
        out.Text("----------------------------------------------------\r\n");
    }
}

// Each reference is its 32-bit entry type followed by the name; only the name is written.
void ReferenceSection(DumpFile& out, const ItemList* references)
{
    out.Text("--- Referencies ---\r\n");
    int32_t count = references != nullptr ? references->Count : 0;
    for (int32_t n = 1; n <= count; ++n) {
        uint32_t length = 0;
        const char* item = references->BlobAt(n, &length);
        if (item == nullptr) break;
        if (length > 4) out.Bytes(item + 4, length - 4);
        out.EndLine();
    }
}

}  // namespace

void AppendAppReport(const AppRecord& app)
{
    DumpFile out;
    if (app.LibraryListText != nullptr) out.Text(app.LibraryListText);
    out.EndLine();
    out.Number(app.LibraryCount);
    out.EndLine();
    out.Field(app.AppName, sizeof app.AppName);
    out.EndLine();
    out.Field(app.AppLibrary, sizeof app.AppLibrary);
    out.EndLine();
    out.Number(app.LastError);
    out.EndLine();
    out.Number(app.Session != nullptr ? app.Session->LastError : 0);
    out.EndLine();
    StringSection(out, "--- Global Variables ---\r\n", app.GlobalVariables);
}

void AppendObjectReport(const ObjectRecord& obj)
{
    DumpFile out;
    out.EndLine();
    out.Field(obj.EntryName, sizeof obj.EntryName);
    out.EndLine();
    out.Number(obj.SourceSize);
    out.EndLine();
    out.Field(obj.Comments, sizeof obj.Comments);
    out.EndLine();
    out.Text(" Timings ---\r\n");
    for (uint32_t timing : obj.Timings) {
        out.Unsigned(timing);
        out.Text(" ");
    }
    out.EndLine();
    BlockSection(out, obj.Blocks);
    ReferenceSection(out, obj.References);
    StringSection(out, "--- Ancestors --- \r\n", obj.Ancestors);
    StringSection(out, "--- Variables ---\r\n", obj.Variables);
    StringSection(out, "--- SharedVars ---\r\n", obj.SharedVariables);
    StringSection(out, "--- ExtFunctions ---\r\n", obj.ExtFunctions);
    StringSection(out, "--- User Events ---\r\n", obj.UserEvents);
    StringSection(out, "--- Compilation Errors ---\r\n", obj.CompileErrors);
}
