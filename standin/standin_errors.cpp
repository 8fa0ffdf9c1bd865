// Texts of the stand-in's failure codes, one place for all of them.
#include "standin_errors.h"

namespace {

struct ErrorText {
    int32_t code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {kStandinOk, "No error"},
    {kErrBadSession, "The session handle does not name an open session"},
    {kErrBadArgument, "An argument is missing or out of range"},
    {kErrLibraryNotFound, "The library file does not exist"},
    {kErrNotALibrary, "The file is not a library"},
    {kErrLibraryDamaged, "The library file is damaged"},
    {kErrWrongVersion, "The library belongs to another PowerBuilder version"},
    {kErrEntryNotFound, "The entry is not in the library"},
    {kErrLibraryExists, "The library exists already"},
    {kErrBufferTooSmall, "The buffer is too small for the export text"},
    {kErrCompileFailed, "The source has compile errors; nothing was stored"},
    {kErrWriteFailed, "The library file could not be written"},
    {kErrReadFailed, "The library file could not be read"},
    {kErrNoSuchApplication, "The library holds no application of that name"},
    {kErrBadEntryName, "The entry name is empty, longer than 40 characters or holds blanks"},
    {kErrBadEntryType, "The entry type is not one of 0 to 10"},
    {kErrCommentTooLong, "The comment is longer than 255 characters"},
    {kErrLibraryTooLarge, "The library would be larger than 256 MB"},
    {kErrDeleteFailed, "The library file could not be deleted"},
    {kErrNotProvided, "Building executables and dynamic libraries is not provided"},
    {kErrNoMemory, "Not enough memory"},
};

}  // namespace

const char* StandinErrorText(int32_t code)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.code == code) return e.text;
    }
    return "Unknown error";
}
