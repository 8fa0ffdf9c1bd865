// Entries read from exported source files: the header lines and the text after them.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/codes.h"
#include "common/entry_types.h"
#include "object/object_record.h"
#include "platform/core_services.h"

namespace {

const char kHeaderPrefix[] = "$PBExportHeader$";
const char kCommentsPrefix[] = "$PBExportComments$";
const size_t kHeaderPrefixLength = sizeof kHeaderPrefix - 1;
const size_t kCommentsPrefixLength = sizeof kCommentsPrefix - 1;
// The name begins right after the prefix; a delimiter there ends no name.
const size_t kNameStart = kHeaderPrefixLength;
const size_t kFirstDelimiter = kNameStart + 1;
const size_t kReadPiece = 65520;

bool IsDelimiter(char c) { return c == '.' || c == '\r'; }

// The file's length, leaving it positioned at its start; -1 when it cannot be told.
long FileLength(FILE* file)
{
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    long length = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

// The comments of the header area: the text after the comments prefix up to the next CR LF,
// searched from `from`; empty when either is missing.
void ReadComments(const char* area, const char* from, char* comments)
{
    comments[0] = '\0';
    const char* prefix = strstr(from, kCommentsPrefix);
    if (prefix == nullptr) return;
    const char* text = prefix + kCommentsPrefixLength;
    const char* end = strstr(text, "\r\n");
    if (end == nullptr) return;
    size_t length = (size_t)(end - text);
    if (length > (size_t)kCommentsSize - 1) length = (size_t)kCommentsSize - 1;
    memcpy(comments, text, length);
    comments[length] = '\0';
}

// Where the text after the header lines begins: after the header line, and after the
// comments line when the file has one. Null when the header line has no '.'.
const char* TextAfterHeader(const char* text)
{
    const char* dot = strlen(text) > kFirstDelimiter ? strchr(text + kFirstDelimiter, '.') : nullptr;
    if (dot == nullptr) return nullptr;
    const char* lineEnd = strstr(dot, "\r\n");
    if (lineEnd == nullptr) return text + strlen(text);
    const char* next = lineEnd + 2;
    // The file itself tells whether a comments line follows, whatever Comments holds now.
    if (strncmp(next, kCommentsPrefix, kCommentsPrefixLength) == 0) {
        const char* commentsEnd = strstr(next, "\r\n");
        return commentsEnd ? commentsEnd + 2 : next + strlen(next);
    }
    return next;
}

}  // namespace

int32_t EntryTypeOfExtension(const char* extension)
{
    for (int32_t type = 0; type < kEntryTypeCount; ++type) {
        if (strncmp(extension, kEntryExtensions[type], 3) == 0) return type;
    }
    return -1;
}

int32_t ReadExportHeader(const char* path, ExportHeader* header)
{
    memset(header, 0, sizeof *header);
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return -1;
    char area[kHeaderAreaSize + 1] = {0};
    size_t got = fread(area, 1, kHeaderAreaSize, file);
    long length = FileLength(file);
    fclose(file);
    if (got < kHeaderPrefixLength || memcmp(area, kHeaderPrefix, kHeaderPrefixLength) != 0)
        return kErrParsingObjectCode;
    size_t delimiter = kFirstDelimiter;
    while (delimiter < got && IsDelimiter(area[delimiter])) ++delimiter;
    while (delimiter < got && !IsDelimiter(area[delimiter])) ++delimiter;
    if (delimiter >= got) return kErrParsingObjectCode;
    size_t extension = delimiter + 1;
    while (extension < got && area[extension] == ' ') ++extension;
    if (extension + 3 > got) return kErrParsingObjectCode;
    int32_t type = EntryTypeOfExtension(area + extension);
    if (type < 0) return kErrParsingObjectCode;

    header->Type = type;
    memcpy(header->Name, area + kNameStart, delimiter - kNameStart);
    header->Name[delimiter - kNameStart] = '\0';
    ReadComments(area, area + extension + 3, header->Info.Comments);
    header->Info.CreateTime = 0;
    header->Info.ObjectSize = 0;
    header->Info.SourceSize = length < 0 ? 0 : (int32_t)length;
    return 0;
}

FileObject::FileObject() { memset(FileName, 0, sizeof FileName); }

int FileObject::Open(OrcaSession* session, const char* source, const char* name, int32_t type,
                     const EntryInformation& info)
{
    // A cut path would name another file.
    if (source == nullptr || strlen(source) >= (size_t)kFileNameSize) return 0;
    CopyField(FileName, kFileNameSize, source);
    return OpenCommon(session, name, type, info);
}

char* FileObject::LoadSource()
{
    Timings[0] = NowMilliseconds();
    ReleaseSource(this);
    if (FileName[0] == '\0') return nullptr;
    FILE* file = fopen(FileName, "rb");
    if (file == nullptr) return nullptr;
    long length = FileLength(file);
    if (length < 0) {
        fclose(file);
        return nullptr;
    }
    size_t room = (size_t)(uint32_t)SourceSize + kSourceSlack;
    if (room < (size_t)length + 1) room = (size_t)length + 1;
    char* memory = static_cast<char*>(calloc(room, 1));
    if (memory == nullptr) {
        fclose(file);
        return nullptr;
    }
    // The last byte stays the terminator even if the file grew since its length was taken.
    size_t filled = 0;
    while (filled < room - 1) {
        size_t piece = room - 1 - filled;
        if (piece > kReadPiece) piece = kReadPiece;
        size_t got = fread(memory + filled, 1, piece, file);
        filled += got;
        if (got < piece) break;
    }
    fclose(file);
    const char* text = TextAfterHeader(memory);
    if (text == nullptr) {
        free(memory);
        return nullptr;
    }
    SourceMemory = memory;
    SourceText = memory + (text - memory);
    // Every byte after the header lines, NULs too.
    SourceSize = (int32_t)(filled - (size_t)(text - memory));
    Mode = kModeSource;
    return SourceText;
}
