// Texts of the stand-in's failure codes, one place for all of them.
#include "standin_errors.h"

namespace {

// Translates failure codes and file failure causes into the words users see. Result codes are
// looked up in a table, while causes go through a switch whose words FileProblem joins to a path.
struct ErrorText {
    int32_t code;
    const char* text;
};

// Keyed by value, because several names share a code: kErrReadFailed and kErrDeleteFailed are both
// -7 and read "Library I/O error". If a value stood here twice, the first row would win.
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

// kOther, and any value outside the enum, falls through to the general words at the end.
const char* FileFailureText(FileFailure failure)
{
    switch (failure) {
    case FileFailure::kNoSuchFile: return "no such file";
    case FileFailure::kNoSuchFolder: return "its folder does not exist";
    case FileFailure::kNotAFile: return "not a file: a folder has that name";
    case FileFailure::kReadOnly: return "the file is read-only";
    case FileFailure::kHeldOpen: return "another program holds the file open";
    case FileFailure::kDiskFull: return "the disk is full";
    case FileFailure::kNoPermission: return "no permission to change the file or its folder";
    case FileFailure::kStillThere: return "the file is still there after it was deleted (the system protects it)";
    case FileFailure::kPathTooLong: return "the path is too long";
    case FileFailure::kOther: break;
    }
    return "the system refused";
}

// For "a.pbl", kOther, "errno" and 5 the result is "a.pbl: the system refused (errno 5)". Only
// kOther uses errorName, which must not be null then.
std::string FileProblem(const std::string& path, FileFailure failure, const char* errorName,
                        long error)
{
    std::string text = path + ": " + FileFailureText(failure);
    if (failure == FileFailure::kOther) text += std::string(" (") + errorName + " " + std::to_string(error) + ")";
    return text;
}
