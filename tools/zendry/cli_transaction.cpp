// A library's changes compiled into a copy of it, which then takes its place.
#include "cli_transaction.h"

#include "cli_output.h"
#include "library_store.h"

namespace {

// Compiles one object into the copy; its result, with its messages printed on failure.
std::string CompileInto(Context& context, Loaded& object, const std::string& copy, int* status)
{
    ZendryApp app = object.App;
    // The object names the copy as its library only while it compiles. The next call but one puts
    // the real DLL path back whatever the result, so the loaded object never goes on pointing at a
    // scratch file.
    VSetLibrary(object.Obj, copy.c_str());
    int32_t compiled = VCompileObject(app, object.Obj);
    VSetLibrary(object.Obj, object.Library.Dll.c_str());
    if (compiled == 0) return "compiled";
    // Whether this list is empty decides two things below: the words "compile errors, " in the
    // report, and whether kExitFailure or kExitNone is weighed against the status so far.
    std::vector<std::string> messages = CompileMessages(object.Obj);
    PrintCompileMessages(context, object.Source, messages, 0);
    ReportError(object.Source, std::string("not compiled, the library is unchanged: ") +
                                   (messages.empty() ? "" : "compile errors, ") + CodeText(compiled, app));
    *status = WorseStatus(*status, messages.empty() ? kExitFailure : kExitNone);
    return "not compiled";
}

}  // namespace

int CompileAllOrNothing(Context& context, const std::vector<Loaded*>& objects, std::vector<std::string>* results)
{
    // Set before any early return, so a lock, read or copy failure leaves a result for each
    // object.
    results->assign(objects.size(), "not stored");
    if (objects.empty()) return kExitOk;
    // The first object's library stands for all of them, so the caller must not mix libraries in
    // one call.
    const LibraryName& library = objects[0]->Library;
    LibraryLock lock;
    std::string bytes, problem;
    // The lock comes before the read: bytes read earlier could miss another writer's change, which
    // the final replacement would then undo.
    if (LockLibrary(library.Dll, &lock, &problem) != 0 || ReadWholeFile(library.Dll, &bytes, &problem) != 0) {
        ReportError(library.Given, "not changed: " + problem);
        return kExitFailure;
    }
    // The copy lies in the scratch folder, whose short path the DLL's fields take.
    static int copies = 0;
    std::string copy = JoinPath(context.S.ScratchDirectory(), "change" + std::to_string(++copies) + ".pbl");
    ShowPathAs(copy, library.Given);
    std::string error;
    if (!WriteFileAtomically(copy, bytes, false, &error)) {
        ReportError(library.Given, "not changed: its copy could not be made " + error);
        return kExitFailure;
    }
    int status = kExitOk;
    size_t compiled = 0;
    // A failure does not end the loop, so one run prints the messages of all objects that fail.
    for (size_t i = 0; i < objects.size(); ++i) {
        (*results)[i] = CompileInto(context, *objects[i], copy, &status);
        if ((*results)[i] == "compiled") ++compiled;
    }
    std::string changed;
    // The copy is read back only when every object compiled. Status is then still kExitOk, since
    // only a failed compile changes it.
    if (compiled == objects.size() && ReadWholeFile(copy, &changed, &problem) == 0 &&
        ReplaceWholeFile(library.Dll, changed, &problem) == 0) {
        RemoveFile(copy);
        return status;
    }
    RemoveFile(copy);
    for (std::string& result : *results) {
        if (result == "compiled") result = "not stored";
    }
    // All compiled, yet the function has not returned: reading the copy or replacing the library
    // failed, and problem says why.
    if (compiled == objects.size()) {
        ReportError(library.Given, "not written, it is as it was: " + problem);
        return kExitFailure;
    }
    // With 3 objects of which 1 compiled, this reports "2 of 3". When none compiled, the reports
    // per object already say it all.
    if (compiled > 0)
        ReportError(library.Given, "unchanged: " + std::to_string(objects.size() - compiled) + " of " +
                                       std::to_string(objects.size()) +
                                       " changed objects did not compile, so none was stored");
    return status;
}
