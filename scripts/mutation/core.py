"""Mutants of the portable core, against the core's tests, natively. See
scripts/mutants for the rule and the use.

The core's folders are those the top CMakeLists.txt declares CORE. Each
worker has a copy of the tree and a build folder of its own
(build/mutants-core/N), optimised without debugging information, so that a
mutant that changes no instruction builds to the same bytes. The tests run
as an account without root's rights where the run is root's
(tests/as-nobody.sh), so that the tests of access denied count too.
"""

import hashlib
import re
import signal
import time
from pathlib import Path

from mutation import judged, runner

EQUIVALENT_FILE = Path(__file__).resolve().parent / "equivalent-core.txt"
CODE_ENDINGS = (".cpp", ".h")
BUILD_TIMEOUT = 900
MOST_WORKERS = 6


def core_folders(root):
    """The folders that the order of the layers declares CORE."""
    text = (root / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.findall(r"^rc_layer\((\w+)\b[^)]*\bCORE\b", text, re.MULTILINE)


class Worker(runner.Worker):
    def __init__(self, root, number, build_jobs):
        super().__init__(root, root / "build" / "mutants-core" / str(number))
        self.build_jobs = build_jobs
        self.baseline = ""

    def prepare(self):
        """Brings the copy up to the source and builds it; the problem, or None."""
        self.sync()
        if not (self.build / "CMakeCache.txt").exists():
            status, output = runner.run(["cmake", "--preset", "native", "-B", str(self.build),
                                         "-DCMAKE_BUILD_TYPE=Release", "-DRC_BUILD_BENCH=OFF",
                                         "-DRC_CHECK_LAYERS=OFF", "-DRC_LAYER_FAULT_TESTS=OFF"], self.source)
            if status != 0:
                return output + f"\n{self.folder}: the build folder could not be configured"
        status, output = self.compile()
        if status != 0:
            return output + f"\n{self.folder}: the source does not build"
        self.baseline = self.digest()
        return None

    def digest(self):
        return hashlib.sha256((self.build / "tests" / "core_tests").read_bytes()).hexdigest()

    def compile(self):
        return runner.run(["cmake", "--build", str(self.build), "--target", "core_tests", "-j", str(self.build_jobs)],
                          self.source, BUILD_TIMEOUT, runner.BUILD_ENVIRONMENT)

    def test_unmutated(self, timeout):
        return runner.run([str(self.source / "tests" / "as-nobody.sh"), str(self.build / "tests" / "core_tests"),
                           "--gtest_brief=1", "--gtest_fail_fast"], self.build / "tests", timeout)

    def try_mutant(self, mutant, timeout):
        def judge():
            status, output = self.compile()
            if status != 0:
                return ("stopped" if status is None and runner.stopping() else "unbuilt"), output
            if self.digest() == self.baseline:
                return "same bytes", ""
            status, output = self.test_unmutated(timeout)
            return ("survived" if status == 0 else "killed"), output

        return self.mutated(mutant, judge)


def main(root, options):
    started = time.monotonic()
    paths = sorted(path for folder in core_folders(root) for path in (root / folder).iterdir()
                   if path.suffix in CODE_ENDINGS)
    every = runner.every_mutant(root, paths)
    equivalent = judged.equivalents(options.equivalents or EQUIVALENT_FILE)
    problems = runner.problems_with_lists(every, equivalent, [])
    for problem in problems:
        print(f"mutants: {problem}")
    if problems:
        return 1
    mutants = runner.sample_of(every, None if options.all else options.sample, options.seed)
    if options.words:
        mutants = [m for m in mutants if any(w in runner.describe(m, root) for w in options.words)]
    regions = {m: None for m in mutants}
    drawn = "every site" if options.all or options.sample >= len(every) else \
        f"a sample of {options.sample} drawn with seed {options.seed}"
    held = f", those of them that hold {' or '.join(options.words)}" if options.words else ""
    print(f"{len(mutants)} mutants of {len(every)} sites in the core ({drawn}{held})")
    if options.list:
        for number, mutant in enumerate(mutants, 1):
            mark = " [judged equivalent]" if mutant.key() in equivalent else ""
            print(f"[{number}] {runner.describe(mutant, root)}{mark}")
        return 0

    jobs = max(1, min(options.jobs, MOST_WORKERS))
    workers = [Worker(root, number, options.build_jobs) for number in range(1, min(jobs, len(mutants)) + 1)]

    def interrupted(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, interrupted)
    try:
        return runner.run_all(root, mutants, regions, equivalent, workers, root / "build" / "mutants-core" / "logs",
                              options.timeout, started)
    except KeyboardInterrupt:
        runner.stop_all()
        raise
