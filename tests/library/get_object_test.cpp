// VGetObject on the example application: which library gives the entry, reuse of open
// objects, not-found errors, references and ancestors with their notifications, and entries
// without entry information.
#include <string.h>

#include <algorithm>

#include "app/app_record.h"
#include "object/library_object.h"
#include "orca/orca_binding.h"
#include "orca/orca_session.h"
#include "sales_fixture.h"

namespace {

using GetObjectTest = SalesApp;

TEST_F(GetObjectTest, FindsTheEntryInTheThirdLibrary)
{
    // flag is 1 when blanks asked for a search and 0 otherwise. The boundary is exact: a buffer
    // one character longer than the name receives it, one of equal length stays as it was.
    struct Case {
        std::string library;
        std::string libraryAfter;
        int32_t flag;
    } cases[] = {
        {"", "", 0},
        {Blanks(40), std::string(kUiLibrary), 1},
        // The name is copied back only when it is shorter than the text passed in.
        {Blanks(strlen(kUiLibrary) + 1), std::string(kUiLibrary), 1},
        {Blanks(strlen(kUiLibrary)), Blanks(strlen(kUiLibrary)), 1},
        {" ", " ", 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE("library argument \"" + c.library + "\"");
        // Each round works on its own copy, because VGetObject may write into the argument.
        std::string library = c.library;
        ZendryObject obj = VGetObject(app, "w_main", &library[0], kWindow, 3);
        ASSERT_NE(obj, nullptr) << ErrorText(app);
        EXPECT_EQ(VGetError(app), 0);
        EXPECT_EQ(GetObjectLibraryFlag(obj), c.flag);
        // Compared as C strings: the std::string keeps its 40 characters after the copy, but the
        // text ends at the NUL written behind the name.
        EXPECT_STREQ(library.c_str(), c.libraryAfter.c_str());
        EXPECT_EQ(GetObjectMode(obj), 3);
        EXPECT_GT(GetObjectBlockCount(obj), 0);
        // The object is filed under the library that gave it, even where the name could not be
        // copied back.
        EXPECT_EQ(VFindObject(app, "w_main", kUiLibrary, kWindow), obj);
        // The source as the library stores it: no export header lines.
        EXPECT_NE(SourceOf(obj).find("global type w_main from"), std::string::npos);
        EXPECT_EQ(SourceOf(obj).find("$PBExport"), std::string::npos);
        // Without the close, the next round could be given this object again, and a reused object
        // copies no name back.
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
}

TEST_F(GetObjectTest, ObjectFoundBySearchIsReusedWhateverLibraryIsNamed)
{
    std::string blanks = Blanks(40);
    ZendryObject obj = VGetObject(app, "w_main", &blanks[0], kWindow, 0);
    ASSERT_NE(obj, nullptr);
    // None of these leads to a new object, not even the sales library, which has no such entry:
    // once an object was found by search, its name and type are enough.
    for (const std::string& given : {std::string(""), std::string(kSalesLibrary), Blanks(40)}) {
        std::string library = given;
        EXPECT_EQ(VGetObject(app, "w_main", &library[0], kWindow, 0), obj) << given;
        EXPECT_EQ(library, given) << "a reused object copies no library back";
    }
    // The same rule holds for VFindObject, which accepts a library name that the application does
    // not have.
    EXPECT_EQ(VFindObject(app, "w_main", "any.pbl", kWindow), obj);
}

TEST_F(GetObjectTest, ObjectFoundWithEmptyLibraryIsReusedOnlyByItsLibrary)
{
    char empty[1] = "";
    ZendryObject first = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(first, nullptr);
    std::string named = kUiLibrary;
    // Naming the library that gave the entry matches the open object, although that name was not
    // passed when it was opened.
    EXPECT_EQ(VGetObject(app, "w_main", &named[0], kWindow, 0), first);
    // Asking again without a name does not match the open object, so one entry can have two open
    // objects. Code that holds handles must not take one object per entry for granted.
    ZendryObject second = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectLibraryFlag(second), 0);
}

TEST_F(GetObjectTest, ReuseAddsOnlySourceAndAnalysis)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(obj, nullptr);
    // Level 0 gives mode 1, the lowest mode seen here, and already brings the references, but not
    // the ancestors.
    EXPECT_EQ(GetObjectMode(obj), 1);
    EXPECT_GT(GetObjectReferencesCount(obj), 0);
    EXPECT_EQ(GetObjectAncestorsCount(obj), 0);

    std::string named = kUiLibrary;
    // The steps run in order on one object. The mode rises with the highest level asked for so far
    // and does not fall: after level 2 has made it 2, level 1 leaves it at 2, and after level 3,
    // level 2 leaves it at 3.
    struct Step {
        int32_t level;
        int32_t mode;
    } steps[] = {{1, 1}, {0, 1}, {2, 2}, {1, 2}, {3, 3}, {2, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        EXPECT_EQ(VGetObject(app, "w_main", &named[0], kWindow, s.level), obj);
        EXPECT_EQ(GetObjectMode(obj), s.mode);
        EXPECT_EQ(GetObjectAncestorsCount(obj), 0) << "ancestors come only with a new object";
    }
    // The analysis blocks are there although level 3 was asked for only on reuse.
    EXPECT_GT(GetObjectBlockCount(obj), 0);
}

TEST_F(GetObjectTest, EntryThatNoLibraryGivesIsError99WithTypeAndName)
{
    struct Case {
        const char* name;
        std::string library;
    } cases[] = {
        {"w_main", "other.pbl"},         // not a library of the application
        {"w_main", kSalesLibrary},       // a library without the entry
        {"w_none", ""},                  // no library has it
        {"w_none", Blanks(40)},
        {"d_orders", kSalesLibrary},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in \"" + c.library + "\"");
        std::string library = c.library;
        // The type has to fit the name: d_orders is looked up as a data window, so that only the
        // library is wrong in that case.
        int32_t type = strcmp(c.name, "d_orders") == 0 ? kDataWindow : kWindow;
        EXPECT_EQ(VGetObject(app, c.name, &library[0], type, 3), nullptr);
        EXPECT_EQ(VGetError(app), 99);
        // The type number stands directly before the name with nothing between them, as in
        // "4q_none - not found" for a query.
        EXPECT_EQ(ErrorText(app), std::to_string(type) + c.name + " - not found");
        // A failed lookup leaves the caller's buffer as it was, blanks included.
        EXPECT_EQ(library, c.library);
    }
    EXPECT_EQ(VGetObject(nullptr, "w_main", nullptr, kWindow, 3), nullptr);
}

TEST_F(GetObjectTest, ReferencesAndAncestorsComeFromTheLibrary)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 1);
    ASSERT_NE(obj, nullptr);
    std::vector<std::string> references = ReferencesOf(obj);
    // ReferencesOf gives each reference as its type number, a colon and the name. Only membership
    // is checked here, as the window may refer to other objects too.
    EXPECT_NE(std::find(references.begin(), references.end(), "7:w_base"), references.end());
    EXPECT_EQ(ListOf(obj, GetObjectAncestors), std::vector<std::string>({"w_base"}));

    // Types without references or ancestors ask ORCA for none.
    ZendryObject data = VGetObject(app, "d_orders", empty, kDataWindow, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GetObjectReferencesCount(data), 0);
    EXPECT_EQ(GetObjectAncestorsCount(data), 0);
}

TEST_F(GetObjectTest, TheRegisteredWindowHearsOfEveryReferenceAndAncestor)
{
    char empty[1] = "";
    // Opened while no window is registered. Its lists serve as the yardstick for the cases below.
    ZendryObject quiet = VGetObject(app, "w_main", empty, kWindow, 1);
    ASSERT_NE(quiet, nullptr);
    std::vector<std::string> expected = ReferencesOf(quiet);
    int32_t referenceCount = (int32_t)expected.size();
    // Appended behind the references because the notices must arrive in this order, all references
    // first and then the ancestors.
    for (const std::string& a : ListOf(quiet, GetObjectAncestors)) expected.push_back(a);

    struct Case {
        const char* what;
        bool registered;
        int32_t message;
    } cases[] = {
        {"no registration", false, 0},
        {"message 1025", true, 1025},
        {"message 0 turns it off", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationWindow window;
        if (c.registered) RegisterCallBack(app, window.Handle(), c.message);
        // Tells the window how many of the coming notices are references, so the count must be set
        // before the object is opened.
        window.ExpectReferences(referenceCount);
        // The quiet object is still open but is not reused for this request, so every round reads
        // references and ancestors anew and has something to notify.
        ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 1);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(ReferencesOf(obj), ReferencesOf(quiet));
        if (c.message != 0) {
            EXPECT_EQ(window.Received(), expected);
        } else {
            EXPECT_TRUE(window.Received().empty());
        }
        // The window goes out of scope at the end of the round. Unregistering it first keeps later
        // rounds from notifying a window that no longer exists.
        RegisterCallBack(app, window.Handle(), 0);
        EXPECT_EQ(VCloseObject(app, obj), 1);
    }
}

// Readers copy a reference name into a buffer of 41 bytes, so longer names are cut.
TEST_F(GetObjectTest, ReferenceNamesAreStoredWithAtMostFortyCharacters)
{
    char empty[1] = "";
    ZendryObject obj = VGetObject(app, "w_main", empty, kWindow, 0);
    ASSERT_NE(obj, nullptr);
    int32_t before = GetObjectReferencesCount(obj);
    std::string longName(60, 'n');
    OrcaReference reference = {kUiLibrary, longName.c_str(), kWindow};
    // Called directly, with the object as its user data, because the application has no entry with
    // so long a name.
    ReferenceCallback(&reference, obj);
    ASSERT_EQ(GetObjectReferencesCount(obj), before + 1);

    char buffer[48];
    memset(buffer, '#', sizeof buffer);
    int32_t type = -1;
    EXPECT_EQ(GetObjectReferences(obj, before + 1, buffer, &type), 40);
    EXPECT_EQ(std::string(buffer), std::string(40, 'n'));
    // Forty characters and the NUL fill bytes 0 to 40, so byte 41 is the first that must still
    // hold the filler.
    EXPECT_EQ(buffer[41], '#');
    EXPECT_EQ(type, kWindow);
}

// The application object analysed at level 3, when made and when completed later, fills the
// application's global lists; each analysis replaces what the one before stored.
TEST_F(GetObjectTest, AnalysedApplicationObjectFillsTheGlobalLists)
{
    const std::vector<std::string> variables = {"string gs_user", "long gl_orders = 0",
                                                "s_order gstr_current"};
    const std::vector<std::string> prototypes = {
        "function ulong GetModuleHandleA (string as_module) library \"kernel32.dll\"",
        "subroutine OutputDebugStringA (string as_text) library \"kernel32.dll\""};
    const int32_t kApplication = 0;

    std::string named = kSalesLibrary;
    ZendryObject obj = VGetObject(app, "sales", &named[0], kApplication, 0);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    // Opening the object at level 0 leaves the global lists empty; only the analysis fills them.
    EXPECT_EQ(GetGlobalVariablesCount(app), 0);
    EXPECT_EQ(GetGlobalExtFunctionsCount(app), 0);

    // The same object must come back, so this covers completing an open object, while the second
    // half of the test covers a new one analysed from the start.
    ASSERT_EQ(VGetObject(app, "sales", &named[0], kApplication, 3), obj);
    EXPECT_EQ(VGetError(app), 0);
    EXPECT_EQ(ListOf(app, GetGlobalVariables), variables);
    EXPECT_EQ(ListOf(app, GetGlobalExtFunctions), prototypes);

    EXPECT_EQ(VCloseObject(app, obj), 1);
    obj = VGetObject(app, "sales", &named[0], kApplication, 3);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    // Three and not six: the second analysis must not add to what the first left in the
    // application.
    EXPECT_EQ(GetGlobalVariablesCount(app), 3);
    EXPECT_EQ(ListOf(app, GetGlobalVariables), variables);
    EXPECT_EQ(ListOf(app, GetGlobalExtFunctions), prototypes);
}

// An ORCA that gives no entry information for queries, pipelines, projects and proxy objects.
int32_t ORCA_CALL RefuseInformation(HPBORCA, const char*, const char*, int32_t, EntryInformation*)
{
    // A bare refusal: the structure is left as the caller prepared it.
    return -3;
}

// Queries, pipelines, projects and proxy objects take ORCA's entry information (comments,
// time, sizes) when it gives one; without it the library that exports the entry gives the
// object, with the information cleared.
TEST_F(GetObjectTest, QueryTakesEntryInformationWhenOrcaGivesIt)
{
    const char text[] = "PBSELECT( VERSION(400) TABLE(NAME=\"orders\") )";
    OrcaSession* session = static_cast<AppRecord*>(app)->Session;
    // Written through the session straight into the data library, so the entry exists before any
    // object is opened for it.
    ASSERT_EQ(CompileEntryImport(session, kDataLibrary, "q_orders", "Orders", text,
                                 (int32_t)strlen(text), kQuery, nullptr, nullptr),
              0);
    char time[32], comments[257] = "";
    std::string named = kDataLibrary;
    ZendryObject obj = VGetObject(app, "q_orders", &named[0], kQuery, 0);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    EXPECT_GT(GetObjectTime(obj, time, sizeof time), 0);
    EXPECT_EQ(GetSourceSize(obj), (int32_t)strlen(text));
    // The result is the length of the comment, 6 for "Orders".
    EXPECT_EQ(GetObjectComments(obj, comments, 256), 6);
    EXPECT_STREQ(comments, "Orders");
    EXPECT_EQ(VCloseObject(app, obj), 1);

    OrcaBinding* binding = session->Binding;
    PfnLibraryEntryInformation information = binding->Entries.LibraryEntryInformation;
    // Replaced only after the first object was closed. An open one would be reused, and its
    // figures would still be the old ones.
    binding->Entries.LibraryEntryInformation = RefuseInformation;
    obj = VGetObject(app, "q_orders", &named[0], kQuery, 0);
    ASSERT_NE(obj, nullptr) << ErrorText(app);
    // The call still succeeds, so a caller must read zeros here as not known rather than as an
    // empty entry: the next check finds the source in full.
    EXPECT_EQ(GetObjectTime(obj, time, sizeof time), 0);
    EXPECT_EQ(GetObjectSize(obj), 0);
    EXPECT_EQ(GetSourceSize(obj), 0);
    EXPECT_NE(SourceOf(obj).find(text), std::string::npos);
    EXPECT_EQ(VCloseObject(app, obj), 1);

    std::string blanks = Blanks(40);
    ZendryObject searched = VGetObject(app, "q_orders", &blanks[0], kQuery, 2);
    ASSERT_NE(searched, nullptr) << ErrorText(app);
    // The search works without information too: the library that exports the entry is the one
    // whose name is copied back.
    EXPECT_STREQ(blanks.c_str(), kDataLibrary);
    EXPECT_EQ(GetObjectLibraryFlag(searched), 1);
    EXPECT_NE(SourceOf(searched).find(text), std::string::npos);

    std::string none = Blanks(40);
    // With the information refused, an entry that no library exports must still end as not found
    // instead of giving an empty object.
    EXPECT_EQ(VGetObject(app, "q_none", &none[0], kQuery, 0), nullptr);
    EXPECT_EQ(ErrorText(app), "4q_none - not found");
    // The real entry point goes back before the fixture closes the application.
    binding->Entries.LibraryEntryInformation = information;
}

}  // namespace
