"""What both layers' mutant runs share: drawing the mutants by rule, running
commands that can be stopped, workers with a copy of the tree each, the
parallel run, and the report.

A layer gives its files and a kind of worker: one that prepares its copy
(`prepare`), runs the tests without a mutant (`test_unmutated`), and gives
its verdict on one mutant (`try_mutant`: killed, survived, unbuilt, same
bytes, or stopped, with the output that decided it).
"""

import hashlib
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import threading
import time
from pathlib import Path

from mutation import judged, sites

# Left out of a worker's copy of the tree.
NOT_COPIED = {".git", "build", "dist"}
# A fixed time stamp in what the builds make, so that a mutant that changes
# no instruction builds to the same bytes.
BUILD_ENVIRONMENT = {"SOURCE_DATE_EPOCH": "1"}

_running = set()
_running_lock = threading.Lock()
_stopping = threading.Event()


def run(command, cwd, timeout=None, env=None):
    """The command's exit status and output; None as the status when it ran out of time or was stopped.

    In a process group of its own, asked to end (TERM, which scripts/with-wine
    answers by stopping its display and Wine) before it is killed: a test that
    a mutant makes crash may leave a child of its own behind.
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


def stopping():
    return _stopping.is_set()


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


def digests(folder, suffixes):
    """Each file the build made with one of the suffixes, by its path, with a digest of its bytes."""
    found = {}
    for path in folder.rglob("*"):
        if path.suffix in suffixes and "CMakeFiles" not in path.parts and path.is_file():
            found[str(path.relative_to(folder))] = hashlib.sha256(path.read_bytes()).hexdigest()
    return found


class Worker:
    """A copy of the tree and a build folder of its own: the source itself is never touched."""

    def __init__(self, root, folder):
        self.root = root
        self.folder = folder
        self.source = folder / "source"
        self.build = folder / "build"

    def sync(self):
        self.source.mkdir(parents=True, exist_ok=True)
        sync_tree(self.root, self.source)

    def mutated(self, mutant, judge):
        """`judge()`'s verdict and output with the mutant in the copy, which is put back after."""
        path = self.source / mutant.path.relative_to(self.root)
        text = path.read_text(encoding="utf-8")
        try:
            path.write_text(mutant.applied_to(text), encoding="utf-8")
            verdict, output = judge()
        finally:
            path.write_text(text, encoding="utf-8")
        return ("stopped", output) if _stopping.is_set() else (verdict, output)


def describe(mutant, root):
    where = f"{mutant.path.relative_to(root)}:{mutant.line}"
    repeat = f" #{mutant.repeat}" if mutant.repeat else ""
    function = f" ({mutant.function}{repeat})" if mutant.function or repeat else ""
    return f"{where}{function} {mutant.operator}: '{mutant.before}' -> '{mutant.after}'"


def every_mutant(root, paths):
    """Every mutant of the files, in order of path and place."""
    every = []
    for path in paths:
        every.extend(sites.mutants_in(path, path.read_text(encoding="utf-8")))
    every.sort(key=lambda m: (str(m.path.relative_to(root)), m.at, m.operator, m.new))
    return every


def sample_of(every, sample, seed):
    """A seeded sample of the mutants, in their order; all of them without a sample."""
    if sample and sample < len(every):
        chosen = random.Random(seed).sample(range(len(every)), sample)
        return [every[i] for i in sorted(chosen)]
    return every


def problems_with_lists(every, equivalent, regions):
    """Each listed equivalent that does not name exactly one mutant, and each region that holds none."""
    problems = []
    counts = {}
    for mutant in every:
        counts[mutant.key()] = counts.get(mutant.key(), 0) + 1
    for key, item in equivalent.items():
        if counts.get(key, 0) != 1:
            problems.append(f"the equivalent [{item.file}] {item.function} '{item.before}' -> '{item.after}' "
                            f"stands {counts.get(key, 0)} times in the code, not once")
    sources = {}
    for region in regions:
        if not any(region.holds(m, sources.setdefault(m.path, m.path.read_text(encoding="utf-8"))) for m in every):
            problems.append(f"the region '{region.function or region.text}' ({region.what}) holds no site")
    return problems


def first_failure(output):
    """The test that failed first, as ctest or GoogleTest names it."""
    failed = re.search(r"The following tests FAILED:\s*\n\s*\d+ - (.+?) \((?:Failed|Timeout|SEGFAULT|Exception|"
                       r"Subprocess aborted|[^)]*)\)", output) or re.search(r"\[  FAILED  \] (\S+)", output)
    if failed:
        return failed.group(1).split("  #")[0].strip()
    return "the run ran out of time" if "ran out of time" in output else "the test run"


def run_all(root, mutants, regions, equivalent, workers, logs, timeout, started):
    """Prepares the workers, tests the source without a mutant, runs every mutant, and reports."""
    shutil.rmtree(logs, ignore_errors=True)
    logs.mkdir(parents=True)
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
          "the tests without a mutant:", flush=True)
    status, output = workers[0].test_unmutated(timeout)
    (logs / "without-mutant.log").write_text(output, encoding="utf-8")
    if status != 0:
        print(output[-4000:] + "\nmutants: the tests do not pass without a mutant")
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
            verdict, output = worker.try_mutant(mutant, timeout)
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
        marks = (" [only modelled here]" if regions[mutant] else "") + (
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
        print(f"{len(modelled)} in code whose effect is only modelled here, counted apart "
              f"({sum(v == 'killed' for _, v in modelled)} killed all the same):")
        for what, judged_by in dict.fromkeys((regions[m].what, regions[m].judged_by) for m, _ in modelled):
            group = [(m, v) for m, v in modelled if regions[m].what == what]
            print(f"  {what}; judged on Windows by {judged_by}:")
            for mutant, verdict in group:
                print(f"    {verdict}: {describe(mutant, root)}")
    stopped = [m for m, v in ordered if v == "stopped"]
    if stopped:
        print(f"{len(stopped)} stopped before a verdict")
    total = len(counted)
    share = 100 * killed / total if total else 0
    fair_total = total - len(judged_equivalent)
    fair = 100 * killed / fair_total if fair_total else 0
    print(f"killed {killed} of the {total} that built to new bytes ({share:.0f}%); without the "
          f"{len(judged_equivalent)} judged equivalent: {killed} of {fair_total} ({fair:.0f}%); "
          f"in {seconds / 60:.0f} minutes")
    return 0
