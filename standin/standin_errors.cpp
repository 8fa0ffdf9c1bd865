// Texts of the stand-in's failure codes, one place for all of them.
#include "standin_errors.h"

namespace {

// Turns a failure code into a general text by a linear search of one table. Several enumerators
// share a number, so the table has one row per number; the texts are literals that the caller must
// not free.
struct ErrorText {
    int32_t code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {kStandinOk, "No error"},
    {-1, "Invalid parameters"},
    {-3, "Object not found"},
    {-4, "Bad library"},
    {-7, "Library I/O error"},
    {-8, "Object exists"},
    {-9, "Invalid name"},
    {-10, "Buffer too small"},
    {-11, "Compile error"},
    {kErrNotProvided, "Building executables and dynamic libraries is not provided"},
    {kStandinNoMemory, "Not enough memory"},
};

}  // namespace

const char* StandinErrorText(int32_t code)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.code == code) return e.text;
    }
    return "Unknown error";
}
