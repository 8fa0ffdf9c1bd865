// The codes shared by the layers, under the names the code uses. Their values are the public
// ones of zendry32.h: this header is the one way the layers below the exports reach it.
#pragma once

#include "zendry32.h"

// The library's own error codes. Negative values are ORCA's results and other positive values
// Windows' error codes, so that one LastError can hold any of them.
enum AppErrorCode {
    kErrNone = ZENDRY_OK,
    kErrParsingObjectCode = ZENDRY_ERR_NOT_EXPORT_FILE,
    kErrOpenLibraryFile = ZENDRY_ERR_APP_LIBRARY,
    kErrOpenIniFile = ZENDRY_ERR_OPEN_INI,
    kErrNoPbIni = ZENDRY_ERR_NO_PBINI,
    kErrNotFound = ZENDRY_ERR_NOT_FOUND,
    kErrAnalysisFailed = ZENDRY_ERR_ANALYSIS,
    kErrOpenObject = ZENDRY_ERR_OPEN_OBJECT,
    kErrLoadSource = ZENDRY_ERR_LOAD_SOURCE,
    kErrNoSource = ZENDRY_ERR_NO_SOURCE,
    kErrRegenerate = ZENDRY_ERR_REGENERATE,
    kErrReadOnly = ZENDRY_ERR_READ_ONLY,
    kErrNoMemory = ZENDRY_ERR_NO_MEMORY,
    kErrNoOrcaLibrary = ZENDRY_ERR_NO_ORCA,
    kErrNoSession = ZENDRY_ERR_NO_SESSION,
    kErrNoWorkLibrary = ZENDRY_ERR_NO_WORK_LIBRARY,
    kErrNoLibraryList = ZENDRY_ERR_NO_LIBRARY_LIST,
    kErrNoModule = ZENDRY_ERR_NO_MODULE
};

// How far an object is taken when it is made: each level adds to the one before.
enum ObjectLevel {
    kLevelOpen = ZENDRY_LEVEL_OPEN,
    kLevelAncestors = ZENDRY_LEVEL_ANCESTORS,
    kLevelSource = ZENDRY_LEVEL_SOURCE,
    kLevelAnalysed = ZENDRY_LEVEL_ANALYSED
};

// Entry types, ORCA's numbering, which callers use too.
enum EntryType {
    kEntryApplication = ZENDRY_ENTRY_APPLICATION,
    kEntryDataWindow = ZENDRY_ENTRY_DATAWINDOW,
    kEntryFunction = ZENDRY_ENTRY_FUNCTION,
    kEntryMenu = ZENDRY_ENTRY_MENU,
    kEntryQuery = ZENDRY_ENTRY_QUERY,
    kEntryStructure = ZENDRY_ENTRY_STRUCTURE,
    kEntryUserObject = ZENDRY_ENTRY_USEROBJECT,
    kEntryWindow = ZENDRY_ENTRY_WINDOW,
    kEntryPipeline = ZENDRY_ENTRY_PIPELINE,
    kEntryProject = ZENDRY_ENTRY_PROJECT,
    kEntryProxyObject = ZENDRY_ENTRY_PROXYOBJECT
};

// How far an object record has come: each mode includes the one before.
enum ObjectMode {
    kModeOpened = ZENDRY_MODE_OPENED,
    kModeSource = ZENDRY_MODE_SOURCE,
    kModeAnalysed = ZENDRY_MODE_ANALYSED
};

// Block type codes recorded by the analysis (their meanings are in the public header).
enum BlockCode {
    kBlockAttributes = ZENDRY_BLOCK_ATTRIBUTES,
    kBlockFunction = ZENDRY_BLOCK_FUNCTION,
    kBlockEventExtended = ZENDRY_BLOCK_EVENT_EXTENDED,
    kBlockEventOverridden = ZENDRY_BLOCK_EVENT_OVERRIDDEN,
    kBlockStructure = ZENDRY_BLOCK_STRUCTURE,
    kBlockUserEvent = ZENDRY_BLOCK_USER_EVENT,
    kBlockControl = ZENDRY_BLOCK_CONTROL,
    kBlockWholeData = ZENDRY_BLOCK_WHOLE_DATA,
    kBlockWholeOther = ZENDRY_BLOCK_WHOLE_OTHER
};

// ORCA's result codes that the layers test for (the others are passed on as they come).
enum OrcaResult {
    kOrcaBufferTooSmall = ZENDRY_ORCA_BUFFER_TOO_SMALL
};
