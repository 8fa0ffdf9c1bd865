// Checks and records of the analysis tests that need the test framework: export files loaded
// as file objects, and the soundness every analysis must show.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "object/object_record.h"
#include "orca/orca_session.h"

// An exported source file opened and loaded as VGetObjectFromFile does, not yet analysed, with
// the ancestors given and, when version is not 0, a session of that PowerBuilder version.
class ExportFileObject {
public:
    ExportFileObject(const std::string& path, const std::vector<std::string>& ancestors,
                     int32_t version);
    ~ExportFileObject();
    ExportFileObject(const ExportFileObject&) = delete;
    ExportFileObject& operator=(const ExportFileObject&) = delete;
    FileObject* operator->() { return obj_; }
    FileObject& operator*() { return *obj_; }

private:
    FileObject* obj_;
    OrcaSession session_;
};

// The analysis holds what it must, whatever the text: blocks inside the text, names inside
// the name area, no two function blocks sharing text, buffers consistent.
void ExpectSoundResults(const ObjectRecord& obj, const std::string& what);

// The four counts of an analysis, as a test expects them.
struct AnalysisCounts {
    int32_t Components, EventScripts, Structures, Functions;
};

// obj's four counts and its declaration lists are the ones expected.
void ExpectCountsAndLists(const ObjectRecord& obj, const AnalysisCounts& counts,
                          const std::vector<std::string>& shared,
                          const std::vector<std::string>& variables,
                          const std::vector<std::string>& extFunctions,
                          const std::vector<std::string>& userEvents);
