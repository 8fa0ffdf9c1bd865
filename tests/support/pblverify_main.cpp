// pblverify: checks library files against the format's rules and optionally lists them.
//   pblverify [-l] [-o] [-s] FILE...
//     -l  list every directory entry (tree order)
//     -o  list the objects as ORCA shows them
//     -s  list every source entry with its comment, its length and a hash of every byte of it,
//         in name order (two libraries that hold the same sources list the same)
// Exit status: 0 when every file is valid, 1 when any has problems, 2 on bad usage.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pbl_orca_view.h"
#include "pbl_verify.h"

namespace {

// Works on an invalid report too, because Lib holds whatever could be decoded. The unsigned casts
// make the fixed-width fields match %u, while container sizes go out as size_t through %zu.
void ListEntries(const pblverify::Report& r)
{
    const pblverify::Library& lib = r.Lib;
    printf("  header %s, created %u, comment \"%s\", %u blocks, %u bitmap block(s), %zu node(s), "
           "%zu entries, SCC %u bytes at 0x%X\n",
           lib.Head.Version.c_str(), (unsigned)lib.Head.Created, lib.Head.Comment.c_str(),
           (unsigned)lib.Blocks, (unsigned)lib.BitmapBlocks, lib.Nodes.size(), lib.Entries.size(),
           (unsigned)lib.Head.SccLength, (unsigned)lib.Head.SccOffset);
    // Nodes print in the order they were walked and entries in tree order, so an entry does not
    // follow its node's line. The node offset that ends each entry line links the two.
    for (const pblverify::Node& n : lib.Nodes)
        printf("  node 0x%X depth %d: %u entries, %u free, left 0x%X right 0x%X\n",
               (unsigned)n.Offset, n.Depth, (unsigned)n.Count, (unsigned)n.FreeBytes,
               (unsigned)n.Left, (unsigned)n.Right);
    for (const pblverify::Entry& e : lib.Entries)
        printf("  %-40s %s %8u bytes %3u comment %10u time node 0x%X\n", e.Name.c_str(),
               e.Version.c_str(), (unsigned)e.Length, (unsigned)e.CommentLength,
               (unsigned)e.Time, (unsigned)e.NodeOffset);
}

void ListObjects(const pblverify::Report& r)
{
    for (const pblverify::OrcaObject& o : pblverify::OrcaView(r.Lib))
        printf("  %-40s type %2d %8u source %8u object %10u time \"%s\"\n", o.Name.c_str(),
               o.Type, (unsigned)o.SourceSize, (unsigned)o.ObjectSize, (unsigned)o.Time,
               o.Comment.c_str());
}

// FNV-1a, 64 bits: equal for equal bytes, and a changed byte changes it.
unsigned long long Hash(const std::string& bytes)
{
    unsigned long long h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

void ListSources(const pblverify::Report& r)
{
    std::vector<const pblverify::Entry*> sources;
    for (const pblverify::Entry& e : r.Lib.Entries) {
        if (pblverify::OrcaTypeOfSource(e.Name) >= 0) sources.push_back(&e);
    }
    std::sort(sources.begin(), sources.end(),
              [](const pblverify::Entry* a, const pblverify::Entry* b) { return a->Name < b->Name; });
    for (const pblverify::Entry* e : sources)
        printf("  %s comment \"%s\" %u bytes hash %016llx\n", e->Name.c_str(), e->Comment.c_str(),
               (unsigned)e->Body.size(), Hash(e->Body));
}

}  // namespace

int main(int argc, char** argv)
{
    bool list = false, objects = false, sources = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-l") == 0) list = true;
        else if (strcmp(argv[i], "-o") == 0) objects = true;
        else if (strcmp(argv[i], "-s") == 0) sources = true;
        else if (argv[i][0] == '-') {
            fprintf(stderr, "pblverify: unknown option %s\n", argv[i]);
            return 2;
        } else files.push_back(argv[i]);
    }
    if (files.empty()) {
        fprintf(stderr, "usage: pblverify [-l] [-o] [-s] FILE...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& f : files) {
        const pblverify::Report r = pblverify::VerifyLibraryFile(f);
        printf("%s: %s (%zu problem(s), %zu warning(s))\n", f.c_str(), r.Ok() ? "valid" : "INVALID",
               r.Problems.size(), r.Warnings.size());
        for (const std::string& p : r.Problems) printf("  error: %s\n", p.c_str());
        for (const std::string& w : r.Warnings) printf("  warning: %s\n", w.c_str());
        if (list) ListEntries(r);
        if (objects) ListObjects(r);
        if (sources) ListSources(r);
        if (!r.Ok()) status = 1;
    }
    return status;
}
