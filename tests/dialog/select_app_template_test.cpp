// The dialog template and the filter string as the built DLL carries them.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One control of a DLGTEMPLATE, as stored.
struct TemplateControl {
    DWORD style = 0;
    int id = 0, x = 0, y = 0, width = 0, height = 0;
    int classAtom = 0;  // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    int width = 0, height = 0;
    std::string caption, font;
    int pointSize = 0;
    std::vector<TemplateControl> controls;
};

// Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII texts compared here.
// One char comes out per unit, and NameOrOrdinal relies on that to work out how far to advance.
std::string Narrow(const WCHAR* text)
{
    std::string out;
    for (; *text != 0; ++text) out += (char)*text;
    return out;
}

// Reads a name-or-ordinal field: the text, or "#<ordinal>", advancing past it.
std::string NameOrOrdinal(const WORD*& at, int* ordinal)
{
    // A first WORD of 0xFFFF means the next WORD is an ordinal: FFFF 0080 gives "#128", sets
    // ordinal to 128 and moves two WORDs on.
    if (*at == 0xFFFF) {
        if (ordinal != nullptr) *ordinal = at[1];
        std::string text = "#" + std::to_string(at[1]);
        at += 2;
        return text;
    }
    std::string text = Narrow(reinterpret_cast<const WCHAR*>(at));
    // The terminator is skipped too, so an empty text, a lone zero WORD, still advances by one.
    at += text.size() + 1;
    return text;
}

// Walks a plain DLGTEMPLATE, not the extended form, whose header is laid out differently. The
// fields after the header vary in length, so each must be read in stored order to find the next.
// Everything is copied out, so the result outlives the resource.
DialogTemplate ParseTemplate(const void* resource)
{
    const DLGTEMPLATE* header = static_cast<const DLGTEMPLATE*>(resource);
    DialogTemplate dialog;
    dialog.style = header->style;
    dialog.width = header->cx;
    dialog.height = header->cy;
    const WORD* at = reinterpret_cast<const WORD*>(header + 1);
    // Both results are dropped, but the calls must stay: they move the cursor to the caption.
    NameOrOrdinal(at, nullptr);  // menu
    NameOrOrdinal(at, nullptr);  // class
    dialog.caption = NameOrOrdinal(at, nullptr);
    // Point size and font are stored only under DS_SETFONT; reading them without it would eat into
    // the first control.
    if (header->style & DS_SETFONT) {
        dialog.pointSize = *at++;
        dialog.font = NameOrOrdinal(at, nullptr);
    }
    for (int i = 0; i < header->cdit; ++i) {
        // Each item starts on a DWORD boundary. An address ending in 0x12 becomes 0x14, while one
        // ending in 0x14 stays.
        at = reinterpret_cast<const WORD*>(((uintptr_t)at + 3) & ~(uintptr_t)3);
        const DLGITEMTEMPLATE* item = reinterpret_cast<const DLGITEMTEMPLATE*>(at);
        TemplateControl control;
        control.style = item->style;
        // The id is an unsigned WORD, so an id of -1 reads as 65535, as the "Current Version:" row
        // expects.
        control.id = item->id;
        control.x = item->x;
        control.y = item->y;
        control.width = item->cx;
        control.height = item->cy;
        at = reinterpret_cast<const WORD*>(item + 1);
        // classAtom stays 0 when the class is stored by name, because only the ordinal branch
        // writes it.
        NameOrOrdinal(at, &control.classAtom);
        control.text = NameOrOrdinal(at, nullptr);
        WORD extra = *at++;
        at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + extra);
        dialog.controls.push_back(control);
    }
    return dialog;
}

// The caller checks for null and releases the module with FreeLibrary.
HMODULE LoadDll()
{
    return LoadLibraryA((std::string(ZENDRY_BIN_DIR) + "\\zendry32.dll").c_str());
}

TEST(SelectApplicationTemplate, HoldsTheDialogAndItsControls)
{
    HMODULE dll = LoadDll();
    ASSERT_NE(dll, nullptr);
    HRSRC found = FindResourceA(dll, MAKEINTRESOURCEA(103), (LPCSTR)RT_DIALOG);
    ASSERT_NE(found, nullptr);
    // The locked pointer leads into the loaded module, so parsing has to happen before
    // FreeLibrary.
    DialogTemplate dialog = ParseTemplate(LockResource(LoadResource(dll, found)));

    EXPECT_EQ(dialog.caption, "Select Application");
    EXPECT_EQ(dialog.width, 222);
    EXPECT_EQ(dialog.height, 208);
    EXPECT_EQ(dialog.font, "MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    const DWORD frame = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(dialog.style & frame, frame);

    const int B = 0x80, E = 0x81, S = 0x82, L = 0x83, C = 0x85;
    // The low four bits hold a number, not flags. BS_DEFPUSHBUTTON (1) is contained in
    // BS_AUTOCHECKBOX (3), so a test for set bits would confuse the two; the kind is compared for
    // equality instead.
    const DWORD kButtonKind = 0xF;
    // Rows stand in template order, since the loop pairs them with the parsed controls by index.
    struct Expected {
        int id, classAtom;
        const char* text;
        int x, y, width, height;
        DWORD styles;  // bits that must be set (for buttons, the kind in the low four bits)
        bool visible;
    } expected[] = {
        {1089, S, "Application:", 7, 4, 42, 10, 0, true},
        {6862, L, "", 6, 15, 98, 39, LBS_SORT | LBS_NOTIFY | WS_VSCROLL, true},
        {1003, B, "Auto detect", 106, 20, 52, 10, BS_AUTOCHECKBOX, true},
        {1006, B, "5", 107, 33, 15, 10, BS_AUTORADIOBUTTON | WS_GROUP, true},
        {1005, B, "4", 128, 33, 15, 10, BS_AUTORADIOBUTTON, true},
        {1004, B, "3", 151, 33, 14, 10, BS_AUTORADIOBUTTON, true},
        {65535, S, "Current Version:", 93, 56, 52, 8, 0, true},
        {6508, S, "4", 144, 56, 9, 8, 0, true},
        {1, B, "OK", 177, 6, 39, 14, BS_DEFPUSHBUTTON, true},
        {2, B, "Cancel", 177, 25, 39, 14, BS_PUSHBUTTON, true},
        {1038, B, "&Help", 177, 44, 39, 14, BS_PUSHBUTTON, true},
        {1090, S, "Comments:", 6, 56, 37, 10, 0, true},
        {6506, E, "", 6, 67, 210, 20, ES_MULTILINE | ES_READONLY | WS_VSCROLL, true},
        {6503, S, "&Libraries:", 7, 92, 70, 9, 0, true},
        {1120, L, "", 6, 104, 75, 71, 0, true},
        {6507, S, "&Directories:", 89, 92, 40, 9, 0, true},
        {1088, S, "", 130, 92, 75, 9, 0, true},
        {1121, L, "", 87, 104, 129, 51, 0, true},
        {1091, S, "Dri&ves:", 97, 163, 22, 9, 0, true},
        {1137, C, "", 124, 163, 91, 45, 0, true},
        {6504, E, "", 6, 180, 200, 22, ES_MULTILINE | ES_READONLY | WS_VSCROLL, true},
        {1152, E, "", 168, 187, 7, 12, 0, false},
        {1136, C, "", 187, 194, 16, 30, 0, false},
        {1040, B, "&Read Only", 184, 185, 25, 12, BS_AUTOCHECKBOX, false},
    };
    // Stops the test on a count mismatch, which would otherwise let the loop index past the table.
    ASSERT_EQ(dialog.controls.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const TemplateControl& got = dialog.controls[i];
        const Expected& want = expected[i];
        SCOPED_TRACE("control " + std::to_string(want.id));
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.classAtom, want.classAtom);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        if (want.classAtom == B) {
            EXPECT_EQ(got.style & kButtonKind, want.styles & kButtonKind);
            // Beyond the kind, only the wanted bits must be present. For id 1006 that is WS_GROUP;
            // further style bits are allowed.
            EXPECT_EQ(got.style & ~kButtonKind & want.styles, want.styles & ~kButtonKind);
        } else {
            EXPECT_EQ(got.style & want.styles, want.styles);
        }
        // Visibility is compared both ways, so a hidden control that turns visible fails as well.
        EXPECT_EQ((got.style & WS_VISIBLE) != 0, want.visible);
    }
    FreeLibrary(dll);
}

TEST(SelectApplicationTemplate, HoldsTheLibraryFilter)
{
    HMODULE dll = LoadDll();
    ASSERT_NE(dll, nullptr);
    char filter[256] = "";
    // LoadStringA returns the number of characters copied, or 0 when the string is absent. Every
    // description and pattern in the text ends with a bar, the last one included.
    EXPECT_GT(LoadStringA(dll, 110, filter, sizeof filter), 0);
    EXPECT_STREQ(filter, "Libraries(*.PBL)|*.pbl|Run-Time Libraries(*.PBD)|*.pbd|");
    FreeLibrary(dll);
}

}  // namespace
