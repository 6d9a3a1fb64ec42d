#include "win32/Elevation.h"

#include <windows.h>

#include "win32/Handle.h"

bool runsElevated()
{
    static const bool elevated = [] {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            return true;
        }
        const Handle owned(token);
        TOKEN_ELEVATION elevation{};
        DWORD size = 0;
        return !GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) ||
               elevation.TokenIsElevated != 0;
    }();
    return elevated;
}

void followNoJunctionsOfStandardUsers()
{
    // Looked up, not imported: Windows 7 has no such call, and a system
    // that does not know the policy refuses it, which changes nothing.
    using SetPolicy = BOOL(WINAPI*)(PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);
    const auto setPolicy = reinterpret_cast<SetPolicy>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetProcessMitigationPolicy")));
    if (setPolicy == nullptr) {
        return;
    }
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy{};
    policy.EnforceRedirectionTrust = 1;
    setPolicy(ProcessRedirectionTrustPolicy, &policy, sizeof policy);
}
