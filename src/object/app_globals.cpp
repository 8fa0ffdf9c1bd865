// The application's global lists, rebuilt from its analysed application object.
#include "app/app_record.h"
#include "analysis/analysis_scratch.h"
#include "object/object_record.h"
#include "analysis/section_scanner.h"

void RebuildGlobalLists(AppRecord* app, ObjectRecord* obj)
{
    if (app == nullptr || obj == nullptr) return;
    TextBuffer& buffer = app->GlobalsBuffer;
    if (buffer.Used != 0) {
        if (app->GlobalVariables) app->GlobalVariables->Clear();
        if (app->GlobalExtFunctions) app->GlobalExtFunctions->Clear();
        buffer.Reset();
        buffer.Grow(kGlobalsRoom);
    } else if (buffer.Free < kGlobalsRoom) {
        // An earlier rebuild stored nothing and left the buffer trimmed to nothing.
        buffer.Grow(kGlobalsRoom - buffer.Free);
    }
    const char* text = EnsureSource(obj);
    if (text != nullptr) {
        AnalysisScratch scratch;
        ScanSection(&scratch, obj, text, app->GlobalVariables, "\r\nglobal variables",
                    "\r\nend variables", false);
        ScanSection(&scratch, obj, text, app->GlobalExtFunctions, "\r\ntype prototypes",
                    "\r\nend prototypes", false);
    }
    buffer.Resize(0);
}
