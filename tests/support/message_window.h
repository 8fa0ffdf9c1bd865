// A message-only window that hands every message from WM_USER up to a handler: the one way the
// Wine tests watch what the library sends to a caller's window.
//
// The handler runs inside the window procedure, so it may read what lParam points to while the
// library still holds it. Destroy may be called from the handler; the object outlives its window.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

class MessageWindow {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageWindow(Handler handler) : handler_(std::move(handler))
    {
        static const char* className = RegisterClassOnce();
        window_ = CreateWindowA(className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), this);
    }
    ~MessageWindow() { Destroy(); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return window_; }
    // Gone from now on; its handle names no window.
    void Destroy()
    {
        if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    }

private:
    static const char* RegisterClassOnce()
    {
        static const char kClassName[] = "ZendryTestMessages";
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);
        return kClassName;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self == nullptr || message < WM_USER) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        self->handler_(message, wParam, lParam);
        return 0;
    }

    Handler handler_;
    HWND window_;
};
