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

std::string Number(uint64_t n) { return std::to_string(n); }

// How the sources of a type begin, as every source seen in the field does (none known for
// queries): where a damaged comment length ran into a source, its start is found again there.
const char* const kSourceStarts[] = {"forward", "release ", "global type", "forward", "",
                                     "global type", "forward", "forward", "PIPELINE(", "",
                                     "global type"};

// A name fit to be a file name, with what else a record name holds shown as \xNN.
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
        if (b_.compare(4, 6, std::string("P\0o\0w\0", 6)) == 0) {
            r_.Lost.push_back("a Unicode library of a later PowerBuilder release: not read");
            stop_ = true;
            return;
        }
        if (memcmp(b_.data() + 4, kProduct, sizeof kProduct) != 0)
            r_.Notes.push_back("the header has no product name");
        const char* digits = b_.data() + 18;
        if (digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9' && digits[2] == '0' && digits[3] == '0')
            r_.Version = digits[1] - '0';
        else
            r_.Notes.push_back("the header's version \"" + Printable(b_.substr(18, 4)) + "\" is damaged");
        const char* comment = b_.data() + 28;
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

    // One entry's data chain, followed as far as it is sound; false with why.
    bool Chain(const Record& rec, std::string* data, std::set<std::string>* sharers, std::string* why)
    {
        data->clear();
        if (rec.First == 0) {
            if (rec.Length == 0) return true;
            *why = Number(rec.Length) + " bytes but no data";
            return false;
        }
        if (rec.Length > b_.size()) {
            *why = "its length " + Number(rec.Length) + " exceeds the file";
            return false;
        }
        std::set<uint32_t> own;
        for (uint32_t at = rec.First; at != 0; at = U32(b_, at + 4)) {
            if (!Fits(at, 1, why)) {
                *why = "its data chain leads to " + *why;
                return false;
            }
            if (!own.insert(at).second) {
                *why = "its data chain loops at " + Hex(at);
                return false;
            }
            if (memcmp(b_.data() + at, "DAT*", 4) != 0) {
                *why = "its data chain leads to " + Hex(at) + ", which is no data block";
                return false;
            }
            size_t used = U16(b_, at + 8);
            if (used > kPayloadSize || data->size() + used > rec.Length) {
                *why = "its data block at " + Hex(at) + " holds more than the entry's " +
                       Number(rec.Length) + " bytes";
                return false;
            }
            data->append(b_, at + 10, used);
            auto owner = owners_.emplace(at, rec.Name);
            if (!owner.second && owner.first->second != rec.Name) sharers->insert(owner.first->second);
        }
        if (data->size() != rec.Length) {
            *why = "its data chain holds " + Number(data->size()) + " of its " + Number(rec.Length) + " bytes";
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
            size_t nameLength = U16(b_, e + 22);
            if (nameLength < 2 || nameLength > kNodeSize - pos - kRecordHeaderSize ||
                b_[e + kRecordHeaderSize + nameLength - 1] != '\0') {
                *why = entry + " has a damaged name length (" + Number(nameLength) + ")";
                return out;
            }
            Record rec;
            rec.Name.assign(b_, e + kRecordHeaderSize, nameLength - 1);
            rec.First = U32(b_, e + 8);
            rec.Length = U32(b_, e + 12);
            rec.Time = U32(b_, e + 16);
            rec.CommentLength = U16(b_, e + 20);
            out.push_back(rec);
            pos += kRecordHeaderSize + nameLength;
        }
    }

    // The node's records: by its entry count, or by its free space where that reads more.
    std::vector<Record> NodeRecords(uint32_t at, const std::string& node)
    {
        size_t count = U16(b_, at + 20), freeBytes = U16(b_, at + 16);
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
        if (rec.CommentLength <= data.size() && comment.size() <= kMaxCommentLength &&
            comment.find_first_of(std::string("\r\n\0", 3)) == std::string::npos) {
            out->Comment = comment;
            out->Source = data.substr(rec.CommentLength);
            return;
        }
        size_t start = 0;
        std::string marker = kSourceStarts[type];
        size_t limit = std::min<size_t>(data.size(), kMaxCommentLength);
        size_t found = marker.empty() ? std::string::npos : data.find(marker);
        if (found != std::string::npos && found <= limit &&
            data.substr(0, found).find_first_of(std::string("\r\n\0", 3)) == std::string::npos)
            start = found;
        out->Comment = data.substr(0, start);
        out->Source = data.substr(start);
        out->Doubt = "its comment length of " + Number(rec.CommentLength) + " did not fit; " +
                     (start ? "the source was taken from where it begins" : "it was taken with no comment") +
                     ", which may be wrong";
    }

    void Recover(const Record& rec, const std::string& node)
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
        std::string data, why;
        std::set<std::string> sharers;
        if (!Chain(rec, &data, &sharers, &why)) {
            r_.Lost.push_back(who + ": " + why);
            return;
        }
        SalvagedSource source;
        source.Name = base;
        source.Type = type;
        source.Time = rec.Time;
        Split(rec, type, data, &source);
        for (const std::string& other : sharers)
            source.Doubt += std::string(source.Doubt.empty() ? "" : "; ") + "it shares data blocks with " +
                            Printable(other) + ", so one of them may hold the other's data";
        r_.Sources.push_back(std::move(source));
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
                for (const Record& rec : NodeRecords(step.at, node)) Recover(rec, node);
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
            if (U32(b_, step.at + 8) != step.parent)
                r_.Notes.push_back(node + " names " + Hex(U32(b_, step.at + 8)) + " as its parent, not " +
                                   Hex(step.parent));
            uint32_t left = U32(b_, step.at + 4), right = U32(b_, step.at + 12);
            if (right != 0) stack.push_back({right, step.at, "the right child of " + node, false});
            stack.push_back({step.at, step.parent, node, true});
            if (left != 0) stack.push_back({left, step.at, "the left child of " + node, false});
        }
    }

    const std::string& b_;
    size_t blocks_;
    SalvageReport r_;
    bool stop_ = false;
    std::map<uint32_t, std::string> owners_;  // data blocks and the entry that read each first
    std::set<std::string> seen_;              // the source records met, by name
};

}  // namespace

SalvageReport SalvageLibrary(const std::string& bytes) { return Salvager(bytes).Run(); }
