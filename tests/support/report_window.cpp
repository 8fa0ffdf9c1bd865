// The recording window: every message in the application's range, as it arrives.
#include "report_window.h"

ReportWindow::ReportWindow(bool receivesExcerpts)
    : ReceivesExcerpts(receivesExcerpts),
      Window([this](UINT message, WPARAM wParam, LPARAM lParam) {
          Record(message, wParam, lParam);
      })
{
}

void ReportWindow::Record(UINT message, WPARAM wParam, LPARAM lParam)
{
    Reports.push_back({message, (intptr_t)wParam, (intptr_t)lParam});
    if (ReceivesExcerpts) Excerpts.push_back((const char*)lParam);
    if (DestroyAfter > 0 && (int)Reports.size() >= DestroyAfter) Destroy();
}
