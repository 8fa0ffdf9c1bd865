// Application records for tests, made without ORCA and destroyed with all they own.
#pragma once

#include <string>

#include "app/app_record.h"

AppRecord* MakeTestApp();             // created, registered and prepared
void DestroyTestApp(AppRecord* app);  // its listed objects, its lists, the record

// Writes bytes to a file in the test's directory and returns its name.
std::string WriteTestFile(const std::string& name, const std::string& bytes);
