// Application records for tests, made without ORCA: free one with DestroyAppRecord, which
// frees every object and list it owns.
#pragma once

#include <string>

#include "app/app_record.h"

AppRecord* MakeTestApp();  // created, registered and prepared; null on failure

// Writes bytes to a file in the test's directory and returns its name.
std::string WriteTestFile(const std::string& name, const std::string& bytes);
