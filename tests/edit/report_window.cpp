// The recording window: a class of its own and a procedure that records every message in the
// application's range.
#include "report_window.h"

namespace {
// Windows made here store what is posted or sent to them, so a test can compare it afterwards. The
// constructor ties the object to its window through the user data, and the procedure finds it
// there again. The object must therefore outlive its window, which the destructor ensures.
const char kClassName[] = "ZendryEditTestReports";

void RegisterOnce()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc = {};
    wc.lpszClassName = kClassName;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = DefWindowProcA;
    registered = RegisterClassA(&wc) != 0;
}
}  // namespace

ReportWindow::ReportWindow(bool receivesExcerpts) : ReceivesExcerpts(receivesExcerpts)
{
    RegisterOnce();
    Window = CreateWindowA(kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    // Set before the procedure is swapped in, which needs it to find the object.
    SetWindowLongPtrA(Window, GWLP_USERDATA, (LONG_PTR)this);
    SetWindowLongPtrA(Window, GWLP_WNDPROC, (LONG_PTR)Procedure);
}

ReportWindow::~ReportWindow() { Destroy(); }

void ReportWindow::Destroy()
{
    // The handle is kept after destruction so tests can pass a stale one; IsWindow makes repeated
    // calls harmless.
    if (Window != nullptr && IsWindow(Window)) DestroyWindow(Window);
}

LRESULT CALLBACK ReportWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ReportWindow* self = (ReportWindow*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (self == nullptr || message < WM_USER) return DefWindowProcA(window, message, wParam, lParam);
    self->Reports.push_back({message, (intptr_t)wParam, (intptr_t)lParam});
    if (self->ReceivesExcerpts) self->Excerpts.push_back((const char*)lParam);
    if (self->DestroyAfter > 0 && (int)self->Reports.size() >= self->DestroyAfter) self->Destroy();
    return 0;
}
