// A message-only window that records the reports it receives.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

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
    ~ReportWindow();
    HWND Handle() const { return Window; }
    void Destroy();  // gone from now on; its handle names no window

    std::vector<Received> Reports;
    std::vector<std::string> Excerpts;  // the text lParam pointed to, when receiving excerpts
    int DestroyAfter = 0;  // when set, the window destroys itself on that many messages

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Window;
    const bool ReceivesExcerpts;
};
