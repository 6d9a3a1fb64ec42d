// What an elevated run asks of Windows: to follow no junction that a
// standard user made. Windows 11 and Windows 10 from 22H2 keep the policy
// and report it back; Wine takes it and keeps nothing, which the test says.
#include <gtest/gtest.h>

#include <windows.h>

#include "win32/Elevation.h"

namespace {

TEST(Elevation, JunctionsOfStandardUsersAreNotFollowedOnceAsked)
{
    followNoJunctionsOfStandardUsers();
    using GetPolicy = BOOL(WINAPI*)(HANDLE, PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);
    const auto getPolicy = reinterpret_cast<GetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProcessMitigationPolicy")));
    constexpr DWORD Untouched = 0xFFFFFFFFU;
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy{};
    policy.Flags = Untouched;
    if (getPolicy == nullptr || !getPolicy(GetCurrentProcess(), ProcessRedirectionTrustPolicy, &policy, sizeof policy) ||
        policy.Flags == Untouched) {
        GTEST_SKIP() << "this system reports no redirection trust policy (Windows 11 and Windows 10 from 22H2 do)";
    }
    EXPECT_EQ(policy.EnforceRedirectionTrust, 1U);
}

}  // namespace
