// Whether this process runs with an administrator's full rights, and what
// such a process does not trust.
#pragma once

#include <windows.h>

// True for an elevated process (a full administrator's token): "Run as
// administrator", an administrator's program with User Account Control
// turned off, and under older Wine every program. Asked once, when first
// needed, then remembered; where the system cannot say, the process counts
// as elevated.
bool runsElevated();

// The system's calls that read and set a policy of this process's, looked
// up at run time: Windows 7 has neither. Null where the system has none.
struct MitigationPolicyCalls {
    BOOL(WINAPI* get)(HANDLE process, PROCESS_MITIGATION_POLICY policy, PVOID buffer, SIZE_T size) = nullptr;
    BOOL(WINAPI* set)(PROCESS_MITIGATION_POLICY policy, PVOID buffer, SIZE_T size) = nullptr;
};
[[nodiscard]] MitigationPolicyCalls systemMitigationPolicyCalls();

// From here on, where Windows offers it (RedirectionGuard: Windows 11, and
// Windows 10 from 22H2), the process follows no junction that a user who
// is not an administrator made: an elevated save cannot be led by one into
// a folder that the user may not write. Offered means that reading the
// policy back answers; elsewhere nothing changes, and the answer is true.
// False where Windows offers the policy and it is not in force once asked
// for: an elevated save must then not go on.
[[nodiscard]] bool followNoJunctionsOfStandardUsers(const MitigationPolicyCalls& calls = systemMitigationPolicyCalls());
