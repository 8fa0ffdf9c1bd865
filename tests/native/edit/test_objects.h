// Objects with a given text and blocks, and a window that records the messages it receives.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "object/object_record.h"

struct Span {
    uint32_t Offset;
    uint32_t Length;
    bool operator==(const Span& other) const
    {
        return Offset == other.Offset && Length == other.Length;
    }
};

struct ObjectDeleter {
    void operator()(ObjectRecord* obj) const { DestroyObject(obj); }
};
using ObjectPtr = std::unique_ptr<ObjectRecord, ObjectDeleter>;

// An analysed object of the entry type holding text, with one block entry per span.
ObjectPtr MakeTextObject(const std::string& text, int32_t type, const std::vector<Span>& blocks);
std::string TextOf(const ObjectRecord* obj);
std::vector<Span> SpansOf(const ObjectRecord* obj);

struct Report {
    uint32_t Message;
    intptr_t WParam;
    intptr_t LParam;
    bool operator==(const Report& other) const
    {
        return Message == other.Message && WParam == other.WParam && LParam == other.LParam;
    }
};

// The one live window of the native build while it exists; records every message and, when
// it receives excerpts, the text lParam points to.
class RecordingWindow {
public:
    explicit RecordingWindow(bool receivesExcerpts = false);
    ~RecordingWindow();
    void* Handle() { return this; }
    void Close();  // the window is gone from now on

    int CloseAfter = 0;  // when set, the window closes itself on receiving that many messages
    std::vector<Report> Reports;
    std::vector<std::string> Texts;  // lParam read as a text, one per message
    const bool ReceivesExcerpts;
};
