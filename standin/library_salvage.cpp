// The salvage read: the directory walked as far as its pointers lead, each fault costing only
// what lies behind it.
#include "library_salvage.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "library_entry.h"
#include "library_format.h"

using namespace layout;

namespace {

// How the sources of a type begin, as every source seen in the field does (none known for
// queries): where a damaged comment length ran into a source, its start is found again there.
const char* const kSourceStarts[] = {"forward", "release ", "global type", "forward", "",
                                     "global type", "forward", "forward", "PIPELINE(", "",
                                     "global type"};

// A record's name for messages: bytes other than printable ASCII shown as \xNN.
std::string Printable(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F) {
            out += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

class Salvager {
public:
    explicit Salvager(const std::string& bytes)
        : b_(bytes), blocks_(bytes.size() / kBlockSize) {}

    SalvageReport Run()
    {
        ReadHeader();
        if (stop_) return std::move(r_);
        if (blocks_ * kBlockSize < kRootNodeAt + kNodeSize) {
            r_.Lost.push_back("the file ends before its first directory node: every entry is lost");
            return std::move(r_);
        }
        WalkTree();
        RecoverAll();
        return std::move(r_);
    }

private:
    struct Record {
        std::string Name;
        uint32_t First = 0, Length = 0, Time = 0;
        uint16_t CommentLength = 0;
    };

    void ReadHeader()
    {
        if (b_.size() < kBlockSize || memcmp(b_.data(), "HDR*", 4) != 0) {
            r_.Notes.push_back("the file has no library header; its directory is read all the same");
            return;
        }
        if (b_.compare(kProductAt, 6, std::string("P\0o\0w\0", 6)) == 0) {
            r_.Lost.push_back("a Unicode library of a later PowerBuilder release: not read");
            stop_ = true;
            return;
        }
        if (memcmp(b_.data() + kProductAt, kProduct, sizeof kProduct) != 0)
            r_.Notes.push_back("the header has no product name");
        const char* digits = b_.data() + kVersionDigitsAt;
        if (digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9' && digits[2] == '0' && digits[3] == '0')
            r_.Version = digits[1] - '0';
        else
            r_.Notes.push_back("the header's version \"" + Printable(b_.substr(kVersionDigitsAt, 4)) +
                               "\" is damaged");
        const char* comment = b_.data() + kCommentAt;
        r_.Comment.assign(comment, strnlen(comment, kCommentField - 1));
    }

    // Whether a structure of `count` blocks can lie at a file offset; why not in *why.
    bool Fits(uint32_t at, size_t count, std::string* why) const
    {
        if (at % kBlockSize != 0) {
            *why = Hex(at) + " is not on a block boundary";
            return false;
        }
        if (at / kBlockSize >= blocks_ || blocks_ - at / kBlockSize < count) {
            *why = Hex(at) + " lies past the end of the file";
            return false;
        }
        return true;
    }

    // A data chain as far as its links are sound.
    struct ChainRead {
        std::vector<uint32_t> Blocks;
        std::vector<size_t> Ends;  // the bytes read up to the end of each block
        std::string Data;
        std::string Break;         // why it ended before a link of 0 (empty when it did not)
    };

    // Follows a chain: it ends at a link of 0, or at a block that is not full (every block of a
    // chain but its last is full, so a link on from one is damage and not followed), or where
    // a link is broken.
    ChainRead Follow(uint32_t first) const
    {
        ChainRead c;
        std::set<uint32_t> own;
        for (uint32_t at = first; at != 0; at = U32(b_, at + kDataNextAt)) {
            std::string why;
            if (!Fits(at, 1, &why)) {
                c.Break = "its data chain leads to " + why;
                break;
            }
            if (!own.insert(at).second) {
                c.Break = "its data chain loops at " + Hex(at);
                break;
            }
            if (memcmp(b_.data() + at, "DAT*", 4) != 0) {
                c.Break = "its data chain leads to " + Hex(at) + ", which is no data block";
                break;
            }
            size_t used = U16(b_, at + kDataUsedAt);
            if (used > kPayloadSize) {
                c.Break = "its data block at " + Hex(at) + " claims " + Number(used) + " bytes";
                break;
            }
            c.Data.append(b_, at + kDataBytesAt, used);
            c.Blocks.push_back(at);
            c.Ends.push_back(c.Data.size());
            if (used < kPayloadSize) break;
        }
        return c;
    }

    // The entries other than `name` whose chains hold one of the chain's blocks from the k-th
    // up to the end-th.
    std::set<std::string> Others(const ChainRead& c, size_t k, size_t end, const std::string& name) const
    {
        std::set<std::string> others;
        for (size_t i = k; i < end && i < c.Blocks.size(); ++i) {
            auto owners = owners_.find(c.Blocks[i]);
            for (const std::string& owner : owners->second) {
                if (owner != name) others.insert(owner);
            }
        }
        return others;
    }

    // An entry's data from its chain and its length, the two witnesses of where the data ends;
    // false with why when it cannot be had. Where they disagree, *doubt says which was taken.
    bool EntryData(const Record& rec, const ChainRead& c, std::string* data, std::string* why,
                   std::string* doubt) const
    {
        if (rec.First == 0) {
            if (rec.Length != 0) *why = Number(rec.Length) + " bytes but no data";
            return rec.Length == 0;
        }
        size_t length = rec.Length, held = c.Data.size();
        // Where the length ends a block, a chain that goes on past it into another entry's
        // blocks has a damaged link, or a broken one: the length is right.
        size_t atLength = std::find(c.Ends.begin(), c.Ends.end(), length) - c.Ends.begin();
        bool overrun = held > length && atLength + 1 < c.Blocks.size() &&
                       (!c.Break.empty() || !Others(c, atLength + 1, c.Blocks.size(), rec.Name).empty());
        if (c.Break.empty() && held == length) {
            *data = c.Data;
        } else if (overrun || (!c.Break.empty() && held >= length)) {
            *data = c.Data.substr(0, length);
            *doubt = "its data chain goes on past its length (" + Number(length) + " bytes)" +
                     (c.Break.empty() ? std::string(" into another entry's blocks") : ": " + c.Break) +
                     "; the bytes up to its length were taken";
        } else if (c.Break.empty()) {
            *data = c.Data;
            *doubt = "its length says " + Number(length) + " bytes, its data chain holds " +
                     Number(held) + ", which were taken";
        } else {
            *why = c.Break + " after " + Number(held) + " of its " + Number(length) + " bytes";
            return false;
        }
        return true;
    }

    // Reads the records of a node from byte 32 on: as many as `count` says, or (count < 0) as
    // many as end exactly at `end`. *complete tells whether that many were read.
    std::vector<Record> Records(uint32_t at, int count, size_t end, bool* complete, std::string* why)
    {
        std::vector<Record> out;
        size_t pos = kNodeHeaderSize;
        *complete = false;
        for (;;) {
            if (count >= 0 ? (int)out.size() == count : pos == end) {
                *complete = true;
                return out;
            }
            if (count < 0 && pos > end) return out;
            std::string entry = "its entry " + Number(out.size() + 1);
            if (kNodeSize - pos < kRecordHeaderSize) {
                *why = entry + " does not fit the node";
                return out;
            }
            size_t e = at + pos;
            if (memcmp(b_.data() + e, "ENT*", 4) != 0) {
                *why = entry + " has no ENT* mark";
                return out;
            }
            size_t nameLength = U16(b_, e + kEntryNameLengthAt);
            if (nameLength < 2 || nameLength > kNodeSize - pos - kRecordHeaderSize ||
                b_[e + kRecordHeaderSize + nameLength - 1] != '\0') {
                *why = entry + " has a damaged name length (" + Number(nameLength) + ")";
                return out;
            }
            Record rec;
            rec.Name.assign(b_, e + kRecordHeaderSize, nameLength - 1);
            rec.First = U32(b_, e + kEntryFirstBlockAt);
            rec.Length = U32(b_, e + kEntryLengthAt);
            rec.Time = U32(b_, e + kEntryTimeAt);
            rec.CommentLength = U16(b_, e + kEntryCommentLengthAt);
            out.push_back(rec);
            pos += kRecordHeaderSize + nameLength;
        }
    }

    // The node's records: by its entry count, or by its free space where that reads more.
    std::vector<Record> NodeRecords(uint32_t at, const std::string& node)
    {
        size_t count = U16(b_, at + kNodeCountAt), freeBytes = U16(b_, at + kNodeFreeSpaceAt);
        size_t end = freeBytes <= kNodeSize - kNodeHeaderSize ? kNodeSize - freeBytes : 0;
        bool counted = false, spaced = false;
        std::string countWhy, spaceWhy;
        std::vector<Record> byCount = Records(at, (int)count, 0, &counted, &countWhy);
        std::vector<Record> bySpace;
        if (end != 0) bySpace = Records(at, -1, end, &spaced, &spaceWhy);
        if (spaced && bySpace.size() > byCount.size()) {
            r_.Notes.push_back(node + " says it holds " + Number(count) + " entries; its free space " +
                               "tells " + Number(bySpace.size()) + ", which were read");
            return bySpace;
        }
        if (!counted)
            r_.Lost.push_back(node + ": " + countWhy + "; its entries from there on (" +
                              Number(count - byCount.size()) + " of " + Number(count) + ") are lost");
        return byCount;
    }

    // A source record's comment and source; a comment length that does not fit is set right
    // where the source's usual start shows where it begins, with a doubt.
    void Split(const Record& rec, int32_t type, const std::string& data, SalvagedSource* out)
    {
        std::string comment = data.substr(0, std::min<size_t>(rec.CommentLength, data.size()));
        if (rec.CommentLength <= data.size() && CommentFits(comment)) {
            out->Comment = comment;
            out->Source = data.substr(rec.CommentLength);
            return;
        }
        size_t start = 0;
        std::string marker = kSourceStarts[type];
        size_t limit = std::min<size_t>(data.size(), kMaxCommentLength);
        size_t found = marker.empty() ? std::string::npos : data.find(marker);
        if (found != std::string::npos && found <= limit && CommentFits(data.substr(0, found))) start = found;
        out->Comment = data.substr(0, start);
        out->Source = data.substr(start);
        out->Doubt = "its comment length of " + Number(rec.CommentLength) + " did not fit; " +
                     (start ? "the source was taken from where it begins" : "it was taken with no comment") +
                     ", which may be wrong";
    }

    void Recover(const Record& rec, const std::string& node, const ChainRead& chain)
    {
        std::string base;
        int32_t type = SourceTypeOfName(rec.Name, &base);
        if (type < 0) return;  // compiled and other entries are no sources
        ++r_.SourcesNamed;
        std::string who = "entry " + Printable(rec.Name) + " (in " + node + ")";
        if (!IsValidEntryName(base)) {
            r_.Lost.push_back(who + ": its name is damaged");
            return;
        }
        if (!seen_.insert(rec.Name).second) {
            r_.Lost.push_back(who + ": a second entry of that name; the first is kept");
            return;
        }
        std::string data, why, lengthDoubt;
        if (!EntryData(rec, chain, &data, &why, &lengthDoubt)) {
            r_.Lost.push_back(who + ": " + why);
            return;
        }
        SalvagedSource source;
        source.Name = base;
        source.Type = type;
        source.Time = rec.Time;
        Split(rec, type, data, &source);
        if (!lengthDoubt.empty())
            source.Doubt += std::string(source.Doubt.empty() ? "" : "; ") + lengthDoubt;
        // The blocks whose bytes were taken, and who else reaches them.
        size_t taken = 0;
        while (taken < chain.Ends.size() && (taken == 0 ? !data.empty() : chain.Ends[taken - 1] < data.size()))
            ++taken;
        for (const std::string& other : Others(chain, 0, taken, rec.Name))
            source.Doubt += std::string(source.Doubt.empty() ? "" : "; ") + "it shares data blocks with " +
                            Printable(other) + ", so one of them may hold the other's data";
        r_.Sources.push_back(std::move(source));
    }

    // Reads every entry's chain, then recovers the sources: which blocks belong to more than
    // one chain is known only once all were followed.
    void RecoverAll()
    {
        std::vector<ChainRead> chains;
        chains.reserve(pending_.size());
        for (const Pending& p : pending_) {
            chains.push_back(p.Rec.First != 0 ? Follow(p.Rec.First) : ChainRead());
            for (uint32_t block : chains.back().Blocks) owners_[block].push_back(p.Rec.Name);
        }
        for (size_t i = 0; i < pending_.size(); ++i) Recover(pending_[i].Rec, pending_[i].Node, chains[i]);
    }

    // In order, left subtree, node, right subtree, as far as the pointers lead.
    void WalkTree()
    {
        struct Step {
            uint32_t at;
            uint32_t parent;
            std::string from;  // how the walk came here, for messages
            bool expanded;
        };
        std::vector<Step> stack = {{(uint32_t)kRootNodeAt, 0, "the root node", false}};
        std::set<uint32_t> visited;
        while (!stack.empty()) {
            Step step = stack.back();
            stack.pop_back();
            std::string node = "directory node at " + Hex(step.at);
            if (step.expanded) {
                for (const Record& rec : NodeRecords(step.at, node)) pending_.push_back({rec, node});
                continue;
            }
            std::string why;
            bool readable = Fits(step.at, kNodeSize / kBlockSize, &why);
            if (readable && !visited.insert(step.at).second) {
                why = "it is reached twice (the tree loops)";
                readable = false;
            }
            if (readable && memcmp(b_.data() + step.at, "NOD*", 4) != 0) {
                why = "it has no NOD* mark";
                readable = false;
            }
            if (!readable) {
                r_.Lost.push_back(step.from + " (" + Hex(step.at) + ") cannot be read: " + why +
                                  "; the entries under it are lost");
                continue;
            }
            uint32_t parent = U32(b_, step.at + kNodeParentAt);
            if (parent != step.parent)
                r_.Notes.push_back(node + " names " + Hex(parent) + " as its parent, not " +
                                   Hex(step.parent));
            uint32_t left = U32(b_, step.at + kNodeLeftAt), right = U32(b_, step.at + kNodeRightAt);
            if (right != 0) stack.push_back({right, step.at, "the right child of " + node, false});
            stack.push_back({step.at, step.parent, node, true});
            if (left != 0) stack.push_back({left, step.at, "the left child of " + node, false});
        }
    }

    const std::string& b_;
    size_t blocks_;
    SalvageReport r_;
    bool stop_ = false;
    struct Pending {
        Record Rec;
        std::string Node;
    };
    std::vector<Pending> pending_;  // every record the walk met, in the directory's order
    std::map<uint32_t, std::vector<std::string>> owners_;  // data blocks and the entries reaching each
    std::set<std::string> seen_;              // the source records met, by name
};

}  // namespace

SalvageReport SalvageLibrary(const std::string& bytes) { return Salvager(bytes).Run(); }
