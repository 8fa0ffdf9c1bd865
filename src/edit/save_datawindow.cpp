// The save state of SaveDatawindow: one private session and one text being collected.
//
// A save is in progress exactly while Text is not null; Filled bytes of it are collected and
// at least one zero byte follows them within Capacity, so the text always ends there.
#include "edit/save_datawindow.h"

#include <stdlib.h>
#include <string.h>

#include "orca/orca_session.h"

namespace {

// Room beyond the declared length, as the open call sets it aside.
const uint32_t kSlack = 16;
const char* const kStubApplication = "stub";

struct SaveState {
    OrcaSession* Session;  // made on the first call, never destroyed; null while memory lacked
    char* Text;            // zero-filled; null while no save is in progress
    uint32_t Capacity;
    uint32_t Filled;
};

SaveState state = {nullptr, nullptr, 0, 0};

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

void DropText()
{
    free(state.Text);
    state.Text = nullptr;
    state.Capacity = 0;
    state.Filled = 0;
}

// An unfinished save, or a session that an open without memory left open, is given up.
void AbandonSave()
{
    DropText();
    if (state.Session != nullptr && state.Session->Handle != nullptr) CloseSession(state.Session);
}

int32_t OpenSave(int32_t version, int32_t length)
{
    AbandonSave();
    if (state.Session == nullptr || !OpenSession(state.Session, version)) return -3;
    uint32_t capacity = (uint32_t)length + kSlack;
    state.Text = static_cast<char*>(calloc(capacity, 1));
    if (state.Text == nullptr) return -4;
    state.Capacity = capacity;
    state.Filled = 0;
    return 1;
}

int32_t FinishSave(const char* library, const char* entry)
{
    char* libraries[1] = {const_cast<char*>(library)};
    SessionSetLibraryList(state.Session, libraries, 1);
    SessionSetCurrentAppl(state.Session, library, kStubApplication);
    // The pieces are texts without NULs, so the collected text ends at its first one.
    int32_t result = CompileEntryImport(state.Session, library, entry, "", state.Text,
                                        (int32_t)strlen(state.Text), kEntryDataWindow, nullptr,
                                        nullptr);
    DropText();
    CloseSession(state.Session);
    return result;
}

// Makes room for n more bytes and the terminating zero; false when memory is lacking.
bool MakeRoom(uint32_t n)
{
    if (n < state.Capacity - state.Filled) return true;
    if (n > UINT32_MAX - state.Filled - kSlack) return false;
    uint32_t capacity = state.Filled + n + kSlack;
    char* grown = static_cast<char*>(realloc(state.Text, capacity));
    if (grown == nullptr) return false;
    memset(grown + state.Capacity, 0, capacity - state.Capacity);
    state.Text = grown;
    state.Capacity = capacity;
    return true;
}

int32_t AppendPiece(const char* text, int32_t length)
{
    if (state.Text == nullptr) return 1;
    // A negative length adds nothing.
    if (length > 0 && text != nullptr) {
        if (!MakeRoom((uint32_t)length)) return -4;
        // Bytes past the piece's NUL would lie behind the collected text's end, where neither
        // the result nor the import sees them: the zero-filled room stands in for them, so
        // nothing is read beyond the caller's text.
        memcpy(state.Text + state.Filled, text, strnlen(text, (size_t)length));
        state.Filled += (uint32_t)length;
    }
    return (int32_t)strlen(state.Text);
}

}  // namespace

int32_t SaveDatawindowPiece(int32_t version, const char* library, const char* entry,
                            const char* text, int32_t length)
{
    // Without memory for the session no save opens; the names are still tested first.
    if (state.Session == nullptr) state.Session = CreateSession(nullptr);
    if (IsEmpty(library) || IsEmpty(entry)) return -1;
    if (IsEmpty(text) && length > 0) return OpenSave(version, length);
    if (IsEmpty(text) && length == 0 && state.Text != nullptr) return FinishSave(library, entry);
    return AppendPiece(text, length);
}
