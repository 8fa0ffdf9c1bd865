// Replacing one occurrence after the other, each edit made and its block found before the
// next search, which resumes after the inserted text and runs to the end of the text; runs
// are reported as they end. The reference that the one-pass replace-all must equal.
#pragma once

#include <stdint.h>

class ObjectRecord;

int32_t StepByStepReplace(ObjectRecord* obj, const char* find, const char* replacement,
                          int32_t matchCase, void* window, int32_t message);
