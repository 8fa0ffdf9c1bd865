// Commands on objects: analyse, search, replace, export, import, regenerate and dump.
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

// One part of an object's source as the DLL reports it. Offset and Length refer to the object's
// text, where RunSearch uses them to place matches. The default values serve as a placeholder for
// a block that could not be read.
struct Block {
    unsigned char Code = 0;
    int32_t Offset = 0, Length = 0;
    std::string Name;
};

// A code without a label gives an empty string, not a null pointer, so the table can show the row
// with its number alone.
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

// Element n - 1 of the result is the DLL's block n. RunSearch and PrintChange index the vector by
// block number and depend on that.
std::vector<Block> Blocks(ZendryObject obj)
{
    std::vector<Block> blocks;
    // Names come without terminator: the buffer stays zero-filled behind each name.
    static std::vector<char> name(65536, '\0');
    int32_t count = GetObjectBlockCount(obj);
    for (int32_t n = 1; n <= count; ++n) {
        Block b;
        // The call has succeeded when it returns the number it was asked for.
        if (GetObjectBlock(obj, n, &b.Code, &b.Offset, &b.Length, name.data()) == n) {
            b.Name = name.data();
            // Clearing just the bytes this name used is enough to zero the buffer again. Without
            // it, "ok" read after "open" would come out as "oken". The buffer is static, so calls
            // on several threads would disturb each other.
            memset(name.data(), 0, b.Name.size());
        }
        // Added even when the read failed, since leaving it out would shift the numbers of all
        // later blocks.
        blocks.push_back(b);
    }
    return blocks;
}

// The DLL's list functions share these two shapes, which lets one ReadList serve variables,
// external functions, events and ancestors. ZENDRY_API has to be part of the type so that the
// calling convention matches.
typedef int32_t(ZENDRY_API* ListReader)(ZendryObject, int32_t, char*);
typedef int32_t(ZENDRY_API* ListCounter)(ZendryObject);

// Reads items 1 to count, each through ReadBlankFilled. Its result is not tested, so the list has
// as many items as the counter reported.
std::vector<std::string> ReadList(ListReader read, ListCounter count, ZendryObject obj)
{
    std::vector<std::string> items;
    int32_t entries = count(obj);
    for (int32_t n = 1; n <= entries; ++n) {
        std::string item;
        ReadBlankFilled([&](char* buffer) { return read(obj, n, buffer); }, 512, 1u << 20, 8, &item);
        items.push_back(item);
    }
    return items;
}

struct Reference {
    std::string Name;
    int32_t Type;
};

// A reference that cannot be read is left out, so the result may be shorter than the DLL's count.
// Nothing refers to references by number, unlike blocks.
std::vector<Reference> References(ZendryObject obj)
{
    std::vector<Reference> references;
    int32_t count = GetObjectReferencesCount(obj);
    for (int32_t n = 1; n <= count; ++n) {
        // Declared inside the loop so that each name is read into a zeroed buffer and nothing of
        // the previous one remains behind it.
        char name[256] = "";
        int32_t type = -1;
        if (GetObjectReferences(obj, n, name, &type) > 0) references.push_back({name, type});
    }
    return references;
}

// The title and count are printed for an empty list too, as in "Ancestors (0)".
void PrintList(const char* title, const std::vector<std::string>& items)
{
    std::string out = std::string(title) + " (" + std::to_string(items.size()) + ")\n";
    for (const std::string& item : items) out += "  " + Utf8FromWindows1252(item) + "\n";
    fwrite(out.data(), 1, out.size(), stdout);
}

// Reads everything from the object first and then prints it as one JSON record or as text, so both
// forms show the same data.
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
        // The nested arrays are put together as text, and the closing bracket is added where they
        // enter the record; an object without blocks gives "[]".
        std::string blockJson = "[";
        for (size_t i = 0; i < blocks.size(); ++i) {
            // The comma goes before every element but the first, so two blocks give one comma
            // between them and none at the end.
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
    // Names and sources are handled as Windows-1252 and converted only for output, here once for
    // the whole line.
    head = Utf8FromWindows1252(head);
    fwrite(head.data(), 1, head.size(), stdout);
    Table table({"  #", "code", "label", "offset", "length", "name"});
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Numbered from 1 like the DLL's blocks, so the number agrees with the block number that a
        // replacement prints.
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

// Analyses each item in turn; one that cannot be loaded turns the status to failure without
// stopping the others.
int RunAnalyse(Context& context, const Arguments& args)
{
    std::vector<Target> targets;
    std::vector<WorkItem> items;
    int status = kExitOk;
    ZendryApp app = Prepare(context, args, true, &targets, &items, &status);
    // Without an app there is nothing to go on with, and the status that Prepare filled in is the
    // exit code.
    if (app == nullptr) return status;
    Progress progress("analysed", items.size());
    for (const WorkItem& item : items) {
        Loaded object;
        if (LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, &object)) PrintAnalysis(context, object);
        else status = kExitFailure;
        progress.Step();
    }
    // Prepare may have set a status even though it returned an app, so an empty list counts as
    // "none" only while nothing has failed.
    if (items.empty() && status == kExitOk) status = kExitNone;
    return status;
}

namespace {

// Matches as the DLL counts them: from one character after the previous match, with letters
// a to z compared without case unless the case must match, and none at or after the text's
// first NUL, where the DLL's search ends (a project's text may hold NULs).
std::vector<size_t> FindMatches(const std::string& text, const std::string& find, bool matchCase)
{
    std::vector<size_t> matches;
    // An empty text would match at every position, as the comparison loop would end at once with k
    // equal to its size.
    if (find.empty()) return matches;
    // Adding 32 takes 'A' (65) to 'a' (97). Bytes outside A to Z are compared as they are, so
    // accented letters differ by case even when the case need not match.
    auto same = [&](char a, char b) {
        if (matchCase) return a == b;
        if (a >= 'A' && a <= 'Z') a += 32;
        if (b >= 'A' && b <= 'Z') b += 32;
        return a == b;
    };
    // Without a NUL, find returns npos, the largest size_t, and the minimum is the text's size.
    // For the five bytes "ab", NUL, "ab" the end is 2, so the second "ab" is not found.
    const size_t end = std::min(text.find('\0'), text.size());
    // Written as a sum because end - find.size() would wrap around when the text is shorter than
    // what is sought. Stepping by one finds overlapping matches: "aa" in "aaaa" matches at 0, 1
    // and 2.
    for (size_t at = 0; at + find.size() <= end; ++at) {
        size_t k = 0;
        while (k < find.size() && same(text[at + k], find[k])) ++k;
        if (k == find.size()) matches.push_back(at);
    }
    return matches;
}

}  // namespace

// The DLL tells whether an object holds the text at all; FindMatches then finds the positions and
// PlaceMatches gives each its block, line and excerpt.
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
        // Stepped at the top so that items left by a continue below count as progress too.
        progress.Step();
        Loaded object;
        if (!LoadItem(context, app, item, ZENDRY_LEVEL_ANALYSED, &object)) {
            status = kExitFailure;
            continue;
        }
        // Called without a window or message, just for the count. Objects without a match are
        // dropped here, before their text and blocks are fetched.
        int32_t counted = VBrowseObjectSource(object.Obj, find.c_str(), context.O.MatchCase ? 1 : 0, nullptr, 0);
        if (counted <= 0) continue;
        std::string text = object.Text();
        std::vector<Block> blocks = Blocks(object.Obj);
        std::vector<TextSpan> spans;
        // The spans keep the order of the blocks, which is what lets place.Block lead back to the
        // block's name.
        for (const Block& b : blocks) spans.push_back({b.Offset, b.Length});
        std::vector<size_t> matches = FindMatches(text, find, context.O.MatchCase);
        std::vector<MatchPlace> places = PlaceMatches(text, matches, spans);
        for (size_t m = 0; m < matches.size(); ++m) {
            const size_t at = matches[m];
            const MatchPlace& place = places[m];
            // A long line is cut to 200 bytes so that it cannot swell the table or the record.
            std::string excerpt = text.substr(place.ExcerptStart,
                                              std::min<size_t>(place.ExcerptEnd - place.ExcerptStart, 200));
            long line = (long)place.Line + object.HeaderLines;
            // Block numbers start at 1, so 1 is blocks[0]; a match outside the blocks has no name
            // to show.
            std::string blockName = place.Block > 0 ? blocks[(size_t)place.Block - 1].Name : "";
            if (context.O.Json) {
                // The line includes the header's lines, but the offset counts from the start of
                // the object's text without the header.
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
    // Keeps the loaded object alive after its turn in the loop and at a fixed address while the
    // Change is moved, since library objects are compiled later through plain pointers.
    std::unique_ptr<Loaded> Object;
    std::vector<Block> Blocks;       // as they were before the replacement
    std::vector<BlockCount> Counts;  // in the order the DLL reported them
    // Set to "dry run" or to the outcome of writing the file; for library objects it stays empty
    // until StoreLibraryChanges fills it in.
    std::string Result;
};

void PrintChange(Context& context, const Change& change, Table* table)
{
    const Loaded& object = *change.Object;
    // Merge the runs of each block: one line per block.
    std::map<int32_t, int32_t> perBlock;
    // The map sorts by block number, so the order of first report is kept separately. Runs (3,1),
    // (1,2), (3,4) give block 3 with 5, then block 1 with 2.
    std::vector<int32_t> order;
    for (const BlockCount& c : change.Counts) {
        if (perBlock.find(c.Block) == perBlock.end()) order.push_back(c.Block);
        perBlock[c.Block] += c.Count;
    }
    for (int32_t b : order) {
        // A number from 1 to the count of blocks is looked up one lower in the vector; 0 means
        // text outside the blocks, and a negative number the start of the text.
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
    // Indices are collected rather than pointers, so that each result can be written back into its
    // Change.
    for (size_t i = 0; i < changes->size(); ++i) {
        const Loaded& object = *(*changes)[i].Object;
        // Objects from files have a FilePath, and RunReplace has dealt with them already.
        if (!object.FilePath.empty()) continue;
        // Folded to lower case so that two spellings of one path form one group and the library is
        // compiled once.
        std::string key = LowerCase(object.Library.Dll);
        if (byLibrary.find(key) == byLibrary.end()) order.push_back(key);
        byLibrary[key].push_back(i);
    }
    for (const std::string& key : order) {
        std::vector<Loaded*> objects;
        for (size_t i : byLibrary[key]) objects.push_back((*changes)[i].Object.get());
        std::vector<std::string> results;
        // A library that fails does not keep the next from being stored; the worse status is
        // carried on.
        status = WorseStatus(status, CompileAllOrNothing(context, objects, &results));
        // results[k] belongs to objects[k], and byLibrary[key] has the same order, so its k-th
        // index names the Change to update.
        for (size_t k = 0; k < objects.size(); ++k) (*changes)[byLibrary[key][k]].Result = results[k];
    }
    return status;
}

}  // namespace

// Replaces in the loaded objects first. A file is rewritten as soon as its object is done, while
// library objects wait until all items have been through, so that each library is compiled with
// all its changes together. A dry run makes the same replacements in memory and stores none.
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
    // The callback writes to the local vector by reference. Narrowing the block to int32_t brings
    // a negative number, sent as unsigned, back as negative, which PrintChange tells apart from 0.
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
        // The vector is shared by all items; without this an object would also be given the counts
        // of those before it.
        counts.clear();
        // The counts are copied right after this call, so they have to arrive through the window
        // while it runs.
        int32_t made = VObjectReplaceText(object->Obj, find.c_str(), replacement.c_str(),
                                          context.O.MatchCase ? 1 : 0, window, Session::kMatchMessage);
        // Leaves the object out of the changes when nothing was replaced, and the unique_ptr
        // destroys it.
        if (made <= 0) continue;
        total += (size_t)made;
        change.Counts = counts;
        change.Result = context.O.DryRun ? "dry run" : "";
        if (!context.O.DryRun && item.T->Kind == Target::kFile) {
            std::string error;
            // The header was kept apart from the text on loading and has to go in front again, or
            // the rewritten file would lose it.
            if (WriteFileAtomically(object->FilePath, object->Header + object->Text(), true, &error)) {
                change.Result = "file rewritten";
            } else {
                ReportError(object->Source, "the file could not be rewritten " + error + "; it is unchanged");
                // The change is kept after a failed write, so the output shows its counts with the
                // result "failed".
                change.Result = "failed";
                status = WorseStatus(status, kExitFailure);
            }
        }
        // Moved last, as the code above still reads through object, which is null after this.
        change.Object = std::move(object);
        changes.push_back(std::move(change));
    }
    // Must happen before the function returns, because the callback refers to the local counts.
    context.S.OnMatch(nullptr);
    if (!context.O.DryRun) status = WorseStatus(status, StoreLibraryChanges(context, &changes));
    Table table({"object", "source", "block", "name", "replacements", "result"});
    // Printed only now, since the results of library objects are known once they have been stored.
    for (const Change& change : changes) PrintChange(context, change, &table);
    if (!context.O.Json && !table.Empty() && total > 0) table.Print();
    if (status == kExitOk && total == 0) status = kExitNone;
    return status;
}

namespace {

// One export run over its libraries: what it takes, and the files it has written into its
// current folder (by their names folded to lower case: a folder holds each name once, and both
// builds refuse the same ones).
struct ExportRun {
    // A negative value means entries of every type.
    int32_t WantedType = -1;
    std::vector<std::string> Patterns;
    std::map<std::string, std::string> Written;  // the library each file came from
    // Counts on across folders, whereas Written is emptied for each library of an application.
    size_t Files = 0;                            // written into every folder
    int Status = kExitOk;
};

// The type has to fit and at least one pattern has to match; without patterns nothing would be
// wanted, which is why RunExport adds "*".
bool Wanted(const ExportRun& run, const DirectoryEntry& e, const std::string& fileName)
{
    if (run.WantedType >= 0 && run.WantedType != e.Type) return false;
    for (const std::string& p : run.Patterns) {
        // A pattern with a dot is held against the file name, others against the entry's name
        // alone: "w_*" matches w_main, and "*.srw" matches w_main.srw.
        if (WildcardMatch(p.c_str(), p.find('.') != std::string::npos ? fileName.c_str() : e.Name.c_str())) return true;
    }
    return false;
}

// Writes the wanted entries of one library into the folder, `shown` as the user names it, a row
// or record per file.
void ExportLibrary(Context& context, const LibraryName& library, OutputFolder& folder, const std::string& shown,
                   ExportRun* run, Table* table, bool showLibrary)
{
    std::vector<DirectoryEntry> entries;
    std::string error;
    ZendryApp app = AppOfLibrary(context, library);
    if (app == nullptr || !context.S.ListEntries(library, &entries, &error)) {
        // With no app the listing was not tried and the error text is empty, so only a failed
        // listing is reported here.
        if (app != nullptr) ReportError(library.Given, error);
        run->Status = WorseStatus(run->Status, kExitFailure);
        return;
    }
    Progress progress("exported", entries.size());
    for (const DirectoryEntry& e : entries) {
        progress.Step();
        std::string fileName = e.Name + "." + EntryTypeExtension(e.Type);
        if (!Wanted(*run, e, fileName)) continue;
        // Written into the folder's full path, shown as the user wrote the folder.
        std::string path = JoinPath(shown, fileName), key = LowerCase(fileName);
        auto earlier = run->Written.find(key);
        // The first library to write a name keeps it: if two libraries hold w_main, the second is
        // refused rather than overwriting the first one's file.
        if (earlier != run->Written.end()) {
            ReportError(library.Given + ":" + e.Name, "not written: " + path + " holds the entry of " + earlier->second);
            run->Status = WorseStatus(run->Status, kExitFailure);
            continue;
        }
        Loaded object;
        if (!LoadEntry(context, app, library, fileName, ZENDRY_LEVEL_SOURCE, &object)) {
            run->Status = WorseStatus(run->Status, kExitFailure);
            continue;
        }
        // One byte longer than the length passed on and zeroed throughout, so the text is
        // terminated even when all 256 bytes are used.
        char comments[257] = "";
        GetObjectComments(object.Obj, comments, 256);
        std::string bytes = ExportFileBytes(fileName, comments, object.Text());
        if (!folder.Write(fileName, bytes, &error)) {
            ReportError(path, "could not be written " + error);
            run->Status = WorseStatus(run->Status, kExitFailure);
            continue;
        }
        // Recorded only after a successful write, so a failed one does not block an entry of the
        // same name from a later library.
        run->Written[key] = library.Given;
        ++run->Files;
        if (context.O.Json) {
            JsonRecord().Text("library", library.Given).Text("entry", e.Name).Number("type", e.Type)
                .Text("file", path).Number("bytes", (int64_t)bytes.size()).Print();
        } else {
            std::vector<std::string> row = {e.Name, EntryTypeName(e.Type), path, std::to_string(bytes.size())};
            // Has to agree with the "library" heading that RunExport adds, or the columns would
            // shift by one.
            if (showLibrary) row.insert(row.begin(), library.Given);
            table->Row(row);
        }
    }
}

// Makes the folder; false, reported, when it cannot be made.
bool MadeFolder(const std::string& shown, const std::string& full)
{
    int32_t folderError = 0;
    if (MakeFolders(full, &folderError)) return true;
    ReportError(shown, "the folder could not be made (" + SystemErrorText(folderError) + ")");
    return false;
}

// The application's libraries, each into a folder of its own under --out, and the application
// file that names them in order with their versions, folders and comments.
void ExportApplication(Context& context, ExportRun* run, Table* table)
{
    if (OpenSessionApp(context, {}) == nullptr) {
        run->Status = kExitFailure;
        return;
    }
    Application manifest;
    for (size_t i = 0; i < context.AppLibraries.size(); ++i) {
        const LibraryName& library = context.AppLibraries[i];
        // Both lists are read with the same index, so they must hold the same libraries in the
        // same order.
        const ListedLibrary& listed = context.A.Libraries[i];
        ListedLibrary entry;
        entry.Path = FileNameOf(library.Given);
        // The application file names libraries without their folders, so one/a.pbl and two/a.pbl
        // would both become a.pbl. The export stops there, before the application file is written;
        // folders exported earlier remain.
        if (FindListed(manifest.Libraries, entry.Path) != nullptr) {
            ReportError(library.Given, "another library of the application has its file name; the folders of an "
                                       "export are named after them");
            run->Status = kExitUsage;
            return;
        }
        entry.Version = library.Version;
        // A folder given in the application's list is kept; otherwise the library's base name
        // serves, "sales" for sales.pbl.
        entry.Folder = listed.Folder.empty() ? BaseNameOf(library.Given) : listed.Folder;
        std::string error;
        if (!context.S.LibraryComment(library, &entry.Comment, &error)) {
            ReportError(library.Given, error);
            run->Status = kExitFailure;
            return;
        }
        entry.HasComment = true;
        std::string shown = JoinPath(context.O.Out, entry.Folder);
        if (!MadeFolder(shown, FullPath(shown))) {
            run->Status = kExitFailure;
            return;
        }
        OutputFolder folder(FullPath(shown));
        // Each library has a folder of its own here, so the same entry may occur in several of
        // them without a clash.
        run->Written.clear();
        // Entries that fail are noted in the run's status only; the library still goes into the
        // application file.
        ExportLibrary(context, library, folder, shown, run, table, true);
        manifest.Libraries.push_back(entry);
    }
    if (!context.A.Library.empty()) {
        const ListedLibrary* appLibrary = FindListed(context.A.Libraries, context.A.Library);
        int version = context.AppLibraries.empty() ? 0 : context.AppLibraries[0].Version;
        // A name given by the user wins; otherwise the session is asked, with the version of the
        // first library, or 0 when there is none.
        manifest.Name = context.A.Name.empty() ? context.S.CurrentApplication(version) : context.A.Name;
        // The library is recorded only together with a name, and as a bare file name like the
        // other paths of the application file.
        if (!manifest.Name.empty()) manifest.Library = FileNameOf(appLibrary ? appLibrary->Path : context.A.Library);
    }
    std::string shown = JoinPath(context.O.Out, kApplicationFileName), error;
    // The folder is made here too, because an application without libraries has made none in the
    // loop.
    if (!MadeFolder(context.O.Out, FullPath(context.O.Out)) ||
        !WriteFileAtomically(FullPath(shown), ApplicationFileText(manifest), false, &error)) {
        // The error is empty when the folder could not be made, and MadeFolder has already
        // reported that.
        if (!error.empty()) ReportError(shown, "could not be written " + error);
        run->Status = kExitFailure;
        return;
    }
    if (context.O.Json) {
        JsonRecord().Text("application_file", shown).Number("libraries", (int64_t)manifest.Libraries.size()).Print();
    } else {
        // Five cells, since the table of an application export always has the library column.
        table->Row({"(application)", "", "", shown, std::to_string(manifest.Libraries.size()) + " libraries"});
    }
}

}  // namespace

int RunExport(Context& context, const Arguments& args)
{
    if (context.O.Out.empty()) {
        ReportError("export", "--out DIR is needed");
        return kExitUsage;
    }
    ExportRun run;
    // The type is assigned inside the condition: without --type it stays -1 and takes every type,
    // while a negative result for a given text is an unknown type.
    if (!context.O.Type.empty() && (run.WantedType = EntryTypeFromText(context.O.Type)) < 0) {
        ReportError("export", "unknown entry type " + context.O.Type);
        return kExitUsage;
    }
    // With an application every argument is a pattern; without one the first is a library, and
    // so is every other that names one.
    bool application = context.A.Named();
    std::vector<LibraryName> libraries;
    for (size_t i = 0; i < args.size(); ++i) {
        if (application || (i > 0 && !NamesLibrary(args[i]))) {
            run.Patterns.push_back(args[i]);
            continue;
        }
        LibraryName library;
        std::string error;
        if (!context.S.NameLibrary(args[i], &library, &error)) {
            ReportError(args[i], error);
            return kExitFailure;
        }
        libraries.push_back(library);
    }
    // Has no dot, so it is matched against entry names and takes all of them.
    if (run.Patterns.empty()) run.Patterns.push_back("*");
    // An application gets the library column even when it has a single library.
    bool several = application || libraries.size() > 1;
    std::vector<std::string> headings = {"entry", "type", "file", "bytes"};
    if (several) headings.insert(headings.begin(), "library");
    Table table(headings);
    if (application) {
        ExportApplication(context, &run, &table);
    } else {
        if (OpenSessionApp(context, libraries) == nullptr) return kExitFailure;
        std::string out = FullPath(context.O.Out);
        if (!MadeFolder(context.O.Out, out)) return kExitFailure;
        // All the libraries share this folder and the run's Written, so a name that occurs in two
        // of them is written once and reported the second time.
        OutputFolder folder(out);
        for (const LibraryName& library : libraries)
            ExportLibrary(context, library, folder, context.O.Out, &run, &table, several);
    }
    if (!context.O.Json && !table.Empty()) table.Print();
    // Files counts exported entries only, so an application export that wrote nothing but its
    // application file ends with kExitNone.
    if (run.Status == kExitOk && run.Files == 0) run.Status = kExitNone;
    return run.Status;
}

// Without arguments the DLL dumps from the app itself; for each item it dumps the loaded object.
// An item that fails to load is passed over and the run ends with kExitFailure.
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
    // Names the dump file even when some items failed; the exit status alone tells of that.
    if (context.O.Json) JsonRecord().Text("dump", where).Print();
    else printf("dump appended to %s\n", Utf8FromWindows1252(where).c_str());
    return status;
}
