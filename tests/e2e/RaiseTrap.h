// Follows a running program as its debugger, so that a test can act at a
// moment the program itself fixes: each time the program raises an
// exception (every C++ throw is one), it stands still until the test's
// action has run. A save that gives up on a file throws, and puts back what
// it had saved only once the throw is caught: an action at that throw comes
// after the save of every file before it, and before any is put back, on a
// machine however slow or loaded.
//
// That a throw is such an exception is how x86_64 MinGW-w64's g++ unwinds,
// the project's one target: with its SEH unwinding, every throw raises an
// SEH exception of code 0x20474343 ("GCC") through RaiseException. A
// compiler that unwinds otherwise (MinGW's SJLJ or DWARF builds) raises
// nothing at a throw, and the trap would never act.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

class RaiseTrap {
public:
    // Attached once constructed, unless attached() says otherwise. `atRaise`
    // runs on the trap's own thread, the program stopped meanwhile; should it
    // throw, the trap notes what (see actionFailure) and runs it no more.
    RaiseTrap(DWORD processId, std::function<void()> atRaise);
    RaiseTrap(const RaiseTrap&) = delete;
    RaiseTrap& operator=(const RaiseTrap&) = delete;
    ~RaiseTrap();  // detaches, if the program still runs, and leaves it running

    [[nodiscard]] bool attached() const { return attached_.load(); }
    // Lets the program go, and waits until the trap's thread has ended: what
    // the action did is then the test's to read.
    void detach();
    // What the action threw, the first time it did; empty while it has not.
    // For the test to check once it has detached.
    [[nodiscard]] std::string actionFailure() const;

private:
    static DWORD WINAPI follow(LPVOID trap);
    void followEvents();
    void runAction();  // the action, with anything it throws caught and noted

    DWORD processId_;
    std::function<void()> atRaise_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;          // set once attached or refused
    volatile LONG stopping_ = 0;      // asked to let the program go
    std::atomic<bool> attached_{false};
    std::string actionFailure_;       // written before actionFailed_ is set
    std::atomic<bool> actionFailed_{false};
};
