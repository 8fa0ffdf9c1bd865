// Reading source entries out of library files: blocks of 512 bytes, a binary tree of
// directory nodes, and a chain of data blocks per entry.
#include "real_library.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "object/object_record.h"

namespace {

const uint32_t kNodeSize = 3072;
const uint32_t kDataPayload = 502;

uint32_t Word32(const std::string& file, uint64_t at)
{
    if (at + 4 > file.size()) return 0;
    uint32_t v;
    memcpy(&v, file.data() + at, 4);
    return v;
}

uint16_t Word16(const std::string& file, uint64_t at)
{
    if (at + 2 > file.size()) return 0;
    uint16_t v;
    memcpy(&v, file.data() + at, 2);
    return v;
}

bool Tagged(const std::string& file, uint64_t at, const char* tag)
{
    return at + 4 <= file.size() && memcmp(file.data() + at, tag, 4) == 0;
}

// The bytes of a data chain from first, length in all; short when the chain breaks.
std::string ChainData(const std::string& file, uint32_t first, uint32_t length)
{
    std::string data;
    std::set<uint32_t> seen;
    for (uint32_t at = first; at != 0 && data.size() < length && seen.insert(at).second;
         at = Word32(file, at + 4)) {
        if (!Tagged(file, at, "DAT*")) break;
        uint32_t used = std::min<uint32_t>(Word16(file, at + 8), kDataPayload);
        if (at + 10 + used > file.size()) break;
        data.append(file, at + 10, used);
    }
    if (data.size() > length) data.resize(length);
    return data;
}

void WalkNode(const std::string& file, uint32_t node, std::set<uint32_t>* seen,
              std::vector<LibrarySource>* out)
{
    if (node == 0 || !Tagged(file, node, "NOD*") || !seen->insert(node).second) return;
    WalkNode(file, Word32(file, node + 4), seen, out);
    uint64_t at = node + 32;
    for (uint16_t n = Word16(file, node + 20); n > 0 && Tagged(file, at, "ENT*"); --n) {
        uint16_t commentLength = Word16(file, at + 20);
        uint16_t nameLength = Word16(file, at + 22);
        if (at + 24 + nameLength > node + kNodeSize) break;
        std::string name(file.data() + at + 24, strnlen(file.data() + at + 24, nameLength));
        size_t dot = name.rfind('.');
        int32_t type = dot == std::string::npos ? -1 : EntryTypeOfExtension(name.c_str() + dot + 1);
        if (type >= 0) {
            std::string data = ChainData(file, Word32(file, at + 8), Word32(file, at + 12));
            if (data.size() >= commentLength) {
                out->push_back({name.substr(0, dot), type, data.substr(commentLength)});
            }
        }
        at += 24 + nameLength;
    }
    WalkNode(file, Word32(file, node + 12), seen, out);
}

}  // namespace

std::vector<LibrarySource> ReadLibrarySources(const std::string& path)
{
    std::vector<LibrarySource> sources;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    if (!Tagged(file, 0, "HDR*") || file.compare(4, 12, "PowerBuilder") != 0) return sources;
    std::set<uint32_t> seen;
    WalkNode(file, 0x400, &seen, &sources);
    return sources;
}

std::vector<std::string> RealLibraries()
{
    std::vector<std::string> paths;
    // ZENDRY_SHARED_DIR names the shared folder where it does not lie beside the checkout.
    const char* shared = getenv("ZENDRY_SHARED_DIR");
    const std::string folder =
        (shared && *shared ? std::string(shared) : std::string(ZENDRY_SOURCE_DIR) + "/../shared") +
        "/realpbl";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string lower = name;
            for (char& c : lower) c = (char)tolower((unsigned char)c);
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".pbl") == 0)
                paths.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}
