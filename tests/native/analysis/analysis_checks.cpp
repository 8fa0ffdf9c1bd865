// Export files loaded as file objects, and the soundness checks of every analysis.
#include "analysis_checks.h"

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_support.h"
#include "core/item_list.h"

// Turns an export file into a loaded record and checks what an analysis leaves in such a record.
// The constructor reads the export header first, because Open needs the name, type and information
// found there, then adds the ancestors and loads the source; the test runs the analysis itself
// before calling the checks. Constructor failures are recorded without stopping the test.
ExportFileObject::ExportFileObject(const std::string& path,
                                   const std::vector<std::string>& ancestors, int32_t version)
    : obj_(new FileObject()), session_()
{
    ExportHeader header;
    EXPECT_EQ(ReadExportHeader(path.c_str(), &header), 0) << path;
    session_.Version = version;
    EXPECT_TRUE(obj_->Open(version ? &session_ : nullptr, path.c_str(), header.Name, header.Type,
                           header.Info))
        << path;
    for (const std::string& a : ancestors) obj_->Ancestors->AddString(a.c_str());
    EXPECT_NE(obj_->LoadSource(), nullptr) << path;
}

// The record was opened with the address of session_ when a version was given; members are
// destroyed after this body, so the session outlives the record.
ExportFileObject::~ExportFileObject() { DestroyObject(obj_); }

void ExpectSoundResults(const ObjectRecord& obj, const std::string& what)
{
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(obj.Mode, 3) << what;
    int32_t length = obj.SourceSize > 0 ? (int32_t)strnlen(obj.SourceText, (size_t)obj.SourceSize) : 0;
    ASSERT_NE(obj.Blocks, nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> functions;  // the extents of function blocks
    for (int32_t n = 1; n <= obj.Blocks->Count; ++n) {
        BlockInfo info;
        obj.Blocks->BlockAt(n, &info);
        EXPECT_LE(info.Offset + info.Length, (uint32_t)length) << what << " block " << n;
        // The low byte is the block's code, and 32 marks a function. Functions are exempt from the
        // name limit, and those without a body have no extent to compare.
        if ((info.Type & 0xFF) != 32) {
            EXPECT_LE(info.NameLength, 511u) << what << " block " << n;
        } else if (info.Length > 0) {
            functions.push_back({info.Offset, info.Offset + info.Length});
        }
    }
    // No function's block reaches into another's: an edit of one never rewrites another.
    std::sort(functions.begin(), functions.end());
    // Sorted by start, only neighbours need comparing. Blocks may touch: 0 to 50 followed by 50 to
    // 80 passes.
    for (size_t i = 1; i < functions.size(); ++i)
        EXPECT_LE(functions[i - 1].second, functions[i].first) << what << ": function blocks overlap";
    for (const TextBuffer* b : {&obj.DeclBuffer, &obj.BlockBuffer}) {
        EXPECT_EQ(b->Used + b->Free, b->Size) << what;
    }
}

void ExpectCountsAndLists(const ObjectRecord& obj, const AnalysisCounts& counts,
                          const std::vector<std::string>& shared,
                          const std::vector<std::string>& variables,
                          const std::vector<std::string>& extFunctions,
                          const std::vector<std::string>& userEvents)
{
    EXPECT_EQ(obj.ComponentCount, counts.Components);
    EXPECT_EQ(obj.EventScriptCount, counts.EventScripts);
    EXPECT_EQ(obj.StructureCount, counts.Structures);
    EXPECT_EQ(obj.FunctionCount, counts.Functions);
    // A missing list reads as empty, so it matches an expected list without entries.
    EXPECT_EQ(StringsOf(obj.SharedVariables), shared);
    EXPECT_EQ(StringsOf(obj.Variables), variables);
    EXPECT_EQ(StringsOf(obj.ExtFunctions), extFunctions);
    EXPECT_EQ(StringsOf(obj.UserEvents), userEvents);
}
