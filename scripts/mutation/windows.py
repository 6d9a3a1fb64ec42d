"""Mutants of the Windows code that a save runs, against the Windows tests
under Wine. See scripts/mutants for the rule and the use.

Each worker has a copy of the source tree and a build folder of its own
(build/mutants-windows/N), so that several mutants run at once and the
source itself is never touched: the copy is brought up to the source at
each run's start, and a mutant is put into the copy alone.
"""

import re
import shlex
import signal
import time
from pathlib import Path

from mutation import judged, runner

# The platform library's files and the pause of the window layer, by base
# name, wherever they stand in the code folders.
FILES = ["Win32FileSystem.cpp", "Win32FileSystem.h", "AccessRules.cpp", "AccessRules.h", "Win32Registry.cpp",
         "Win32Registry.h", "Elevation.cpp", "SystemFolders.cpp", "Handle.h", "WideText.h", "Pause.cpp"]
EQUIVALENT_FILE = Path(__file__).resolve().parent / "equivalent-windows.txt"
# The build's programs: the core's tests (tests/win32 among them), and the
# rest, which the end-to-end tests start.
CORE_PROGRAM = "core_tests.exe"
BUILD_TIMEOUT = 900
# Tests that judge how the program is built, not what it does: the exe's
# list of imports changes with a call deleted, and would "kill" a fault
# that no test of its behaviour sees.
NOT_JUDGES = ["ExeImportsOnlyWhatWindows7Has"]
MOST_WORKERS = 6


def suites_in(files):
    """The GoogleTest suites the files declare."""
    found = set()
    for path in files:
        found.update(re.findall(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,", path.read_text(encoding="utf-8"),
                                re.MULTILINE))
    return sorted(found)


def suite_pattern(suites):
    """A ctest name pattern for the suites' tests, with or without an instantiation's prefix."""
    return "^([A-Za-z0-9_]+/)?(" + "|".join(suites) + ")\\." if suites else ""


class Worker(runner.Worker):
    def __init__(self, root, number, build_jobs, tests):
        super().__init__(root, root / "build" / "mutants-windows" / str(number))
        self.build_jobs = build_jobs
        self.tests = tests  # (the tests of tests/win32, the core's), as ctest patterns
        self.baseline = {}

    def prepare(self):
        """Brings the copy up to the source and builds it; the problem, or None."""
        self.sync()
        if not (self.build / "CMakeCache.txt").exists():
            # Each test of the core's program a test of ctest's, so that a
            # run can pick the tests by name and stop at the first failure.
            status, output = runner.run(["cmake", "--preset", "windows", "-B", str(self.build), "-DRC_BUILD_BENCH=OFF",
                                         "-DRC_CORE_TEST_PROCESSES=0"],
                                        self.source)
            if status != 0:
                return output + f"\n{self.folder}: the build folder could not be configured"
        status, output = self.compile()
        if status != 0:
            return output + f"\n{self.folder}: the source does not build"
        self.baseline = runner.digests(self.build, (".exe", ".dll"))
        return None

    def compile(self):
        return runner.run(["cmake", "--build", str(self.build), "-j", str(self.build_jobs)], self.source,
                          BUILD_TIMEOUT, runner.BUILD_ENVIRONMENT)

    def changed(self):
        """(whether the core's tests changed, whether any other program changed) against the unmutated build."""
        now = runner.digests(self.build, (".exe", ".dll"))
        differs = {path for path in set(now) | set(self.baseline) if now.get(path) != self.baseline.get(path)}
        core = any(Path(path).name == CORE_PROGRAM for path in differs)
        return core, any(Path(path).name != CORE_PROGRAM for path in differs)

    def ctest_phases(self, core, program):
        """The ctest runs, the quick unit tests of tests/win32 first, each ending at its first failure."""
        win32_tests, core_tests = self.tests
        base = ["ctest", "--test-dir", str(self.build), "--stop-on-failure", "--timeout", "120", "--output-on-failure"]
        left_out = "|".join([f"^{name}$" for name in NOT_JUDGES] + ([win32_tests] if win32_tests else []))
        phases = []
        if core and win32_tests:
            phases.append(base + ["-R", win32_tests])
        if core and program:
            phases.append(base + ["-E", left_out])
        elif core:
            phases.append(base + ["-R", core_tests, "-E", left_out])
        elif program:
            phases.append(base + ["-E", "|".join([core_tests] + [f"^{name}$" for name in NOT_JUDGES])])
        return phases

    def test(self, phases, timeout):
        """Runs the phases in one throwaway Wine prefix and display; (status, output)."""
        script = " && ".join(shlex.join(phase) for phase in phases)
        return runner.run([str(self.source / "scripts" / "with-wine"), "bash", "-c", script], self.build, timeout)

    def test_unmutated(self, timeout):
        return self.test(self.ctest_phases(True, True), timeout)

    def try_mutant(self, mutant, timeout):
        def judge():
            status, output = self.compile()
            if status != 0:
                return ("stopped" if status is None and runner.stopping() else "unbuilt"), output
            core, program = self.changed()
            if not (core or program):
                return "same bytes", ""
            status, output = self.test(self.ctest_phases(core, program), timeout)
            return ("survived" if status == 0 else "killed"), output

        return self.mutated(mutant, judge)


def main(root, code_files, options):
    started = time.monotonic()
    paths = []
    for name in FILES:
        found = code_files.get(name, [])
        if len(found) != 1:
            print(f"mutants: {name}: {'no such file' if not found else 'more than one file of that name'}")
            return 1
        paths.extend(found)
    every = runner.every_mutant(root, paths)
    equivalent = judged.equivalents(options.equivalents or EQUIVALENT_FILE)
    problems = runner.problems_with_lists(every, equivalent, judged.MODELLED)
    for problem in problems:
        print(f"mutants: {problem}")
    if problems:
        return 1
    mutants = runner.sample_of(every, None if options.all else options.sample, options.seed)
    if options.words:
        mutants = [m for m in mutants if any(w in runner.describe(m, root) for w in options.words)]
    sources = {path: path.read_text(encoding="utf-8") for path in {m.path for m in mutants}}
    regions = {m: judged.modelled_region(m, sources[m.path]) for m in mutants}
    drawn = "every site" if options.all or options.sample >= len(every) else \
        f"a sample of {options.sample} drawn with seed {options.seed}"
    held = f", those of them that hold {' or '.join(options.words)}" if options.words else ""
    print(f"{len(mutants)} mutants of {len(every)} sites in the Windows code ({drawn}{held})")
    if options.list:
        for number, mutant in enumerate(mutants, 1):
            marks = (" [Wine only models: " + regions[mutant].what + "]" if regions[mutant] else "") + (
                " [judged equivalent]" if mutant.key() in equivalent else "")
            print(f"[{number}] {runner.describe(mutant, root)}{marks}")
        return 0

    jobs = max(1, min(options.jobs, MOST_WORKERS))
    tests = (suite_pattern(suites_in(sorted((root / "tests" / "win32").glob("*.cpp")))),
             suite_pattern(suites_in(sorted(p for p in (root / "tests").rglob("*.cpp") if "e2e" not in p.parts))))
    workers = [Worker(root, number, options.build_jobs, tests) for number in range(1, min(jobs, len(mutants)) + 1)]

    def interrupted(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupted)
    try:
        return runner.run_all(root, mutants, regions, equivalent, workers, root / "build" / "mutants-windows" / "logs",
                              options.timeout, started)
    except KeyboardInterrupt:
        runner.stop_all()
        raise
