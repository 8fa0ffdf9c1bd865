// Real PowerBuilder libraries opened through zendry32.dll as a caller opens them: the library
// copied into the working directory with the application that lists it, a PB.INI written for
// that list, and the ORCA stand-in of the library's version beside it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pbl_orca_view.h"
#include "pbl_verify.h"
#include "zendry32.h"

// An application that a real library can join: its own library and the libraries before the
// joining one in its list (the first is the application's library).
struct HostApp {
    const char* Name;
    std::vector<std::string> Libraries;
    bool FromExamples;  // the example application's libraries, else real ones
};

// The application a real library is opened with: its own when it holds one, else one of its
// version with the library added at the end of the list.
const HostApp& HostFor(const std::string& library);

std::string RealLibraryPath(const std::string& name);
bool RealLibrariesPresent();
std::string ReadFileBytes(const std::string& path);
// The library's version digit (3, 4, 5) from its header, 0 when unreadable.
int32_t LibraryVersion(const std::string& path);

// The application opened on copies in the working directory; closed, and ORCA unloaded, when
// it goes.
class RealAppSession {
public:
    // Opens host's application with library (when not already in its list) at the list's end.
    explicit RealAppSession(const std::string& library);
    ~RealAppSession();
    RealAppSession(const RealAppSession&) = delete;
    RealAppSession& operator=(const RealAppSession&) = delete;

    ZendryApp App() const { return app_; }
    // Why the open failed, or empty.
    const std::string& Failure() const { return failure_; }
    // The library's position in the application's list (1 is the work library), 0 when absent.
    int32_t IndexOf(const std::string& library) const;

private:
    ZendryApp app_ = nullptr;
    std::string failure_;
};

// A message-only window that keeps every message at or above WM_USER, reading its lParam as
// the kind of message expected says: a directory notice, an excerpt, or a match report's count.
class RecordingWindow {
public:
    RecordingWindow();
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;
    ZendryWindow Handle() const { return window_; }

    struct Message {
        uintptr_t WParam;
        intptr_t LParam;
        std::string Text;  // the excerpt, or the directory notice's "name/type/comments/time/size"
    };
    enum Kind { kDirectory, kExcerpt, kMatchReport };
    void Expect(Kind kind);
    const std::vector<Message>& Received() const;
    void Clear();

private:
    ZendryWindow window_;
};

// The object's current text through GetObjectSource.
std::string SourceOf(ZendryObject obj);
// The faults of the object's block list against its text: each block lies within the text and
// its GetSourceBlock text is the text there, no two blocks overlap, the object's attributes
// block comes first and its control blocks next, and every event script (either syntax) and
// function body of an analysed object ends a block. Empty when the list is sound.
std::vector<std::string> BlockFaults(ZendryObject obj, const std::string& source);
