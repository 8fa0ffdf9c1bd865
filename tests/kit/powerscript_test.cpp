// The PowerScript declarations of the caller kit, read back by the library's own analysis: an
// external function for every exported function of the module definition, and the notice
// structures, as a PowerScript caller's object would hold them.
#include <windows.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_app.h"
#include "zendry32.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The exported functions of the .def: "    Name@bytes @ordinal" (data lines have no '@bytes').
std::set<std::string> DefinedFunctions()
{
    std::set<std::string> names;
    std::istringstream def(ReadAll(std::string(ZENDRY_SOURCE_DIR) + "\\src\\exports\\zendry32.def"));
    std::string line;
    while (std::getline(def, line)) {
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == ';') continue;
        size_t at = line.find('@', first);
        size_t ordinal = line.find(" @", first);
        if (at == std::string::npos || at >= ordinal) continue;
        names.insert(line.substr(first, at - first));
    }
    return names;
}

// "function long VInit (long al_unused1, long al_unused2) library ..." -> "VInit"
std::string FunctionName(const std::string& declaration)
{
    std::istringstream head(declaration.substr(0, declaration.find('(')));
    std::string word, last;
    while (head >> word) last = word;
    return last;
}

TEST(PowerScriptDeclarations, AnalysisFindsEveryExportedFunctionOnce)
{
    // Copied beside the test, so that the path stays within the file-name field.
    std::string text = ReadAll(std::string(ZENDRY_SOURCE_DIR) + "\\sdk\\powerscript\\n_zendry32.sru");
    ASSERT_FALSE(text.empty());
    WriteTestFile("n_zendry32.sru", text);
    AppRecord* app = MakeTestApp();
    ASSERT_NE(app, nullptr);
    ZendryObject obj = VGetObjectFromFile(app, "n_zendry32.sru", ZENDRY_LEVEL_ANALYSED);
    ASSERT_NE(obj, nullptr) << "error " << VGetError(app);
    EXPECT_EQ(GetObjectMode(obj), ZENDRY_MODE_ANALYSED);

    std::set<std::string> expected = DefinedFunctions();
    ASSERT_EQ(expected.size(), 80u);
    EXPECT_EQ(GetObjectExtFunctionsCount(obj), (int32_t)expected.size());
    std::set<std::string> declared;
    for (int32_t n = 1; n <= GetObjectExtFunctionsCount(obj); ++n) {
        std::string buffer(511, ' ');
        ASSERT_GT(GetObjectExtFunctions(obj, n, &buffer[0]), 0) << n;
        std::string line = buffer.c_str();
        EXPECT_NE(line.find("library \"zendry32.dll\""), std::string::npos) << line;
        EXPECT_TRUE(declared.insert(FunctionName(line)).second) << "twice: " << line;
    }
    EXPECT_EQ(declared, expected);
    EXPECT_EQ(GetObjectStructuresCount(obj), 3) << "the directory, reference and ancestor notices";
    DestroyAppRecord(app);
}

}  // namespace
