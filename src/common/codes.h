// The codes shared by the layers, under the names the code uses; their values are the public
// ones of zendry32.h.
#pragma once

#include "exports/zendry32.h"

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
