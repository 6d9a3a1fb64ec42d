// Follows a running program as its debugger, so that a test can act at a
// moment the program itself fixes: each time the program raises an
// exception (every C++ throw is one), it stands still until the test's
// action has run. A save that gives up on a file throws, and puts back what
// it had saved only once the throw is caught: an action at that throw comes
// after the save of every file before it, and before any is put back, on a
// machine however slow or loaded.
#pragma once

#include <windows.h>

#include <functional>

class RaiseTrap {
public:
    // Attached once constructed, unless attached() says otherwise. `atRaise`
    // runs on the trap's own thread, the program stopped meanwhile.
    RaiseTrap(DWORD processId, std::function<void()> atRaise);
    RaiseTrap(const RaiseTrap&) = delete;
    RaiseTrap& operator=(const RaiseTrap&) = delete;
    ~RaiseTrap();  // detaches, if the program still runs, and leaves it running

    [[nodiscard]] bool attached() const { return attached_; }
    // Lets the program go, and waits until the trap's thread has ended: what
    // the action did is then the test's to read.
    void detach();

private:
    static DWORD WINAPI follow(LPVOID trap);
    void followEvents();

    DWORD processId_;
    std::function<void()> atRaise_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;          // set once attached or refused
    volatile LONG stopping_ = 0;      // asked to let the program go
    bool attached_ = false;
};
