#include "RaiseTrap.h"

#include <exception>
#include <utility>

RaiseTrap::RaiseTrap(DWORD processId, std::function<void()> atRaise)
    : processId_(processId), atRaise_(std::move(atRaise))
{
    // Without the event there is no telling when the thread has attached:
    // the trap is then not attached, and starts no thread.
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ready_ == nullptr) {
        return;
    }
    // The debugger's thread must be the one that attaches: the system
    // reports the program's events to it alone.
    thread_ = CreateThread(nullptr, 0, follow, this, 0, nullptr);
    if (thread_ != nullptr) {
        WaitForSingleObject(ready_, INFINITE);
    }
}

RaiseTrap::~RaiseTrap()
{
    detach();
    if (ready_ != nullptr) {
        CloseHandle(ready_);
    }
}

std::string RaiseTrap::actionFailure() const
{
    return actionFailed_.load() ? actionFailure_ : std::string();
}

void RaiseTrap::detach()
{
    if (thread_ == nullptr) {
        return;
    }
    InterlockedExchange(&stopping_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI RaiseTrap::follow(LPVOID trap)
{
    static_cast<RaiseTrap*>(trap)->followEvents();
    return 0;
}

void RaiseTrap::runAction()
{
    // No exception may leave this thread's start routine, a Win32 frame:
    // what the action threw is kept for the test instead.
    try {
        atRaise_();
        return;
    } catch (const std::exception& error) {
        actionFailure_ = std::string("the trap's action threw: ") + error.what();
    } catch (...) {
        actionFailure_ = "the trap's action threw something that is no std::exception";
    }
    actionFailed_.store(true);
}

void RaiseTrap::followEvents()
{
    const bool attached = DebugActiveProcess(processId_) != FALSE;
    attached_.store(attached);
    if (attached) {
        DebugSetProcessKillOnExit(FALSE);  // this thread's end never ends the program
    }
    SetEvent(ready_);
    if (!attached) {
        return;
    }
    for (;;) {
        if (InterlockedCompareExchange(&stopping_, 0, 0) != 0) {
            DebugActiveProcessStop(processId_);
            return;
        }
        DEBUG_EVENT event{};
        // Not a timing: only how often a request to let go is looked for.
        if (!WaitForDebugEvent(&event, 100)) {
            continue;
        }
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The break that attaching makes goes on as if never raised;
            // any other exception goes to the program's own handlers.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                if (event.u.Exception.dwFirstChance != 0 && !actionFailed_.load()) {
                    runAction();
                }
                answer = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            return;
        }
    }
}
