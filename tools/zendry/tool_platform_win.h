// What the tool's Win32 files share of its Win32 system layer beyond tool_platform.h: the wide
// paths that file calls of any length take, and the atomic write to one.
#pragma once

#include <string>

// The full wide path of a path, in the long form (\\?\) where it is longer than MAX_PATH allows.
std::wstring WidePath(const std::string& path);

// WriteFileAtomically (tool_platform.h) to a wide path as the file calls take it.
bool WriteFileAtomicallyWide(const std::wstring& target, const std::string& bytes, bool durable,
                             std::string* error);
