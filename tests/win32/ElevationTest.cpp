// What an elevated run asks of Windows: to follow no junction that a
// standard user made. Windows 11 and Windows 10 from 22H2 keep the policy
// and report it back; Wine takes it and keeps nothing, which the test says.
// Whether the save may go on is decided from the system's answers, played
// here by stand-ins for the two calls: Wine cannot make either fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "win32/Elevation.h"

namespace {

TEST(Elevation, JunctionsOfStandardUsersAreNotFollowedOnceAsked)
{
    // Where the system offers the policy, it is in force; where it does
    // not (Wine, Windows before 10 22H2), an elevated save goes on.
    EXPECT_TRUE(followNoJunctionsOfStandardUsers());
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

// A system as the two calls show it.
struct System {
    const char* name;
    bool hasGet;                    // Windows 8 and later
    bool knowsPolicy;               // answers for the redirection trust policy
    bool fillsIn;                   // writes its answer (Wine's answers nothing)
    bool enforcedAtStart;           // by the system's own settings
    bool auditedAtStart;            // the system logs what the policy would stop
    bool hasSet;
    bool setSucceeds;
    bool setTakesEffect;            // the policy reads back as in force
    bool goesOn;                    // what the save may do
    friend void PrintTo(const System& system, std::ostream* os) { *os << system.name; }
};

// The stand-ins' state: the system played, and what was asked of it.
const System* playing = nullptr;
bool enforced = false;
bool audited = false;
int setCalls = 0;

BOOL WINAPI standInGet(HANDLE process, PROCESS_MITIGATION_POLICY policy, PVOID buffer, SIZE_T size)
{
    if (process != GetCurrentProcess() || policy != ProcessRedirectionTrustPolicy ||
        size != sizeof(PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY) || !playing->knowsPolicy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (playing->fillsIn) {
        auto* answer = static_cast<PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY*>(buffer);
        answer->Flags = 0;
        answer->EnforceRedirectionTrust = enforced ? 1 : 0;
        answer->AuditRedirectionTrust = audited ? 1 : 0;
    }
    return TRUE;
}

BOOL WINAPI standInSet(PROCESS_MITIGATION_POLICY policy, PVOID buffer, SIZE_T size)
{
    ++setCalls;
    const auto* asked = static_cast<const PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY*>(buffer);
    if (policy != ProcessRedirectionTrustPolicy || size != sizeof *asked || asked->EnforceRedirectionTrust != 1 ||
        !playing->setSucceeds) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    enforced = playing->setTakesEffect;
    audited = asked->AuditRedirectionTrust != 0;  // as asked: a request without it turns it off
    return TRUE;
}

// The two calls as `system` has them, in the state it starts in.
MitigationPolicyCalls playedBy(const System& system)
{
    playing = &system;
    enforced = system.enforcedAtStart;
    audited = system.auditedAtStart;
    setCalls = 0;
    MitigationPolicyCalls calls;
    calls.get = system.hasGet ? standInGet : nullptr;
    calls.set = system.hasSet ? standInSet : nullptr;
    return calls;
}

class RedirectionGuard : public testing::TestWithParam<System> {};

TEST_P(RedirectionGuard, SaveGoesOnOnlyWhereThePolicyIsNotOfferedOrInForce)
{
    const System& system = GetParam();
    const MitigationPolicyCalls calls = playedBy(system);
    EXPECT_EQ(followNoJunctionsOfStandardUsers(calls), system.goesOn);
    const bool offered = system.hasGet && system.knowsPolicy && system.fillsIn;
    EXPECT_EQ(setCalls, offered && !system.enforcedAtStart && system.hasSet ? 1 : 0)
        << "the policy is asked for where it is offered and not yet in force, and only there";
    EXPECT_EQ(audited, system.auditedAtStart) << "the system's logging of the policy was changed";
}

//                 name                        get    knows  fills  start  audit  set    works  takes  goes on
INSTANTIATE_TEST_SUITE_P(
    Systems, RedirectionGuard,
    testing::Values(System{"Windows7NoCalls", false, false, false, false, false, false, false, false, true},
                    System{"Windows10Before22H2", true, false, false, false, false, true, true, true, true},
                    System{"WineAnswersNothing", true, true, false, false, false, true, false, false, true},
                    System{"SetFails", true, true, true, false, false, true, false, false, false},
                    System{"NoSetCall", true, true, true, false, false, false, false, false, false},
                    System{"SetSaysYesButNotInForce", true, true, true, false, false, true, true, false, false},
                    System{"SetTakesEffect", true, true, true, false, false, true, true, true, true},
                    System{"SetTakesEffectAuditKept", true, true, true, false, true, true, true, true, true},
                    System{"InForceAlready", true, true, true, true, false, true, false, false, true}),
    [](const testing::TestParamInfo<System>& system) { return std::string(system.param.name); });

}  // namespace
