// The analysis as it was before it was made linear: the reference for the differential tests.
#pragma once

#include <stdint.h>

class ObjectRecord;

namespace reference {

// Analyses obj as ParseObjectSource did (lists, blocks, counts, Mode 3).
int32_t ParseObjectSource(ObjectRecord* obj);

}  // namespace reference
