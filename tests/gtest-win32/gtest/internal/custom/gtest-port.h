// GoogleTest's own hook for what a platform lacks. The compilers with
// Windows' own threads (which keep the program small) have no std::mutex,
// which GoogleTest's Notification needs; this one waits on a Windows event.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // GoogleTest uses std::min and std::max
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        if (event_ == nullptr) {
            std::abort();  // a notification that can never come would hang the test
        }
    }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    ~Notification() { CloseHandle(event_); }

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace testing::internal
