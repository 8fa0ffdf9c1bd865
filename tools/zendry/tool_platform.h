// What the tool needs of the operating system, in one small layer: paths, files and folders,
// the standard streams, the window that the DLL sends its reports to, and the ORCA library
// that the tool calls itself. tool_platform_win.cpp holds the Win32 form (zendry.exe over
// zendry32.dll), tool_platform_posix.cpp the native one (the exports and our ORCA linked in).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "orca/orca_api.h"

// ---- Paths

// Whether c separates a path's folders: '\\' and '/' on Windows, '/' natively.
bool IsPathSeparator(char c);
// Whether a path names its place from the root (C:..., \\... or /... on Windows, /... natively).
bool IsAbsolutePath(const std::string& path);
// The separator that joins a name to a folder the user wrote: the last separator the folder's
// text holds, else '/', which both systems take; so a path the tool prints is written as the
// user wrote its folder, the same in either build.
char SeparatorFor(const std::string& folder);
// The full path of a file or folder, which need not exist: the current folder before a
// relative path, "." and ".." folded away. The path as given when none can be formed.
std::string FullPath(const std::string& path);
// A shorter name for the file at fullPath (which need not exist; its folder must) that reads and
// writes reach the file itself through: Windows' short (8.3) form; natively the name in a link
// to its folder, made in aliasFolder (the links are removed with that folder). fullPath when
// there is none.
std::string ShortName(const std::string& fullPath, const std::string& aliasFolder);

// ---- Files and folders

enum class PathKind { kMissing, kFile, kFolder };
// What is at path; *error is the system's error when nothing is.
PathKind Probe(const std::string& path, int32_t* error = nullptr);
// The names of the files and of the folders in a folder, unsorted; false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>* files,
                std::vector<std::string>* folders);
// Makes one folder; false, with the system's error, when it cannot (an existing one included).
bool MakeFolder(const std::string& folder, int32_t* error = nullptr);
// Removes a folder and everything in it; links in it go without what they point to.
void RemoveTree(const std::string& folder);
bool RemoveFile(const std::string& path);
// Up to `most` bytes of a file (all of it for 0), at any path length; false, with the system's
// error, when it cannot be opened.
bool ReadBytes(const std::string& path, size_t most, std::string* bytes, int32_t* error = nullptr);
// Writes bytes to path through a temporary file in the same folder, then one rename; a durable
// write reaches the disk before the rename (for files rewritten in place). A file reached
// through a link is written where the link points. False with the reason in *error.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, bool durable,
                         std::string* error);
// Puts the file at from in the place of to, in one step (a file there is replaced).
bool MoveIntoPlace(const std::string& from, const std::string& to);
// The system's folder for temporary files, ending in a separator.
std::string TemporaryFolder();
// A folder of this user's alone that lasts from run to run (made when missing), for what every
// run would otherwise make anew: the scratch application libraries. Empty where the tool makes
// them for each run: on Windows, where an installed ORCA may hold its application library, and
// natively when the folder is not the user's own. Natively it is $XDG_RUNTIME_DIR/zendry when
// that variable is set, else zendry-UID in the temporary folder.
std::string LastingScratchFolder();
std::string CurrentFolder();
bool ChangeFolder(const std::string& folder);
int ProcessId();
// Whether a process of that id is running (one that cannot be asked is taken to be).
bool ProcessRuns(int pid);

// ---- Errors and streams

// The system's words for one of its error numbers (the last call's error as ReadBytes and the
// others give it), as "Windows error 5" or "errno 13: Permission denied".
std::string SystemErrorText(int32_t error);
// The system's message for a Windows error number that the DLL passes on; empty when it has
// none (natively there is no message table).
std::string WindowsErrorMessage(int32_t code);
// Readies the process, once at its start: standard output and error carry bytes as they are
// (no line-end translation); natively also the time zone read once, and the heap grown in large
// steps on huge pages, since libraries are read whole.
void PrepareProcess();
bool IsTerminal(FILE* stream);

// ---- The window for the DLL's reports

// The first message number of the tool's own (WM_USER): the DLL's reports use it and above.
const uint32_t kFirstNoticeMessage = 0x400;
typedef intptr_t (*NoticeHandler)(void* context, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam);
// A window that hands every message of kFirstNoticeMessage and above to handler(context, ...):
// the handle to give the DLL, or null. One at a time.
void* OpenNoticeWindow(NoticeHandler handler, void* context);
void CloseNoticeWindow(void* window);

// ---- ORCA, for the calls the tool makes itself

// The version's ORCA library (3, 4 or 5) with its entry points in *entries: a module handle, or
// null with *error saying why. On Windows it is found on the search path, else in PowerBuilder
// 5's folder (its App Paths key); natively it is our ORCA, linked in.
void* LoadOrca(int version, OrcaEntryPoints* entries, std::string* error);
void UnloadOrca(void* module);
