// Test objects and the recording window.
#include "test_objects.h"

#include <stdlib.h>
#include <string.h>

#include "platform/native_window.h"

// Builds objects directly in memory, without a file, and reads their text and spans back for
// comparison. Messages reach a RecordingWindow through the Record callback, which the constructor
// registers together with the window, so one window at a time is live.
ObjectPtr MakeTextObject(const std::string& text, int32_t type, const std::vector<Span>& blocks)
{
    ObjectPtr obj(new ObjectRecord());
    obj->EntryType = type;
    obj->BlockBuffer.Grow(65535);
    obj->Blocks = ItemList::Create(&obj->BlockBuffer);
    for (const Span& span : blocks) {
        BlockInfo info = {kBlockEventOverridden, span.Offset, span.Length, 1, "b"};
        obj->Blocks->AddBlock(info);
    }
    // The extra zeroed byte terminates the text and keeps the allocation non-empty for an empty
    // text.
    char* memory = static_cast<char*>(calloc(text.size() + 1, 1));
    memcpy(memory, text.data(), text.size());
    obj->SourceMemory = memory;
    obj->SourceText = memory;
    obj->SourceSize = (int32_t)text.size();
    obj->Mode = 3;
    return obj;
}

std::string TextOf(const ObjectRecord* obj)
{
    return std::string(obj->SourceText, (size_t)obj->SourceSize);
}

std::vector<Span> SpansOf(const ObjectRecord* obj)
{
    std::vector<Span> spans;
    // Blocks are numbered from 1; an object without a list gives no spans.
    for (int32_t n = 1; obj->Blocks != nullptr && n <= obj->Blocks->Count; ++n) {
        BlockInfo info;
        obj->Blocks->BlockAt(n, &info);
        spans.push_back({info.Offset, info.Length});
    }
    return spans;
}

namespace {
RecordingWindow* g_live = nullptr;

intptr_t Record(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    RecordingWindow* w = static_cast<RecordingWindow*>(window);
    w->Reports.push_back({message, (intptr_t)wParam, lParam});
    if (w->ReceivesExcerpts) w->Texts.push_back(std::string((const char*)lParam));
    // Checked after recording, so the message that closes the window is itself in Reports.
    if (w->CloseAfter > 0 && (int)w->Reports.size() >= w->CloseAfter) w->Close();
    return 0;
}
}  // namespace

RecordingWindow::RecordingWindow(bool receivesExcerpts) : ReceivesExcerpts(receivesExcerpts)
{
    g_live = this;
    SetNativeWindow(this, Record);
}

RecordingWindow::~RecordingWindow() { Close(); }

void RecordingWindow::Close()
{
    // A window already replaced by a newer one must not unregister its successor.
    if (g_live != this) return;
    g_live = nullptr;
    SetNativeWindow(nullptr, nullptr);
}
