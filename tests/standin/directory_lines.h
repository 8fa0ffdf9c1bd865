// The directory callback's records as the stand-in tests collect them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "orca/orca_api.h"

struct DirLine {
    std::string name;
    int32_t type;
    std::string comments;
    int32_t time;
    int32_t size;
};

// A directory callback that appends each entry to the std::vector<DirLine> behind user.
inline void __stdcall CollectDir(OrcaDirEntry* e, void* user)
{
    static_cast<std::vector<DirLine>*>(user)->push_back(
        {e->EntryName, e->EntryType, e->Comments, e->CreateTime, e->EntrySize});
}
