// The registry of open stand-in sessions and their failure record.
#include "standin_session.h"

#include <memory>
#include <mutex>
#include <set>

#include "standin_errors.h"

namespace {

// Keeps the open sessions in one set behind a lock, so that a handle is matched by address before
// it is followed. Opening inserts a session and closing takes it out before deleting it, while the
// failure methods fill the code and text that a session keeps about its latest failure.
std::mutex g_sessionsLock;
std::set<StandinSession*> g_sessions;

}  // namespace

int32_t StandinSession::Fail(int32_t code, const std::string& detail)
{
    LastError = code;
    LastErrorText = StandinErrorText(code);
    if (!detail.empty()) LastErrorText += ": " + detail;
    return code;
}

int32_t StandinSession::FailForMemory() noexcept
{
    // The code is stored first because building the text may itself run out of memory; the text is
    // then left empty.
    LastError = kStandinNoMemory;
    try {
        LastErrorText = StandinErrorText(kStandinNoMemory);
    } catch (...) {
        LastErrorText.clear();
    }
    return kStandinNoMemory;
}

std::vector<std::string> StandinSession::LookupLibraries(const std::string& calledLibrary) const
{
    if (!LibraryList.empty()) return LibraryList;
    return {calledLibrary};
}

StandinSession* OpenStandinSession(int32_t version)
{
    try {
        std::unique_ptr<StandinSession> session(new StandinSession);
        session->Version = version;
        std::lock_guard<std::mutex> hold(g_sessionsLock);
        // The unique_ptr still owns the session here, so an insert that throws frees it.
        g_sessions.insert(session.get());
        return session.release();
    } catch (...) {
        return nullptr;
    }
}

StandinSession* FindStandinSession(void* handle)
{
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    auto it = g_sessions.find(static_cast<StandinSession*>(handle));
    return it == g_sessions.end() ? nullptr : *it;
}

void CloseStandinSession(void* handle)
{
    StandinSession* session = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_sessionsLock);
        auto it = g_sessions.find(static_cast<StandinSession*>(handle));
        if (it == g_sessions.end()) return;
        session = *it;
        g_sessions.erase(it);
    }
    delete session;
}
