// A message-only window that records the reports it receives.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "message_window.h"

struct Received {
    UINT Message;
    intptr_t WParam;
    intptr_t LParam;
    bool operator==(const Received& other) const
    {
        return Message == other.Message && WParam == other.WParam && LParam == other.LParam;
    }
};

class ReportWindow {
public:
    explicit ReportWindow(bool receivesExcerpts = false);
    HWND Handle() const { return Window.Handle(); }
    void Destroy() { Window.Destroy(); }  // gone from now on; its handle names no window

    std::vector<Received> Reports;
    std::vector<std::string> Excerpts;  // the text lParam pointed to, when receiving excerpts
    int DestroyAfter = 0;  // when set, the window destroys itself on that many messages

private:
    void Record(UINT message, WPARAM wParam, LPARAM lParam);
    const bool ReceivesExcerpts;
    MessageWindow Window;
};
