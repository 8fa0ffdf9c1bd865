// Whole files as strings, for the tests of both trees.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The file's bytes into *text; false when it cannot be opened (text untouched).
inline bool ReadFileText(const std::string& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    *text = all.str();
    return true;
}

// The file's bytes; empty when it cannot be opened.
inline std::string ReadFileText(const std::string& path)
{
    std::string text;
    ReadFileText(path, &text);
    return text;
}

// Makes the file hold exactly text; false when it cannot be written completely.
inline bool WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return !file.fail();
}
