// The public header's codes and records against the names and records the layers below use:
// the layers never include zendry32.h, so a value changed on one side alone fails the build here.
#include <stddef.h>

#include "zendry32.h"

#include "app/open_app.h"
#include "common/codes.h"
#include "orca/orca_api.h"
#include "search/source_search.h"

#define ZENDRY_SAME(internal, published) \
    static_assert((int)(internal) == (int)(published), #internal " is " #published)

ZENDRY_SAME(kErrNone, ZENDRY_OK);
ZENDRY_SAME(kErrParsingObjectCode, ZENDRY_ERR_NOT_EXPORT_FILE);
ZENDRY_SAME(kErrOpenLibraryFile, ZENDRY_ERR_APP_LIBRARY);
ZENDRY_SAME(kErrOpenIniFile, ZENDRY_ERR_OPEN_INI);
ZENDRY_SAME(kErrNoPbIni, ZENDRY_ERR_NO_PBINI);
ZENDRY_SAME(kErrNotFound, ZENDRY_ERR_NOT_FOUND);
ZENDRY_SAME(kErrAnalysisFailed, ZENDRY_ERR_ANALYSIS);
ZENDRY_SAME(kErrOpenObject, ZENDRY_ERR_OPEN_OBJECT);
ZENDRY_SAME(kErrLoadSource, ZENDRY_ERR_LOAD_SOURCE);
ZENDRY_SAME(kErrNoSource, ZENDRY_ERR_NO_SOURCE);
ZENDRY_SAME(kErrRegenerate, ZENDRY_ERR_REGENERATE);
ZENDRY_SAME(kErrReadOnly, ZENDRY_ERR_READ_ONLY);
ZENDRY_SAME(kErrNoMemory, ZENDRY_ERR_NO_MEMORY);
ZENDRY_SAME(kErrNoOrcaLibrary, ZENDRY_ERR_NO_ORCA);
ZENDRY_SAME(kErrNoSession, ZENDRY_ERR_NO_SESSION);
ZENDRY_SAME(kErrNoWorkLibrary, ZENDRY_ERR_NO_WORK_LIBRARY);
ZENDRY_SAME(kErrNoLibraryList, ZENDRY_ERR_NO_LIBRARY_LIST);
ZENDRY_SAME(kErrNoModule, ZENDRY_ERR_NO_MODULE);

ZENDRY_SAME(kLevelOpen, ZENDRY_LEVEL_OPEN);
ZENDRY_SAME(kLevelAncestors, ZENDRY_LEVEL_ANCESTORS);
ZENDRY_SAME(kLevelSource, ZENDRY_LEVEL_SOURCE);
ZENDRY_SAME(kLevelAnalysed, ZENDRY_LEVEL_ANALYSED);

ZENDRY_SAME(kEntryApplication, ZENDRY_ENTRY_APPLICATION);
ZENDRY_SAME(kEntryDataWindow, ZENDRY_ENTRY_DATAWINDOW);
ZENDRY_SAME(kEntryFunction, ZENDRY_ENTRY_FUNCTION);
ZENDRY_SAME(kEntryMenu, ZENDRY_ENTRY_MENU);
ZENDRY_SAME(kEntryQuery, ZENDRY_ENTRY_QUERY);
ZENDRY_SAME(kEntryStructure, ZENDRY_ENTRY_STRUCTURE);
ZENDRY_SAME(kEntryUserObject, ZENDRY_ENTRY_USEROBJECT);
ZENDRY_SAME(kEntryWindow, ZENDRY_ENTRY_WINDOW);
ZENDRY_SAME(kEntryPipeline, ZENDRY_ENTRY_PIPELINE);
ZENDRY_SAME(kEntryProject, ZENDRY_ENTRY_PROJECT);
ZENDRY_SAME(kEntryProxyObject, ZENDRY_ENTRY_PROXYOBJECT);

ZENDRY_SAME(kModeOpened, ZENDRY_MODE_OPENED);
ZENDRY_SAME(kModeSource, ZENDRY_MODE_SOURCE);
ZENDRY_SAME(kModeAnalysed, ZENDRY_MODE_ANALYSED);

ZENDRY_SAME(kBlockAttributes, ZENDRY_BLOCK_ATTRIBUTES);
ZENDRY_SAME(kBlockFunction, ZENDRY_BLOCK_FUNCTION);
ZENDRY_SAME(kBlockEventExtended, ZENDRY_BLOCK_EVENT_EXTENDED);
ZENDRY_SAME(kBlockEventOverridden, ZENDRY_BLOCK_EVENT_OVERRIDDEN);
ZENDRY_SAME(kBlockStructure, ZENDRY_BLOCK_STRUCTURE);
ZENDRY_SAME(kBlockUserEvent, ZENDRY_BLOCK_USER_EVENT);
ZENDRY_SAME(kBlockControl, ZENDRY_BLOCK_CONTROL);
ZENDRY_SAME(kBlockWholeData, ZENDRY_BLOCK_WHOLE_DATA);
ZENDRY_SAME(kBlockWholeOther, ZENDRY_BLOCK_WHOLE_OTHER);

ZENDRY_SAME(kOrcaOk, ZENDRY_ORCA_OK);
ZENDRY_SAME(kOrcaBufferTooSmall, ZENDRY_ORCA_BUFFER_TOO_SMALL);
ZENDRY_SAME(kExcerptAreaSize, ZENDRY_EXCERPT_SIZE);
ZENDRY_SAME(kOrcaCommentsSize, ZENDRY_COMMENTS_MAX + 1);

// The directory notice is filled as DirectoryNotice and read as ZendryDirectoryNotice.
#define ZENDRY_SAME_FIELD(field)                                                          \
    static_assert(offsetof(DirectoryNotice, field) == offsetof(ZendryDirectoryNotice, field) && \
                      sizeof(DirectoryNotice::field) == sizeof(ZendryDirectoryNotice::field), \
                  "DirectoryNotice::" #field " lies as in ZendryDirectoryNotice")
ZENDRY_SAME_FIELD(Comments);
ZENDRY_SAME_FIELD(TimeText);
ZENDRY_SAME_FIELD(CreateTime);
ZENDRY_SAME_FIELD(EntrySize);
ZENDRY_SAME_FIELD(EntryName);
ZENDRY_SAME_FIELD(EntryType);
static_assert(sizeof(DirectoryNotice) == sizeof(ZendryDirectoryNotice), "directory notice size");

// Callers read ORCA's reference and ancestor records through the public notices.
static_assert(sizeof(OrcaReference) == sizeof(ZendryReferenceNotice) &&
                  offsetof(OrcaReference, EntryType) == offsetof(ZendryReferenceNotice, EntryType) &&
                  sizeof(OrcaHierarchy) == sizeof(ZendryAncestorNotice),
              "the public notices describe ORCA's records");
