/*
 * Turns a FixtureLibrary into the bytes of a library file in two stages, planning and then
 * writing. Entry indices are sorted by name, cut into groups that fit a node and arranged as a
 * tree by PlanTree, after which each structure is given its block numbers. Only then is the buffer
 * allocated and filled, because the header, nodes and data blocks hold byte offsets of structures
 * that may lie further on. The Put helpers and WriteChain write into that buffer without checking
 * bounds, so the block counts of both stages must agree.
 */
#include "pbl_build.h"

#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "pbl_verify.h"

namespace pblverify {

namespace {

void PutU16(std::string& b, size_t at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void PutU32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct NodePlan {
    std::vector<size_t> Entries;  // indices into spec.Entries, in the caller's order
    int Left = -1, Right = -1, Parent = -1;
    uint32_t Block = 0;
};

// Builds the subtree over groups [lo, hi); returns the index of its root plan.
int PlanTree(std::vector<NodePlan>& plans, const std::vector<std::vector<size_t>>& groups,
             size_t lo, size_t hi, int parent)
{
    // An empty range gives -1, which is later written as a zero child pointer.
    if (lo >= hi) return -1;
    const size_t mid = lo + (hi - lo) / 2;
    const int me = int(plans.size());
    // A node is added before its subtrees, so the root is plan 0 and gets block 2, where the
    // checker starts its walk. Three groups give plan 0 for group 1, plan 1 for group 0 and plan 2
    // for group 2.
    plans.push_back(NodePlan());
    plans[me].Entries = groups[mid];
    plans[me].Parent = parent;
    // The recursive calls can reallocate plans, so their results wait in locals and no reference
    // to this node is held across them.
    const int left = PlanTree(plans, groups, lo, mid, me);
    const int right = PlanTree(plans, groups, mid + 1, hi, me);
    plans[me].Left = left;
    plans[me].Right = right;
    return me;
}

uint32_t BlocksFor(size_t bytes)
{
    // Rounds up: with 502 payload bytes in a block, 502 bytes take one block and 503 take two.
    // Empty data still takes one.
    return bytes == 0 ? 1 : uint32_t((bytes + kPayloadSize - 1) / kPayloadSize);
}

void WriteChain(std::string& b, uint32_t firstBlock, const std::string& data)
{
    const uint32_t blocks = BlocksFor(data.size());
    for (uint32_t k = 0; k < blocks; ++k) {
        const size_t at = size_t(firstBlock + k) * kBlockSize;
        const size_t from = size_t(k) * kPayloadSize;
        const size_t used = std::min<size_t>(kPayloadSize, data.size() - from);
        memcpy(&b[at], "DAT*", 4);
        // The blocks of a chain are consecutive and the last one's link is 0. For 600 bytes the
        // first block uses 502 and the second 98.
        PutU32(b, at + 4, k + 1 < blocks ? (firstBlock + k + 1) * kBlockSize : 0);
        PutU16(b, at + 8, uint32_t(used));
        if (used) memcpy(&b[at + 10], data.data() + from, used);
    }
}

}  // namespace

std::string BuildLibrary(const FixtureLibrary& spec)
{
    const std::vector<FixtureEntry>& entries = spec.Entries;
    std::vector<size_t> sorted(entries.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        return CompareNames(entries[a].Name, entries[b].Name) < 0;
    });

    // Runs of sorted names, each small enough for one node.
    std::vector<std::vector<size_t>> groups(1);
    size_t used = 32;
    for (size_t i : sorted) {
        // A record is 24 fixed bytes, the name and its NUL, so "w_main.srw" takes 35.
        const size_t record = 24 + entries[i].Name.size() + 1;
        if (32 + record > kNodeSize) throw std::invalid_argument("entry name too long for a node");
        const bool full = used + record > kNodeSize ||
                          (spec.MaxEntriesPerNode && groups.back().size() >= spec.MaxEntriesPerNode);
        if (full && !groups.back().empty()) {
            groups.emplace_back();
            used = 32;
        }
        groups.back().push_back(i);
        used += record;
    }
    // Ascending indices are the caller's order. Sorting stays inside a group, so each node keeps
    // its run of names.
    for (auto& g : groups) std::sort(g.begin(), g.end());

    std::vector<NodePlan> plans;
    PlanTree(plans, groups, 0, groups.size(), -1);

    // Layout: header, first bitmap block, nodes (root first), data chains, SCC, extra bitmaps.
    uint32_t next = 2;
    for (NodePlan& p : plans) {
        p.Block = next;
        next += kNodeSize / kBlockSize;
    }
    std::vector<uint32_t> first(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        first[i] = next;
        next += BlocksFor(entries[i].Comment.size() + entries[i].Body.size());
    }
    const uint32_t sccBlock = spec.Scc.empty() ? 0 : next;
    if (!spec.Scc.empty()) next += BlocksFor(spec.Scc.size());
    // Here next already counts the first bitmap block, so only the bitmaps - 1 extra ones are
    // added. They need bits of their own, which can call for yet another block.
    uint32_t bitmaps = 1;
    while (uint64_t(bitmaps) * kBitsPerBitmap < next + (bitmaps - 1)) ++bitmaps;
    std::vector<uint32_t> bitmapBlocks{1};
    for (uint32_t k = 1; k < bitmaps; ++k) bitmapBlocks.push_back(next++);
    const uint32_t total = next;

    std::string b(size_t(total) * kBlockSize, '\0');
    memcpy(&b[0], "HDR*PowerBuilder\0\0", 18);
    memcpy(&b[18], spec.Version.data(), std::min<size_t>(4, spec.Version.size()));
    PutU32(b, 22, spec.Created);
    memcpy(&b[28], spec.Comment.data(), std::min<size_t>(255, spec.Comment.size()));
    if (sccBlock) {
        PutU32(b, 284, sccBlock * kBlockSize);
        PutU32(b, 288, uint32_t(spec.Scc.size()));
        WriteChain(b, sccBlock, spec.Scc);
    }

    for (uint32_t k = 0; k < bitmaps; ++k) {
        const size_t at = size_t(bitmapBlocks[k]) * kBlockSize;
        memcpy(&b[at], "FRE*", 4);
        PutU32(b, at + 4, k + 1 < bitmaps ? bitmapBlocks[k + 1] * kBlockSize : 0);
    }
    for (uint32_t blk = 0; blk < total; ++blk) {
        const size_t at = size_t(bitmapBlocks[blk / kBitsPerBitmap]) * kBlockSize + 8;
        const uint32_t bit = blk % kBitsPerBitmap;
        // The highest bit of a byte stands for its lowest block: block 10 is byte 1, mask 0x20.
        // Every block is marked, as the layout leaves none free.
        b[at + bit / 8] = char(static_cast<unsigned char>(b[at + bit / 8]) | (0x80u >> (bit % 8)));
    }

    for (const NodePlan& p : plans) {
        const size_t at = size_t(p.Block) * kBlockSize;
        memcpy(&b[at], "NOD*", 4);
        PutU32(b, at + 4, p.Left < 0 ? 0 : plans[p.Left].Block * kBlockSize);
        PutU32(b, at + 8, p.Parent < 0 ? 0 : plans[p.Parent].Block * kBlockSize);
        PutU32(b, at + 12, p.Right < 0 ? 0 : plans[p.Right].Block * kBlockSize);
        size_t pos = 32;
        uint32_t highest = 0, lowest = 0;
        const FixtureEntry* hi = nullptr;
        const FixtureEntry* lo = nullptr;
        for (size_t i : p.Entries) {
            const FixtureEntry& e = entries[i];
            const size_t rec = at + pos;
            memcpy(&b[rec], "ENT*", 4);
            memcpy(&b[rec + 4], e.Version.data(), std::min<size_t>(4, e.Version.size()));
            PutU32(b, rec + 8, first[i] * kBlockSize);
            PutU32(b, rec + 12, uint32_t(e.Comment.size() + e.Body.size()));
            PutU32(b, rec + 16, e.Time);
            PutU16(b, rec + 20, uint32_t(e.Comment.size()));
            PutU16(b, rec + 22, uint32_t(e.Name.size() + 1));
            memcpy(&b[rec + 24], e.Name.data(), e.Name.size());
            // These offsets run from the node's start to the name text, so the first record's is
            // 32 + 24 = 56.
            if (!hi || CompareNames(e.Name, hi->Name) > 0) { hi = &e; highest = uint32_t(pos + 24); }
            if (!lo || CompareNames(e.Name, lo->Name) < 0) { lo = &e; lowest = uint32_t(pos + 24); }
            pos += 24 + e.Name.size() + 1;
            WriteChain(b, first[i], e.Comment + e.Body);
        }
        PutU16(b, at + 16, uint32_t(kNodeSize - pos));
        PutU16(b, at + 18, highest);
        PutU16(b, at + 20, uint32_t(p.Entries.size()));
        PutU16(b, at + 22, lowest);
    }
    return b;
}

}  // namespace pblverify
