// Object records filled by hand, the way the analysis and the library queries fill them.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_record.h"
#include "object/object_record.h"

struct HandBlock {
    uint32_t Type;
    uint32_t Offset;
    uint32_t Length;
    std::string Name;
};

struct RecordContents {
    std::string Name;
    int32_t Type = kEntryWindow;
    std::string Comments;
    int32_t SourceSize = 0;
    bool Analysed = true;  // false: the analysis lists and Blocks stay null
    std::vector<std::pair<int32_t, std::string>> References;  // entry type, name
    std::vector<std::string> Ancestors;
    std::vector<std::string> SharedVariables;
    std::vector<std::string> Variables;
    std::vector<std::string> ExtFunctions;
    std::vector<std::string> UserEvents;
    std::vector<HandBlock> Blocks;
    std::vector<std::string> CompileErrors;
    int32_t ComponentCount = 0, StructureCount = 0, EventScriptCount = 0, FunctionCount = 0;
};

// A FileObject opened for the name and type given, its lists filled in the order of its
// buffers. Free it with DestroyObject.
ObjectRecord* MakeHandRecord(const RecordContents& contents);

// The example window of the dump fixtures, read into app at the level.
ObjectRecord* ReadExampleWindow(AppRecord* app, int32_t level);
std::string DumpFixturePath(const char* name);
