#include "win32/Elevation.h"

#include <windows.h>

#include <optional>

#include "win32/Handle.h"

namespace {

// The redirection trust policy as the system reports it for this process;
// nullopt where it does not: it has no such call (Windows 7), refuses the
// policy as unknown (Windows 8 to 10 21H2), or takes the request and fills
// in nothing (Wine). No answer of Windows' sets every bit: most are
// reserved, and always clear.
std::optional<PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY> redirectionTrust(const MitigationPolicyCalls& calls)
{
    constexpr DWORD Untouched = 0xFFFFFFFFU;
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy{};
    policy.Flags = Untouched;
    if (calls.get == nullptr || !calls.get(GetCurrentProcess(), ProcessRedirectionTrustPolicy, &policy, sizeof policy) ||
        policy.Flags == Untouched) {
        return std::nullopt;
    }
    return policy;
}

}  // namespace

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

MitigationPolicyCalls systemMitigationPolicyCalls()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    MitigationPolicyCalls calls;
    calls.get = reinterpret_cast<decltype(calls.get)>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessMitigationPolicy")));
    calls.set = reinterpret_cast<decltype(calls.set)>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessMitigationPolicy")));
    return calls;
}

bool followNoJunctionsOfStandardUsers(const MitigationPolicyCalls& calls)
{
    const std::optional<PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY> before = redirectionTrust(calls);
    if (!before) {
        return true;  // not offered: the save goes on as it always has
    }
    if (before->EnforceRedirectionTrust != 0) {
        return true;  // in force already, by the system's own settings
    }
    // What the system has set stays set (auditing, say): only Enforce is added.
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy = *before;
    policy.EnforceRedirectionTrust = 1;
    if (calls.set == nullptr || !calls.set(ProcessRedirectionTrustPolicy, &policy, sizeof policy)) {
        return false;
    }
    // Taken at its word only once it reads back so.
    const std::optional<PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY> after = redirectionTrust(calls);
    return after && after->EnforceRedirectionTrust != 0;
}
