// Commands on objects: analyse, search, replace, export, import, regenerate and dump.
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "cli_output.h"
#include "cli_output_folder.h"
#include "cli_targets.h"
#include "cli_transaction.h"
#include "search/match_places.h"

namespace {

struct Block {
    unsigned char Code = 0;
    int32_t Offset = 0, Length = 0;
    std::string Name;
};

const char* BlockLabel(unsigned char code)
{
    switch (code) {
    case ZENDRY_BLOCK_ATTRIBUTES: return "attributes";
    case ZENDRY_BLOCK_FUNCTION: return "function";
    case ZENDRY_BLOCK_EVENT_EXTENDED: return "event extended";
    case ZENDRY_BLOCK_EVENT_OVERRIDDEN: return "event overridden";
    case ZENDRY_BLOCK_STRUCTURE: return "structure";
    case ZENDRY_BLOCK_USER_EVENT: return "user event";
    case ZENDRY_BLOCK_CONTROL: return "control attributes";
    case ZENDRY_BLOCK_WHOLE_DATA:
    case ZENDRY_BLOCK_WHOLE_OTHER: return "whole source";
    default: return "";
    }
}

std::vector<Block> Blocks(ZendryObject obj)
{
    std::vector<Block> blocks;
    // Names come without terminator: the buffer stays zero-filled behind each name.
    static std::vector<char> name(65536, '\0');
    int32_t count = GetObjectBlockCount(obj);
    for (int32_t n = 1; n <= count; ++n) {
        Block b;
        if (GetObjectBlock(obj, n, &b.Code, &b.Offset, &b.Length, name.data()) == n) {
            b.Name = name.data();
            memset(name.data(), 0, b.Name.size());
        }
        blocks.push_back(b);
    }
    return blocks;
}

typedef int32_t(ZENDRY_API* ListReader)(ZendryObject, int32_t, char*);
typedef int32_t(ZENDRY_API* ListCounter)(ZendryObject);

std::vector<std::string> ReadList(ListReader read, ListCounter count, ZendryObject obj)
{
    std::vector<std::string> items;
    std::string buffer;
    int32_t entries = count(obj);
    for (int32_t n = 1; n <= entries; ++n) {
        int32_t length = -1;
        for (size_t room = 512; room <= (1u << 20) && length < 0; room *= 8) {
            buffer.assign(room, ' ');
            length = read(obj, n, &buffer[0]);
        }
        items.push_back(length > 0 ? buffer.substr(0, (size_t)length) : std::string());
    }
    return items;
}

struct Reference {
    std::string Name;
    int32_t Type;
};

std::vector<Reference> References(ZendryObject obj)
{
    std::vector<Reference> references;
    int32_t count = GetObjectReferencesCount(obj);
    for (int32_t n = 1; n <= count; ++n) {
        char name[256] = "";
        int32_t type = -1;
        if (GetObjectReferences(obj, n, name, &type) > 0) references.push_back({name, type});
    }
    return references;
}

void PrintList(const char* title, const std::vector<std::string>& items)
{
    std::string out = std::string(title) + " (" + std::to_string(items.size()) + ")\n";
    for (const std::string& item : items) out += "  " + Utf8FromWindows1252(item) + "\n";
    fwrite(out.data(), 1, out.size(), stdout);
}

void PrintAnalysis(Context& context, const Loaded& object)
{
    ZendryObject obj = object.Obj;
    std::vector<Block> blocks = Blocks(obj);
    auto variables = ReadList(GetObjectVariables, GetObjectVariablesCount, obj);
    auto shared = ReadList(GetObjectSharedVariables, GetObjectSharedVarsCount, obj);
    auto externals = ReadList(GetObjectExtFunctions, GetObjectExtFunctionsCount, obj);
    auto events = ReadList(GetObjectUserEvents, GetObjectUEventsCount, obj);
    auto ancestors = ReadList(GetObjectAncestors, GetObjectAncestorsCount, obj);
    std::vector<Reference> references = References(obj);
    int32_t components = GetObjectComponentsCount(obj), scripts = GetObjectEventScriptsCount(obj),
            structures = GetObjectStructuresCount(obj), functions = GetObjectFunctionsCount(obj);
    if (context.O.Json) {
        std::string blockJson = "[";
        for (size_t i = 0; i < blocks.size(); ++i) {
            blockJson += (i ? "," : "") + JsonRecord()
                                              .Number("code", blocks[i].Code)
                                              .Number("offset", blocks[i].Offset)
                                              .Number("length", blocks[i].Length)
                                              .Text("name", blocks[i].Name)
                                              .Json();
        }
        std::string referenceJson = "[";
        for (size_t i = 0; i < references.size(); ++i) {
            referenceJson += (i ? "," : "") + JsonRecord()
                                                  .Text("name", references[i].Name)
                                                  .Number("type", references[i].Type)
                                                  .Json();
        }
        JsonRecord()
            .Text("object", object.Name)
            .Number("type", object.Type)
            .Text("source", object.Source)
            .Number("size", GetSourceSize(obj))
            .Raw("blocks", blockJson + "]")
            .Texts("variables", variables)
            .Texts("shared_variables", shared)
            .Texts("external_functions", externals)
            .Texts("user_events", events)
            .Raw("counts", JsonRecord()
                               .Number("components", components)
                               .Number("event_scripts", scripts)
                               .Number("structures", structures)
                               .Number("functions", functions)
                               .Json())
            .Raw("references", referenceJson + "]")
            .Texts("ancestors", ancestors)
            .Print();
        return;
    }
    std::string head = object.Name + " (" + EntryTypeName(object.Type) + ") from " + object.Source +
                       ", " + std::to_string(GetSourceSize(obj)) + " bytes\n";
    head = Utf8FromWindows1252(head);
    fwrite(head.data(), 1, head.size(), stdout);
    Table table({"  #", "code", "label", "offset", "length", "name"});
    for (size_t i = 0; i < blocks.size(); ++i) {
        table.Row({"  " + std::to_string(i + 1), std::to_string(blocks[i].Code), BlockLabel(blocks[i].Code),
                   std::to_string(blocks[i].Offset), std::to_string(blocks[i].Length), blocks[i].Name});
    }
    printf("Blocks (%u)\n", (unsigned)blocks.size());
    table.Print();
    PrintList("Variables", variables);
    PrintList("Shared variables", shared);
    PrintList("External functions", externals);
    PrintList("User events", events);
    printf("Counts: %ld components, %ld event scripts, %ld structures, %ld functions\n",
           (long)components, (long)scripts, (long)structures, (long)functions);
    std::vector<std::string> referenceLines;
    for (const Reference& r : references) referenceLines.push_back(r.Name + " (" + EntryTypeName(r.Type) + ")");
    PrintList("References", referenceLines);
    PrintList("Ancestors", ancestors);
    printf("\n");
}

}  // namespace

int RunAnalyse(Context& context, const Arguments& args)
{
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, args, true, &targets, &items, &status);
    if (app == nullptr) return status;
    Progress progress("analysed", items.size());
    for (const WorkItem& item : items) {
        Loaded object;
        if (LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, &object)) PrintAnalysis(context, object);
        else status = kExitFailure;
        progress.Step();
    }
    if (items.empty() && status == kExitOk) status = kExitNone;
    return status;
}

namespace {

// Matches as the DLL counts them: from one character after the previous match, with letters
// a to z compared without case unless the case must match.
std::vector<size_t> FindMatches(const std::string& text, const std::string& find, bool matchCase)
{
    std::vector<size_t> matches;
    if (find.empty()) return matches;
    auto same = [&](char a, char b) {
        if (matchCase) return a == b;
        if (a >= 'A' && a <= 'Z') a += 32;
        if (b >= 'A' && b <= 'Z') b += 32;
        return a == b;
    };
    for (size_t at = 0; at + find.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < find.size() && same(text[at + k], find[k])) ++k;
        if (k == find.size()) matches.push_back(at);
    }
    return matches;
}

}  // namespace

int RunSearch(Context& context, const Arguments& args)
{
    std::string find = args[0];
    if (find.empty()) {
        ReportError("search", "the text to find is empty");
        return kExitUsage;
    }
    // The application's libraries join the paths.
    std::vector<std::string> paths(args.begin() + 1, args.end());
    for (const std::string& path : ApplicationPaths(context)) paths.push_back(path);
    if (paths.empty()) {
        ReportError("search", "no file, folder or library to search");
        return kExitUsage;
    }
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, paths, false, &targets, &items, &status);
    if (app == nullptr) return status;
    Table table({"object", "source", "block", "line", "excerpt"});
    size_t total = 0;
    Progress progress("searched", items.size());
    for (const WorkItem& item : items) {
        progress.Step();
        Loaded object;
        if (!LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, &object)) {
            status = kExitFailure;
            continue;
        }
        int32_t counted = VBrowseObjectSource(object.Obj, find.c_str(), context.O.MatchCase ? 1 : 0, nullptr, 0);
        if (counted <= 0) continue;
        std::string text = object.Text();
        std::vector<Block> blocks = Blocks(object.Obj);
        std::vector<TextSpan> spans;
        for (const Block& b : blocks) spans.push_back({b.Offset, b.Length});
        std::vector<size_t> matches = FindMatches(text, find, context.O.MatchCase);
        std::vector<MatchPlace> places = PlaceMatches(text, matches, spans);
        for (size_t m = 0; m < matches.size(); ++m) {
            const size_t at = matches[m];
            const MatchPlace& place = places[m];
            std::string excerpt = text.substr(place.ExcerptStart,
                                              std::min<size_t>(place.ExcerptEnd - place.ExcerptStart, 200));
            long line = (long)place.Line + object.HeaderLines;
            std::string blockName = place.Block > 0 ? blocks[(size_t)place.Block - 1].Name : "";
            if (context.O.Json) {
                JsonRecord()
                    .Text("object", object.Name)
                    .Number("type", object.Type)
                    .Text("source", object.Source)
                    .Text("block", blockName)
                    .Number("line", line)
                    .Number("offset", (int64_t)at)
                    .Text("excerpt", excerpt)
                    .Print();
            } else {
                table.Row({object.Name, object.Source, blockName, std::to_string(line), excerpt});
            }
            ++total;
        }
    }
    if (!context.O.Json && total > 0) table.Print();
    if (status == kExitOk && total == 0) status = kExitNone;
    return status;
}

namespace {

// Per-block counts of one replacement run, in the order the DLL reports them.
struct BlockCount {
    int32_t Block;
    int32_t Count;
};

// One object that a replacement changed, with its counts per block and what became of it.
struct Change {
    std::unique_ptr<Loaded> Object;
    std::vector<Block> Blocks;       // as they were before the replacement
    std::vector<BlockCount> Counts;  // in the order the DLL reported them
    std::string Result;
};

void PrintChange(Context& context, const Change& change, Table* table)
{
    const Loaded& object = *change.Object;
    // Merge the runs of each block: one line per block.
    std::map<int32_t, int32_t> perBlock;
    std::vector<int32_t> order;
    for (const BlockCount& c : change.Counts) {
        if (perBlock.find(c.Block) == perBlock.end()) order.push_back(c.Block);
        perBlock[c.Block] += c.Count;
    }
    for (int32_t b : order) {
        std::string name = b > 0 && (size_t)b <= change.Blocks.size() ? change.Blocks[b - 1].Name
                           : b == 0 ? "(outside blocks)" : "(start of text)";
        if (context.O.Json) {
            JsonRecord()
                .Text("object", object.Name)
                .Text("source", object.Source)
                .Number("block", b)
                .Text("name", name)
                .Number("count", perBlock[b])
                .Text("result", change.Result)
                .Print();
        } else {
            table->Row({object.Name, object.Source, std::to_string(b), name, std::to_string(perBlock[b]),
                        change.Result});
        }
    }
}

// Stores the changed library objects: each library once, with all its changes or none.
int StoreLibraryChanges(Context& context, std::vector<Change>* changes)
{
    int status = kExitOk;
    std::map<std::string, std::vector<size_t>> byLibrary;
    std::vector<std::string> order;
    for (size_t i = 0; i < changes->size(); ++i) {
        const Loaded& object = *(*changes)[i].Object;
        if (!object.FilePath.empty()) continue;
        std::string key = object.Library.Dll;
        for (char& c : key) c = (char)tolower((unsigned char)c);
        if (byLibrary.find(key) == byLibrary.end()) order.push_back(key);
        byLibrary[key].push_back(i);
    }
    for (const std::string& key : order) {
        std::vector<Loaded*> objects;
        for (size_t i : byLibrary[key]) objects.push_back((*changes)[i].Object.get());
        std::vector<std::string> results;
        status = WorseStatus(status, CompileAllOrNothing(context, objects, &results));
        for (size_t k = 0; k < objects.size(); ++k) (*changes)[byLibrary[key][k]].Result = results[k];
    }
    return status;
}

}  // namespace

int RunReplace(Context& context, const Arguments& args)
{
    std::string find = args[0], replacement = args[1];
    if (find.empty()) {
        ReportError("replace", "the text to find is empty");
        return kExitUsage;
    }
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, std::vector<std::string>(args.begin() + 2, args.end()), false, &targets, &items,
                            &status);
    if (app == nullptr) return status;
    std::vector<BlockCount> counts;
    context.S.OnMatch([&](uintptr_t block, intptr_t count) { counts.push_back({(int32_t)block, (int32_t)count}); });
    void* window = context.S.Window();
    size_t total = 0;
    std::vector<Change> changes;
    for (const WorkItem& item : items) {
        std::unique_ptr<Loaded> object(new Loaded);
        if (!LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, object.get())) {
            status = WorseStatus(status, kExitFailure);
            continue;
        }
        Change change;
        change.Blocks = Blocks(object->Obj);
        counts.clear();
        int32_t made = VObjectReplaceText(object->Obj, find.c_str(), replacement.c_str(),
                                          context.O.MatchCase ? 1 : 0, window, Session::kMatchMessage);
        if (made <= 0) continue;
        total += (size_t)made;
        change.Counts = counts;
        change.Result = context.O.DryRun ? "dry run" : "";
        if (!context.O.DryRun && item.T->Kind == Target::kFile) {
            std::string error;
            if (WriteFileAtomically(object->FilePath, object->Header + object->Text(), true, &error)) {
                change.Result = "file rewritten";
            } else {
                ReportError(object->Source, "the file could not be rewritten " + error + "; it is unchanged");
                change.Result = "failed";
                status = WorseStatus(status, kExitFailure);
            }
        }
        change.Object = std::move(object);
        changes.push_back(std::move(change));
    }
    context.S.OnMatch(nullptr);
    if (!context.O.DryRun) status = WorseStatus(status, StoreLibraryChanges(context, &changes));
    Table table({"object", "source", "block", "name", "replacements", "result"});
    for (const Change& change : changes) PrintChange(context, change, &table);
    if (!context.O.Json && !table.Empty() && total > 0) table.Print();
    if (status == kExitOk && total == 0) status = kExitNone;
    return status;
}

namespace {

// What export selects: name patterns (* and ?, a pattern with a '.' against NAME.ext) and a type.
struct Selection {
    std::vector<std::string> Patterns;
    int32_t Type = -1;  // -1: every type
    bool Takes(const DirectoryEntry& e, const std::string& fileName) const
    {
        if (Type >= 0 && Type != e.Type) return false;
        for (const std::string& p : Patterns) {
            if (WildcardMatch(p.c_str(), p.find('.') != std::string::npos ? fileName.c_str() : e.Name.c_str()))
                return true;
        }
        return false;
    }
};

// Makes the folder; false, reported, when it cannot be made.
bool MadeFolder(const std::string& shown, const std::string& full)
{
    int32_t folderError = 0;
    if (MakeFolders(full, &folderError)) return true;
    ReportError(shown, "the folder could not be made (" + SystemErrorText(folderError) + ")");
    return false;
}

// Exports the selected entries of a library into a folder (made once the library lists),
// `shown` as the user names it; the exit status, with the files written added to *written.
int ExportLibrary(Context& context, const LibraryName& library, const Selection& selection,
                  const std::string& folderPath, const std::string& shown, Table* table, size_t* written)
{
    ZendryApp app = AppOfLibrary(context, library);
    std::vector<DirectoryEntry> entries;
    std::string error;
    if (app == nullptr) return kExitFailure;
    if (!context.S.ListEntries(library, &entries, &error)) {
        ReportError(library.Given, error);
        return kExitFailure;
    }
    if (!MadeFolder(shown, folderPath)) return kExitFailure;
    OutputFolder folder(folderPath);
    int status = kExitOk;
    Progress progress("exported", entries.size());
    for (const DirectoryEntry& e : entries) {
        progress.Step();
        std::string fileName = e.Name + "." + EntryTypeExtension(e.Type);
        if (!selection.Takes(e, fileName)) continue;
        Loaded object;
        if (!LoadEntry(context, app, library, fileName, ZENDRY_LEVEL_SOURCE, &object)) {
            status = kExitFailure;
            continue;
        }
        char comments[257] = "";
        GetObjectComments(object.Obj, comments, 256);
        std::string bytes = ExportFileBytes(fileName, comments, object.Text());
        // Written into the folder's full path, shown as the user wrote the folder.
        std::string path = JoinPath(shown, fileName);
        if (!folder.Write(fileName, bytes, &error)) {
            ReportError(path, "could not be written " + error);
            status = kExitFailure;
            continue;
        }
        ++*written;
        if (context.O.Json) {
            JsonRecord().Text("library", library.Given).Text("entry", e.Name).Number("type", e.Type)
                .Text("file", path).Number("bytes", (int64_t)bytes.size()).Print();
        } else {
            table->Row({e.Name, EntryTypeName(e.Type), path, std::to_string(bytes.size())});
        }
    }
    return status;
}

// The application's libraries, each into a folder of its own under --out, and the application
// file that names them in order with their versions, folders and comments.
int ExportApplication(Context& context, const Selection& selection, Table* table, size_t* written)
{
    if (OpenSessionApp(context, context.AppLibraries) == nullptr) return kExitFailure;
    Application manifest;
    int status = kExitOk;
    for (size_t i = 0; i < context.AppLibraries.size(); ++i) {
        const LibraryName& library = context.AppLibraries[i];
        const ListedLibrary& listed = context.A.Libraries[i];
        ListedLibrary entry;
        entry.Path = FileNameOf(library.Given);
        if (FindListed(manifest.Libraries, entry.Path) != nullptr) {
            ReportError(library.Given, "another library of the application has its file name; the folders of an "
                                       "export are named after them");
            return kExitUsage;
        }
        entry.Version = library.Version;
        entry.Folder = listed.Folder.empty() ? BaseNameOf(library.Given) : listed.Folder;
        std::string error;
        if (!context.S.LibraryComment(library, &entry.Comment, &error)) {
            ReportError(library.Given, error);
            return kExitFailure;
        }
        entry.HasComment = true;
        std::string shown = JoinPath(context.O.Out, entry.Folder);
        status = WorseStatus(status, ExportLibrary(context, library, selection, FullPath(shown), shown, table, written));
        manifest.Libraries.push_back(entry);
    }
    if (!context.A.Library.empty()) {
        const ListedLibrary* appLibrary = FindListed(context.A.Libraries, context.A.Library);
        int version = context.AppLibraries.empty() ? 0 : context.AppLibraries[0].Version;
        manifest.Name = context.A.Name.empty() ? context.S.CurrentApplication(version) : context.A.Name;
        if (!manifest.Name.empty()) manifest.Library = FileNameOf(appLibrary ? appLibrary->Path : context.A.Library);
    }
    std::string shown = JoinPath(context.O.Out, kApplicationFileName), error;
    if (!MadeFolder(context.O.Out, FullPath(context.O.Out))) return kExitFailure;
    if (!WriteFileAtomically(FullPath(shown), ApplicationFileText(manifest), false, &error)) {
        ReportError(shown, "could not be written " + error);
        return kExitFailure;
    }
    if (context.O.Json) {
        JsonRecord().Text("application_file", shown).Number("libraries", (int64_t)manifest.Libraries.size()).Print();
    } else {
        table->Row({"(application)", "", shown, std::to_string(manifest.Libraries.size()) + " libraries"});
    }
    return status;
}

}  // namespace

int RunExport(Context& context, const Arguments& args)
{
    if (context.O.Out.empty()) {
        ReportError("export", "--out DIR is needed");
        return kExitUsage;
    }
    Selection selection;
    if (!context.O.Type.empty() && (selection.Type = EntryTypeFromText(context.O.Type)) < 0) {
        ReportError("export", "unknown entry type " + context.O.Type);
        return kExitUsage;
    }
    // With an application every word is a pattern; else the first names the library.
    bool application = context.A.Named();
    selection.Patterns.assign(args.begin() + (application ? 0 : 1), args.end());
    if (selection.Patterns.empty()) selection.Patterns.push_back("*");
    std::string out = FullPath(context.O.Out);
    Table table({"entry", "type", "file", "bytes"});
    size_t written = 0;
    int status;
    if (application) {
        status = ExportApplication(context, selection, &table, &written);
    } else {
        LibraryName library;
        std::string error;
        if (!context.S.NameLibrary(args[0], &library, &error)) {
            ReportError(args[0], error);
            return kExitFailure;
        }
        if (OpenSessionApp(context, {library}) == nullptr) return kExitFailure;
        status = ExportLibrary(context, library, selection, out, context.O.Out, &table, &written);
    }
    if (!context.O.Json && !table.Empty()) table.Print();
    if (status == kExitOk && written == 0) status = kExitNone;
    return status;
}

int RunDump(Context& context, const Arguments& args)
{
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, args, false, &targets, &items, &status);
    if (app == nullptr) return status;
    // The DLL appends to dump.out in the current folder, which the run began in.
    const std::string where = "dump.out";
    if (args.empty()) {
        VDump(app);
    }
    for (const WorkItem& item : items) {
        Loaded object;
        if (!LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, &object)) {
            status = kExitFailure;
            continue;
        }
        VObjectDump(object.Obj);
    }
    if (context.O.Json) JsonRecord().Text("dump", where).Print();
    else printf("dump appended to %s\n", Utf8FromWindows1252(where).c_str());
    return status;
}
