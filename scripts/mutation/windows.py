"""Mutants of the Windows code that a save runs, against the Windows tests
under Wine. See scripts/mutants for the rule and the use.

Each worker has a copy of the source tree and a build folder of its own
(build/mutants-windows/N), so that several mutants run at once and the
source itself is never touched: the copy is brought up to the source at
each run's start, and a mutant is put into the copy alone.
"""

import hashlib
import os
import queue
import random
import re
import shlex
import shutil
import signal
import subprocess
import threading
import time
from pathlib import Path

from mutation import judged, sites

# The platform library's files and the pause of the window layer, by base
# name, wherever they stand in the code folders.
FILES = ["Win32FileSystem.cpp", "Win32FileSystem.h", "AccessRules.cpp", "AccessRules.h", "Win32Registry.cpp",
         "Win32Registry.h", "Elevation.cpp", "SystemFolders.cpp", "Handle.h", "WideText.h", "Pause.cpp"]
# Left out of a worker's copy of the tree.
NOT_COPIED = {".git", "build", "dist"}
# The build's programs: the core's tests (tests/win32 among them), and the
# rest, which the end-to-end tests start.
CORE_PROGRAM = "core_tests.exe"
# A fixed time stamp in the programs' headers, so that a mutant that changes
# no instruction builds to the same bytes.
BUILD_ENVIRONMENT = {"SOURCE_DATE_EPOCH": "1"}
BUILD_TIMEOUT = 900
# Tests that judge how the program is built, not what it does: the exe's
# list of imports changes with a call deleted, and would "kill" a fault
# that no test of its behaviour sees.
NOT_JUDGES = ["ExeImportsOnlyWhatWindows7Has"]
MOST_WORKERS = 6

_running = set()
_running_lock = threading.Lock()
_stopping = threading.Event()


def run(command, cwd, timeout=None, env=None):
    """The command's exit status and output; None as the status when it ran out of time or was stopped.

    In a process group of its own, asked to end (TERM, which scripts/with-wine
    answers by stopping its display and Wine) before it is killed.
    """
    environment = dict(os.environ, **(env or {}))
    with subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment,
                          start_new_session=True) as process:
        with _running_lock:
            _running.add(process)
        try:
            output, _ = process.communicate(timeout=timeout)
            return (None if _stopping.is_set() else process.returncode), output.decode(errors="replace")
        except subprocess.TimeoutExpired:
            _end(process)
            return None, process.communicate()[0].decode(errors="replace")
        finally:
            with _running_lock:
                _running.discard(process)
            _signal(process, signal.SIGKILL)  # anything of it still left
            process.wait()


def _signal(process, signum):
    try:
        os.killpg(process.pid, signum)
    except ProcessLookupError:
        pass


def _end(process):
    _signal(process, signal.SIGTERM)
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        _signal(process, signal.SIGKILL)


def stop_all():
    """Ends every command still running, as on Ctrl+C."""
    _stopping.set()
    with _running_lock:
        running = list(_running)
    for process in running:
        _signal(process, signal.SIGTERM)


def sync_tree(source, copy):
    """Makes `copy` hold what `source` holds, writing only the files that differ (so builds stay incremental)."""
    wanted = set()
    for folder, subfolders, names in os.walk(source):
        subfolders[:] = [name for name in subfolders if name not in NOT_COPIED]
        relative = Path(folder).relative_to(source)
        (copy / relative).mkdir(parents=True, exist_ok=True)
        for name in names:
            wanted.add(relative / name)
            original, copied = Path(folder) / name, copy / relative / name
            if not copied.exists() or copied.read_bytes() != original.read_bytes():
                # Written now, not with the original's time: a build of the
                # copy may have made objects from the old text since then.
                shutil.copyfile(original, copied)
                shutil.copymode(original, copied)
    for folder, subfolders, names in os.walk(copy, topdown=False):
        relative = Path(folder).relative_to(copy)
        if relative.parts and relative.parts[0] in NOT_COPIED:
            continue
        for name in names:
            if relative / name not in wanted:
                (Path(folder) / name).unlink()
        if relative.parts and not (source / relative).is_dir():
            Path(folder).rmdir()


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


class Worker:
    def __init__(self, root, number, build_jobs):
        self.root = root
        self.folder = root / "build" / "mutants-windows" / str(number)
        self.source = self.folder / "source"
        self.build = self.folder / "build"
        self.build_jobs = build_jobs
        self.baseline = {}

    def prepare(self):
        """Brings the copy up to the source and builds it; the problem, or None."""
        self.source.mkdir(parents=True, exist_ok=True)
        sync_tree(self.root, self.source)
        if not (self.build / "CMakeCache.txt").exists():
            # Each test of the core's program a test of ctest's, so that a
            # run can pick the tests by name and stop at the first failure.
            status, output = run(["cmake", "--preset", "windows", "-B", str(self.build), "-DRC_BUILD_BENCH=OFF",
                                  "-DRC_CORE_TEST_PROCESSES=0"],
                                 self.source)
            if status != 0:
                return output + f"\n{self.folder}: the build folder could not be configured"
        status, output = self.compile()
        if status != 0:
            return output + f"\n{self.folder}: the source does not build"
        self.baseline = self.programs()
        return None

    def compile(self):
        return run(["cmake", "--build", str(self.build), "-j", str(self.build_jobs)], self.source, BUILD_TIMEOUT,
                   BUILD_ENVIRONMENT)

    def programs(self):
        """Each program and library the build made, by its path, with a digest of its bytes."""
        found = {}
        for path in self.build.rglob("*"):
            if path.suffix in (".exe", ".dll") and "CMakeFiles" not in path.parts and path.is_file():
                found[str(path.relative_to(self.build))] = hashlib.sha256(path.read_bytes()).hexdigest()
        return found

    def changed(self):
        """(whether the core's tests changed, whether any other program changed) against the unmutated build."""
        now = self.programs()
        differs = {path for path in set(now) | set(self.baseline) if now.get(path) != self.baseline.get(path)}
        core = any(Path(path).name == CORE_PROGRAM for path in differs)
        return core, any(Path(path).name != CORE_PROGRAM for path in differs)

    def ctest_phases(self, core, program, win32_tests, core_tests):
        """The ctest runs, the quick unit tests of tests/win32 first, each ending at its first failure."""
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
        return run([str(self.source / "scripts" / "with-wine"), "bash", "-c", script], self.build, timeout)

    def try_mutant(self, mutant, tests, timeout):
        """The verdict on one mutant, and the output that decided it."""
        path = self.source / mutant.path.relative_to(self.root)
        text = path.read_text(encoding="utf-8")
        try:
            path.write_text(mutant.applied_to(text), encoding="utf-8")
            status, output = self.compile()
            if status != 0:
                return ("stopped" if status is None and _stopping.is_set() else "unbuilt"), output
            core, program = self.changed()
            if not (core or program):
                return "same bytes", ""
            status, output = self.test(self.ctest_phases(core, program, *tests), timeout)
        finally:
            path.write_text(text, encoding="utf-8")
        if _stopping.is_set():
            return "stopped", output
        if status == 0:
            return "survived", output
        return "killed", output


def first_failure(output):
    """The test that failed first, as ctest names it."""
    failed = re.search(r"The following tests FAILED:\s*\n\s*\d+ - (.+?) \((?:Failed|Timeout|SEGFAULT|Exception|"
                       r"Subprocess aborted|[^)]*)\)", output)
    if failed:
        return failed.group(1).split("  #")[0].strip()
    return "the run ran out of time" if "ran out of time" in output else "the test run"


def describe(mutant, root):
    where = f"{mutant.path.relative_to(root)}:{mutant.line}"
    repeat = f" #{mutant.repeat}" if mutant.repeat else ""
    function = f" ({mutant.function}{repeat})" if mutant.function or repeat else ""
    return f"{where}{function} {mutant.operator}: '{mutant.before}' -> '{mutant.after}'"


def draw(root, code_files, sample, seed):
    """Every mutant of the files, or a seeded sample of them; and the files not found."""
    every = []
    missing = []
    for name in FILES:
        paths = code_files.get(name, [])
        if len(paths) != 1:
            missing.append(f"{name}: {'no such file' if not paths else 'more than one file of that name'}")
            continue
        every.extend(sites.mutants_in(paths[0], paths[0].read_text(encoding="utf-8")))
    every.sort(key=lambda m: (str(m.path.relative_to(root)), m.at, m.operator, m.new))
    if sample and sample < len(every):
        chosen = random.Random(seed).sample(range(len(every)), sample)
        return [every[i] for i in sorted(chosen)], len(every), missing
    return every, len(every), missing


def main(root, code_files, options):
    started = time.monotonic()
    mutants, total, missing = draw(root, code_files, None if options.all else options.sample, options.seed)
    for problem in missing:
        print(f"skipped: {problem}")
    if options.words:
        mutants = [m for m in mutants if any(w in describe(m, root) for w in options.words)]
    sources = {path: path.read_text(encoding="utf-8") for path in {m.path for m in mutants}}
    regions = {m: judged.modelled_region(m, sources[m.path]) for m in mutants}
    equivalent = judged.equivalents(options.equivalents or judged.EQUIVALENT_FILE)
    drawn = "every site" if options.all or options.sample >= total else \
        f"a sample of {options.sample} drawn with seed {options.seed}"
    held = f", those of them that hold {' or '.join(options.words)}" if options.words else ""
    print(f"{len(mutants)} mutants of {total} sites in the Windows code ({drawn}{held})")
    if options.list:
        for number, mutant in enumerate(mutants, 1):
            marks = (" [Wine only models: " + regions[mutant].what + "]" if regions[mutant] else "") + (
                " [judged equivalent]" if mutant.key() in equivalent else "")
            print(f"[{number}] {describe(mutant, root)}{marks}")
        return 0

    jobs = max(1, min(options.jobs, MOST_WORKERS))
    workers = [Worker(root, number, options.build_jobs) for number in range(1, min(jobs, len(mutants)) + 1)]
    win32_tests = suite_pattern(suites_in(sorted((root / "tests" / "win32").glob("*.cpp"))))
    core_tests = suite_pattern(suites_in(sorted(p for p in (root / "tests").rglob("*.cpp") if "e2e" not in p.parts)))
    tests = (win32_tests, core_tests)
    logs = root / "build" / "mutants-windows" / "logs"
    shutil.rmtree(logs, ignore_errors=True)
    logs.mkdir(parents=True)

    def interrupted(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupted)
    try:
        return _run_all(root, mutants, regions, equivalent, workers, tests, logs, options, started)
    except KeyboardInterrupt:
        stop_all()
        raise


def _run_all(root, mutants, regions, equivalent, workers, tests, logs, options, started):
    # Every worker's copy built as the source stands; the tests must pass on
    # it, or no mutant says anything.
    problems = queue.Queue()
    threads = [threading.Thread(target=lambda w=w: problems.put(w.prepare())) for w in workers]
    for thread in threads:
        thread.start()
    for thread in threads:
        while thread.is_alive():
            thread.join(0.5)
    for _ in workers:
        problem = problems.get()
        if problem:
            print(problem)
            return 1
    print(f"built in {len(workers)} folders in {(time.monotonic() - started) / 60:.0f} minutes; "
          "the Windows tests without a mutant:", flush=True)
    status, output = workers[0].test(workers[0].ctest_phases(True, True, *tests), options.timeout)
    (logs / "without-mutant.log").write_text(output, encoding="utf-8")
    if status != 0:
        print(output[-4000:] + "\nmutants: the Windows tests do not pass without a mutant")
        return 1
    print(f"  passed ({(time.monotonic() - started) / 60:.0f} minutes in)", flush=True)

    todo = queue.Queue()
    for number, mutant in enumerate(mutants, 1):
        todo.put((number, mutant))
    done = queue.Queue()

    def work(worker):
        while not _stopping.is_set():
            try:
                number, mutant = todo.get_nowait()
            except queue.Empty:
                return
            begun = time.monotonic()
            verdict, output = worker.try_mutant(mutant, tests, options.timeout)
            (logs / f"{number}.log").write_text(describe(mutant, root) + "\n\n" + output, encoding="utf-8")
            done.put((number, mutant, verdict, output, time.monotonic() - begun))

    threads = [threading.Thread(target=work, args=(w,), daemon=True) for w in workers]
    for thread in threads:
        thread.start()
    results = {}
    while len(results) < len(mutants) and any(t.is_alive() for t in threads) or not done.empty():
        try:
            number, mutant, verdict, output, seconds = done.get(timeout=0.5)
        except queue.Empty:
            continue
        results[number] = (mutant, verdict)
        said = f"killed by {first_failure(output)}" if verdict == "killed" else verdict.upper() \
            if verdict == "survived" else verdict
        marks = (" [Wine only models it]" if regions[mutant] else "") + (
            " [judged equivalent]" if mutant.key() in equivalent else "")
        print(f"[{number}/{len(mutants)}] {said} in {seconds:.0f} s: {describe(mutant, root)}{marks}", flush=True)
    return report(root, results, regions, equivalent, time.monotonic() - started)


def report(root, results, regions, equivalent, seconds):
    ordered = [results[n] for n in sorted(results)]
    unbuilt = [m for m, v in ordered if v == "unbuilt"]
    same = [m for m, v in ordered if v == "same bytes"]
    judged_here = [(m, v) for m, v in ordered if v in ("killed", "survived")]
    modelled = [(m, v) for m, v in judged_here if regions[m]]
    counted = [(m, v) for m, v in judged_here if not regions[m]]
    killed = sum(v == "killed" for _, v in counted)
    survivors = [m for m, v in counted if v == "survived" and m.key() not in equivalent]
    judged_equivalent = [m for m, v in counted if v == "survived" and m.key() in equivalent]
    wrongly_judged = [m for m, v in counted if v == "killed" and m.key() in equivalent]

    print(f"\n{len(survivors)} survived" + (":" if survivors else ""))
    for mutant in survivors:
        print(f"  {describe(mutant, root)}")
    if judged_equivalent:
        print(f"{len(judged_equivalent)} survived, judged equivalent:")
        for mutant in judged_equivalent:
            print(f"  {describe(mutant, root)}\n      why: {equivalent[mutant.key()].why}")
    for mutant in wrongly_judged:
        print(f"judged equivalent, yet killed (the judgement is wrong): {describe(mutant, root)}")
    if same:
        print(f"{len(same)} built to the very bytes of the source (no program can tell them), not counted:")
        for mutant in same:
            print(f"  {describe(mutant, root)}")
    if unbuilt:
        print(f"{len(unbuilt)} did not build and are not counted:")
        for mutant in unbuilt:
            print(f"  {describe(mutant, root)}")
    if modelled:
        print(f"{len(modelled)} in code whose effect Wine only models, counted apart "
              f"({sum(v == 'killed' for _, v in modelled)} killed under Wine all the same):")
        for what, judged_by in dict.fromkeys((regions[m].what, regions[m].judged_by) for m, _ in modelled):
            group = [(m, v) for m, v in modelled if regions[m].what == what]
            print(f"  {what}; judged on Windows by {judged_by}:")
            for mutant, verdict in group:
                print(f"    {verdict}: {describe(mutant, root)}")
    stopped = [m for m, v in ordered if v == "stopped"]
    if stopped:
        print(f"{len(stopped)} stopped before a verdict")
    total = len(counted) + len(same)
    share = 100 * killed / total if total else 0
    fair_total = total - len(same) - len(judged_equivalent)
    fair = 100 * killed / fair_total if fair_total else 0
    print(f"killed {killed} of {total} ({share:.0f}%); without the {len(same) + len(judged_equivalent)} "
          f"equivalent ones: {killed} of {fair_total} ({fair:.0f}%); in {seconds / 60:.0f} minutes")
    return 0
