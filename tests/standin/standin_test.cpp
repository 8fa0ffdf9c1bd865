// The ORCA stand-in DLLs, called the way Zendry calls them: loaded by full path, every entry
// point looked up by name, every library a real file in the test's directory.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orca/orca_api.h"

namespace {

// The entry points of one loaded stand-in DLL.
struct Orca {
    HMODULE module = nullptr;
    PfnSessionOpen SessionOpen;
    PfnSessionClose SessionClose;
    PfnSessionSetLibraryList SessionSetLibraryList;
    PfnSessionSetCurrentAppl SessionSetCurrentAppl;
    PfnSessionGetError SessionGetError;
    PfnObjectQueryReference ObjectQueryReference;
    PfnObjectQueryHierarchy ObjectQueryHierarchy;
    PfnLibraryDirectory LibraryDirectory;
    PfnLibraryEntryInformation LibraryEntryInformation;
    PfnLibraryEntryExport LibraryEntryExport;
    PfnCompileEntryImport CompileEntryImport;
    PfnCompileEntryRegenerate CompileEntryRegenerate;
    PfnLibraryEntryCopy LibraryEntryCopy;
    PfnLibraryEntryMove LibraryEntryMove;
    PfnLibraryEntryDelete LibraryEntryDelete;
    PfnLibraryCreate LibraryCreate;
    PfnLibraryDelete LibraryDelete;
    PfnLibraryCommentModify LibraryCommentModify;
    PfnExecutableCreate ExecutableCreate;
    PfnDynamicLibraryCreate DynamicLibraryCreate;
};

const char* const kEntryPoints[] = {
    "PBORCA_SessionOpen", "PBORCA_SessionClose", "PBORCA_SessionSetLibraryList",
    "PBORCA_SessionSetCurrentAppl", "PBORCA_SessionGetError", "PBORCA_ObjectQueryReference",
    "PBORCA_ObjectQueryHierarchy", "PBORCA_LibraryDirectory", "PBORCA_LibraryEntryInformation",
    "PBORCA_LibraryEntryExport", "PBORCA_CompileEntryImport", "PBORCA_CompileEntryRegenerate",
    "PBORCA_LibraryEntryCopy", "PBORCA_LibraryEntryMove", "PBORCA_LibraryEntryDelete",
    "PBORCA_LibraryCreate", "PBORCA_LibraryDelete", "PBORCA_LibraryCommentModify",
    "PBORCA_ExecutableCreate", "PBORCA_DynamicLibraryCreate",
};

// Our failure codes as callers see them.
constexpr int32_t kBadSession = -1;
constexpr int32_t kNotFound = -3;
constexpr int32_t kNotALibrary = -4;
constexpr int32_t kDamaged = -5;
constexpr int32_t kWrongVersion = -6;
constexpr int32_t kEntryNotFound = -7;
constexpr int32_t kExists = -8;
constexpr int32_t kBufferTooSmall = -9;
constexpr int32_t kCompileFailed = -10;
constexpr int32_t kNoSuchApplication = -13;
constexpr int32_t kBadEntryName = -14;
constexpr int32_t kCommentTooLong = -16;
constexpr int32_t kNotProvided = -19;

std::string StandinPath(const std::string& relative)
{
    return std::string(ZENDRY_STANDIN_DIR) + "\\" + relative;
}

// Loads a DLL and looks its entry points up; missing ones stay null.
Orca LoadOrca(const std::string& path)
{
    Orca orca = {};
    orca.module = LoadLibraryA(path.c_str());
    if (orca.module == nullptr) return orca;
    FARPROC* slot = reinterpret_cast<FARPROC*>(&orca.SessionOpen);
    for (const char* name : kEntryPoints) *slot++ = GetProcAddress(orca.module, name);
    return orca;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Collected callback records.
struct DirLine {
    std::string name;
    int32_t type;
    std::string comments;
    int32_t time;
    int32_t size;
};
void __stdcall CollectDir(OrcaDirEntry* e, void* user)
{
    static_cast<std::vector<DirLine>*>(user)->push_back(
        {e->EntryName, e->EntryType, e->Comments, e->CreateTime, e->EntrySize});
}

struct Message {
    uint32_t line;
    std::string text;
};
void __stdcall CollectMessage(OrcaCompileError* e, void* user)
{
    static_cast<std::vector<Message>*>(user)->push_back({e->LineNumber, e->MessageText});
}

void __stdcall CollectAncestor(OrcaHierarchy* h, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(h->AncestorName);
}

void __stdcall CollectReference(OrcaReference* r, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(
        std::string(r->LibraryName) + ":" + r->EntryName + ":" + std::to_string(r->EntryType));
}

const char kBaseWindow[] =
    "$PBExportHeader$w_base.srw\r\n"
    "$PBExportComments$Base window\r\n"
    "forward\r\n"
    "global type w_base from window\r\n"
    "end type\r\n"
    "end forward\r\n"
    "\r\n"
    "global type w_base from window\r\n"
    "int Width=1000\r\n"
    "event ue_save pbm_custom01\r\n"
    "end type\r\n"
    "global w_base w_base\r\n"
    "\r\n"
    "on open;this.title = \"base\"\r\n"
    "end on\r\n";

const char kMainWindow[] =
    "forward\r\n"
    "global type w_main from w_base\r\n"
    "end type\r\n"
    "type cb_ok from commandbutton within w_main\r\n"
    "end type\r\n"
    "end forward\r\n"
    "\r\n"
    "global type w_main from w_base\r\n"
    "cb_ok cb_ok\r\n"
    "end type\r\n"
    "global w_main w_main\r\n"
    "\r\n"
    "forward prototypes\r\n"
    "public function integer wf_total (integer ai_x)\r\n"
    "end prototypes\r\n"
    "\r\n"
    "public function integer wf_total (integer ai_x);if ai_x > 0 then\r\n"
    "\treturn f_tax(ai_x)\r\n"
    "end if\r\n"
    "return 0\r\n"
    "end function\r\n"
    "\r\n"
    "on w_main.create\r\n"
    "call w_base::create\r\n"
    "this.cb_ok=create cb_ok\r\n"
    "end on\r\n"
    "\r\n"
    "event open;call super::open;dw_1.dataobject = \"d_orders\"\r\n"
    "end event\r\n"
    "\r\n"
    "type cb_ok from commandbutton within w_main\r\n"
    "int X=10\r\n"
    "end type\r\n";

// A test directory of its own with one session of one version.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orca_ = LoadOrca(StandinPath("pborc050.dll"));
        ASSERT_NE(orca_.module, nullptr) << GetLastError();
        session_ = orca_.SessionOpen();
        ASSERT_NE(session_, nullptr);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : dir_) {
            if (c == '/') c = '_';
        }
        CreateDirectoryA(dir_.c_str(), nullptr);
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((dir_ + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
    }
    void TearDown() override
    {
        if (session_) orca_.SessionClose(session_);
        if (orca_.module) FreeLibrary(orca_.module);
    }

    std::string Lib(const char* name) const { return dir_ + "\\" + name; }

    std::string Error()
    {
        char text[256];
        memset(text, 'x', sizeof text);
        orca_.SessionGetError(session_, text, sizeof text);
        return text;
    }

    void MakeLibrary(const std::string& path, const char* comment = "")
    {
        ASSERT_EQ(orca_.LibraryCreate(session_, path.c_str(), comment), 0) << Error();
    }

    void SetList(std::vector<std::string> names)
    {
        std::vector<char*> pointers;
        for (std::string& n : names) pointers.push_back(&n[0]);
        ASSERT_EQ(orca_.SessionSetLibraryList(session_, pointers.data(), (int32_t)pointers.size()), 0);
    }

    int32_t Import(const std::string& lib, const char* entry, int32_t type, const char* text,
                   const char* comments = "", std::vector<Message>* messages = nullptr)
    {
        std::vector<Message> ignored;
        return orca_.CompileEntryImport(session_, lib.c_str(), entry, type, comments, text,
                                        (int32_t)strlen(text), CollectMessage,
                                        messages ? messages : &ignored);
    }

    std::string Export(const std::string& lib, const char* entry, int32_t type)
    {
        std::vector<char> buffer(65536);
        int32_t result = orca_.LibraryEntryExport(session_, lib.c_str(), entry, type, buffer.data(),
                                                  (int32_t)buffer.size());
        return result == 0 ? std::string(buffer.data()) : "error " + std::to_string(result);
    }

    std::vector<DirLine> Directory(const std::string& lib, int32_t* result = nullptr)
    {
        std::vector<DirLine> lines;
        int32_t r = orca_.LibraryDirectory(session_, lib.c_str(), nullptr, 0, CollectDir, &lines);
        if (result) *result = r;
        return lines;
    }

    Orca orca_;
    HPBORCA session_ = nullptr;
    std::string dir_;
};

TEST(StandinDlls, EachVersionExportsTheTwentyEntryPointsByName)
{
    for (const char* dll : {"pborc030.dll", "pborc040.dll", "pborc050.dll"}) {
        HMODULE module = LoadLibraryA(StandinPath(dll).c_str());
        ASSERT_NE(module, nullptr) << dll << " " << GetLastError();
        for (const char* name : kEntryPoints) EXPECT_NE(GetProcAddress(module, name), nullptr) << dll << " " << name;
        FreeLibrary(module);
    }
}

TEST(StandinDlls, TestBuildsLackGetErrorOrFailToOpen)
{
    Orca lacking = LoadOrca(StandinPath("variants\\no-geterror\\pborc050.dll"));
    ASSERT_NE(lacking.module, nullptr);
    EXPECT_EQ(lacking.SessionGetError, nullptr);
    EXPECT_NE(lacking.SessionOpen, nullptr);
    FreeLibrary(lacking.module);

    Orca failing = LoadOrca(StandinPath("variants\\open-fails\\pborc050.dll"));
    ASSERT_NE(failing.module, nullptr);
    EXPECT_EQ(failing.SessionOpen(), nullptr);
    FreeLibrary(failing.module);
}

TEST_F(StandinTest, UnknownHandlesAreRefused)
{
    char buffer[64] = "";
    EXPECT_EQ(orca_.LibraryCreate(nullptr, Lib("a.pbl").c_str(), ""), kBadSession);
    EXPECT_EQ(orca_.LibraryDirectory((HPBORCA)&buffer, Lib("a.pbl").c_str(), nullptr, 0, nullptr, nullptr),
              kBadSession);
    orca_.SessionGetError(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "The session handle does not name an open session");
    orca_.SessionClose(nullptr);  // ignored
}

TEST_F(StandinTest, GetErrorCutsTheTextToTheBufferAndTerminatesIt)
{
    EXPECT_EQ(orca_.LibraryDirectory(session_, Lib("missing.pbl").c_str(), nullptr, 0, nullptr, nullptr),
              kNotFound);
    std::string full = Error();
    EXPECT_EQ(full, "The library file does not exist: " + Lib("missing.pbl"));
    char small[8];
    memset(small, '#', sizeof small);
    orca_.SessionGetError(session_, small, 5);
    EXPECT_STREQ(small, "The ");
    EXPECT_EQ(small[5], '#');
    orca_.SessionGetError(session_, small, 0);
    EXPECT_EQ(small[0], 'T');  // nothing written with size 0
}

TEST_F(StandinTest, CreateListCommentAndDeleteALibrary)
{
    std::string lib = Lib("new.pbl");
    MakeLibrary(lib, "First comment");
    EXPECT_EQ(orca_.LibraryCreate(session_, lib.c_str(), "other"), kExists);

    char comment[256];
    int32_t result = -99;
    std::vector<DirLine> lines;
    result = orca_.LibraryDirectory(session_, lib.c_str(), comment, sizeof comment, CollectDir, &lines);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(comment, "First comment");
    EXPECT_TRUE(lines.empty());

    ASSERT_EQ(orca_.LibraryCommentModify(session_, lib.c_str(), "Second"), 0);
    char cut[4];
    orca_.LibraryDirectory(session_, lib.c_str(), cut, sizeof cut, nullptr, nullptr);
    EXPECT_STREQ(cut, "Sec");
    EXPECT_EQ(orca_.LibraryCommentModify(session_, lib.c_str(), std::string(256, 'c').c_str()),
              kCommentTooLong);

    // The version digit where DetectVersion reads it.
    std::string bytes = ReadFile(lib);
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(18, 2), "05");

    EXPECT_EQ(orca_.LibraryDelete(session_, lib.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(lib.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(orca_.LibraryDelete(session_, lib.c_str()), kNotFound);
}

TEST_F(StandinTest, ImportExportRoundTripKeepsOneHeader)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    time_t before = time(nullptr);
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0) << Error();

    std::string exported = Export(lib, "w_base", kEntryWindow);
    EXPECT_EQ(exported, kBaseWindow);
    // Imported back as exported, with Zendry's header line dropped or not: the same export.
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, exported.c_str(), "Base window"), 0);
    EXPECT_EQ(Export(lib, "w_base", kEntryWindow), kBaseWindow);
    std::string withoutHeader = exported.substr(exported.find('\n') + 1);
    ASSERT_EQ(Import(lib, "W_BASE", kEntryWindow, withoutHeader.c_str(), "Base window"), 0);
    EXPECT_EQ(Export(lib, "w_base", kEntryWindow), kBaseWindow);

    EntryInformation info;
    memset(&info, 0x55, sizeof info);
    ASSERT_EQ(orca_.LibraryEntryInformation(session_, lib.c_str(), "w_base", kEntryWindow, &info), 0);
    EXPECT_STREQ(info.Comments, "Base window");
    EXPECT_GE(info.CreateTime, (int32_t)before);
    EXPECT_LE(info.CreateTime, (int32_t)time(nullptr));
    EXPECT_EQ(info.SourceSize, (int32_t)strlen(kBaseWindow));
    EXPECT_GT(info.ObjectSize, 0);

    std::vector<DirLine> lines = Directory(lib);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "w_base");  // the name as first imported
    EXPECT_EQ(lines[0].type, kEntryWindow);
    EXPECT_EQ(lines[0].comments, "Base window");
    EXPECT_EQ(lines[0].time, info.CreateTime);
    EXPECT_EQ(lines[0].size, info.ObjectSize + info.SourceSize);

    // Without comments there is no comments line.
    ASSERT_EQ(Import(lib, "f_one", kEntryFunction, "global type f_one from function_object\r\nend type\r\n"), 0);
    EXPECT_EQ(Export(lib, "f_one", kEntryFunction),
              "$PBExportHeader$f_one.srf\r\nglobal type f_one from function_object\r\nend type\r\n");
    EXPECT_EQ(orca_.LibraryEntryInformation(session_, lib.c_str(), "f_one", kEntryWindow, &info), kEntryNotFound);
}

TEST_F(StandinTest, ExportRefusesABufferTooSmallAndWritesNothing)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    ASSERT_EQ(Import(lib, "w_base", kEntryWindow, kBaseWindow, "Base window"), 0);
    size_t length = strlen(kBaseWindow);
    std::vector<char> buffer(length + 8, '#');
    EXPECT_EQ(orca_.LibraryEntryExport(session_, lib.c_str(), "w_base", kEntryWindow, buffer.data(),
                                       (int32_t)length),
              kBufferTooSmall);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(length + 8, '#'));
    EXPECT_EQ(orca_.LibraryEntryExport(session_, lib.c_str(), "w_base", kEntryWindow, buffer.data(),
                                       (int32_t)length + 1),
              0);
    EXPECT_EQ(std::string(buffer.data()), kBaseWindow);
    EXPECT_EQ(buffer[length + 1], '#');
}

TEST_F(StandinTest, ImportRefusesBadNamesTypesAndLibraries)
{
    std::string lib = Lib("ui.pbl");
    MakeLibrary(lib);
    EXPECT_EQ(Import(lib, "", kEntryWindow, "x"), kBadEntryName);
    EXPECT_EQ(Import(lib, "w main", kEntryWindow, "x"), kBadEntryName);
    EXPECT_EQ(Import(lib, std::string(41, 'w').c_str(), kEntryWindow, "x"), kBadEntryName);
    EXPECT_EQ(Import(lib, "w_x", 11, "x"), -15);
    EXPECT_EQ(Import(lib, "w_x", kEntryWindow, "x", std::string(256, 'c').c_str()), kCommentTooLong);
    EXPECT_EQ(Import(Lib("none.pbl"), "d_x", kEntryDataWindow, "x"), kNotFound);
    EXPECT_TRUE(Directory(lib).empty());
}

TEST_F(StandinTest, CurrentApplicationMustBeAnApplicationEntry)
{
    std::string lib = Lib("app.pbl");
    MakeLibrary(lib);
    ASSERT_EQ(Import(lib, "sales", kEntryApplication,
                     "global type sales from application\r\nend type\r\n"), 0) << Error();
    ASSERT_EQ(Import(lib, "w_sales", kEntryWindow, "global type w_sales from window\r\nend type\r\n"), 0);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "SALES"), 0);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "w_sales"), kNoSuchApplication);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, lib.c_str(), "stub"), kNoSuchApplication);
    EXPECT_EQ(Error(), "The library holds no application of that name: stub in " + lib);
    EXPECT_EQ(orca_.SessionSetCurrentAppl(session_, Lib("none.pbl").c_str(), "sales"), kNotFound);
}

// Runs a command line in the test's directory; returns its exit code and its output.
int RunProgram(const std::string& commandLine, const std::string& directory, std::string* output)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    std::string outPath = directory + "\\run.out";
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  directory.c_str(), &startup, &process);
    CloseHandle(out);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (output) *output = ReadFile(outPath);
    return (int)code;
}

TEST_F(StandinTest, OrcatoolMakesALibraryFromExportFilesInAnyOrder)
{
    // w_main comes first although it inherits from w_base: the tool tries it again.
    WriteFile(Lib("w_main.srw"), std::string("$PBExportHeader$w_main.srw\r\n") + kMainWindow);
    WriteFile(Lib("w_base.srw"), kBaseWindow);
    std::string tool = "\"" + StandinPath("orcatool.exe") + "\"";
    std::string output;
    ASSERT_EQ(RunProgram(tool + " create ui.pbl 5 \"Two windows\" w_main.srw w_base.srw", dir_, &output), 0)
        << output;
    ASSERT_EQ(RunProgram(tool + " list ui.pbl", dir_, &output), 0);
    EXPECT_NE(output.find("ui.pbl: version 5, 2 entries, comment: Two windows"), std::string::npos) << output;
    EXPECT_NE(output.find("w_base.srw\twindow\t"), std::string::npos) << output;
    EXPECT_NE(output.find("\tBase window"), std::string::npos) << output;
    EXPECT_EQ(Export(Lib("ui.pbl"), "w_base", kEntryWindow), kBaseWindow);
    ASSERT_EQ(RunProgram(tool + " export ui.pbl w_base.srw", dir_, &output), 0);
    EXPECT_EQ(output, kBaseWindow);

    // A file that does not compile: reported with its line, and no library is left behind.
    WriteFile(Lib("w_bad.srw"), "$PBExportHeader$w_bad.srw\r\nglobal type w_bad from w_none\r\nend type\r\n");
    ASSERT_EQ(RunProgram(tool + " create bad.pbl 5 \"\" w_bad.srw", dir_, &output), 1);
    EXPECT_NE(output.find("w_bad.srw(2): ancestor \"w_none\""), std::string::npos) << output;
    EXPECT_EQ(GetFileAttributesA(Lib("bad.pbl").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StandinTest, BuildingExecutablesIsNotProvided)
{
    EXPECT_EQ(orca_.ExecutableCreate(session_, "a.exe", "", "", nullptr, nullptr, nullptr, 0, 0),
              kNotProvided);
    EXPECT_EQ(orca_.DynamicLibraryCreate(session_, Lib("a.pbl").c_str(), "", 0), kNotProvided);
    EXPECT_EQ(Error(), "Building executables and dynamic libraries is not provided: dynamic library");
}

}  // namespace
