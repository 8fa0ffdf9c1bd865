// The readers behind the query exports, over lists filled by hand: the type selector, block
// searches by type and by control, the three buffer conventions and the prototype comparison.
#include "object/object_query.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One block as the tables spell it out, in field order so a brace list can fill it. AddBlocks
// turns each into a BlockInfo, and a block's place in the table, counted from 1, is the position
// the readers return for it.
struct Block {
    uint32_t Type;
    uint32_t Offset;
    uint32_t Length;
    std::string Name;
};

// A buffer with one list in it, filled through the list's own add operations.
class ListFixture {
public:
    // The list is created on the address of buffer_, so the buffer is set up and grown first. The
    // fixture owns list_ through a plain pointer and must not be copied: two copies would destroy
    // the same list.
    ListFixture()
    {
        buffer_.Init();
        buffer_.Grow(4096);
        list_ = ItemList::Create(&buffer_);
    }
    ~ListFixture()
    {
        // The list goes before the buffer it was created on.
        ItemList::Destroy(list_);
        buffer_.Release();
    }
    ItemList* List() { return list_; }
    void AddBlocks(const std::vector<Block>& blocks)
    {
        for (const Block& b : blocks) {
            // The name is passed as a length and a pointer, so the length leaves out the
            // terminating NUL.
            BlockInfo info = {b.Type, b.Offset, b.Length, (uint32_t)b.Name.size(), b.Name.c_str()};
            // A fatal assertion ends just this helper, which must therefore return void; the
            // calling test runs on after it.
            ASSERT_NE(list_->AddBlock(info), 0u);
        }
    }
    // A reference is stored as four bytes of type in the machine's own byte order, directly
    // followed by the name without terminator. Type 7 with "w_about" makes an item of 4 + 7 = 11
    // bytes.
    void AddReference(int32_t type, const std::string& name)
    {
        std::string item(reinterpret_cast<const char*>(&type), 4);
        item += name;
        ASSERT_EQ(list_->AddBlob(item.data(), (uint32_t)item.size()), item.size());
    }

private:
    TextBuffer buffer_;
    ItemList* list_;
};

// A window as the analysis lays it out: attributes, controls, event scripts, a structure,
// functions, and one whole-source block to show that every code takes part.
const std::vector<Block> kWindowBlocks = {
    {16, 10, 200, "w_main"},                 // 1
    {96, 300, 80, "w_base`cb_ok"},           // 2
    {96, 400, 90, "cb_1 from commandbutton "},  // 3
    {50, 600, 20, "open"},                   // 4
    {49, 640, 30, "w_base`cb_ok.clicked"},   // 5
    {50, 700, 15, "cb_1.clicked"},           // 6
    {0x131, 720, 12, "cb_1.getfocus"},       // 7: only the low byte carries the kind
    {64, 800, 40, "s_point"},                // 8
    {32, 900, 60, "public function integer of_count (string as_name)"},  // 9
    {32, 980, 30, "public subroutine of_reset ()"},                      // 10
    {160, 0, 1200, "d_list"},                // 11
};

// Each selector is tried on all nine codes and the accepted ones are compared as a whole list, so
// a code too many fails just as a missing one does.
TEST(TypeSelector, PicksTheCodesOfItsRule)
{
    // Expected lists must follow this order, because vectors are compared element by element.
    const uint32_t codes[] = {16, 32, 49, 50, 64, 80, 96, 160, 176};
    struct Case {
        int32_t Selector;
        std::vector<uint32_t> Selected;
    };
    const Case cases[] = {
        {16, {16}},
        {32, {32}},
        {48, {49, 50}},
        {64, {49, 50, 64}},
        {80, {80}},  // no scan makes code 80, so in practice it finds nothing
        {96, {96}},
        {160, {160}},
        {176, {176}},
        {49, {49}},
        {50, {50}},
        {0x130, {49, 50}},  // only the low byte of the selector counts
        {0, {}},
        {1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> selected;
        for (uint32_t code : codes) {
            // The selector is not a plain equality: 48 takes 49 and 50, and 64 takes those two as
            // well as itself. 0x130 has the low byte 0x30, which is 48, so it selects the same
            // codes as 48.
            if (SelectorMatches(code, c.Selector)) selected.push_back(code);
        }
        EXPECT_EQ(selected, c.Selected) << "selector " << c.Selector;
    }
    // The low byte is 0x32, which is 50, one of the codes selector 48 takes.
    EXPECT_TRUE(SelectorMatches(0x7732, 48)) << "high bytes of a code are not part of its kind";
}

// K counts matches from 1, while the result counts all blocks. For K 4 and selector 48 the matches
// are blocks 4, 5, 6 and 7, so the answer is 7. A K below 1 or beyond the last match gives 0.
TEST(FindBlock, KthMatchByTypeGivesItsPositionAndWritesItAll)
{
    ListFixture f;
    f.AddBlocks(kWindowBlocks);
    struct Case {
        int32_t K, Selector, Position;
    };
    const Case cases[] = {
        {1, 16, 1},  {1, 96, 2},  {2, 96, 3},  {3, 96, 0},  {1, 48, 4},  {2, 48, 5},
        {4, 48, 7},  {5, 48, 0},  {1, 49, 5},  {2, 49, 7},  {5, 64, 8},  {2, 32, 10},
        {1, 160, 11}, {1, 176, 0}, {1, 80, 0}, {0, 48, 0},  {-1, 48, 0}, {12, 48, 0},
    };
    for (const Case& c : cases) {
        // A null control means no filter by name, and the empty BlockOutputs asks for the position
        // alone.
        EXPECT_EQ(FindBlock(f.List(), c.K, c.Selector, nullptr, BlockOutputs{}), c.Position)
            << "k " << c.K << " selector " << c.Selector;
    }

    unsigned char type = 0;
    int32_t offset = -1, length = -1;
    char name[32];
    // The fill shows where writing stopped: "cb_1.getfocus" has 13 characters, so the fourteenth
    // must still be '#'.
    memset(name, '#', sizeof name);
    EXPECT_EQ(FindBlock(f.List(), 2, 49, nullptr, {&type, &offset, &length, name}), 7);
    // The stored type is 0x131, and its low byte 0x31 is the 49 written here.
    EXPECT_EQ(type, 49);
    EXPECT_EQ(offset, 720);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(std::string(name, 14), "cb_1.getfocus#") << "the name is written without terminator";
}

// The outputs start with distinct values that are checked once at the end, so a write by one of
// the failing calls would show.
TEST(FindBlock, FailedSearchWritesNothing)
{
    ListFixture f;
    f.AddBlocks(kWindowBlocks);
    unsigned char type = 7;
    int32_t offset = 8, length = 9;
    char name[8] = "keep";
    BlockOutputs out = {&type, &offset, &length, name};
    // The table has two blocks of type 32, at positions 9 and 10, so there is no third match.
    EXPECT_EQ(FindBlock(f.List(), 3, 32, nullptr, out), 0);
    EXPECT_EQ(FindBlock(nullptr, 1, 16, nullptr, out), 0) << "a list not made yet has no blocks";
    // Valid positions run from 1 to 11; 0 and 12 are the nearest ones outside.
    EXPECT_EQ(ReadBlock(f.List(), 0, out), 0);
    EXPECT_EQ(ReadBlock(f.List(), 12, out), 0);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(length, 9);
    EXPECT_STREQ(name, "keep");
}

// A block counts towards K if its type fits the selector and its name is the control's name
// followed by "." and more text. For "cb_1" and 48 these are blocks 6 and 7. The comparison starts
// at the beginning of the name, so "cb_ok" does not find "w_base`cb_ok.clicked".
TEST(FindBlock, ByControlFindsTheScriptsNamedAfterIt)
{
    ListFixture f;
    f.AddBlocks(kWindowBlocks);
    struct Case {
        int32_t K, Selector;
        const char* Control;
        int32_t Position;
    };
    const Case cases[] = {
        {1, 48, "CB_1", 6},           // case of the letters is ignored
        {2, 48, "cb_1", 7},
        {3, 48, "cb_1", 0},
        {1, 49, "cb_1", 7},           // the selector still applies
        {1, 48, "cb", 0},             // a "." must follow the control name
        {1, 96, "cb_1", 0},           // the control's attributes are not its scripts
        {1, 48, "w_base`cb_ok", 5},   // an inherited control by its whole name
        {1, 48, "cb_ok", 0},
        {1, 48, "w_main", 0},         // the object's own scripts are named by the event alone
        {1, 48, "cb_1.clicked", 0},   // the name must be longer than the control's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindBlock(f.List(), c.K, c.Selector, c.Control, BlockOutputs{}), c.Position)
            << c.Control << " k " << c.K << " selector " << c.Selector;
    }
}

// ReadBlock takes a position in the whole list, not a count of matches, and returns that position
// on success. The 6 characters of "d_list" leave the other 10 of the 16 as they were.
TEST(ReadBlock, WritesTypeOffsetLengthAndExactlyTheName)
{
    ListFixture f;
    f.AddBlocks(kWindowBlocks);
    unsigned char type = 0;
    int32_t offset = 0, length = 0;
    char name[16];
    memset(name, ' ', sizeof name);
    EXPECT_EQ(ReadBlock(f.List(), 11, {&type, &offset, &length, name}), 11);
    EXPECT_EQ(type, 160);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(length, 1200);
    EXPECT_EQ(std::string(name, sizeof name), "d_list          ");
}

// The number counts only the blocks of type 96, so 1 and 2 mean positions 2 and 3 of the table.
TEST(ReadComponentName, NthControlBlockWithoutTerminator)
{
    ListFixture f;
    f.AddBlocks(kWindowBlocks);
    std::string buffer(40, ' ');
    ReadComponentName(f.List(), 2, &buffer[0]);
    EXPECT_EQ(buffer, "cb_1 from commandbutton" + std::string(17, ' '))
        << "trailing space kept, the rest as it was";
    // The buffer is reused without a new fill. The 12 characters of "w_base`cb_ok" replace "cb_1
    // from co", and the "mmandbutton" of the earlier name stays behind them.
    ReadComponentName(f.List(), 1, &buffer[0]);
    EXPECT_EQ(buffer, "w_base`cb_okmmandbutton" + std::string(17, ' '))
        << "only the name's characters are written";
    std::string untouched(40, ' ');
    // There are just two controls, so 3 finds nothing and the buffer must stay blank.
    ReadComponentName(f.List(), 3, &untouched[0]);
    ReadComponentName(nullptr, 1, &untouched[0]);
    EXPECT_EQ(untouched, std::string(40, ' '));
}

TEST(ReadReference, NameWithTerminatorAndItsType)
{
    ListFixture f;
    f.AddReference(7, "w_about");
    f.AddReference(3, "");
    f.AddReference(6, std::string(45, 'u'));
    char buffer[64];
    int32_t type = -5;

    memset(buffer, '#', sizeof buffer);
    // The result is the length of the name. "w_about" has 7 characters, which happens to equal the
    // stored type, so the type is checked separately.
    EXPECT_EQ(ReadReference(f.List(), 1, buffer, &type), 7);
    EXPECT_STREQ(buffer, "w_about");
    EXPECT_EQ(type, 7);

    memset(buffer, '#', sizeof buffer);
    // Both outputs are reset here, and the three failing calls below share one check that neither
    // was touched.
    type = -5;
    EXPECT_EQ(ReadReference(f.List(), 2, buffer, &type), 0) << "an empty name";
    EXPECT_EQ(ReadReference(f.List(), 4, buffer, &type), 0) << "no entry 4";
    EXPECT_EQ(ReadReference(nullptr, 1, buffer, &type), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(type, -5);

    // A stored name beyond the 40 characters of the contract is cut to fit the caller's 41 bytes.
    EXPECT_EQ(ReadReference(f.List(), 3, buffer, &type), 40);
    // Of the 45 stored characters 40 are copied and the terminator goes to index 40, so index 41
    // still holds the fill.
    EXPECT_EQ(std::string(buffer), std::string(40, 'u'));
    EXPECT_EQ(buffer[41], '#');
    EXPECT_EQ(type, 6);
}

// The length of the text already in the buffer tells how much room there is, so callers fill it
// with blanks first. The entry must be shorter than that text: 19 characters do not go into 19
// blanks but do go into 20, where the terminator takes the last place.
TEST(ReadListEntry, CopiesOnlyWhenShorterThanTheTextPassedIn)
{
    ListFixture f;
    ASSERT_NE(f.List()->AddString("public int ii_count"), 0u);  // 19 characters
    std::string blanks19(19, ' '), blanks20(20, ' ');
    EXPECT_EQ(ReadListEntry(f.List(), 1, &blanks19[0]), -1);
    EXPECT_EQ(blanks19, std::string(19, ' '));
    EXPECT_EQ(ReadListEntry(f.List(), 1, &blanks20[0]), 19);
    EXPECT_STREQ(blanks20.c_str(), "public int ii_count");

    std::string untouched(20, ' ');
    // A missing entry gives 0 and an entry that does not fit gives -1, so callers can tell the two
    // apart.
    EXPECT_EQ(ReadListEntry(f.List(), 2, &untouched[0]), 0);
    EXPECT_EQ(ReadListEntry(f.List(), 0, &untouched[0]), 0);
    EXPECT_EQ(ReadListEntry(nullptr, 1, &untouched[0]), 0) << "a list not made yet is empty";
    EXPECT_EQ(ReadListEntry(f.List(), 1, nullptr), -1) << "no buffer offers no room";
    EXPECT_EQ(untouched, std::string(20, ' '));
    EXPECT_EQ(ListCount(f.List()), 1);
    EXPECT_EQ(ListCount(nullptr), 0);
}

// The result is 1 for a match, 0 for a difference, and -1 if the two cannot be compared: one is
// null, one is a function and the other a subroutine, or a needed part is missing.
TEST(MatchPrototypes, ComparesReturnTypeNameAndArgumentTypes)
{
    const char* kBase = "public function integer of_x (integer a, string b)";
    struct Case {
        const char* First;
        const char* Second;
        int32_t Result;
    };
    // Access words, spacing, letter case and argument names do not count. After "readonly", string
    // against long still gives 1, so the type behind that word takes no part in the result.
    const Case cases[] = {
        {kBase, "function INTEGER OF_X(integer x,string y)", 1},
        {kBase, "function integer of_x (integer a)", 0},
        {"function integer of_x (integer a)", kBase, 0},
        {kBase, "function long of_x (integer a, string b)", 0},
        {kBase, "function integer of_y (integer a, string b)", 0},
        {kBase, "function integer of_x (integer a, long b)", 0},
        {kBase, "public subroutine of_x (integer a, string b)", -1},
        {"function integer of_x (readonly string a)", "function integer of_x (readonly long a)", 1},
        {"function integer of_x ()", "function integer of_x()", 1},
        {"function integer", "function integer of_x ()", -1},   // no name in the first
        {"function long", "function integer", 0},                // types differ before names count
        {"function ", "function integer of_x ()", -1},
        {nullptr, kBase, -1},
        {kBase, nullptr, -1},
    };
    for (const Case& c : cases) {
        // Null cases are printed as "(null)", since a null char pointer must not be streamed.
        EXPECT_EQ(MatchPrototypes(c.First, c.Second), c.Result)
            << (c.First ? c.First : "(null)") << " | " << (c.Second ? c.Second : "(null)");
    }
}

}  // namespace
