// The example application in the test's directory, and the helpers that read objects back.
#include "sales_fixture.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "object/object_record.h"
#include "orca/orca_api.h"

// Prepares the example application in the current directory for each test and takes it down again.
// SetUp copies the files, points hDLLInstance at a module in that directory, calls VInit and opens
// the application; TearDown closes it before WEP. The helpers turn the exports' buffers and counts
// into strings and vectors that tests can compare. NotificationWindow keeps what it receives in
// variables of this file, which its constructor resets, so two windows at once would mix their
// records.
const char* const kSalesLibrary = "sales.pbl";
const char* const kUiLibrary = "salesui.pbl";
const char* const kDataLibrary = "salesdat.pbl";

namespace {

const char* const kExampleFiles[] = {"sales.pbl", "salesui.pbl", "salesdat.pbl", "pb.ini"};

// Overwrites an existing file, so changes an earlier test made to a library are gone. A failed
// assertion leaves only this function; SetUp goes on.
void CopyInto(const std::string& directory, const char* name)
{
    std::string source = directory + "\\" + name;
    ASSERT_TRUE(CopyFileA(source.c_str(), name, FALSE)) << source << ": " << GetLastError();
}

// A module of the test's directory: work libraries are made beside the module that
// hDLLInstance names, and the executable's directory is shared with the other tests.
void* WorkingDirectoryModule()
{
    // Loaded once per process and kept, since Windows does not let a loaded DLL's file be
    // overwritten by a second copy.
    static HMODULE module = nullptr;
    if (module == nullptr) {
        std::string anchor = std::string(ZENDRY_STANDIN_DIR) + "\\pborc050.dll";
        EXPECT_TRUE(CopyFileA(anchor.c_str(), "anchor.dll", FALSE)) << GetLastError();
        char path[MAX_PATH];
        // The full path makes LoadLibraryA take this very copy instead of searching for the name.
        GetFullPathNameA("anchor.dll", sizeof path, path, nullptr);
        module = LoadLibraryA(path);
    }
    EXPECT_NE(module, nullptr);
    return module;
}

}  // namespace

void SalesApp::SetUp()
{
    for (const char* name : kExampleFiles) CopyInto(ZENDRY_EXAMPLES_DIR, name);
    CopyInto(ZENDRY_STANDIN_DIR, "pborc050.dll");
    // Has to be set before OpenApp, which makes the work library beside this module.
    hDLLInstance = WorkingDirectoryModule();
    VInit(0, 0);
    char iniPath[1] = "";
    app = OpenApp("sales", kSalesLibrary, iniPath, 0);
    ASSERT_NE(app, nullptr) << "OpenApp failed with " << VGetError(nullptr);
    ASSERT_EQ(VGetReadOnly(app), 0);
    // PowerBuilder's App Paths key, set by another test of the prefix, would have version 5
    // loaded from elsewhere.
    char loaded[MAX_PATH] = "";
    char copied[MAX_PATH] = "";
    // If no such module is loaded, the handle is null and the executable's path comes back, so the
    // comparison below fails in that case too.
    GetModuleFileNameA(GetModuleHandleA("pborc050.dll"), loaded, sizeof loaded);
    GetFullPathNameA("pborc050.dll", sizeof copied, copied, nullptr);
    ASSERT_EQ(lstrcmpiA(loaded, copied), 0) << "ORCA was loaded from " << loaded;
}

void SalesApp::TearDown()
{
    // TearDown also runs after a failed SetUp, when there may be no application to close.
    if (app != nullptr) {
        EXPECT_EQ(CloseApp(app), 1);
    }
    WEP(0);
    hDLLInstance = nullptr;
}

std::string Blanks(size_t n) { return std::string(n, ' '); }

std::string SourceOf(ZendryObject obj)
{
    // The text is loaded first: its size may differ from the one known before.
    char probe[1];
    // The capacity of 0 makes this a call for loading only; probe just supplies a valid pointer.
    GetObjectSource(obj, probe, 0);
    int32_t size = GetSourceSize(obj);
    if (size < 0) return "";
    // One byte more than the text for the NUL, which the resize below drops again.
    std::string text((size_t)size + 1, '\0');
    if (GetObjectSource(obj, &text[0], size + 1) != 0) return "";
    text.resize((size_t)size);
    return text;
}

std::vector<std::string> ListOf(ZendryObject obj,
                                int32_t(__stdcall* reader)(ZendryObject, int32_t, char*))
{
    std::vector<std::string> entries;
    for (int32_t n = 1;; ++n) {
        // The reader is not told the capacity, so 600 bytes must hold the longest entry of a list.
        std::string buffer = Blanks(600);
        if (reader(obj, n, &buffer[0]) <= 0) break;
        entries.push_back(buffer.c_str());
    }
    return entries;
}

std::vector<std::string> CompileErrorsOf(ZendryObject obj)
{
    std::vector<std::string> lines;
    for (int32_t n = 1;; ++n) {
        std::string buffer = Blanks(600);
        if (GetObjectError(obj, n, &buffer[0], 0) <= 0) break;
        lines.push_back(buffer.c_str());
    }
    return lines;
}

std::vector<std::string> ReferencesOf(ZendryObject obj)
{
    std::vector<std::string> references;
    int32_t count = GetObjectReferencesCount(obj);
    // Goes by the count and not by the reader's result, so an entry that cannot be read still
    // shows up, as "-1:".
    for (int32_t n = 1; n <= count; ++n) {
        char name[64] = "";
        int32_t type = -1;
        GetObjectReferences(obj, n, name, &type);
        references.push_back(std::to_string(type) + ":" + name);
    }
    return references;
}

std::string LibraryPath(ZendryApp app, int32_t index)
{
    char path[MAX_PATH] = "";
    if (VGetLibrary(app, index, path, sizeof path) <= 0) return "";
    return path;
}

std::string ErrorText(ZendryApp app)
{
    char text[64] = "";
    VGetErrorExt(app, text, sizeof text);
    return text;
}

void ReplaceSource(ZendryObject handle, const std::string& text)
{
    ObjectRecord* obj = static_cast<ObjectRecord*>(handle);
    ReleaseSource(obj);
    // The zeroed extra byte ends the text. SourceMemory holds the allocation and SourceText the
    // start of the text in it, here the same address; SourceSize leaves the NUL out.
    char* memory = static_cast<char*>(calloc(text.size() + 1, 1));
    ASSERT_NE(memory, nullptr);
    memcpy(memory, text.data(), text.size());
    obj->SourceMemory = memory;
    obj->SourceText = memory;
    obj->SourceSize = (int32_t)text.size();
}

namespace {

// What the window has received; one window exists at a time.
std::vector<std::string> received;
int32_t referencesExpected = 0;

void RecordNotification(WPARAM wParam, LPARAM lParam)
{
    // A wParam other than 0 is written into the note, so that the comparison with the expected
    // names fails visibly.
    std::string note = wParam == 0 ? "" : "wParam!=0 ";
    // The message does not say which record lParam points to, so position decides. With 2
    // references expected, the first two notes are read as references and the third as an
    // ancestor; a wrong count would read a record as the wrong type.
    if ((int32_t)received.size() < referencesExpected) {
        const OrcaReference* reference = reinterpret_cast<const OrcaReference*>(lParam);
        note += std::to_string(reference->EntryType) + ":" + reference->EntryName;
    } else {
        note += reinterpret_cast<const OrcaHierarchy*>(lParam)->AncestorName;
    }
    received.push_back(note);
}

}  // namespace

NotificationWindow::NotificationWindow()
    : window_([](UINT, WPARAM wParam, LPARAM lParam) { RecordNotification(wParam, lParam); })
{
    received.clear();
    referencesExpected = 0;
}

void NotificationWindow::ExpectReferences(int32_t count) { referencesExpected = count; }

const std::vector<std::string>& NotificationWindow::Received() const { return received; }
