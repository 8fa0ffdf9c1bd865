// Which ORCA library serves each PowerBuilder version on Windows, for the tool's own calls and for
// the DLL (tool_platform_win.cpp's LoadOrca takes its entry points).
//
// An installed ORCA comes first, found where the DLL looks: for version 5 in PowerBuilder 5's
// folder (the "Path" value of its App Paths key), then on the system's search path (the tool's
// folder, the current folder, the system folders, PATH). When none is installed, Zendry's own
// ORCA serves, from the package's orca folder (..\orca from the folder of zendry.exe): the tool
// adds that folder at the end of its own PATH, so that the DLL finds it too but never ahead of
// an installed one, and says once on stderr which file it uses.
#pragma once

#include <windows.h>

#include <string>

// The ORCA library of `version` (3, 4 or 5), loaded for the tool's own calls after arranging
// that the DLL finds the same one; null with the reason (and how to get an ORCA) in *error.
// The caller frees the module.
HMODULE LoadOrcaLibrary(int version, std::string* error);
