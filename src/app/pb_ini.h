// Finding PowerBuilder's settings file, and what the running PowerBuilder has open.
#pragma once

#include <stdint.h>

// The length of the path of the first PB.INI whose section has a non-empty value for key, with
// the path in buffer (size bytes); 0 with the buffer empty when none has. The candidates, in
// order: the current directory, PowerBuilder 5's directory (the Windows directory when that is
// unknown), and each directory of the search list (PBINI, then PATH) up to its first empty
// element. A candidate whose path does not fit the buffer is skipped.
int32_t FindPBIni(char* buffer, int32_t size, const char* section, const char* key);

// The search list is built on the first search and kept for the process; this makes the next
// search build it again from the environment (for tests).
void ForgetPBIniSearchList();

// The running PowerBuilder's version with its current application (GetCurrentPBInfo):
// -1 when a buffer is short, 0 when no PowerBuilder or no PB.INI with its marker key is found,
// the PB.INI path's length when that file lacks AppLib or AppName or its path does not fit
// iniPath, else the version with the three texts and *version filled.
int32_t CurrentPBInfo(char* appName, char* appLibrary, char* iniPath, int32_t* version);
