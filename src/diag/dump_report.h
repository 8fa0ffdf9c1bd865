// The diagnostic reports appended to "dump.out" in the current directory: one of an
// application (libraries, names, error codes, global variables) and one of an object (name,
// sizes, timings, blocks, references, ancestors, declarations, compile errors).
#pragma once

struct AppRecord;
class ObjectRecord;

// The file every report is appended to.
extern const char kDumpFileName[];

// Each appends one report. They read the record's fields and lists only (never the source
// text), so any Mode can be reported; a file that can be neither opened nor made is skipped.
void AppendAppReport(const AppRecord& app);
void AppendObjectReport(const ObjectRecord& obj);
