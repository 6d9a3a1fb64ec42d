// Whether this process runs with an administrator's full rights, and what
// such a process does not trust.
#pragma once

// True for an elevated process (a full administrator's token): "Run as
// administrator", an administrator's program with User Account Control
// turned off, and under older Wine every program. Asked once, when first
// needed, then remembered; where the system cannot say, the process counts
// as elevated.
bool runsElevated();

// From here on, where Windows offers it (RedirectionGuard: Windows 11, and
// Windows 10 from 22H2), the process follows no junction that a standard
// user (or a program not elevated) made: an elevated save cannot be led by
// one into a folder that the user may not write. Elsewhere nothing changes.
void followNoJunctionsOfStandardUsers();
