// Reading and writing the stand-in's library format.
#include "library_file.h"

#include <string.h>

#include <algorithm>
#include <array>

#include "standin_errors.h"

namespace {

const char kMagic[] = "ORCA STAND-IN PBL ";  // 18 characters
const char kGuard[4] = {'\r', '\n', 0x1A, 0};
constexpr uint32_t kRevision = 1;
constexpr size_t kCrcSize = 4;

std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

}  // namespace

uint32_t LibraryChecksum(const char* data, size_t size)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ (unsigned char)data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

void PutU32(std::string& out, uint32_t v)
{
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.append(b, 4);
}

void PutText(std::string& out, const std::string& text)
{
    PutU32(out, (uint32_t)text.size());
    out += text;
}

uint32_t GetU32At(const std::string& bytes, size_t at)
{
    const unsigned char* p = (const unsigned char*)bytes.data() + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Reads the body; every read is checked against the body's end.
class BodyReader {
public:
    BodyReader(const std::string& bytes, size_t begin, size_t end)
        : bytes_(bytes), at_(begin), end_(end) {}

    bool U32(uint32_t* v)
    {
        if (end_ - at_ < 4) return false;
        *v = GetU32At(bytes_, at_);
        at_ += 4;
        return true;
    }
    bool I32(int32_t* v)
    {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = (int32_t)u;
        return true;
    }
    bool Text(std::string* text, size_t maxLength)
    {
        uint32_t length;
        if (!U32(&length) || length > maxLength || end_ - at_ < length) return false;
        text->assign(bytes_, at_, length);
        at_ += length;
        return true;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    const std::string& bytes_;
    size_t at_;
    size_t end_;
};

bool EntryBefore(const LibraryEntry& a, const LibraryEntry& b)
{
    int c = CompareNames(a.Name, b.Name);
    return c != 0 ? c < 0 : a.Type < b.Type;
}

bool ReadEntry(BodyReader& reader, LibraryEntry* entry)
{
    if (!reader.Text(&entry->Name, kMaxEntryNameLength) || !IsValidEntryName(entry->Name))
        return false;
    if (!reader.I32(&entry->Type) || !IsValidEntryType(entry->Type)) return false;
    if (!reader.I32(&entry->CreateTime) || !reader.I32(&entry->ObjectSize)) return false;
    if (!reader.Text(&entry->Comments, kMaxCommentLength)) return false;
    if (!reader.Text(&entry->Source, kMaxLibraryFileSize)) return false;
    return entry->Source.find('\0') == std::string::npos;
}

}  // namespace

const LibraryEntry* LibraryFile::Find(const std::string& name, int32_t type) const
{
    for (const LibraryEntry& e : Entries) {
        if (e.Type == type && SameName(e.Name, name)) return &e;
    }
    return nullptr;
}

void LibraryFile::Put(const LibraryEntry& entry)
{
    Remove(entry.Name, entry.Type);
    auto at = std::lower_bound(Entries.begin(), Entries.end(), entry, EntryBefore);
    Entries.insert(at, entry);
}

bool LibraryFile::Remove(const std::string& name, int32_t type)
{
    for (auto it = Entries.begin(); it != Entries.end(); ++it) {
        if (it->Type == type && SameName(it->Name, name)) {
            Entries.erase(it);
            return true;
        }
    }
    return false;
}

int32_t LibraryHeaderVersion(const std::string& bytes)
{
    if (bytes.size() < kLibraryHeaderSize) return 0;
    if (memcmp(bytes.data(), kMagic, 18) != 0 || bytes[18] != '0') return 0;
    if (memcmp(bytes.data() + 20, kGuard, 4) != 0) return 0;
    char digit = bytes[19];
    return (digit >= '3' && digit <= '5') ? digit - '0' : 0;
}

int32_t ParseLibrary(const std::string& bytes, int32_t expectedVersion, LibraryFile* library,
                     int32_t* foundVersion)
{
    int32_t version = LibraryHeaderVersion(bytes);
    if (foundVersion) *foundVersion = version;
    if (version == 0) return kErrNotALibrary;
    if (version != expectedVersion) return kErrWrongVersion;
    if (GetU32At(bytes, 24) != kRevision) return kErrLibraryDamaged;
    size_t bodyLength = GetU32At(bytes, 28);
    if (bytes.size() < kLibraryHeaderSize + kCrcSize ||
        bodyLength != bytes.size() - kLibraryHeaderSize - kCrcSize)
        return kErrLibraryDamaged;
    size_t bodyEnd = kLibraryHeaderSize + bodyLength;
    if (LibraryChecksum(bytes.data(), bodyEnd) != GetU32At(bytes, bodyEnd)) return kErrLibraryDamaged;

    BodyReader reader(bytes, kLibraryHeaderSize, bodyEnd);
    LibraryFile read;
    uint32_t count;
    if (!reader.Text(&read.Comment, kMaxCommentLength) || !reader.U32(&count))
        return kErrLibraryDamaged;
    for (uint32_t i = 0; i < count; ++i) {
        LibraryEntry entry;
        if (!ReadEntry(reader, &entry)) return kErrLibraryDamaged;
        if (read.Find(entry.Name, entry.Type)) return kErrLibraryDamaged;
        read.Put(entry);
    }
    if (!reader.AtEnd()) return kErrLibraryDamaged;
    *library = std::move(read);
    return kStandinOk;
}

std::string SerializeLibrary(const LibraryFile& library, int32_t version)
{
    std::string body;
    PutText(body, library.Comment);
    PutU32(body, (uint32_t)library.Entries.size());
    for (const LibraryEntry& e : library.Entries) {
        PutText(body, e.Name);
        PutU32(body, (uint32_t)e.Type);
        PutU32(body, (uint32_t)e.CreateTime);
        PutU32(body, (uint32_t)e.ObjectSize);
        PutText(body, e.Comments);
        PutText(body, e.Source);
    }
    std::string out(kMagic, 18);
    out += '0';
    out += char('0' + version);
    out.append(kGuard, 4);
    PutU32(out, kRevision);
    PutU32(out, (uint32_t)body.size());
    out += body;
    PutU32(out, LibraryChecksum(out.data(), out.size()));
    return out;
}
