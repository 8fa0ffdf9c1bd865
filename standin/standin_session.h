// One open session of the stand-in: its version, library list, current application and last
// failure. Sessions are handed out as ORCA session handles and looked up on every call, so
// a stale or foreign handle is refused instead of followed.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entry_name_index.h"
#include "library_file.h"

// A library's content as last read, with the file's size and write time then: callers read
// one library entry by entry, and the file is read again only when it has changed.
struct CachedLibrary {
    uint64_t Size = 0;
    uint64_t WriteTime = 0;
    std::shared_ptr<const LibraryFile> Library;
};

// Invariants: Version is 3, 4 or 5 and never changes; LastErrorText is empty until the first
// failure and then holds the text of the latest one.
struct StandinSession {
    int32_t Version = 5;
    std::vector<std::string> LibraryList;
    std::string CurrentLibrary;      // set by a successful SessionSetCurrentAppl
    std::string CurrentApplication;
    int32_t LastError = 0;
    std::string LastErrorText;
    std::map<std::string, CachedLibrary> Libraries;  // by the path as called, lower case
    EntryNameIndex EntryNames;  // of the lookup libraries, rebuilt when one of them changes

    // Records a failure and returns its code; detail (when not empty) follows the code's text.
    int32_t Fail(int32_t code, const std::string& detail);
    // Records kStandinNoMemory without needing memory for it, and returns it.
    int32_t FailForMemory() noexcept;
    // The libraries that names are looked up in: the library list, or the one library a
    // call names while no list is set.
    std::vector<std::string> LookupLibraries(const std::string& calledLibrary) const;
};

// Runs one operation on the session. The only exceptions the operations raise are those of
// allocations that fail; one must not reach the caller of an entry point, so it becomes
// kStandinNoMemory.
template <typename Operation>
int32_t RunGuarded(StandinSession& s, Operation operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return s.FailForMemory();
    }
}

// Null also when there is no memory for the session.
StandinSession* OpenStandinSession(int32_t version);
// Null for a handle that names no open session.
StandinSession* FindStandinSession(void* handle);
// Closes an open session; other handles are ignored.
void CloseStandinSession(void* handle);
