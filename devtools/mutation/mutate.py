#!/usr/bin/env python3
"""The mutation check: changes one number or rule at a time in the given
sources, rebuilds what the change touches in an existing build tree, runs
the tests that cover it and writes every change no test noticed.

  devtools/mutation/mutate.py --build build/mutation \\
      --test sketch_tests --kinds named,table,compare,cmp,logic sketch/file

Sources are files or folders (their *.cpp, *.c and *.h, tests/, fuzz/ and
bench/ folders left out), relative to the source root (the folder above
devtools/). Tests are either test binaries of the build tree, run in one
process each (`--test NAME` or `--test NAME:GTEST_FILTER`), or CTest
entries (`--ctest REGEX`). A change a test fails, crashes or times out on
is killed; one that does not compile is counted apart; the rest survive
and are written, one line each, to the survivors file.

With --group N, up to N changes (never two of one literal) are
tried together: when the tests pass with all of them in, each is written
as a survivor; when they fail, the group is halved until every failing
change stands alone, so a change counts as killed only on its own. This
is for selections where most changes survive (tables, ids, layout).

The files under change are copied aside first and a journal names them;
the copies are put back after each trial, on Ctrl-C, SIGTERM or SIGHUP, and at
the next start if the journal is still there (after a kill -9 or a power
cut). Results go to a results file as they come, so a stopped run picks
up where it left off.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mutants import KINDS, find_mutants  # noqa: E402
import narrow  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIP_DIRS = {"tests", "fuzz", "bench", "testdata"}


class Stopped(Exception):
    pass


def on_signal(signum, _frame):
    raise Stopped(f"signal {signum}")


class Journal:
    """The files under change, their copies aside, and the note naming them."""

    def __init__(self, build):
        self.dir = os.path.join(build, "mutation-journal")
        self.note = os.path.join(self.dir, "journal.json")

    def _restore(self):
        if not os.path.exists(self.note):
            return []
        with open(self.note) as f:
            entry = json.load(f)
        # A note of one file (from before groups) or of several.
        files = entry["files"] if "files" in entry else [entry]
        for one in files:
            # Outputs made from the changed text go first, so no output
            # of it outlives the change once the old time is back.
            for out in one.get("outputs", []):
                if os.path.exists(out):
                    os.remove(out)
            shutil.copyfile(one["copy"], one["path"])
            if "mtime_ns" in one:
                os.utime(one["path"], ns=(one["mtime_ns"], one["mtime_ns"]))
        os.remove(self.note)
        return [one["path"] for one in files]

    def recover(self):
        for path in self._restore():
            print(f"mutation: restored {path} left changed by an earlier run", flush=True)

    def begin(self, paths, narrow=None):
        """narrow: per path, the outputs the change reaches when the file
        keeps its modification time (see narrow.py)."""
        os.makedirs(self.dir, exist_ok=True)
        files = []
        for i, path in enumerate(paths):
            copy = os.path.join(self.dir, f"original-{i}")
            shutil.copyfile(path, copy)
            one = {"path": path, "copy": copy}
            if narrow and path in narrow:
                one["mtime_ns"] = os.stat(path).st_mtime_ns
                one["outputs"] = narrow[path]
            files.append(one)
        tmp = self.note + ".tmp"
        with open(tmp, "w") as f:
            json.dump({"files": files}, f)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, self.note)

    def end(self):
        self._restore()


def run(cmd, timeout, cwd=None, env=None, quiet=True, tail=4000):
    """Runs a command in a process group of its own; (returncode or
    'timeout', seconds, output tail)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, start_new_session=True,
                            stdout=subprocess.PIPE if quiet else None,
                            stderr=subprocess.STDOUT if quiet else None, text=True,
                            errors="replace")
    try:
        out, _ = proc.communicate(timeout=timeout)
        out = out or ""
        return proc.returncode, time.monotonic() - start, out[-tail:] if tail else out
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return "timeout", time.monotonic() - start, ""
    except BaseException:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.communicate()
        raise


def sources(paths):
    out = []
    for p in paths:
        full = os.path.join(ROOT, p)
        if os.path.isfile(full):
            out.append(os.path.relpath(full, ROOT))
            continue
        if not os.path.isdir(full):
            sys.exit(f"mutation: no such file or folder: {p}")
        for dirpath, dirnames, filenames in os.walk(full):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS)
            for name in sorted(filenames):
                if name.endswith((".cpp", ".c", ".h")):
                    out.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    return out


def find_binary(build, name):
    for dirpath, dirnames, filenames in os.walk(build):
        dirnames[:] = [d for d in dirnames if not d.startswith((".", "mutation-journal", "CMakeFiles"))]
        if name in filenames:
            path = os.path.join(dirpath, name)
            if os.access(path, os.X_OK):
                return path
    return None


class Tests:
    def __init__(self, args, specs=None, ctest=None):
        self.build = args.build
        self.jobs = args.jobs
        self.ctest = args.ctest if specs is None else ctest
        self.binaries = []
        for spec in (args.test if specs is None else specs) or []:
            name, _, gfilter = spec.partition(":")
            self.binaries.append((name, gfilter))
        self.targets = args.targets or [name for name, _ in self.binaries]
        self._inputs = None
        if specs is None and not self.targets:
            sys.exit("mutation: name the tests (--test or --ctest with --targets)")
        self.env = dict(os.environ)
        self.env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        self.env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.env.setdefault("LSAN_OPTIONS", "print_suppressions=0")
        for key in list(self.env):
            if key.startswith("GTEST_"):
                del self.env[key]
        self.paths = {}
        self.near = {}
        self.profiles = {}
        self.slow_ms = args.slow_ms

    def split(self, gfilter, out):
        """The filters of one selection in the order they run: the quick
        tests first (a change is mostly killed there, and the first failure
        ends the run), then the slow ones, quickest first."""
        times = {m.group(1): int(m.group(2))
                 for m in re.finditer(r"\[\s+OK \] (\S+) \((\d+) ms\)", out)}
        slow = sorted((t for t in times.items() if t[1] >= self.slow_ms), key=lambda t: t[1])
        if not self.slow_ms or not slow:
            return [gfilter]
        names = [n for n, _ in slow]
        pos, _, neg = (gfilter or "*").partition("-")
        quick = pos + "-" + ":".join(([neg] if neg else []) + names)
        return [quick, ":".join(names)]

    def describe(self):
        parts = [n + (":" + f if f else "") for n, f in self.binaries]
        parts += ["ctest -R " + r for r in self.ctest or []]
        return " ".join(parts)

    def build_targets(self, timeout):
        cmd = ["cmake", "--build", self.build, "-j", str(self.jobs)]
        for t in self.targets:
            cmd += ["--target", t]
        env = dict(os.environ)
        # Changed objects stay out of the shared compiler cache; the
        # originals still come from it.
        env["CCACHE_READONLY"] = "1"
        env.setdefault("CCACHE_BASEDIR", ROOT)
        env.setdefault("CCACHE_NOHASHDIR", "1")
        rc, secs, out = run(cmd, timeout, env=env)
        return rc == 0, secs, out

    def target_inputs(self):
        """Every file the tested targets are made from (absolute paths)."""
        if self._inputs is None:
            out = subprocess.run(["ninja", "-C", self.build, "-t", "inputs", *self.targets],
                                 capture_output=True, text=True, errors="replace").stdout
            self._inputs = {os.path.normpath(os.path.join(os.path.abspath(self.build), line.strip()))
                            for line in out.splitlines() if line.strip()}
        return self._inputs

    def suites_near(self, path):
        """A gtest filter of the suites in the tests/ folder beside the
        file (or, when it has none, beside its nearest parent folder)."""
        d = os.path.dirname(os.path.join(ROOT, path))
        while d.startswith(ROOT) and d != ROOT:
            if d in self.near:
                return self.near[d]
            tests = os.path.join(d, "tests")
            suites = set()
            if os.path.isdir(tests):
                for dirpath, _, names in os.walk(tests):
                    for name in names:
                        if not name.endswith(".cpp"):
                            continue
                        with open(os.path.join(dirpath, name), errors="replace") as f:
                            text = f.read()
                        for m in re.finditer(r"\b(TEST|TEST_F|TYPED_TEST|TEST_P)\(\s*(\w+)\s*,", text):
                            suites.add(("*/" if m.group(1) == "TEST_P" else "") + m.group(2))
            if suites:
                self.near[d] = ":".join(s + ".*" for s in sorted(suites))
                return self.near[d]
            d = os.path.dirname(d)
        return ""

    def describe_for(self, path):
        parts = []
        for n, f in self.binaries:
            if f == "@":
                parts.append(f"{n}:(suites of {os.path.dirname(path)}/tests)")
            else:
                parts.append(n + (":" + f if f else ""))
        parts += ["ctest -R " + r for r in self.ctest or []]
        return " ".join(parts)

    def run(self, timeout, path=None):
        """True when every test passes; (passed, seconds, why)."""
        start = time.monotonic()
        for name, gfilter in self.binaries:
            if gfilter == "@":
                if not path:
                    continue
                gfilter = self.suites_near(path)
                if not gfilter:
                    return False, 0.0, "no tests near " + path
            if name not in self.paths:
                found = find_binary(self.build, name)
                if not found:
                    sys.exit(f"mutation: no test binary {name} in {self.build}")
                self.paths[name] = found
            # Kept apart from `path` (the changed source): a second "@"
            # binary still finds the suites near that source.
            binary = self.paths[name]
            env = dict(self.env)
            env["VOKA_HOME"] = os.path.join(os.path.dirname(binary), "home-" + name)
            profile = self.profiles.get((name, gfilter))
            if profile is None:
                # The first run of a selection is the unchanged one: it
                # names the slow tests, which later runs keep for last.
                cmd = [binary] + (["--gtest_filter=" + gfilter] if gfilter else [])
                left = timeout - (time.monotonic() - start)
                rc, _, out = run(cmd, max(1, left), cwd=os.path.dirname(binary), env=env, tail=None)
                if rc != 0:
                    return False, time.monotonic() - start, f"{name}: {rc}"
                self.profiles[(name, gfilter)] = self.split(gfilter, out)
                continue
            for stage in profile:
                cmd = [binary, "--gtest_brief=1", "--gtest_fail_fast=1"]
                if stage:
                    cmd.append("--gtest_filter=" + stage)
                left = timeout - (time.monotonic() - start)
                rc, _, out = run(cmd, max(1, left), cwd=os.path.dirname(binary), env=env)
                if rc != 0:
                    return False, time.monotonic() - start, f"{name}: {rc}"
        for regex in self.ctest or []:
            left = timeout - (time.monotonic() - start)
            cmd = ["ctest", "--test-dir", self.build, "-R", regex, "-j", str(self.jobs),
                   "--timeout", str(int(max(1, left))), "--stop-on-failure", "-Q"]
            rc, _, out = run(cmd, max(1, left) + 30, env=self.env)
            if rc != 0:
                return False, time.monotonic() - start, f"ctest {regex}: {rc}"
        return True, time.monotonic() - start, ""


def load_results(path):
    done = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) >= 2:
                    done[parts[0]] = parts[1]
    return done


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("sources", nargs="+", help="files or folders, relative to the source root")
    ap.add_argument("--build", required=False, help="an existing, configured build tree")
    ap.add_argument("--test", action="append", help="BINARY or BINARY:GTEST_FILTER, run in one process")
    ap.add_argument("--ctest", action="append", help="a CTest -R regular expression")
    ap.add_argument("--then", action="append",
                    help="BINARY or BINARY:GTEST_FILTER run only when the --test selection passes "
                         "(a wider selection: a change it fails on is killed)")
    ap.add_argument("--targets", nargs="*", help="build targets (default: the --test binaries)")
    ap.add_argument("--kinds", default="named,table,compare,cmp,logic",
                    help="which changes, of: " + ",".join(KINDS))
    ap.add_argument("--per-file", type=int, default=0,
                    help="at most this many changes per file, spread evenly (0: all)")
    ap.add_argument("--per-line", type=int, default=0,
                    help="at most this many changes per source line (0: all)")
    ap.add_argument("--lines", help="only these lines: FIRST-LAST")
    ap.add_argument("--grep", help="only lines whose text holds this string")
    ap.add_argument("--timeout", type=float, default=0,
                    help="seconds for the tests of one change (default: four times the first run, at least 60)")
    ap.add_argument("--slow-ms", type=int, default=1000,
                    help="tests that took this long unchanged run after the others (0: one run)")
    ap.add_argument("--build-timeout", type=float, default=900)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--out", default="", help="folder for results.tsv and survivors.txt (default: BUILD/mutation)")
    ap.add_argument("--retry", help="only the changes listed in this survivors file")
    ap.add_argument("--group", type=int, default=1,
                    help="changes tried together (default 1): a group whose tests pass leaves each "
                         "change alive; a failing one is halved until each failing change stands alone")
    ap.add_argument("--list", action="store_true", help="only list the changes")
    ap.add_argument("--no-final-build", action="store_true")
    ap.add_argument("--full-rebuild", action="store_true",
                    help="a changed header remakes everything that includes it, also for a named constant "
                         "(default: only the outputs that name it)")
    args = ap.parse_args()
    kinds = set(args.kinds.split(","))
    if kinds - set(KINDS):
        sys.exit("mutation: unknown kinds " + ",".join(sorted(kinds - set(KINDS))))

    files = sources(args.sources)
    retry = None
    if args.retry:
        retry = set()
        with open(args.retry) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    retry.add(line.split(" | ")[0].split("\t")[0].strip())
    mutants = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        found = find_mutants(path, text, kinds)
        if args.lines:
            lo, _, hi = args.lines.partition("-")
            found = [m for m in found if int(lo) <= m.line <= int(hi or lo)]
        if args.grep:
            lines = text.split("\n")
            found = [m for m in found if args.grep in lines[m.line - 1]]
        if args.per_line:
            kept, per = [], {}
            for m in found:
                per[m.line] = per.get(m.line, 0) + 1
                if per[m.line] <= args.per_line:
                    kept.append(m)
            found = kept
        if args.per_file and len(found) > args.per_file:
            step = len(found) / args.per_file
            found = [found[int(i * step)] for i in range(args.per_file)]
        if retry is not None:
            found = [m for m in found if m.key() in retry]
        mutants += found
    if args.list:
        for m in mutants:
            print(f"{m.path}:{m.line}: {m.describe()}")
        print(f"mutation: {len(mutants)} changes in {len(files)} files")
        return 0
    if not args.build:
        sys.exit("mutation: --build names the build tree")

    args.build = os.path.abspath(args.build)
    out_dir = os.path.abspath(args.out or os.path.join(args.build, "mutation"))
    os.makedirs(out_dir, exist_ok=True)
    results_path = os.path.join(out_dir, "results.tsv")
    survivors_path = os.path.join(out_dir, "survivors.txt")

    journal = Journal(args.build)
    graph_of_tree = []

    def graph():
        if not graph_of_tree:
            # Only a Ninja tree keeps the dependencies the narrow remake
            # needs; any other tree remakes what includes a changed header.
            ninja = os.path.exists(os.path.join(args.build, "build.ninja")) and shutil.which("ninja")
            graph_of_tree.append(narrow.BuildGraph(args.build, ROOT) if ninja else None)
        return graph_of_tree[0]

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, on_signal)
    tests = Tests(args)
    wider = Tests(args, args.then) if args.then else None
    if wider:
        tests.targets += [t for t in wider.targets if t not in tests.targets]
    done = load_results(results_path)
    counts = {"killed": 0, "survived": 0, "timeout": 0, "no-build": 0, "untested": 0}
    try:
        journal.recover()
        ok, secs, log = tests.build_targets(args.build_timeout)
        if not ok:
            print(log)
            sys.exit("mutation: the unchanged sources do not build")
        passed, secs, why = tests.run(3600)
        if not passed:
            sys.exit(f"mutation: the tests fail without any change ({why})")
        timeout = args.timeout or max(60.0, 4 * secs)
        wider_limit = 0.0
        if wider:
            passed, secs, why = wider.run(3600)
            if not passed:
                sys.exit(f"mutation: the --then tests fail without any change ({why})")
            wider_limit = args.timeout or max(60.0, 4 * secs)
            print(f"mutation: {wider.describe()}: {secs:.0f} s", flush=True)
        limits = {}  # per test selection: the limit, or None when it fails unchanged
        uses_near = any(f == "@" for _, f in tests.binaries)

        def selection_of(m):
            return tests.describe_for(m.path) if uses_near else ""

        def limit_for(m):
            selection = selection_of(m)
            if not selection:
                return timeout
            if selection not in limits:
                # The tests near this file, first without any change.
                tests.build_targets(args.build_timeout)
                passed, secs, why = tests.run(3600, m.path)
                limits[selection] = (args.timeout or max(60.0, 4 * secs)) if passed else None
                print(f"mutation: {selection}: {'%.0f s' % secs if passed else 'fail unchanged: ' + why}",
                      flush=True)
            return limits[selection]

        def trial(group, limit):
            """Builds and tests the sources with every change of the group
            in; (status, build seconds, test seconds)."""
            by_file = {}
            for m in group:
                by_file.setdefault(os.path.join(ROOT, m.path), []).append(m)
            texts = {}
            for full, ms in by_file.items():
                with open(full, encoding="utf-8", errors="surrogateescape") as f:
                    texts[full] = f.read()
                for m in ms:
                    if texts[full][m.start:m.end] != m.before:
                        sys.exit(f"mutation: {m.path} changed under the run")
            reach = {}
            if not args.full_rebuild:
                for full, ms in by_file.items():
                    if full.endswith(".h") and graph():
                        outputs = narrow.reached_outputs(graph(), full, texts[full], [m.start for m in ms])
                        if outputs is not None:
                            reach[full] = outputs
            journal.begin(list(by_file), reach)
            bsecs = tsecs = 0.0
            try:
                for full, ms in by_file.items():
                    text = texts[full]
                    # From the end, so the earlier offsets stay valid.
                    for m in sorted(ms, key=lambda m: m.start, reverse=True):
                        text = text[:m.start] + m.after + text[m.end:]
                    old = os.stat(full).st_mtime_ns
                    with open(full, "w", encoding="utf-8", errors="surrogateescape") as f:
                        f.write(text)
                    if full in reach:
                        # The build sees no change of the header; only the
                        # outputs that name the constant are made again.
                        os.utime(full, ns=(old, old))
                        for out in reach[full]:
                            if os.path.exists(out):
                                os.remove(out)
                made_from = time.time_ns()
                built, bsecs, _ = tests.build_targets(args.build_timeout)
                if not built:
                    return "no-build", bsecs, 0.0
                needed = tests.target_inputs() if reach else set()
                for outputs in reach.values():
                    for out in outputs:
                        # An output of the tested targets that the build did
                        # not make again would test the old value.
                        if out in needed and (not os.path.exists(out)
                                              or os.stat(out).st_mtime_ns < made_from - 2_000_000_000):
                            print(f"mutation: {out} was not made again; the change is not counted", flush=True)
                            return "no-build", bsecs, 0.0
                passed, tsecs, why = tests.run(limit, group[0].path)
                if passed and wider:
                    # The file's own suites are quick; the rest of the
                    # binaries only for what they let pass.
                    passed, wsecs, why = wider.run(wider_limit, group[0].path)
                    tsecs += wsecs
                return ("survived" if passed else ("timeout" if "timeout" in why else "killed")), bsecs, tsecs
            finally:
                journal.end()

        told = [0]

        def record(m, status, bsecs, tsecs, together):
            counts[status] += 1
            told[0] += 1
            ran = tests.describe_for(m.path) + (" then " + wider.describe() if wider else "")
            if together:
                ran += f" (in a group of {together} changes that passed together)"
            results.write(f"{m.key()}\t{status}\t{bsecs:.0f}+{tsecs:.0f}\t{ran}\n")
            results.flush()
            if status == "survived":
                survivors.write(f"{m.key()} | {m.path}:{m.line}: {m.describe()} | tests: {ran}\n")
                survivors.flush()
            print(f"[{told[0]}/{len(mutants)}] {status:8s} {m.path}:{m.line}: {m.describe()}", flush=True)

        def settle(group, limit):
            """A group that passes leaves each of its changes alive; one
            that fails is halved until each failing change stands alone,
            so a killed change is always killed on its own."""
            status, bsecs, tsecs = trial(group, limit)
            if len(group) == 1 or status == "survived":
                for m in group:
                    record(m, status, bsecs, tsecs, len(group) if len(group) > 1 else 0)
                return
            half = len(group) // 2
            settle(group[:half], limit)
            settle(group[half:], limit)

        print(f"mutation: {len(mutants)} changes" + (f", in groups of up to {args.group}" if args.group > 1 else ""),
              flush=True)
        with open(results_path, "a") as results, open(survivors_path, "a") as survivors:
            queue = []
            for m in mutants:
                if m.key() in done:
                    counts[done[m.key()]] = counts.get(done[m.key()], 0) + 1
                    told[0] += 1
                else:
                    queue.append(m)
            while queue:
                first = queue.pop(0)
                limit = limit_for(first)
                if limit is None:
                    counts["untested"] = counts.get("untested", 0) + 1
                    told[0] += 1
                    continue
                # The group: changes tested by the same selection, never two
                # on one span of text (the alternatives of one literal).
                group, rest, selection = [first], [], selection_of(first)
                for m in queue:
                    if (len(group) < args.group and selection_of(m) == selection
                            and not any(g.path == m.path and g.start < m.end and m.start < g.end
                                        for g in group)):
                        group.append(m)
                    else:
                        rest.append(m)
                queue = rest
                settle(group, limit)
    except Stopped as e:
        journal.end()
        print(f"mutation: stopped ({e}); the sources are as they were", flush=True)
        return 130
    finally:
        journal.end()
        if not args.no_final_build:
            # The tree's objects of the last changed file are rebuilt from
            # the restored source, so the tree is as good as before the run.
            signal.signal(signal.SIGINT, signal.SIG_IGN)
            tests.build_targets(args.build_timeout)
    print("mutation: " + ", ".join(f"{k} {v}" for k, v in counts.items())
          + f"; survivors in {survivors_path}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
