"""What is said of some mutants beforehand: the code whose effect Wine only
models, and the mutants judged equivalent (each layer lists its own:
equivalent-core.txt, equivalent-windows.txt).

Code that Wine only models runs under Wine, but Wine does not show what it
does: its mutants are run and counted apart, each group with the tests that
judge it on Windows. A region is a function (as the site finder names it,
Class::name), or a text that stands on the site's line or the line after
it (so an `if` is marked by its first statement), or both. A region that
holds no site, or an equivalent that names no mutant, stops the run, so
that a mark the code has outgrown is seen.
"""

import re
from dataclasses import dataclass

ACCESS_RULES = ("a file's own access rules: Wine derives a file's rules from Linux's modes",
                "Lists/SavedAccessList.KeepsTheFilesOwnRules/* (skipped under Wine), "
                "HeldFile.FileReplacedDuringAWaitKeepsTheReplacementsRules (under Wine only whether everyone "
                "may write the file)")
UNREADABLE_RULES = ("a file whose rules this account may not read: Wine lets a file's owner read them",
                    "Win32FileSystem.FileWhoseRulesCannotBeReadKeepsItsAttributes (skipped under Wine)")
DELETE_PENDING = ("a file waiting to be deleted: Wine opens one as any other, with no NT status",
                  "Win32FileSystem.HoldsAreToldFromRights (the rule, on the codes: the state itself "
                  "only Windows makes), HeldFile.FileWaitingToBeDeletedIsWaitedOutAndNoLackOfRights "
                  "(the state played, at the start of a save)")
BYTE_RANGE_LOCKS = ("a lock on a part of a file: Wine keeps locks from each other only, not reads",
                    "HeldFile.FileLockedMeanwhileIsWaitedOut, HeldFile.LockThatKeepsTheFileFromBeingReadIsWaitedOut "
                    "(skipped under Wine)")
HANDLE_COUNT = ("the handles a process holds: Wine counts none",
                "Win32RegistryKeys.ReadsLeaveNoKeyOpen (skipped under Wine)")
NETWORK_SHARE = ("a path on a network share: Wine has none",
                 "HeldFile.FileOnANetworkShareIsNamedAsGiven (skipped under Wine)")
REDIRECTION_GUARD = ("RedirectionGuard: Wine takes the policy and keeps nothing",
                     "Elevation.JunctionsOfStandardUsersAreNotFollowedOnceAsked (skipped under Wine)")


@dataclass(frozen=True)
class Region:
    function: str  # empty: any
    text: str      # empty: any line
    what: str      # what Wine does not show
    judged_by: str  # the tests that judge it where the system shows it

    def holds(self, mutant, source):
        if self.function and mutant.function != self.function:
            return False
        if not self.text:
            return True
        lines = source.split("\n")
        here = "\n".join(lines[mutant.line - 1:mutant.line + 1])
        return self.text in here


MODELLED = [
    Region("accessRulesOf", "", *ACCESS_RULES),
    Region("setAccessRules", "", *ACCESS_RULES),
    Region("FileDetails::access", "", *ACCESS_RULES),
    # Opened again without the right to read its rules where it was denied.
    Region("openToAskAbout", "file = open(FILE_READ_ATTRIBUTES);", *UNREADABLE_RULES),
    Region("lastNtStatus", "", *DELETE_PENDING),
    # Where an access denied is asked whether it is a file waiting to be
    # deleted: under Wine a denial there is always one of rights.
    Region("", "lastNtStatus()", *DELETE_PENDING),
    Region("", "refusalOf(target_);", *DELETE_PENDING),
    Region("openToRead", "isAHold(failure, ntStatus)", *DELETE_PENDING),
    Region("followNoJunctionsOfStandardUsers", "", *REDIRECTION_GUARD),
    # The last look at a file that cannot be read: only a lock on a part of
    # it is a hold there, to be waited out; any other failure fails alike.
    Region("stillAsRead", "return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;", *BYTE_RANGE_LOCKS),
    Region("KeyHandle::~KeyHandle", "", *HANDLE_COUNT),
    # A handle's final path on a share, \\?\UNC\server\share, back to \\server\share.
    Region("resolvedTarget", "UNC", *NETWORK_SHARE),
    Region("resolvedTarget", "target.replace(0, 8,", *NETWORK_SHARE),
]


def modelled_region(mutant, source):
    """The region of code that Wine only models which holds the mutant, or None."""
    return next((region for region in MODELLED if region.holds(mutant, source)), None)


@dataclass(frozen=True)
class Equivalent:
    file: str
    function: str
    before: str
    after: str
    repeat: int  # which of alike mutants in the function, from 0
    why: str

    def key(self):
        return (self.file, self.function, self.before, self.after, self.repeat)


def equivalents(path):
    """The judged-equivalent mutants, by their key.

    Each entry: `[File.cpp] Function` (no function: file scope), with `#N`
    after it for the N-th of mutants alike in both texts (from 0; none: the
    first), `- ` the lines as they stand, `+ ` as the mutant makes them,
    `why: ` the reason (which may go on over the lines that follow). Lines
    starting with # are comments.
    """
    found = {}
    if not path.exists():
        return found
    entry = None

    def close():
        if entry is not None:
            if not all(k in entry for k in ("-", "+", "why")):
                raise ValueError(f"{path.name}: the entry for [{entry['file']}] {entry['function']} is incomplete")
            item = Equivalent(entry["file"], entry["function"], entry["-"], entry["+"], entry["repeat"], entry["why"])
            found[item.key()] = item

    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if line.startswith("#") or not line.strip():
            continue
        head = re.match(r"\[(\S+)\]\s*([^\s#]*)\s*(?:#(\d+))?\s*$", line)
        if head:
            close()
            entry = {"file": head.group(1), "function": head.group(2), "repeat": int(head.group(3) or 0)}
        elif entry is None:
            raise ValueError(f"{path.name}:{number}: a line outside any entry")
        elif line[:1] in ("-", "+") and line[1:2] in ("", " "):
            entry[line[0]] = line[2:].strip()  # "+" alone: the lines are gone
        elif line.startswith("why: "):
            entry["why"] = line[5:].strip()
        elif "why" in entry:
            entry["why"] += " " + line.strip()
        else:
            raise ValueError(f"{path.name}:{number}: not -, + or why: {line!r}")
    close()
    return found
