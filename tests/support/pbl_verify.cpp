// The library checker: decodes by following pointers only, and records who reached each block,
// so that the bitmap, shared blocks and loops are all checked against one ownership table.
#include "pbl_verify.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace pblverify {

// Case counts in this order: "Z" (0x5A) sorts before "a" (0x61). The tree bounds and the extreme
// names of a node both depend on it.
int CompareNames(const std::string& a, const std::string& b)
{
    // std::string compares as unsigned bytes (char_traits<char>::compare uses memcmp).
    return a.compare(b);
}

// Matches the exact name, case included, and returns the first hit in tree order. The pointer
// leads into Entries, so it holds only while that vector is unchanged.
const Entry* Library::Find(const std::string& name) const
{
    for (const Entry& e : Entries)
        if (e.Name == name) return &e;
    return nullptr;
}

std::string Report::Describe() const
{
    std::string out;
    for (const std::string& p : Problems) out += "error: " + p + "\n";
    for (const std::string& w : Warnings) out += "warning: " + w + "\n";
    return out;
}

namespace {

std::string Hex(uint32_t v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%X", (unsigned)v);
    return buf;
}

// Folds only A to Z, so the result does not depend on the locale.
std::string Folded(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Num(uint64_t v) { return std::to_string(v); }

bool IsDigits4(const char* p)
{
    for (int i = 0; i < 4; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Block numbers for a message: how many, and the first few.
struct BlockTally {
    uint64_t Count = 0;
    std::vector<uint64_t> First;

    void Add(uint64_t block)
    {
        // Only the first eight numbers are kept, while Count goes on. Ten blocks are listed as
        // eight numbers and "and 2 more".
        if (First.size() < 8) First.push_back(block);
        ++Count;
    }
    std::string List() const
    {
        std::string s;
        for (size_t i = 0; i < First.size(); ++i) s += (i ? ", " : "") + Num(First[i]);
        if (Count > First.size()) s += " and " + Num(Count - First.size()) + " more";
        return s;
    }
};

// Checks one library in a single pass over its structures. Each walk claims the blocks it reaches
// in owner_, and the bitmap is compared with that table last, when all the walks have made their
// claims. Most findings are added to the report and the walk goes on; a broken link ends only its
// own chain or subtree. The bytes are held by reference and must outlive the checker.
class Checker {
public:
    explicit Checker(const std::string& bytes) : b_(bytes) {}

    Report Run()
    {
        // When the header check fails, the block count or the owner table may not be set up for
        // the walks, so none of them is started. The report then holds what was read up to that
        // point.
        if (CheckHeader()) {
            std::vector<uint32_t> bitmap = WalkBitmapChain();
            WalkTree();
            ReadScc();
            CompareBitmap(bitmap);
        }
        // The report is moved out, so a Checker serves for one run.
        return std::move(r_);
    }

private:
    // One node on the explicit walk stack (the tree may be as deep as the file is long).
    struct Frame {
        uint32_t Offset, Parent;
        int Depth;
        bool HasLow, HasHigh;        // exclusive bounds the node's names must lie within
        std::string Low, High;
        // False before parsing and also after a failed ParseNode. WalkTree uses it to tell a
        // node's first visit from its second.
        bool Parsed = false;
        Node N;
        std::vector<Entry> Entries;
        bool HasNames = false;        // the node holds at least one entry
        std::string Lowest, Highest;  // its own extreme names, once parsed
    };

    const std::string& b_;
    Report r_;
    std::vector<uint32_t> owner_;       // per block: 0 = not reached, else index into owners_ + 1
    std::vector<std::string> owners_;   // who reached a block, for messages
    std::set<std::string> names_;
    std::set<std::string> foldedNames_;  // names in lower case, for look-ups that ignore case

    void Problem(const std::string& s) { r_.Problems.push_back(s); }
    void Warn(const std::string& s) { r_.Warnings.push_back(s); }

    // Low byte first, put together byte by byte, so neither the host's byte order nor the
    // alignment of the offset matters. The readers do not check bounds; callers must have checked
    // the span first.
    uint32_t U32(size_t at) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(b_.data()) + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint16_t U16(size_t at) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(b_.data()) + at;
        return uint16_t(p[0] | p[1] << 8);
    }
    bool Sig(size_t at, const char* sig) const { return memcmp(b_.data() + at, sig, 4) == 0; }
    bool Zeros(size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i)
            if (b_[i] != 0) return false;
        return true;
    }

    // The id is the index plus 1, which leaves 0 to mean a block not yet reached. The header,
    // claimed first, gets id 1.
    uint32_t NewOwner(const std::string& who)
    {
        owners_.push_back(who);
        return uint32_t(owners_.size());
    }

    // Whether [offset, offset + span) is whole blocks inside the file; reports it when not.
    bool BlockSpanOk(uint32_t offset, uint32_t span, const std::string& what)
    {
        if (offset % kBlockSize != 0) {
            Problem(what + ": offset " + Hex(offset) + " is not on a block boundary");
            return false;
        }
        // The sum is taken in 64 bits: in 32 bits, 0xFFFFFE00 + 512 would wrap to 0 and pass.
        // Blocks counts whole blocks only, so a partial block at the end of the file is out of
        // reach.
        if (uint64_t(offset) + span > uint64_t(r_.Lib.Blocks) * kBlockSize) {
            Problem(what + ": offset " + Hex(offset) + " lies past the end of the file");
            return false;
        }
        return true;
    }

    // Marks a block as reached by `id`; a block already reached belongs to two structures.
    bool Claim(uint32_t block, uint32_t id, const std::string& what)
    {
        // The block number must already have passed BlockSpanOk, as it indexes owner_ directly.
        // Since a block can be claimed only once and a failed claim stops the caller, a chain that
        // loops still ends.
        if (owner_[block] == id) {
            Problem(what + ": block " + Num(block) + " is reached twice (the chain loops)");
            return false;
        }
        if (owner_[block] != 0) {
            Problem(what + ": block " + Num(block) + " also belongs to " + owners_[owner_[block] - 1]);
            return false;
        }
        owner_[block] = id;
        return true;
    }

    bool CheckHeader()
    {
        const size_t size = b_.size();
        if (size < kBlockSize) {
            Problem("file of " + Num(size) + " bytes is too short for a library header");
            return false;
        }
        if (size % kBlockSize != 0)
            Problem("file size " + Num(size) + " is not a multiple of 512 (truncated?)");
        // Ensures that the byte offset of every block fits in the 32-bit pointers of the format
        // and in the uint32_t arithmetic used here.
        if (size / kBlockSize > 0xFFFFFFFFu / kBlockSize) {
            Problem("file is too large for 32-bit block offsets");
            return false;
        }
        r_.Lib.Blocks = uint32_t(size / kBlockSize);
        owner_.assign(r_.Lib.Blocks, 0);
        if (!Sig(0, "HDR*")) {
            Problem("no HDR* signature at offset 0: not a library");
            return false;
        }
        // Tested before the product string, so that such a file gives this one message and not a
        // string of follow-on errors.
        if (b_[4] == 'P' && b_[5] == 0 && b_[6] == 'o' && b_[7] == 0) {
            Problem("Unicode library (header in UTF-16): a later release's format, not checked");
            return false;
        }
        // Block 0 gets an owner like any other, so a bitmap that marks it used agrees with the
        // table.
        Claim(0, NewOwner("the header"), "header");
        if (memcmp(b_.data() + 4, "PowerBuilder\0\0", 14) != 0)
            Problem("header: product string at offset 4 is not \"PowerBuilder\" and two NULs");
        Header& h = r_.Lib.Head;
        h.Version.assign(b_.data() + 18, 4);
        if (!IsDigits4(b_.data() + 18)) Problem("header: version at offset 18 is not four digits");
        h.Created = U32(22);
        h.Word = U16(26);
        // The word is expected to be 0 only for these three versions. For others it is stored
        // without a warning.
        if (h.Word != 0 && (h.Version == "0300" || h.Version == "0400" || h.Version == "0500"))
            Warn("header: the word at offset 26 is " + Num(h.Word) + ", not 0");
        const char* comment = b_.data() + 28;
        // The field covers bytes 28 to 283, so with its NUL a comment has at most 255 characters.
        const void* nul = memchr(comment, 0, 256);
        if (!nul) {
            Problem("header: library comment has no NUL within its 256 bytes");
            h.Comment.assign(comment, 256);
        } else {
            const size_t n = static_cast<const char*>(nul) - comment;
            h.Comment.assign(comment, n);
            if (!Zeros(28 + n, 284)) Problem("header: bytes after the comment's NUL are not zero");
        }
        h.SccOffset = U32(284);
        h.SccLength = U32(288);
        if (!Zeros(292, 512)) Problem("header: reserved bytes 292..511 are not zero");
        // WalkTree starts at the root node without a span check of its own, and relies on this
        // test for it.
        if (r_.Lib.Blocks < 2 + kNodeSize / kBlockSize) {
            Problem("file of " + Num(r_.Lib.Blocks) +
                    " blocks cannot hold a header, a bitmap and a root node");
            return false;
        }
        return true;
    }

    // The FRE* chain from block 1; returns its blocks in order.
    std::vector<uint32_t> WalkBitmapChain()
    {
        std::vector<uint32_t> chain;
        // One id serves the whole chain, so a link back to an earlier bitmap block is reported as
        // a loop and not as a shared block.
        const uint32_t id = NewOwner("the bitmap");
        uint32_t offset = kBlockSize;
        while (offset != 0) {
            const std::string what = "bitmap block " + Num(chain.size() + 1);
            if (!BlockSpanOk(offset, kBlockSize, what)) break;
            if (!Claim(offset / kBlockSize, id, what)) break;
            if (!Sig(offset, "FRE*")) {
                Problem(what + " at " + Hex(offset) + ": no FRE* signature");
                break;
            }
            // Only blocks with a good signature get here, so CompareBitmap never reads bits from
            // one that failed.
            chain.push_back(offset / kBlockSize);
            offset = U32(offset + 4);
        }
        r_.Lib.BitmapBlocks = uint32_t(chain.size());
        return chain;
    }

    // Follows a DAT* chain; `out` gets the payloads joined. Stops at the first broken link.
    void ReadChain(uint32_t first, uint32_t length, const std::string& what, std::string& out,
                   uint32_t& blockCount)
    {
        out.clear();
        blockCount = 0;
        // No chain is valid for an entry without data, so a zero pointer is a problem only when
        // the length is not 0.
        if (first == 0) {
            if (length != 0) Problem(what + ": length " + Num(length) + " but no data chain");
            return;
        }
        const uint32_t id = NewOwner(what);
        bool dirtyTailReported = false;
        uint32_t offset = first;
        while (offset != 0) {
            // The order matters: the span check protects both the index into owner_ and the reads
            // from the block, and the claim stops a loop before the block's data is added again.
            if (!BlockSpanOk(offset, kBlockSize, what)) break;
            if (!Claim(offset / kBlockSize, id, what)) break;
            ++blockCount;
            if (!Sig(offset, "DAT*")) {
                Problem(what + ": block at " + Hex(offset) + " has no DAT* signature");
                break;
            }
            const uint32_t next = U32(offset + 4);
            const uint16_t used = U16(offset + 8);
            // This must come before the append, which would otherwise take in bytes of the
            // following block.
            if (used > kPayloadSize) {
                Problem(what + ": block at " + Hex(offset) + " claims " + Num(used) +
                        " bytes used (at most 502)");
                break;
            }
            out.append(b_, offset + 10, used);
            // The tail runs from the last used byte to the end of the block and is empty when all
            // 502 are used. It is reported once per chain, so a long chain with dirty tails does
            // not flood the report.
            if (!dirtyTailReported && !Zeros(offset + 10 + used, offset + kBlockSize)) {
                Problem(what + ": block at " + Hex(offset) + " is not zero after its " +
                        Num(used) + " used bytes");
                dirtyTailReported = true;
            }
            // A short block in the middle is reported, but its link is still followed so the rest
            // of the chain is claimed and joined.
            if (next != 0 && used != kPayloadSize)
                Problem(what + ": block at " + Hex(offset) + " holds " + Num(used) +
                        " bytes but is not the last of its chain");
            offset = next;
        }
        // This also runs after a break, so a broken link usually brings a second message about the
        // length. A sound 600-byte chain adds up as 502 + 98.
        if (out.size() != length)
            Problem(what + ": chain holds " + Num(out.size()) + " bytes, the length says " +
                    Num(length));
    }

    void ReadScc()
    {
        Header& h = r_.Lib.Head;
        if (h.SccOffset == 0) {
            if (h.SccLength != 0)
                Problem("header: SCC length " + Num(h.SccLength) + " without an SCC offset");
            return;
        }
        uint32_t blocks = 0;
        // The tree has been walked by now, so a block shared with an entry is reported here, as
        // SCC data that also belongs to that entry.
        ReadChain(h.SccOffset, h.SccLength, "SCC data", h.SccData, blocks);
    }

    // Validates a child pointer before it is walked.
    bool ChildOk(uint32_t offset, const std::string& what, const std::set<uint32_t>& visited)
    {
        // Only exact node offsets are compared with visited. A child that partly overlaps another
        // node passes here and is caught when ParseNode claims its blocks.
        if (!BlockSpanOk(offset, kNodeSize, what)) return false;
        if (visited.count(offset)) {
            Problem(what + ": node " + Hex(offset) + " is reached twice (the tree loops)");
            return false;
        }
        return true;
    }

    // Reads one node with its entries and their data chains into the frame. If a block cannot be
    // claimed or the signature is wrong, Parsed stays false and WalkTree drops the node with
    // everything below it. Damage found later leaves Parsed true, so the child pointers are still
    // followed.
    void ParseNode(Frame& f)
    {
        const uint32_t at = f.Offset;
        const std::string what = "node " + Hex(at);
        Node& n = f.N;
        n.Offset = at;
        n.Depth = f.Depth;
        const uint32_t id = NewOwner(what);
        for (uint32_t k = 0; k < kNodeSize / kBlockSize; ++k)
            if (!Claim(at / kBlockSize + k, id, what)) return;
        if (!Sig(at, "NOD*")) {
            Problem(what + ": no NOD* signature");
            return;
        }
        n.Left = U32(at + 4);
        n.Parent = U32(at + 8);
        n.Right = U32(at + 12);
        n.FreeBytes = U16(at + 16);
        n.HighestName = U16(at + 18);
        n.Count = U16(at + 20);
        n.LowestName = U16(at + 22);
        f.Parsed = true;
        // The expected value is the node this one was reached from, or 0 for the root. The stored
        // pointer is only compared and never followed.
        if (n.Parent != f.Parent)
            Problem(what + ": parent pointer is " + Hex(n.Parent) + ", expected " + Hex(f.Parent));
        if (!Zeros(at + 24, at + 32)) Problem(what + ": reserved bytes 24..31 are not zero");

        uint32_t pos = 32;
        // Cleared when the record walk is cut short. After that pos is not the end of the records,
        // so the free-bytes counter and the name offsets cannot be judged.
        bool complete = true;
        const Entry* lowest = nullptr;
        const Entry* highest = nullptr;
        // The smallest record (a one-letter name) takes 26 bytes.
        if (n.Count > (kNodeSize - 32) / 26) {
            Problem(what + ": the entry count " + Num(n.Count) + " does not fit the node");
            complete = false;
        }
        // The count is a 16-bit value from the file and may be far too high, so the reservation is
        // capped.
        f.Entries.reserve(n.Count < 128 ? n.Count : 128);
        for (uint32_t i = 0; complete && i < n.Count; ++i) {
            const std::string rec = what + ", entry " + Num(i + 1) + " of " + Num(n.Count);
            if (pos + 24 > kNodeSize) {
                Problem(rec + ": the entry count does not fit the node");
                complete = false;
                break;
            }
            const size_t e = size_t(at) + pos;
            if (!Sig(e, "ENT*")) {
                Problem(rec + ": no ENT* signature at node offset " + Num(pos));
                complete = false;
                break;
            }
            const uint16_t nameLength = U16(e + 22);
            // The stored length includes the NUL, 11 for "w_main.srw", so 0 is invalid. Both tests
            // must precede the check of the final byte, which lies at the length minus 1.
            if (nameLength == 0 || pos + 24 + nameLength > kNodeSize) {
                Problem(rec + ": name length " + Num(nameLength) + " does not fit the node");
                complete = false;
                break;
            }
            if (b_[e + 24 + nameLength - 1] != 0) {
                Problem(rec + ": name is not NUL-terminated within its length");
                complete = false;
                break;
            }
            Entry en;
            en.Name.assign(b_.data() + e + 24, nameLength - 1);
            const std::string who = "entry " + en.Name;
            if (en.Name.empty()) Problem(rec + ": empty name");
            if (en.Name.find('\0') != std::string::npos)
                Problem(rec + ": name holds a NUL before its end");
            en.Version.assign(b_.data() + e + 4, 4);
            if (!IsDigits4(b_.data() + e + 4)) Problem(who + ": version tag is not four digits");
            en.FirstBlock = U32(e + 8);
            en.Length = U32(e + 12);
            en.Time = U32(e + 16);
            en.CommentLength = U16(e + 20);
            en.NodeOffset = at;
            en.RecordOffset = pos;
            std::string data;
            // The chain holds the comment followed directly by the body; CommentLength says where
            // to split them. With a comment length of 5 and 600 bytes in all, the body is the last
            // 595.
            ReadChain(en.FirstBlock, en.Length, who, data, en.BlockCount);
            // If the split point cannot be right, everything read goes to Body and Comment stays
            // empty. This also keeps substr from being called with a start past the end of the
            // data.
            if (en.CommentLength > en.Length) {
                Problem(who + ": comment length " + Num(en.CommentLength) +
                        " exceeds the entry length " + Num(en.Length));
                en.Body = data;
            } else if (en.CommentLength > data.size()) {
                en.Body = data;  // the chain was short; already reported
            } else {
                en.Comment = data.substr(0, en.CommentLength);
                en.Body = data.substr(en.CommentLength);
            }
            // The bounds come from all ancestors, not just the parent, so a name misplaced several
            // levels down is found too. They are exclusive: a name equal to a bound is also
            // reported.
            if (f.HasLow && CompareNames(en.Name, f.Low) <= 0)
                Problem(who + " in " + what + " does not sort above " + f.Low +
                        ", though it lies in that entry's right subtree");
            if (f.HasHigh && CompareNames(en.Name, f.High) >= 0)
                Problem(who + " in " + what + " does not sort below " + f.High +
                        ", though it lies in that entry's left subtree");
            // An exact repeat is a problem, a difference in case only a warning. An exact repeat
            // need not be added to foldedNames_, as its first occurrence has already put the
            // folded form there.
            if (!names_.insert(en.Name).second) {
                Problem(who + ": the name appears twice");
            } else if (!foldedNames_.insert(Folded(en.Name)).second) {
                Warn(who + ": another entry has the same name but for case");
            }
            f.Entries.push_back(std::move(en));
            pos += 24 + nameLength;
        }
        // Records may stand in any order within a node, so all names are compared. This waits
        // until the loop above is done, because adding to f.Entries could move the entries these
        // pointers refer to.
        for (const Entry& en : f.Entries) {
            if (!lowest || CompareNames(en.Name, lowest->Name) < 0) lowest = &en;
            if (!highest || CompareNames(en.Name, highest->Name) > 0) highest = &en;
        }
        if (complete && n.FreeBytes != kNodeSize - pos)
            Problem(what + ": free-bytes counter is " + Num(n.FreeBytes) + ", expected " +
                    Num(kNodeSize - pos));
        if (complete && lowest) {
            // The stored offset points at the name text, 24 bytes into its record, so for the
            // first record it is 32 + 24 = 56.
            if (n.HighestName != highest->RecordOffset + 24)
                Problem(what + ": highest-name offset is " + Num(n.HighestName) + ", expected " +
                        Num(highest->RecordOffset + 24) + " (" + highest->Name + ")");
            if (n.LowestName != lowest->RecordOffset + 24)
                Problem(what + ": lowest-name offset is " + Num(n.LowestName) + ", expected " +
                        Num(lowest->RecordOffset + 24) + " (" + lowest->Name + ")");
        }
        // Set even when the record walk was cut short, so the subtrees are then bounded by the
        // names that could be read.
        if (lowest) {
            f.HasNames = true;
            f.Lowest = lowest->Name;
            f.Highest = highest->Name;
        }
        if (n.Count == 0) {
            // The root of an empty library has no entries, so only other nodes are warned about.
            if (at != 2 * kBlockSize) Warn(what + ": a node with no entries");
            if (n.HighestName != 0 || n.LowestName != 0)
                Warn(what + ": empty node with highest/lowest name offsets " +
                     Num(n.HighestName) + "/" + Num(n.LowestName));
        }
    }

    // In-order walk (left subtree, node, right subtree) on an explicit stack.
    void WalkTree()
    {
        // A frame is visited twice. The first visit parses the node and pushes its left child; the
        // second, once that subtree is finished, pops the frame, hands over its entries and pushes
        // the right child. For a root with children A and B, Nodes gets root, A, B, while Entries
        // gets those of A, the root and B. Within a node, entries keep their stored order.
        std::set<uint32_t> visited;
        std::vector<Frame> stack;
        Frame root;
        root.Offset = 2 * kBlockSize;
        root.Parent = 0;
        root.Depth = 0;
        root.HasLow = root.HasHigh = false;
        visited.insert(root.Offset);
        stack.push_back(std::move(root));
        while (!stack.empty()) {
            if (!stack.back().Parsed) {
                ParseNode(stack.back());
                // This refers into the stack, and the push_back below may move the frames. What
                // the child needs is copied first, and f is not used after the push.
                Frame& f = stack.back();
                if (!f.Parsed) {
                    stack.pop_back();
                    continue;
                }
                r_.Lib.Nodes.push_back(f.N);
                const uint32_t left = f.N.Left;
                if (left != 0 && ChildOk(left, "left child of node " + Hex(f.Offset), visited)) {
                    visited.insert(left);
                    Frame child;
                    child.Offset = left;
                    child.Parent = f.Offset;
                    child.Depth = f.Depth + 1;
                    // The left child keeps the lower bound and takes this node's lowest name as
                    // its upper one. For an unbounded node holding "m" and "p", names to the left
                    // must sort below "m" and names to the right above "p".
                    child.HasLow = f.HasLow;
                    child.Low = f.Low;
                    // With no names of its own, the node passes its own upper bound down.
                    child.HasHigh = f.HasNames || f.HasHigh;
                    child.High = f.HasNames ? f.Lowest : f.High;
                    stack.push_back(std::move(child));
                }
                continue;
            }
            // The frame leaves the stack before its right child is pushed, so a long run of right
            // links does not make the stack grow.
            Frame f = std::move(stack.back());
            stack.pop_back();
            for (Entry& e : f.Entries) r_.Lib.Entries.push_back(std::move(e));
            const uint32_t right = f.N.Right;
            if (right != 0 && ChildOk(right, "right child of node " + Hex(f.Offset), visited)) {
                visited.insert(right);
                Frame child;
                child.Offset = right;
                child.Parent = f.Offset;
                child.Depth = f.Depth + 1;
                child.HasHigh = f.HasHigh;
                child.High = f.High;
                child.HasLow = f.HasNames || f.HasLow;
                child.Low = f.HasNames ? f.Highest : f.Low;
                stack.push_back(std::move(child));
            }
        }
    }

    void CompareBitmap(const std::vector<uint32_t>& chain)
    {
        if (chain.empty()) return;  // already reported
        const uint64_t blocks = r_.Lib.Blocks;
        const uint64_t covered = uint64_t(chain.size()) * kBitsPerBitmap;
        BlockTally usedButFree, reachedButFree, beyondEnd;
        for (size_t k = 0; k < chain.size(); ++k) {
            // The bits start after 8 bytes of signature and link.
            const size_t map = size_t(chain[k]) * kBlockSize + 8;
            for (uint32_t j = 0; j < kBitsPerBitmap / 8; ++j) {
                const unsigned byte = static_cast<unsigned char>(b_[map + j]);
                const uint64_t base = uint64_t(k) * kBitsPerBitmap + uint64_t(j) * 8;
                if (base >= blocks && byte == 0) continue;  // the common case past the end
                for (uint32_t bit = 0; bit < 8; ++bit) {
                    // Counted from the highest bit: in the first bitmap block, byte 1 with mask
                    // 0x20 is block 8 + 2 = 10.
                    const uint64_t blk = base + bit;
                    const bool set = (byte & (0x80u >> bit)) != 0;
                    if (blk >= blocks) {
                        if (set) beyondEnd.Add(blk);
                    } else if (set != (owner_[size_t(blk)] != 0)) {
                        (set ? usedButFree : reachedButFree).Add(blk);
                    }
                }
            }
        }
        if (covered < blocks) {
            Problem("bitmap: " + Num(chain.size()) + " FRE* block(s) cover " + Num(covered) +
                    " blocks, the file has " + Num(blocks));
            // Blocks past the last bitmap block have no bit at all. Those that something reaches
            // are counted as marked free; the others are not listed.
            for (uint64_t blk = covered; blk < blocks; ++blk)
                if (owner_[size_t(blk)] != 0) reachedButFree.Add(blk);
        }
        // Each kind of mismatch gives one message, however many blocks it concerns. A chain or
        // subtree given up earlier leaves its blocks unclaimed, so a single broken pointer can
        // show up here as well.
        if (usedButFree.Count)
            Problem("bitmap: " + Num(usedButFree.Count) +
                    " block(s) marked used that nothing reaches: " + usedButFree.List());
        if (reachedButFree.Count)
            Problem("bitmap: " + Num(reachedButFree.Count) +
                    " block(s) in use but marked free: " + reachedButFree.List());
        if (beyondEnd.Count)
            Problem("bitmap: " + Num(beyondEnd.Count) +
                    " bit(s) set beyond the end of the file: " + beyondEnd.List());
    }
};

}  // namespace

Report VerifyLibrary(const std::string& bytes)
{
    // The temporary checker lives until the end of this statement, and the report holds its own
    // copies of all strings, so it does not depend on bytes afterwards.
    return Checker(bytes).Run();
}

Report VerifyLibraryFile(const std::string& path)
{
    // Binary mode keeps line-end translation from changing bytes and shifting the offsets.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Report r;
        r.Problems.push_back("cannot open " + path);
        return r;
    }
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) {
        Report r;
        r.Problems.push_back("cannot read " + path);
        return r;
    }
    // An empty file arrives as an empty string and is reported as too short for a header.
    return VerifyLibrary(data.str());
}

}  // namespace pblverify
