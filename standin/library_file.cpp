// Reading and writing PowerBuilder library files of the 3/4/5 family.
#include "library_file.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/pb_versions.h"
#include "library_format.h"
#include "source_scan.h"
#include "standin_errors.h"

using namespace layout;

namespace {

// Indexed by entry type; null where the type has no compiled record.
const char* const kCompiledExtensions[] = {"apl", "dwo", "fun", "men", "qry", "str",
                                           "udo", "win", nullptr, nullptr, "xxy"};

// The version whose four header digits these are, or 0.
int32_t VersionOfDigits(const char* d) { return PBVersionOfDigits(d, 4); }

// The header digits of a version; "0?00" for a number that is none.
std::string VersionTag(int32_t version)
{
    // The fallback is four characters long like real digits, so LibraryFile::Empty can copy four
    // bytes from either.
    const PBVersion* v = FindPBVersion(version);
    return v != nullptr ? v->HeaderDigits : "0?00";
}

// Walks a file's structures, claiming every block it reaches, so that a loop or two
// structures sharing a block end the walk instead of repeating it.
class Reader {
public:
    // bodies false: records get their names, comments and damage but no bodies.
    Reader(const std::string& bytes, std::string* problem, bool bodies = true)
        : b_(bytes), blocks_(bytes.size() / kBlockSize), claimed_(blocks_, false),
          problem_(problem), bodies_(bodies) {}

    // Returns false in every case, so a check can end with "return Fail(...)"; the text is dropped
    // when the caller passed no problem string.
    bool Fail(const std::string& what)
    {
        if (problem_) *problem_ = what;
        return false;
    }

    // Claims `count` blocks from a file offset that must lie on a block boundary. The subject and
    // its part name them, joined only when a failure is told: a chain claims every one of its
    // blocks.
    bool Claim(uint32_t offset, size_t count, const std::string& subject, const char* part = "")
    {
        auto what = [&] { return subject + part; };
        if (offset % kBlockSize != 0)
            return Fail(what() + " at " + Hex(offset) + " is not on a block boundary");
        size_t first = offset / kBlockSize;
        // The first test must come before the subtraction, which is unsigned and would wrap for a
        // block past the end. With 10 blocks, 6 blocks from block 5 fail because 10 - 5 is less
        // than 6.
        if (first >= blocks_ || blocks_ - first < count)
            return Fail(what() + " at " + Hex(offset) + " lies past the end of the file");
        for (size_t i = first; i < first + count; ++i) {
            // Blocks claimed before a failure stay claimed. That does no harm because the callers
            // give up the whole walk on false.
            if (claimed_[i])
                return Fail(what() + ": block " + Number(i) + " is reached twice (a loop or a " +
                            "shared block)");
            claimed_[i] = true;
        }
        return true;
    }

    // Reads a chain of `length` bytes into *out, all of them or, with `keep`, the first `keep`:
    // the whole chain is walked and checked either way.
    bool Chain(uint32_t first, uint32_t length, const std::string& what, std::string* out,
               size_t keep = SIZE_MAX)
    {
        // Offset 0 means "no block", both as a start and as the end of a chain, so an entry
        // without data has first 0 and length 0.
        out->clear();
        if (first == 0) {
            if (length != 0) return Fail(what + ": " + Number(length) + " bytes but no data");
            return true;
        }
        // Tested before the reserve below, so that a damaged length field cannot ask for more
        // memory than the file's own size.
        if (length > b_.size()) return Fail(what + ": length " + Number(length) + " exceeds the file");
        out->reserve(std::min<size_t>(length, keep));
        size_t walked = 0;
        // The loop ends on a corrupt chain too: Claim refuses a block that was reached before, so
        // a chain that leads back into itself fails instead of running on.
        for (uint32_t at = first; at != 0; at = U32(b_, at + kDataNextAt)) {
            if (!Claim(at, 1, what, ": data block")) return false;
            if (memcmp(b_.data() + at, "DAT*", 4) != 0)
                return Fail(what + ": block at " + Hex(at) + " is no data block");
            size_t used = U16(b_, at + kDataUsedAt);
            if (used > kPayloadSize)
                return Fail(what + ": data block at " + Hex(at) + " claims " + Number(used) + " bytes");
            if (walked + used > length)
                return Fail(what + ": the data chain is longer than the entry's " +
                            Number(length) + " bytes");
            // Only the copy stops at keep, not the walk. With keep 10 and a first block of 500
            // bytes, 10 bytes are copied and later blocks add none, yet walked counts them all for
            // the length check below. The size test also keeps the unsigned subtraction from
            // wrapping.
            if (out->size() < keep) out->append(b_, at + kDataBytesAt, std::min(used, keep - out->size()));
            walked += used;
        }
        if (walked != length)
            return Fail(what + ": the data chain holds " + Number(walked) + " bytes, the entry " +
                        Number(length));
        return true;
    }

    // Reads the records of the node at `at` into *out.
    bool NodeRecords(uint32_t at, std::vector<PblRecord>* out)
    {
        // Tree has claimed the node's blocks before it calls this, so offsets within kNodeSize lie
        // inside the file.
        std::string what = "directory node at " + Hex(at);
        size_t count = U16(b_, at + kNodeCountAt);
        size_t pos = kNodeHeaderSize;
        for (size_t i = 0; i < count; ++i) {
            std::string rec = what + ", entry " + Number(i + 1);
            // pos cannot exceed kNodeSize here, since the name check below keeps each record
            // inside the node; the subtraction therefore does not wrap.
            if (kNodeSize - pos < kRecordHeaderSize)
                return Fail(what + ": its " + Number(count) + " entries do not fit the node");
            size_t e = at + pos;
            if (memcmp(b_.data() + e, "ENT*", 4) != 0) return Fail(rec + " has no ENT* mark");
            size_t nameLength = U16(b_, e + kEntryNameLengthAt);
            // The stored length counts the closing NUL, so the shortest name takes 2 bytes and
            // "w_main.srw" is stored with 11.
            if (nameLength < 2 || nameLength > kNodeSize - pos - kRecordHeaderSize)
                return Fail(rec + ": a name of " + Number(nameLength) + " bytes does not fit");
            const char* name = b_.data() + e + kRecordHeaderSize;
            if (name[nameLength - 1] != '\0') return Fail(rec + ": the name has no NUL");
            PblRecord r;
            // strnlen stops at the first NUL, so a name with a NUL in its middle comes out shorter
            // than nameLength - 1 and is refused on the next line.
            r.Name.assign(name, strnlen(name, nameLength));
            if (r.Name.size() != nameLength - 1) return Fail(rec + ": the name holds a NUL");
            rec = "entry " + r.Name;
            r.Tag.assign(b_, e + kEntryTagAt, 4);
            r.Time = U32(b_, e + kEntryTimeAt);
            uint32_t length = U32(b_, e + kEntryLengthAt);
            size_t commentLength = U16(b_, e + kEntryCommentLengthAt);
            // The entry's length covers comment and body together, the comment first: length 120
            // with comment length 20 leaves a body of 100 bytes.
            if (commentLength > length)
                return Fail(rec + ": a comment of " + Number(commentLength) +
                            " bytes is longer than the entry's " + Number(length));
            std::string data;
            uint32_t first = U32(b_, e + kEntryFirstBlockAt);
            // Without bodies only the comment's bytes are kept, so the erase below leaves an empty
            // body, while the chain is still checked to its end.
            if (!Chain(first, length, rec, &data, bodies_ ? SIZE_MAX : commentLength)) return false;
            r.Comment.assign(data, 0, commentLength);
            data.erase(0, commentLength);
            r.Body = std::move(data);
            // A comment that does not fit marks this one record as damaged and does not fail the
            // read, so the other entries stay usable.
            r.Damage = CommentMisfit(r);
            out->push_back(std::move(r));
            pos += kRecordHeaderSize + nameLength;
        }
        return true;
    }

    // Walks the tree from the root node, left subtree, node, right subtree.
    bool Tree(uint32_t root, std::vector<PblRecord>* out)
    {
        // A node is stacked twice: first unexpanded, to be claimed and checked, then expanded, to
        // have its records read once its left subtree is done.
        struct Step {
            uint32_t at;
            uint32_t parent;
            bool expanded;
        };
        // An explicit stack, so a damaged file with a very deep tree cannot exhaust the call
        // stack. The root's expected parent is 0.
        std::vector<Step> stack = {{root, 0, false}};
        while (!stack.empty()) {
            Step step = stack.back();
            stack.pop_back();
            if (step.expanded) {
                if (!NodeRecords(step.at, out)) return false;
                continue;
            }
            std::string what = "directory node at " + Hex(step.at);
            // Claimed on the first visit only; claiming again on the expanded visit would report
            // the node as reached twice.
            if (!Claim(step.at, kNodeSize / kBlockSize, what)) return false;
            if (memcmp(b_.data() + step.at, "NOD*", 4) != 0) return Fail(what + " has no NOD* mark");
            uint32_t parent = U32(b_, step.at + kNodeParentAt);
            if (parent != step.parent)
                return Fail(what + " names " + Hex(parent) + " as its parent, not " + Hex(step.parent));
            uint32_t left = U32(b_, step.at + kNodeLeftAt), right = U32(b_, step.at + kNodeRightAt);
            // Pushed in reverse of the visiting order. For a root with children L and R the stack
            // holds R, root, L, so L is read first, then the root, then R.
            if (right != 0) stack.push_back({right, step.at, false});
            stack.push_back({step.at, step.parent, true});
            if (left != 0) stack.push_back({left, step.at, false});
        }
        return true;
    }

    // Why the bitmap does not mark exactly the blocks the walk reached (empty when it does),
    // after the walk: a library whose bitmap knows of blocks that the directory lost must not
    // be written over, and one whose bitmap frees blocks in use is damaged too.
    std::string BitmapDisagreement()
    {
        std::vector<size_t> chain;
        // The chain starts at block 1, which ReadLibraryFile claimed together with the header.
        // That is why the test for a repeated block below exempts the first link; a later link
        // back to block 1 is still caught.
        for (uint32_t at = kBlockSize; at != 0; at = U32(b_, at + kBitmapNextAt)) {
            if (at % kBlockSize != 0 || at / kBlockSize >= blocks_)
                return "the bitmap's chain leads to " + Hex(at) + ", outside the file's blocks";
            if (memcmp(b_.data() + at, "FRE*", 4) != 0)
                return "the bitmap's chain leads to " + Hex(at) + ", which is no bitmap block";
            size_t block = at / kBlockSize;
            if (!chain.empty() && claimed_[block])
                return "bitmap block at " + Hex(at) + " is reached twice";
            // The bitmap's own blocks must be claimed as well, because the comparison below
            // expects them to be marked used. As this changes claimed_, the method is meant to run
            // once, after the walk.
            claimed_[block] = true;
            chain.push_back(block);
        }
        // This also guarantees that chain[k / kBitsPerBitmap] exists for each block in the
        // comparison below.
        if (chain.size() * kBitsPerBitmap < blocks_)
            return "the bitmap covers " + Number(chain.size() * kBitsPerBitmap) +
                   " blocks of the file's " + Number(blocks_);
        size_t lost = 0, freed = 0, firstLost = 0, firstFreed = 0;
        for (size_t k = 0; k < blocks_; ++k) {
            size_t bit = k % kBitsPerBitmap;
            size_t bits = chain[k / kBitsPerBitmap] * kBlockSize + kBitmapBitsAt;
            unsigned char byte = (unsigned char)b_[bits + bit / 8];
            // Bits run from the most significant down: bit 10 is in byte 1 under the mask 0x80 >>
            // 2, which is 0x20.
            bool used = (byte & (0x80u >> (bit % 8))) != 0;
            // The increment stands last, so it runs only for a block that disagrees, and firstLost
            // keeps the number of the first one.
            if (used && !claimed_[k] && lost++ == 0) firstLost = k;
            if (!used && claimed_[k] && freed++ == 0) firstFreed = k;
        }
        std::string disagreement;
        if (lost > 0)
            disagreement = Number(lost) + " block(s) from block " + Number(firstLost) +
                           " on are marked used in the bitmap but reached by no entry: entries are " +
                           "missing from the directory";
        if (freed > 0)
            disagreement += std::string(disagreement.empty() ? "" : "; ") + Number(freed) +
                            " block(s) from block " + Number(firstFreed) +
                            " on are used by entries but marked free in the bitmap";
        return disagreement;
    }

private:
    // Why a source record's comment cannot be its comment: longer than ORCA's comments, or
    // holding the line breaks or NULs of a source it ran into. Empty when it fits.
    static std::string CommentMisfit(const PblRecord& r)
    {
        std::string base;
        // Only records named like a source entry are judged; in compiled and other records the
        // comment part is left alone.
        if (SourceTypeOfName(r.Name, &base) < 0) return std::string();
        if (CommentFits(r.Comment)) return std::string();
        return "its comment length of " + Number(r.Comment.size()) + " bytes does not fit the entry " +
               "(a comment holds at most " + Number(kMaxCommentLength) + " characters on one line)";
    }

    // A reference, so the bytes must outlive the Reader.
    const std::string& b_;
    size_t blocks_;
    std::vector<bool> claimed_;
    std::string* problem_;
    bool bodies_;
};

// Compares bytes, so case counts: "W_a.srw" sorts before "a.srw" in the file's directory, while
// Entries, ordered by CompareNames, has them the other way round.
bool NameBefore(const PblRecord& a, const PblRecord& b) { return a.Name.compare(b.Name) < 0; }

// The extra byte is the name's NUL. This must agree with the step that NodeRecords takes from
// record to record.
size_t RecordSize(const PblRecord& r) { return kRecordHeaderSize + r.Name.size() + 1; }

// Rounds up: a full payload takes one block, one byte more takes two, and no data takes none.
size_t BlocksOfData(size_t length) { return (length + kPayloadSize - 1) / kPayloadSize; }

// Writes one data chain from block `first` on, in consecutive blocks.
void PutChain(std::string& out, size_t first, const std::string& data)
{
    // The string must already reach past the last of these blocks, since the bytes are written in
    // place. The last block gets 0 as its successor, which ends the loop in Reader::Chain.
    size_t blocks = BlocksOfData(data.size());
    for (size_t i = 0; i < blocks; ++i) {
        size_t at = (first + i) * kBlockSize;
        size_t used = std::min(kPayloadSize, data.size() - i * kPayloadSize);
        memcpy(&out[at], "DAT*", 4);
        SetU32(out, at + kDataNextAt, i + 1 < blocks ? uint32_t((first + i + 1) * kBlockSize) : 0);
        SetU16(out, at + kDataUsedAt, (uint32_t)used);
        memcpy(&out[at + kDataBytesAt], data.data() + i * kPayloadSize, used);
    }
}

// The range runs from begin up to but not including end. The links are positions in the vector of
// plans, with -1 for none, and become file offsets only when the nodes are written.
struct NodePlan {
    size_t begin = 0, end = 0;  // the sorted records it holds
    size_t block = 0;
    int left = -1, right = -1, parent = -1;
};

// Arranges the runs of records as a balanced binary tree; returns the subtree's root.
int PlaceTree(std::vector<NodePlan>& nodes, int lo, int hi, int parent)
{
    // The middle run becomes the subtree's root. Five nodes give root 2, with 0 on its left (whose
    // right child is 1) and 3 on its right (whose right child is 4). A walk of left, node, right
    // thus meets the runs in index order, which is the sorted order of the records.
    if (lo > hi) return -1;
    int mid = lo + (hi - lo) / 2;
    nodes[mid].parent = parent;
    nodes[mid].left = PlaceTree(nodes, lo, mid - 1, mid);
    nodes[mid].right = PlaceTree(nodes, mid + 1, hi, mid);
    return mid;
}

}  // namespace

// Takes a dot followed by exactly three characters, with something before it: "w_main.srw" gives 7
// and the base "w_main", while ".srw" gives -1. On -1 the base is left as it was.
int32_t layout::SourceTypeOfName(const std::string& name, std::string* base)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return -1;
    int32_t type = TypeOfExtension(std::string_view(name).substr(dot + 1));
    if (type >= 0) *base = name.substr(0, dot);
    return type;
}

const char* CompiledExtensionOfType(int32_t type)
{
    // Null has two meanings here: a type out of range, or one without a compiled record (8 and 9).
    // Callers test for it before they build a name.
    return IsValidEntryType(type) ? kCompiledExtensions[type] : nullptr;
}

LibraryFile LibraryFile::Empty(int32_t version, uint32_t now, const std::string& comment)
{
    LibraryFile library;
    library.Version = version;
    // Fields not set below stay zero. The comment is not put into Header, since SerializeLibrary
    // writes it from Comment.
    library.Header.assign(kBlockSize, '\0');
    memcpy(&library.Header[0], "HDR*", 4);
    memcpy(&library.Header[kProductAt], kProduct, sizeof kProduct);
    memcpy(&library.Header[kVersionDigitsAt], VersionTag(version).data(), 4);
    SetU32(library.Header, kCreatedAt, now);
    library.Comment = comment;
    return library;
}

// The pointer leads into Entries, so it is good only until Put, PutRecords, Remove or Refresh
// rebuilds them.
const LibraryEntry* LibraryFile::Find(const std::string& name, int32_t type) const
{
    // Entries are ordered by name (case ignored) and type, so a binary search finds the one.
    auto before = [&](const LibraryEntry& e, int32_t) {
        int c = CompareNames(e.Name, name);
        return c != 0 ? c < 0 : e.Type < type;
    };
    // Only the type is handed over as the searched value; the lambda takes the name from its
    // capture. The search yields the first entry not before the wanted one, which may be a
    // different entry or the end, hence the test that follows.
    auto at = std::lower_bound(Entries.begin(), Entries.end(), type, before);
    return at != Entries.end() && at->Type == type && SameName(at->Name, name) ? &*at : nullptr;
}


// Returns copies of the source record and, where there is one, the compiled record, so they
// survive later changes to the library. The type must be 0 to 10, because ExtensionOfType gives
// null for others and null cannot be appended to a string.
std::vector<PblRecord> LibraryFile::ObjectRecords(const std::string& name, int32_t type) const
{
    std::vector<PblRecord> found;
    const char* compiled = CompiledExtensionOfType(type);
    for (const PblRecord& r : Records) {
        if (SameName(r.Name, name + "." + ExtensionOfType(type)) ||
            (compiled && SameName(r.Name, name + "." + compiled)))
            found.push_back(r);
    }
    return found;
}

// A record whose name is already present, case ignored, is replaced as a whole, its spelling
// included; others are appended. Entries are rebuilt once after all of them.
void LibraryFile::PutRecords(const std::vector<PblRecord>& records)
{
    for (const PblRecord& r : records) {
        auto same = std::find_if(Records.begin(), Records.end(),
                                 [&](const PblRecord& o) { return SameName(o.Name, r.Name); });
        if (same != Records.end()) *same = r;
        else Records.push_back(r);
    }
    Refresh();
}

// Stores new source for an entry. What is needed from the argument is copied before PutRecords
// rebuilds Entries, so the argument may itself be an element of Entries.
void LibraryFile::Put(const LibraryEntry& entry)
{
    PblRecord source;
    source.Name = entry.Name + "." + ExtensionOfType(entry.Type);
    source.Tag = VersionTag(Version);
    source.Time = (uint32_t)entry.CreateTime;
    source.Comment = entry.Comments;
    source.Body = entry.Source;
    for (const PblRecord& r : Records) {
        // Keeps the spelling already in the library, so storing "W_Main" over "w_main.srw" does
        // not rename the record.
        if (SameName(r.Name, source.Name)) source.Name = r.Name;
    }
    // The compiled record belongs to the replaced source, so it goes. Refresh then finds none, and
    // the entry shows size 0 and the source record's own time.
    if (const char* compiled = CompiledExtensionOfType(entry.Type)) {
        std::string compiledName = entry.Name + "." + compiled;
        Records.erase(std::remove_if(Records.begin(), Records.end(),
                                     [&](const PblRecord& r) { return SameName(r.Name, compiledName); }),
                      Records.end());
    }
    PutRecords({source});
}

bool LibraryFile::Remove(const std::string& name, int32_t type)
{
    // Returns before anything changes when there is no such entry. It also filters out invalid
    // types, which Entries never hold, so ExtensionOfType is not null below.
    if (Find(name, type) == nullptr) return false;
    // Both full names are built before the erase and the Refresh, so name may refer to the Name of
    // an element of Entries.
    std::string sourceName = name + "." + ExtensionOfType(type);
    const char* compiled = CompiledExtensionOfType(type);
    std::string compiledName = compiled ? name + "." + compiled : std::string();
    Records.erase(std::remove_if(Records.begin(), Records.end(),
                                 [&](const PblRecord& r) {
                                     return SameName(r.Name, sourceName) ||
                                            (compiled && SameName(r.Name, compiledName));
                                 }),
                  Records.end());
    Refresh();
    return true;
}

// Entries are derived from Records alone, so this has to follow each change to Records. Records
// stay as they are, including those that become no entry.
void LibraryFile::Refresh()
{
    Entries.clear();
    std::map<std::string, const PblRecord*> byName;
    // Maps lower-case names to records, so that each entry finds its compiled record without a
    // scan of the list. For names that differ only in case, the first record wins.
    for (const PblRecord& r : Records) byName.emplace(LowerCase(r.Name), &r);
    for (const PblRecord& r : Records) {
        LibraryEntry e;
        e.Type = SourceTypeOfName(r.Name, &e.Name);
        // Compiled and unknown records make no entry of their own, but they remain in Records and
        // are written back with the library.
        if (e.Type < 0) continue;
        // A damaged entry's comment and source are not what they seem: neither is handed out.
        e.Damage = r.Damage;
        if (r.Damage.empty()) {
            e.Comments = r.Comment;
            e.Source = r.Body;
        }
        e.CreateTime = (int32_t)r.Time;
        if (const char* compiled = CompiledExtensionOfType(e.Type)) {
            auto c = byName.find(LowerCase(e.Name + "." + compiled));
            if (c != byName.end()) {
                // The compiled record's time takes precedence over the source's, and its size is
                // its whole stored length, comment part included.
                e.CreateTime = (int32_t)c->second->Time;
                e.ObjectSize = (int32_t)(c->second->Comment.size() + c->second->Body.size());
            }
        }
        Entries.push_back(std::move(e));
    }
    // Find's binary search relies on this very order. The sort is stable, so entries equal in name
    // and type keep the order of their records.
    std::stable_sort(Entries.begin(), Entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
        int c = CompareNames(a.Name, b.Name);
        return c != 0 ? c < 0 : a.Type < b.Type;
    });
}

int32_t LibraryHeaderVersion(const std::string& bytes)
{
    // The size is tested first, so the product name and the digits are read from a complete header
    // block. The result is 0 for anything that is not recognised.
    if (bytes.size() < kBlockSize || memcmp(bytes.data(), "HDR*", 4) != 0) return 0;
    if (memcmp(bytes.data() + kProductAt, kProduct, sizeof kProduct) != 0) return 0;
    return VersionOfDigits(bytes.data() + kVersionDigitsAt);
}

namespace {

// ParseLibrary's work; without bodies, for a check of the structure alone.
int32_t ReadLibraryFile(const std::string& bytes, int32_t expectedVersion, bool bodies,
                        LibraryFile* library, std::string* problem)
{
    // Yields the error code, so that a check can tell its reason and return in one statement.
    auto refuse = [&](const std::string& what) {
        if (problem) *problem = what;
        return kErrNotALibrary;
    };
    // Tested before the header's full size, so a short file of another kind is called no library
    // and not a truncated one.
    if (bytes.size() < 4 || memcmp(bytes.data(), "HDR*", 4) != 0)
        return refuse("not a PowerBuilder library (no library header)");
    if (bytes.size() < kBlockSize) return refuse("the file ends within the library header");
    // The explicit length 6 is needed because the text holds NULs. The test must precede the one
    // for the plain product name, which would refuse the same file with a less exact message.
    if (bytes.compare(kProductAt, 6, std::string("P\0o\0w\0", 6)) == 0)
        return refuse("a Unicode library of a later PowerBuilder release; this ORCA reads "
                      "version " + VersionTag(expectedVersion) + " libraries only");
    if (memcmp(bytes.data() + kProductAt, kProduct, sizeof kProduct) != 0)
        return refuse("not a PowerBuilder library (no product name in the header)");
    std::string digits = bytes.substr(kVersionDigitsAt, 4);
    if (VersionOfDigits(digits.data()) != expectedVersion)
        return refuse("a library of header version " + digits + "; this ORCA reads version " +
                      VersionTag(expectedVersion) + " libraries only");
    if (bytes.size() < kRootNodeAt + kNodeSize)
        return refuse("the file ends before the first directory node (truncated)");

    // Everything is read into a local object and moved out at the end, so the caller's library is
    // untouched when the read fails.
    LibraryFile read;
    read.Version = expectedVersion;
    read.Header = bytes.substr(0, kBlockSize);
    const char* comment = bytes.data() + kCommentAt;
    read.Comment.assign(comment, strnlen(comment, kCommentField - 1));
    Reader reader(bytes, problem, bodies);
    // Claimed before the tree, so that a node or data chain leading into the header or the bitmap
    // is refused as a shared block.
    if (!reader.Claim(0, 2, "the header and bitmap")) return kErrNotALibrary;
    if (!reader.Tree(kRootNodeAt, &read.Records)) return kErrNotALibrary;
    uint32_t sccOffset = U32(bytes, kSccOffsetAt), sccLength = U32(bytes, kSccLengthAt);
    // Either field alone is enough to try the chain: a length without an offset is an error that
    // Chain reports.
    if ((sccOffset != 0 || sccLength != 0) && !reader.Chain(sccOffset, sccLength, "SCC data", &read.Scc))
        return kErrNotALibrary;
    std::set<std::string> names;
    for (const PblRecord& r : read.Records) {
        if (!names.insert(r.Name).second) return refuse("entry " + r.Name + " is listed twice");
    }
    // Must come after the directory and the SCC data are walked, or their blocks would count as
    // lost. A disagreement is only recorded in Damage; the library is still read.
    read.Damage = reader.BitmapDisagreement();
    read.Refresh();
    *library = std::move(read);
    return kStandinOk;
}

}  // namespace

int32_t ParseLibrary(const std::string& bytes, int32_t expectedVersion, LibraryFile* library,
                     std::string* problem)
{
    return ReadLibraryFile(bytes, expectedVersion, true, library, problem);
}

// Collects the bitmap's disagreement and each damaged entry into one text. The version comes from
// the file's own header, so the version check in ReadLibraryFile passes. An empty result does not
// prove that the bytes are a readable library, since those that are not give one too.
std::string DamageOfLibrary(const std::string& bytes)
{
    LibraryFile file;
    int32_t version = LibraryHeaderVersion(bytes);
    if (version == 0 || ReadLibraryFile(bytes, version, false, &file, nullptr) != kStandinOk)
        return std::string();
    std::string damage = file.Damage;
    for (const PblRecord& r : file.Records) {
        // The parentheses on the right make a std::string first, because two plain character
        // pointers cannot be added.
        if (!r.Damage.empty()) damage += (damage.empty() ? "" : "; ") + ("entry " + r.Name + ": " + r.Damage);
    }
    return damage;
}


std::string SerializeLibrary(const LibraryFile& library)
{
    // Sorts pointers, so the library's own record order stays unchanged and no bodies are copied.
    std::vector<const PblRecord*> sorted;
    for (const PblRecord& r : library.Records) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(),
              [](const PblRecord* a, const PblRecord* b) { return NameBefore(*a, *b); });

    // Runs of records that fill nodes in name order; an empty library has one empty node.
    std::vector<NodePlan> nodes(1);
    size_t fill = kNodeHeaderSize;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Nodes are filled in order, and a record that does not fit begins the next one: with 60
        // bytes left, a record of 61 starts a new node and one of 60 still fits.
        if (fill + RecordSize(*sorted[i]) > kNodeSize) {
            nodes.push_back(NodePlan());
            nodes.back().begin = i;
            fill = kNodeHeaderSize;
        }
        fill += RecordSize(*sorted[i]);
        // Moved on with each record, so the last node is complete when the loop ends. With no
        // records the single node keeps begin and end at 0.
        nodes.back().end = i + 1;
    }
    int root = PlaceTree(nodes, 0, (int)nodes.size() - 1, -1);

    // Blocks: header, first bitmap block, the root node, the other nodes, data chains, the
    // SCC chain, then any further bitmap blocks.
    size_t next = 2;
    // The reader looks for the root at the fixed offset kRootNodeAt, so the root gets the first
    // free block whatever its index; with four nodes it is node 1. The others follow in index
    // order.
    nodes[root].block = next;
    next += kNodeSize / kBlockSize;
    for (size_t n = 0; n < nodes.size(); ++n) {
        if ((int)n == root) continue;
        nodes[n].block = next;
        next += kNodeSize / kBlockSize;
    }
    std::vector<size_t> firstBlock(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        // A record without data takes no blocks, so its number equals that of the next record. The
        // node loop below therefore writes 0 for it and not this number.
        firstBlock[i] = next;
        next += BlocksOfData(sorted[i]->Comment.size() + sorted[i]->Body.size());
    }
    size_t sccBlock = next;
    next += BlocksOfData(library.Scc.size());
    // next already counts the first bitmap block, and each further one needs a bit for itself,
    // hence the loop. If a bitmap covered 100 blocks, next 100 would need one, while next 101
    // would need two and give a total of 102.
    size_t bitmaps = 1;
    while (next + bitmaps - 1 > bitmaps * kBitsPerBitmap) ++bitmaps;
    size_t total = next + bitmaps - 1;

    // Full size and zeroed from the start: the code below writes in place and relies on the zeros
    // for unused space, unset bits and the NULs after names.
    std::string out(total * kBlockSize, '\0');
    // Header must be exactly kBlockSize long, or the replacement would shift all later blocks.
    // Copying it whole keeps the header fields that this code does not set.
    out.replace(0, kBlockSize, library.Header);
    // Cleared first, so that a shorter comment leaves no tail of the old one. The copy stops one
    // byte before the field's end, which keeps a closing NUL.
    memset(&out[kCommentAt], 0, kCommentField);
    memcpy(&out[kCommentAt], library.Comment.data(), std::min(library.Comment.size(), kCommentField - 1));
    SetU32(out, kSccOffsetAt, library.Scc.empty() ? 0 : uint32_t(sccBlock * kBlockSize));
    SetU32(out, kSccLengthAt, (uint32_t)library.Scc.size());
    if (!library.Scc.empty()) PutChain(out, sccBlock, library.Scc);

    for (size_t b = 0; b < bitmaps; ++b) {
        // The first bitmap block is block 1 and the further ones lie at the file's end: the second
        // is block next, the third next + 1. The link written below follows the same rule.
        size_t block = b == 0 ? 1 : next + b - 1;
        size_t at = block * kBlockSize;
        memcpy(&out[at], "FRE*", 4);
        SetU32(out, at + kBitmapNextAt, b + 1 < bitmaps ? uint32_t((next + b) * kBlockSize) : 0);
        // Each block of the new file is in use, so all bits up to total are set; this is what
        // BitmapDisagreement expects when the file is read back.
        for (size_t k = b * kBitsPerBitmap; k < std::min(total, (b + 1) * kBitsPerBitmap); ++k) {
            size_t bit = k - b * kBitsPerBitmap;
            out[at + kBitmapBitsAt + bit / 8] |= char(0x80 >> (bit % 8));
        }
    }

    // -1 becomes offset 0: no child for left and right, and for the root the parent 0 that Tree
    // demands.
    auto offsetOf = [&](int n) { return n < 0 ? 0u : uint32_t(nodes[n].block * kBlockSize); };
    for (size_t n = 0; n < nodes.size(); ++n) {
        const NodePlan& plan = nodes[n];
        size_t at = plan.block * kBlockSize;
        memcpy(&out[at], "NOD*", 4);
        SetU32(out, at + kNodeLeftAt, offsetOf(plan.left));
        SetU32(out, at + kNodeParentAt, offsetOf(plan.parent));
        SetU32(out, at + kNodeRightAt, offsetOf(plan.right));
        size_t pos = kNodeHeaderSize;
        for (size_t i = plan.begin; i < plan.end; ++i) {
            const PblRecord& r = *sorted[i];
            size_t e = at + pos;
            memcpy(&out[e], "ENT*", 4);
            // The padding guarantees four bytes to copy even when the tag is shorter: "05" is
            // written as "0500".
            memcpy(&out[e + kEntryTagAt], (r.Tag + "0000").data(), 4);
            size_t length = r.Comment.size() + r.Body.size();
            SetU32(out, e + kEntryFirstBlockAt, length == 0 ? 0 : uint32_t(firstBlock[i] * kBlockSize));
            SetU32(out, e + kEntryLengthAt, (uint32_t)length);
            SetU32(out, e + kEntryTimeAt, r.Time);
            SetU16(out, e + kEntryCommentLengthAt, (uint32_t)r.Comment.size());
            // Counts the NUL, which the next copy leaves to the zeroed buffer.
            SetU16(out, e + kEntryNameLengthAt, (uint32_t)r.Name.size() + 1);
            memcpy(&out[e + kRecordHeaderSize], r.Name.data(), r.Name.size());
            if (length != 0) PutChain(out, firstBlock[i], r.Comment + r.Body);
            // Names sort in node order, so the first is the lowest and the last the highest.
            if (i == plan.begin) SetU16(out, at + kNodeFirstNameAt, uint32_t(pos + kRecordHeaderSize));
            if (i + 1 == plan.end) SetU16(out, at + kNodeLastNameAt, uint32_t(pos + kRecordHeaderSize));
            pos += RecordSize(r);
        }
        // pos now stands just after the last record, so this is the unused rest of the node. In an
        // empty node it is everything after the node header, and the two name offsets stay 0.
        SetU16(out, at + kNodeFreeSpaceAt, uint32_t(kNodeSize - pos));
        SetU16(out, at + kNodeCountAt, uint32_t(plan.end - plan.begin));
    }
    return out;
}
