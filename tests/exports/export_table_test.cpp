// The built DLL exports exactly the functions of its module definition, each by its
// undecorated name and at its ordinal, and needs no DLL beyond the system's.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The tests compare the built DLL with its module definition, which is parsed into pairs of name
// and ordinal. One test looks up every pair through the loader, another walks the export directory
// in memory for names the definition lacks, and the last checks the exported variable. Each loads
// the DLL itself and releases it at the end.
struct ExportLine {
    std::string name;
    int ordinal;
};

// The enabled lines of the .def: "    Name@bytes @ordinal" (or "Name @ordinal DATA").
std::vector<ExportLine> ReadDefinition()
{
    std::vector<ExportLine> lines;
    std::ifstream def(std::string(ZENDRY_SOURCE_DIR) + "\\src\\exports\\zendry32.def");
    std::string line;
    bool inExports = false;
    while (std::getline(def, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (line.rfind("EXPORTS", 0) == 0) {
            inExports = true;
            continue;
        }
        size_t first = line.find_first_not_of(' ');
        if (!inExports || first == std::string::npos || line[first] == ';') continue;
        // The space tells the ordinal's '@' from the one in a decorated name: "Foo@8 @12" splits
        // into "Foo@8" and "12", and the symbol is then cut to "Foo".
        size_t at = line.find(" @", first);
        if (at == std::string::npos) continue;
        std::string symbol = line.substr(first, at - first);
        size_t decoration = symbol.find('@');
        if (decoration != std::string::npos) symbol.resize(decoration);
        // The conversion stops at the first character that is no digit, so a trailing DATA does no
        // harm.
        lines.push_back({symbol, std::stoi(line.substr(at + 2))});
    }
    return lines;
}

std::string DllPath() { return std::string(ZENDRY_BIN_DIR) + "\\zendry32.dll"; }

TEST(ExportTable, EveryExportByNameAndOrdinal)
{
    std::vector<ExportLine> lines = ReadDefinition();
    ASSERT_FALSE(lines.empty());
    HMODULE dll = LoadLibraryA(DllPath().c_str());
    ASSERT_NE(dll, nullptr) << "LoadLibrary failed with " << GetLastError();
    for (const ExportLine& e : lines) {
        FARPROC byName = GetProcAddress(dll, e.name.c_str());
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byName, nullptr) << e.name;
        // Equal addresses show that name and ordinal lead to the same export; a name found at
        // another ordinal fails here.
        EXPECT_EQ(byName, byOrdinal) << e.name << " is not at ordinal " << e.ordinal;
    }
    FreeLibrary(dll);
}

TEST(ExportTable, NothingBeyondTheTable)
{
    std::vector<ExportLine> lines = ReadDefinition();
    HMODULE dll = LoadLibraryA(DllPath().c_str());
    ASSERT_NE(dll, nullptr);
    // Walk the DLL's own export directory: every name must be one of the table's.
    auto base = reinterpret_cast<const unsigned char*>(dll);
    // A module handle is the address the image is mapped at, so the relative addresses in its
    // headers only need the base added.
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    // The equal count catches missing names, while the loop below catches unknown ones.
    EXPECT_EQ(exports->NumberOfNames, lines.size());
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        std::string name = reinterpret_cast<const char*>(base + names[i]);
        bool known = false;
        for (const ExportLine& e : lines) known = known || e.name == name;
        EXPECT_TRUE(known) << name << " is exported but not in the table";
        EXPECT_EQ(name.find('@'), std::string::npos) << name << " is decorated";
    }
    FreeLibrary(dll);
}

TEST(ExportTable, DataExportStartsNull)
{
    HMODULE dll = LoadLibraryA(DllPath().c_str());
    ASSERT_NE(dll, nullptr);
    // For a data export the lookup gives the address of the variable, not its value, hence the
    // pointer to a pointer.
    auto byName = reinterpret_cast<void**>(GetProcAddress(dll, "hDLLInstance"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(reinterpret_cast<void**>(GetProcAddress(dll, MAKEINTRESOURCEA(4))), byName);
    // Loading the DLL must leave the variable null.
    EXPECT_EQ(*byName, nullptr);
    FreeLibrary(dll);
}

}  // namespace
