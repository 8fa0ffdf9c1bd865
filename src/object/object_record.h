// The record behind an object handle: one library entry with its information, its export
// text and everything the analysis derives from that text.
//
// Mode is 1 after Open, 2 once the text is loaded, 3 once analysed; releasing the text keeps
// Mode and every list. Ancestors, References and CompileErrors exist from Open on; Blocks
// exists once the analysis ran; Variables, SharedVariables, ExtFunctions and UserEvents only
// after the analysis of an application, menu, user object or window. A missing list is null
// and reads as empty. DeclBuffer holds References, Ancestors, then SharedVariables, Variables,
// ExtFunctions, UserEvents, each filled in one run.
#pragma once

#include <stdint.h>

#include "common/notifier.h"
#include "core/item_list.h"
#include "core/text_buffer.h"
#include "orca/orca_api.h"

struct OrcaSession;

const int kEntryNameSize = 44;     // 43 characters and the NUL
const int kLibraryNameSize = 260;  // a library path from the library list or VSetLibrary
const int kCommentsSize = 256;     // 255 characters and the NUL
const int kFileNameSize = 132;     // 131 characters and the NUL
// Room a text area has beyond the known source size, for text that grew since the size was read.
const int32_t kSourceSlack = 256;

class ObjectRecord {
public:
    ObjectRecord();
    // (Re)loads the source text; returns it, or null. The base kind has no source.
    virtual char* LoadSource();
    // Initialises the record for entry name of the type from source (a library or a file).
    virtual int Open(OrcaSession* session, const char* source, const char* name, int32_t type,
                     const EntryInformation& info);
    virtual ~ObjectRecord();

    char EntryName[kEntryNameSize];
    int32_t EntryType;
    ItemList* Ancestors;        // string items, in DeclBuffer
    ItemList* References;       // blobs: 32-bit entry type, then the name, in DeclBuffer
    char* SourceText;           // NUL-terminated, in SourceMemory
    int32_t CreateTime;
    int32_t SourceSize;
    int32_t ObjectSize;
    TextBuffer BlockBuffer;
    TextBuffer DeclBuffer;
    TextBuffer ErrorBuffer;
    ItemList* CompileErrors;    // string items, in ErrorBuffer
    ItemList* Variables;
    ItemList* SharedVariables;
    ItemList* ExtFunctions;
    ItemList* UserEvents;
    ItemList* Blocks;           // BlockEntry items, in BlockBuffer
    int32_t FunctionCount;
    int32_t ComponentCount;
    int32_t StructureCount;
    int32_t EventScriptCount;
    OrcaSession* Session;
    const Notifier* Notify;     // told of each reference and ancestor stored; may be null
    char LibraryName[kLibraryNameSize];
    char Comments[kCommentsSize];
    int32_t LibraryFlag;        // 1 when found by searching the library list
    void* SourceMemory;         // the block that holds SourceText
    int32_t Mode;               // 1 opened, 2 source loaded, 3 analysed
    uint32_t Timings[4];        // [0] load start (ms), [1] load + analysis time, [2], [3] 0
    // DeclBuffer's Used before the first analysis: what References and Ancestors take. A
    // repeated analysis cuts the buffer back to it.
    uint32_t DeclBufferKept;

protected:
    // The part of Open shared by both kinds.
    int OpenCommon(OrcaSession* session, const char* name, int32_t type,
                   const EntryInformation& info);
};

// An entry read from an exported source file.
class FileObject : public ObjectRecord {
public:
    FileObject();
    char* LoadSource() override;
    int Open(OrcaSession* session, const char* source, const char* name, int32_t type,
             const EntryInformation& info) override;

    char FileName[kFileNameSize];
};

// Copies text into a fixed field of size bytes, cut to fit, always terminated.
void CopyField(char* field, int size, const char* text);

// The most of an exported source file that is read for its header lines.
const int kHeaderAreaSize = 348;

// What the header lines of an exported source file tell.
struct ExportHeader {
    char Name[kHeaderAreaSize + 1];  // may be longer than an entry name: Open refuses those
    int32_t Type;
    EntryInformation Info;           // comments, times 0, source size = the file's length
};

// Reads the header lines of an exported source file: 0; -1 when the file cannot be read;
// kErrParsingObjectCode when it does not begin with an export header naming a known type.
int32_t ReadExportHeader(const char* path, ExportHeader* header);

// The entry type of an export-file extension (exact, lower case); -1 when unknown.
int32_t EntryTypeOfExtension(const char* extension);

// True for the entry types whose text is analysed into lists and blocks (0, 3, 6, 7).
bool IsAnalysedType(int32_t type);

char* EnsureSource(ObjectRecord* obj);   // the text, loading it first when absent
void ReleaseSource(ObjectRecord* obj);   // frees the text; Mode and lists stay
void DestroyObject(ObjectRecord* obj);

// Before an analysis: a record analysed before drops the lists of that analysis and gets its
// buffers' first room back (DeclBuffer cut to DeclBufferKept), so the new lists fit again.
void PrepareAnalysis(ObjectRecord* obj);

// The field readers behind the exports.
// The text into buffer without terminator when size > SourceSize: 0; else SourceSize, nothing
// copied; -1 when the text cannot be loaded.
int32_t CopySource(ObjectRecord* obj, char* buffer, int32_t size);
// CreateTime as local "mm/dd/yy hh:mm:ss" when size >= 18: CreateTime; else -2.
int32_t FormatCreateTime(const ObjectRecord* obj, char* buffer, int32_t size);
// Comments with NUL when at most size characters (buffer holds size + 1): length; else 0.
int32_t CopyComments(const ObjectRecord* obj, char* buffer, int32_t size);
// New comments below 256 characters: length + 1; else 0 and the old ones stay.
int32_t SetComments(ObjectRecord* obj, const char* text);
