// import and regenerate, in dependency order and passes.
#include "cli_build.h"

#include <ctype.h>
#include <stdio.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "cli_output.h"
#include "cli_targets.h"

namespace {

// The ancestor named by "global type NAME from ANCESTOR" in an object's text, lower case.
std::string AncestorOf(const std::string& text, const std::string& name)
{
    std::string lower = LowerCase(text);
    std::string lead = "global type " + LowerCase(name) + " from ";
    size_t at = lower.find(lead);
    if (at == std::string::npos) return std::string();
    size_t start = at + lead.size();
    size_t end = lower.find_first_of(" \t\r\n`", start);
    return lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsNameCharacter(char c)
{
    return isalnum((unsigned char)c) || c == '_' || c == '$' || c == '#' || c == '%';
}

// One object to import: its file loaded (until it is imported), what is shown of it, the
// library it goes into, and how its compiles went.
struct ImportItem {
    std::unique_ptr<Loaded> Object;
    std::string Source, Name;
    int32_t Type = -1;
    int HeaderLines = 0;
    std::string Text;
    LibraryName Library;
    int32_t Result = -1;                // of its last compile; 0 imported
    std::vector<std::string> Messages;  // of its last failed compile
    std::string Failure;                // the words of its last failed compile
};

struct PassCount {
    size_t Imported = 0, Failed = 0;
};

// Compiles one item into its library; true when it was imported.
bool CompileItem(ImportItem& item)
{
    Loaded& object = *item.Object;
    VSetLibrary(object.Obj, item.Library.Dll.c_str());
    item.Result = VCompileObject(object.App, object.Obj);
    if (item.Result == 0) {
        item.Object.reset();
        return true;
    }
    item.Messages = CompileMessages(object.Obj);
    item.Failure = CodeText(item.Result, object.App);
    return false;
}

// Compiles the items in order, and those that failed again, in order, in further passes while
// the last pass imported any; the count of each pass is added to *passes.
void CompileInPasses(std::vector<ImportItem>* items, const std::vector<size_t>& order, std::vector<PassCount>* passes)
{
    std::vector<size_t> pending = order;
    for (size_t pass = 0; !pending.empty(); ++pass) {
        PassCount count;
        std::vector<size_t> failed;
        Progress progress("imported", pending.size());
        for (size_t i : pending) {
            progress.Step();
            if (CompileItem((*items)[i])) ++count.Imported;
            else failed.push_back(i);
        }
        count.Failed = failed.size();
        if (pass < passes->size()) {
            (*passes)[pass].Imported += count.Imported;
            (*passes)[pass].Failed = count.Failed;
        } else {
            passes->push_back(count);
        }
        if (count.Imported == 0) break;
        pending = failed;
    }
}

void PrintPasses(Context& context, const std::vector<PassCount>& passes)
{
    for (size_t p = 0; p < passes.size(); ++p) {
        if (context.O.Json) {
            JsonRecord().Number("pass", (int64_t)p + 1).Number("imported", (int64_t)passes[p].Imported)
                .Number("failed", (int64_t)passes[p].Failed).Print();
        } else {
            printf("pass %u: %u imported, %u failed\n", (unsigned)(p + 1), (unsigned)passes[p].Imported,
                   (unsigned)passes[p].Failed);
        }
    }
}

// The items from `first` on in dependency order.
std::vector<size_t> OrderOf(const std::vector<ImportItem>& items, size_t first = 0)
{
    std::vector<std::string> names, texts;
    for (size_t i = first; i < items.size(); ++i) {
        names.push_back(items[i].Name);
        texts.push_back(items[i].Text);
    }
    std::vector<size_t> order = DependencyOrder(names, texts);
    for (size_t& i : order) i += first;
    return order;
}

// Reports each item's outcome, its messages when it failed; the exit status.
int ReportImports(Context& context, const std::vector<ImportItem>& items, const std::vector<size_t>& order,
                  bool showLibrary)
{
    int status = kExitOk;
    Table table = showLibrary ? Table({"file", "entry", "library", "result"}) : Table({"file", "entry", "result"});
    for (size_t i : order) {
        const ImportItem& item = items[i];
        std::string result = item.Result == 0 ? "imported" : "failed";
        if (item.Result != 0) {
            PrintCompileMessages(context, item.Source, item.Messages, item.HeaderLines);
            ReportError(item.Source, std::string("not imported, nothing of it stored: ") +
                                         (item.Messages.empty() ? "" : "compile errors, ") + item.Failure);
            status = WorseStatus(status, item.Messages.empty() ? kExitFailure : kExitNone);
        }
        if (context.O.Json) {
            JsonRecord().Text("file", item.Source).Text("entry", item.Name).Number("type", item.Type)
                .Text("library", item.Library.Given).Bool("imported", item.Result == 0).Print();
        } else if (showLibrary) {
            table.Row({item.Source, item.Name, item.Library.Given, result});
        } else {
            table.Row({item.Source, item.Name, result});
        }
    }
    if (!context.O.Json && !order.empty()) table.Print();
    return status;
}

// A library entry to regenerate.
struct EntryRef {
    LibraryName Library;
    std::string Name;
    int32_t Type = -1;
};

// Regenerates the entries in order, each failure reported with its compile messages; the exit
// status, with the failures counted in *failed.
int RegenerateEntries(Context& context, const std::vector<EntryRef>& entries, size_t* failed)
{
    int status = kExitOk;
    Table table({"entry", "result"});
    Progress progress("regenerated", entries.size());
    for (const EntryRef& e : entries) {
        progress.Step();
        std::string subject = e.Library.Given + ":" + e.Name;
        ZendryApp app = AppOfLibrary(context, e.Library);
        if (app == nullptr) return kExitFailure;
        int32_t result = VRegenerateObject(app, e.Library.Dll.c_str(), e.Name.c_str(), e.Type);
        if (result != 0) {
            ++*failed;
            // The DLL collects no messages of a regeneration: the tool's own session asks again.
            std::vector<std::string> messages;
            context.S.RegenerationMessages(e.Library, e.Name, e.Type, &messages);
            PrintCompileMessages(context, subject, messages, 0);
            ReportError(subject, std::string("not regenerated: ") + (messages.empty() ? "" : "compile errors, ") +
                                     CodeText(result, app));
            status = WorseStatus(status, messages.empty() ? kExitFailure : kExitNone);
        }
        if (context.O.Json) JsonRecord().Text("entry", subject).Number("type", e.Type).Number("result", result).Print();
        else table.Row({subject, result == 0 ? "regenerated" : "failed"});
    }
    if (!context.O.Json && !entries.empty()) table.Print();
    return status;
}

// The export files of the arguments (files and folders); false, reported, when one names
// nothing or a folder without export files (*status kExitUsage then).
bool ImportFiles(const std::vector<std::string>& args, std::vector<Target>* targets, int* status)
{
    for (const std::string& arg : args) {
        size_t before = targets->size();
        if (!ExpandTargets({arg}, targets)) {
            *status = kExitFailure;
        } else if (targets->size() == before) {
            // A folder without export files is no list of files to import.
            ReportError(arg, "the folder holds no export files (NAME.sr?)");
            *status = kExitUsage;
            return false;
        }
    }
    return true;
}

// Loads the export files as items that go into `library`; a target that is no export file or
// does not load is reported and left out, with *status worsened.
void LoadItems(Context& context, ZendryApp app, const std::vector<Target>& targets, const LibraryName& library,
               std::vector<ImportItem>* items, int* status)
{
    for (const Target& t : targets) {
        if (t.Kind != Target::kFile) {
            ReportError(t.Path, "not an export file");
            *status = kExitFailure;
            continue;
        }
        ImportItem item;
        item.Object.reset(new Loaded);
        item.Library = library;
        if (!LoadFile(context, app, t.Path, ZENDRY_LEVEL_SOURCE, item.Object.get())) {
            *status = kExitFailure;
            continue;
        }
        const Loaded& object = *item.Object;
        item.Source = object.Source;
        item.Name = object.Name;
        item.Type = object.Type;
        item.HeaderLines = object.HeaderLines;
        item.Text = object.Text();
        items->push_back(std::move(item));
    }
}

// The entry of an application file that describes the sources of a folder: the file beside
// the folder (an export --app tree's) or in it; false when there is none.
bool SourcesEntry(const std::string& folder, ListedLibrary* entry)
{
    std::string full = FullPath(folder);
    while (full.size() > 1 && IsPathSeparator(full.back())) full.pop_back();
    const std::string beside = JoinPath(FolderOf(full), kApplicationFileName);
    const std::string inside = JoinPath(full, kApplicationFileName);
    for (const std::string& file : {beside, inside}) {
        if (Probe(file) != PathKind::kFile) continue;
        Application tree;
        if (!ReadApplicationFile(file, &tree)) continue;
        for (const ListedLibrary& l : tree.Libraries) {
            std::string own = l.Folder.empty() ? BaseNameOf(l.Path) : l.Folder;
            if (SameName(own, FileNameOf(full)) || (tree.Libraries.size() == 1 && file == inside)) {
                *entry = l;
                return true;
            }
        }
    }
    return false;
}

// Makes a missing library through the application of its version; false, reported, on failure.
bool CreateLibrary(Context& context, const LibraryName& library, int version, const std::string& comment,
                   bool guessed)
{
    std::string error;
    ZendryApp app = context.S.App(version, {}, &error);
    if (app == nullptr) {
        ReportError("session", error);
        return false;
    }
    int32_t created = VCreateLibrary(app, library.Dll.c_str(), comment.c_str());
    if (created != 0) {
        ReportError(library.Given, "the library could not be made: " + CodeText(created, app));
        return false;
    }
    if (guessed) NoteGuessedVersion(library.Given, version);
    return true;
}

bool ReadOnly(ZendryApp app)
{
    if (VGetReadOnly(app) != 1) return false;
    ReportError("import", CodeText(ZENDRY_ERR_READ_ONLY, nullptr));
    return true;
}

// import LIBRARY FILE...: the files into one library, which is made when missing, at the
// version of the application, of the sources' application file, or --pb's.
int ImportIntoLibrary(Context& context, const std::vector<std::string>& args)
{
    LibraryName library;
    std::string error;
    if (!context.S.NameLibrary(args[0], &library, &error)) {
        ReportError(args[0], error);
        return kExitFailure;
    }
    int status = kExitOk;
    std::vector<Target> targets;
    if (!ImportFiles(std::vector<std::string>(args.begin() + 1, args.end()), &targets, &status)) return status;
    if (Probe(FullPath(args[0])) == PathKind::kMissing) {
        bool guessed = false;
        int version = FileVersion(context, {}, &guessed);
        ListedLibrary sources;
        std::string comment;
        for (size_t i = 1; i < args.size() && guessed; ++i) {
            if (SourcesEntry(args[i], &sources) && sources.Version != 0) {
                version = sources.Version;
                comment = sources.Comment;
                guessed = false;
            }
        }
        if (!VersionsAgree(context, {}) || !CreateLibrary(context, library, version, comment, guessed))
            return kExitFailure;
        context.S.NameLibrary(args[0], &library, &error);
    }
    if (OpenSessionApp(context, {library}) == nullptr) return kExitFailure;
    ZendryApp app = AppOfLibrary(context, library);
    if (app == nullptr || ReadOnly(app)) return kExitFailure;
    std::vector<ImportItem> items;
    LoadItems(context, app, targets, library, &items, &status);
    std::vector<size_t> order = OrderOf(items);
    std::vector<PassCount> passes;
    CompileInPasses(&items, order, &passes);
    if (passes.size() > 1) PrintPasses(context, passes);
    return WorseStatus(status, ReportImports(context, items, order, false));
}

// The folder of a library's sources in an export --app tree: as the tree's application file
// names it, else the library's file name without its extension.
std::string SourceFolderOf(const Application& tree, const std::string& library, const ListedLibrary** entry)
{
    *entry = FindListed(tree.Libraries, library);
    if (*entry != nullptr && !(*entry)->Folder.empty()) return (*entry)->Folder;
    return BaseNameOf(*entry != nullptr ? (*entry)->Path : library);
}

// The export file of the application object among the application library's files, taken out
// of them: the one of its name, or the library's only application when no name is given.
bool ApplicationFile(Context& context, std::vector<std::vector<Target>>& files, size_t* library, Target* file)
{
    for (size_t i = 0; i < files.size(); ++i) {
        if (context.A.Library.empty() || !SameName(context.A.Libraries[i].Path, context.A.Library)) continue;
        std::vector<size_t> applications;
        for (size_t k = 0; k < files[i].size(); ++k) {
            std::string name = FileNameOf(files[i][k].Path);
            bool application = name.size() > 4 && EndsWithNoCase(name, ".sra");
            if (application && (context.A.Name.empty() || SameName(name, context.A.Name + ".sra")))
                applications.push_back(k);
        }
        if (applications.size() != 1) return false;
        *library = i;
        *file = files[i][applications[0]];
        files[i].erase(files[i].begin() + (long)applications[0]);
        return true;
    }
    return false;
}

// import --app ... TREE: every library of the application from its folder of the tree; new
// libraries are made at the version of the application, else of the tree's application file,
// with the file's comments. Objects go in dependency order across the libraries, the
// application object first, then in passes; then every imported object is regenerated.
int ImportApplication(Context& context, const std::string& tree)
{
    if (Probe(FullPath(tree)) != PathKind::kFolder) {
        ReportError(tree, "no such folder: name the folder of an export --app tree");
        return kExitUsage;
    }
    Application sources;
    std::string manifest = JoinPath(tree, kApplicationFileName);
    if (Probe(FullPath(manifest)) == PathKind::kFile && !ReadApplicationFile(manifest, &sources)) return kExitFailure;

    // The version: --pb's, the application's libraries', the tree's, else a guess.
    bool guessed = false;
    int version = FileVersion(context, {}, &guessed);
    if (guessed) {
        for (const ListedLibrary& l : sources.Libraries) {
            if (l.Version == 0 || FindListed(context.A.Libraries, l.Path) == nullptr) continue;
            version = l.Version;
            guessed = false;
            break;
        }
    }
    if (!VersionsAgree(context, {})) return kExitFailure;
    for (const ListedLibrary& l : sources.Libraries) {
        if (FindListed(context.A.Libraries, l.Path) == nullptr)
            ReportError(manifest, "its library " + l.Path + " is not on the application's list; its sources stay out");
    }
    for (size_t i = 0; i < context.AppLibraries.size(); ++i) {
        const LibraryName& library = context.AppLibraries[i];
        if (Probe(FullPath(library.Given)) != PathKind::kMissing) continue;
        const ListedLibrary* entry = nullptr;
        SourceFolderOf(sources, library.Given, &entry);
        // A new library's folder is made with it.
        std::string folder = FolderOf(FullPath(library.Given));
        int32_t folderError = 0;
        if (!folder.empty() && !MakeFolders(folder, &folderError)) {
            ReportError(library.Given, "its folder could not be made (" + SystemErrorText(folderError) + ")");
            return kExitFailure;
        }
        if (!CreateLibrary(context, library, version, entry ? entry->Comment : std::string(), guessed))
            return kExitFailure;
    }
    // The libraries exist now, with their versions: the application again, with all of them,
    // and the scratch application current until the application object is imported.
    int status = PrepareApplication(context);
    context.S.UseApplication(std::string(), LibraryName());
    if (status != kExitOk || OpenSessionApp(context, {}) == nullptr) return kExitFailure;

    // The files of each library, and the application object among them.
    std::vector<std::vector<Target>> files(context.AppLibraries.size());
    for (size_t i = 0; i < context.AppLibraries.size(); ++i) {
        const ListedLibrary* entry = nullptr;
        std::string folder = JoinPath(tree, SourceFolderOf(sources, context.AppLibraries[i].Given, &entry));
        if (Probe(FullPath(folder)) != PathKind::kFolder) {
            ReportError(folder, "no such folder in the tree: " + context.AppLibraries[i].Given + " gets no sources");
            continue;
        }
        if (!ExpandTargets({folder}, &files[i])) status = kExitFailure;
    }
    ZendryApp app = AppOfLibrary(context, context.AppLibraries[0]);
    if (app == nullptr || ReadOnly(app)) return kExitFailure;
    std::vector<ImportItem> items;
    std::vector<PassCount> passes;
    std::vector<size_t> order;
    // The application object goes first, and the others compile with it current.
    size_t appIndex = 0;
    Target appFile;
    if (ApplicationFile(context, files, &appIndex, &appFile)) {
        LoadItems(context, app, {appFile}, context.AppLibraries[appIndex], &items, &status);
        if (!items.empty()) {
            order.push_back(0);
            CompileInPasses(&items, order, &passes);
            if (items[0].Result == 0) {
                context.S.UseApplication(items[0].Name, context.AppLibraries[appIndex]);
                if (OpenSessionApp(context, {}) == nullptr) return kExitFailure;
                app = AppOfLibrary(context, context.AppLibraries[0]);
                if (app == nullptr) return kExitFailure;
            }
        }
    }
    size_t first = items.size();
    for (size_t i = 0; i < files.size(); ++i)
        LoadItems(context, app, files[i], context.AppLibraries[i], &items, &status);
    std::vector<size_t> others = OrderOf(items, first);
    CompileInPasses(&items, others, &passes);
    order.insert(order.end(), others.begin(), others.end());
    PrintPasses(context, passes);
    status = WorseStatus(status, ReportImports(context, items, order, true));

    // Every imported object regenerated, in the same order.
    std::vector<EntryRef> imported;
    for (size_t i : order) {
        if (items[i].Result != 0) continue;
        imported.push_back({items[i].Library, items[i].Name, items[i].Type});
    }
    items.clear();
    size_t failed = 0;
    status = WorseStatus(status, RegenerateEntries(context, imported, &failed));
    if (!context.O.Json)
        printf("regenerated %u of %u imported objects\n", (unsigned)(imported.size() - failed),
               (unsigned)imported.size());
    return status;
}

}  // namespace

std::vector<size_t> DependencyOrder(const std::vector<std::string>& names, const std::vector<std::string>& texts)
{
    const size_t n = names.size();
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < n; ++i) byName.emplace(LowerCase(names[i]), i);
    std::vector<long> ancestor(n, -1);
    std::vector<std::vector<size_t>> named(n);
    for (size_t i = 0; i < n; ++i) {
        auto parent = byName.find(AncestorOf(texts[i], names[i]));
        if (parent != byName.end() && parent->second != i) ancestor[i] = (long)parent->second;
        std::set<size_t> seen;
        const std::string& text = texts[i];
        for (size_t at = 0; at < text.size();) {
            if (!IsNameCharacter(text[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < text.size() && IsNameCharacter(text[end])) ++end;
            auto other = byName.find(LowerCase(text.substr(at, end - at)));
            if (other != byName.end() && other->second != i && (long)other->second != ancestor[i] &&
                seen.insert(other->second).second)
                named[i].push_back(other->second);
            at = end;
        }
    }
    std::vector<size_t> order;
    std::vector<int> state(n, 0);  // 0 not placed, 1 being placed, 2 placed
    // Places an object after its ancestors (which must come first) and, as far as it can, after
    // the objects it names; false, leaving it unplaced, when its ancestors cannot come first.
    std::function<bool(size_t)> place = [&](size_t i) {
        if (state[i] != 0) return state[i] == 2;
        state[i] = 1;
        if (ancestor[i] >= 0 && !place((size_t)ancestor[i])) {
            state[i] = 0;
            return false;
        }
        for (size_t other : named[i]) place(other);
        state[i] = 2;
        order.push_back(i);
        return true;
    };
    for (size_t i = 0; i < n; ++i) place(i);
    for (size_t i = 0; i < n; ++i)
        if (state[i] != 2) order.push_back(i);
    return order;
}

int RunImport(Context& context, const Arguments& args)
{
    // With an application, a folder (not a library) is the tree to build it from.
    bool tree = context.A.Named() && args.size() == 1 && Probe(FullPath(args[0])) == PathKind::kFolder;
    if (tree) return ImportApplication(context, args[0]);
    if (args.size() < 2) {
        ReportError("import", "use: import LIBRARY FILE..., or import --app ... TREE");
        return kExitUsage;
    }
    return ImportIntoLibrary(context, args);
}

int RunRegenerate(Context& context, const Arguments& args)
{
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, args, true, &targets, &items, &status);
    if (app == nullptr) return status;
    std::vector<EntryRef> entries;
    std::vector<std::string> names, texts;
    for (const WorkItem& item : items) {
        if (item.T->Kind == Target::kFile) {
            ReportError(item.T->Path, "regenerate works on library entries");
            status = kExitUsage;
            continue;
        }
        EntryRef e;
        e.Library = item.Library;
        if (!ResolveEntry(context, e.Library, item.Entry, &e.Name, &e.Type)) {
            status = kExitFailure;
            continue;
        }
        // Whole libraries go in dependency order, which their sources tell.
        std::string text;
        if (item.T->Kind == Target::kLibrary) {
            Loaded object;
            ZendryApp own = AppOfLibrary(context, e.Library);
            if (own != nullptr && LoadEntry(context, own, e.Library, e.Name + "." + EntryTypeExtension(e.Type),
                                            ZENDRY_LEVEL_SOURCE, &object))
                text = object.Text();
            else
                status = WorseStatus(status, kExitFailure);  // reported; the entry is still regenerated
        }
        entries.push_back(e);
        names.push_back(e.Name);
        texts.push_back(text);
    }
    std::vector<EntryRef> ordered;
    for (size_t i : DependencyOrder(names, texts)) ordered.push_back(entries[i]);
    size_t failed = 0;
    return WorseStatus(status, RegenerateEntries(context, ordered, &failed));
}
