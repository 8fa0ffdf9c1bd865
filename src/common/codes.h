// The codes shared by the layers, under the names the code uses. Their values are the public
// ones of zendry32.h, which the layers below the exports do not include; the export layer
// checks that both agree (exports/public_codes.cpp).
#pragma once

// The library's own error codes. Negative values are ORCA's results and other positive values
// Windows' error codes, so that one LastError can hold any of them.
enum AppErrorCode {
    kErrNone = 0,
    kErrParsingObjectCode = 64,
    kErrOpenLibraryFile = 96,
    kErrOpenIniFile = 97,
    kErrNoPbIni = 98,
    kErrNotFound = 99,
    kErrAnalysisFailed = 100,
    kErrOpenObject = 101,
    kErrLoadSource = 102,
    kErrNoSource = 103,
    kErrRegenerate = 112,
    kErrReadOnly = 113,
    kErrNoMemory = 129,
    kErrNoOrcaLibrary = 144,
    kErrNoSession = 146,
    kErrNoWorkLibrary = 148,
    kErrNoLibraryList = 152,
    kErrNoModule = 160
};

// How far an object is taken when it is made: each level adds to the one before.
enum ObjectLevel {
    kLevelOpen = 0,
    kLevelAncestors = 1,
    kLevelSource = 2,
    kLevelAnalysed = 3
};

// Entry types, ORCA's numbering, which callers use too.
enum EntryType {
    kEntryApplication = 0,
    kEntryDataWindow = 1,
    kEntryFunction = 2,
    kEntryMenu = 3,
    kEntryQuery = 4,
    kEntryStructure = 5,
    kEntryUserObject = 6,
    kEntryWindow = 7,
    kEntryPipeline = 8,
    kEntryProject = 9,
    kEntryProxyObject = 10
};

// How far an object record has come: each mode includes the one before.
enum ObjectMode {
    kModeOpened = 1,
    kModeSource = 2,
    kModeAnalysed = 3
};

// Block type codes recorded by the analysis (their meanings are in the public header).
enum BlockCode {
    kBlockAttributes = 16,
    kBlockFunction = 32,
    kBlockEventExtended = 49,
    kBlockEventOverridden = 50,
    kBlockStructure = 64,
    kBlockUserEvent = 80,
    kBlockControl = 96,
    kBlockWholeData = 160,
    kBlockWholeOther = 176
};

// ORCA's result codes that the layers test for (the others are passed on as they come).
enum OrcaResult {
    kOrcaOk = 0,
    kOrcaBufferTooSmall = -10
};
