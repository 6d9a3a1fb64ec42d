#!/usr/bin/env python3
"""Checks that the program starts on every Windows it promises, 64-bit
Windows 7 SP1 and later, from a bare copy:

    check-imports.py PROGRAM.exe

- it imports from Windows' own DLLs only, and only the functions listed in
  windows-imports.txt beside this script, whose minimums are none newer than
  Windows 7 (a newer one would stop it from starting on Windows 7);
- its PE header asks for no newer Windows than 7 (6.01).
"""
import re
import subprocess
import sys
from pathlib import Path

# The minimums that Windows 7 meets: the Windows versions, oldest first, and
# the C runtime that it ships.
WINDOWS_UP_TO_7 = ["Windows 2000", "Windows XP", "Windows Vista", "Windows 7"]
C_RUNTIME = "msvcrt.dll of Windows 7"
MEETS_WINDOWS_7 = WINDOWS_UP_TO_7 + [C_RUNTIME]
WINDOWS_7 = (6, 1)

failures = []


def listed():
    """The committed list: (DLL, function) -> minimum client."""
    functions = {}
    for number, line in enumerate((Path(__file__).parent / "windows-imports.txt").read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        dll, function, minimum = re.split(r"\s+", line, maxsplit=2)
        if minimum not in MEETS_WINDOWS_7:
            failures.append(f"windows-imports.txt:{number}: {function} needs {minimum}, newer than Windows 7")
        functions[(dll.lower(), function)] = minimum
    return functions


def imported(dump):
    """The program's imports as objdump reads them: (DLL, function) pairs."""
    functions, dll = set(), None
    section = dump.split("The Import Tables", 1)[1].splitlines()[1:]
    for line in section:
        if line and not line[0].isspace():
            break  # the next table
        if name := re.match(r"\s*DLL Name: (\S+)", line):
            dll = name.group(1)
        elif entry := re.match(r"\t[0-9a-f]+\t\s*\d+\s+(\S+)$", line):
            functions.add((dll.lower(), entry.group(1)))
        elif dll and line.startswith("\t") and not line.startswith("\tvma:"):
            failures.append(f"an import that is not a named function: {line.strip()} from {dll}")
    return functions


def header_version(dump, field):
    major = int(re.search(rf"Major{field}Version\s+(\d+)", dump).group(1))
    minor = int(re.search(rf"Minor{field}Version\s+(\d+)", dump).group(1))
    return major, minor


dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", sys.argv[1]], check=True, capture_output=True,
                      text=True).stdout
allowed = listed()
found = imported(dump)
for dll, function in sorted(found - allowed.keys()):
    failures.append(f"{function} from {dll} is not in windows-imports.txt: look up its minimum Windows")
for dll, function in sorted(allowed.keys() - found):
    failures.append(f"{function} from {dll} is in windows-imports.txt but no longer imported: take it out")
for field in ("Subsystem", "OSystem"):  # objdump's names for them
    version = header_version(dump, field)
    if version > WINDOWS_7:
        failures.append(f"the header's {field} version {version[0]}.{version[1]:02} is newer than Windows 7 (6.01)")

api = {key: allowed[key] for key in found & allowed.keys() if allowed[key] in WINDOWS_UP_TO_7}
newest = max(api.values(), key=WINDOWS_UP_TO_7.index, default="nothing")
newest_functions = sorted(function for (dll, function), minimum in api.items() if minimum == newest)
print(f"imports: {len(found)} functions from {len({dll for dll, _ in found})} DLLs; the newest, "
      f"{', '.join(newest_functions)}, need {newest}; subsystem version {'%d.%02d' % header_version(dump, 'Subsystem')}")
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
