#!/usr/bin/env python3
"""The mutation check run on a small program of its own: which changes
it finds killed and which alive, alone and in groups, and that the
sources are as they were after a run, after a stop and after a run that
was killed outright."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
COMPILER = None

# What limits_test holds: the checked limit and the first and last prime.
KILLED = {"named '16' -> '15'", "named '16' -> '17'", "named '16' -> '18'",
          "table '2' -> '1'", "table '2' -> '3'", "table '5' -> '4'", "table '5' -> '6'"}
SURVIVED = {"named '300' -> '299'", "named '300' -> '301'", "named '300' -> '330'",
            "named '7' -> '6'", "named '7' -> '8'",
            "table '3' -> '2'", "table '3' -> '4'"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


class MutationCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mutation-check-")
        self.root = os.path.join(self.tmp, "root")
        os.makedirs(os.path.join(self.root, "devtools", "mutation"))
        for name in ("mutate.py", "mutants.py", "narrow.py"):
            shutil.copy(os.path.join(TOOL, name), os.path.join(self.root, "devtools", "mutation"))
        shutil.copytree(os.path.join(HERE, "fixture"), os.path.join(self.root, "fixture"))
        self.source = os.path.join(self.root, "fixture", "limits.cpp")
        self.original = read(self.source)
        self.build = os.path.join(self.tmp, "build")
        env = dict(os.environ, CCACHE_DISABLE="1")
        configure = ["cmake", "-S", os.path.join(self.root, "fixture"), "-B", self.build,
                     "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug"]
        if COMPILER:
            configure.append("-DCMAKE_CXX_COMPILER=" + COMPILER)
        subprocess.run(configure, check=True, env=env, stdout=subprocess.DEVNULL)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def check(self, *extra, env=None, sources=("fixture/limits.cpp",)):
        cmd = [sys.executable, os.path.join(self.root, "devtools", "mutation", "mutate.py"),
               "--build", self.build, "--test", "limits_test", "--kinds", "named,table",
               "--jobs", "2", "--timeout", "60", *extra, *sources]
        run_env = dict(os.environ, CCACHE_DISABLE="1", **(env or {}))
        return subprocess.run(cmd, env=run_env, capture_output=True, text=True)

    def results(self):
        """change -> (status, what ran) of the results file."""
        out = {}
        with open(os.path.join(self.build, "mutation", "results.tsv")) as f:
            for line in f:
                key, status, _secs, ran = line.rstrip("\n").split("\t")
                kind, change = key.split(":")[3], key.split(":", 4)[4]
                before, after = change.split("->")
                out[f"{kind} '{before}' -> '{after}'"] = (status, ran)
        return out

    def test_each_change_is_told_killed_or_alive_alone_and_in_groups(self):
        for group in ("1", "8"):
            with self.subTest(group=group):
                shutil.rmtree(os.path.join(self.build, "mutation"), ignore_errors=True)
                done = self.check("--group", group)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                results = self.results()
                self.assertEqual({k for k, v in results.items() if v[0] == "killed"}, KILLED)
                self.assertEqual({k for k, v in results.items() if v[0] == "survived"}, SURVIVED)
                with open(os.path.join(self.build, "mutation", "survivors.txt")) as f:
                    survivors = f.read()
                for change in SURVIVED:
                    self.assertIn("limits.cpp:", survivors)
                    self.assertIn(change, survivors)
                self.assertEqual(read(self.source), self.original)
        # In groups the two unchecked numbers pass together, and say so.
        self.assertIn("in a group of 2", self.results()["named '7' -> '6'"][1])

    def object_times(self):
        """object file name -> modification time, of the fixture's objects."""
        out = {}
        for dirpath, _dirs, files in os.walk(self.build):
            for name in files:
                if name.endswith(".o"):
                    out[name] = os.stat(os.path.join(dirpath, name)).st_mtime_ns
        return out

    def test_a_header_constant_remakes_only_the_objects_that_name_it(self):
        header = os.path.join(self.root, "fixture", "units.h")
        subprocess.run(["cmake", "--build", self.build], check=True, stdout=subprocess.DEVNULL)
        header_text, header_time = read(header), os.stat(header).st_mtime_ns
        before = self.object_times()
        done = self.check(sources=("fixture/units.h",))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        results = self.results()
        # kStepFirst's change moves kStepSecond, which held.cpp returns.
        self.assertEqual({k for k, v in results.items() if v[0] == "killed"},
                         {"named '4' -> '3'", "named '4' -> '5'", "named '1' -> '0'", "named '1' -> '2'"})
        self.assertEqual({k for k, v in results.items() if v[0] == "survived"},
                         {"named '9' -> '8'", "named '9' -> '10'", "named '10' -> '9'",
                          "named '10' -> '11'", "named '10' -> '12'"})
        after = self.object_times()
        self.assertEqual(after["bystander.cpp.o"], before["bystander.cpp.o"])
        self.assertEqual(after["limits.cpp.o"], before["limits.cpp.o"])
        self.assertNotEqual(after["held.cpp.o"], before["held.cpp.o"])
        self.assertNotEqual(after["free.cpp.o"], before["free.cpp.o"])
        # The header is back, with its time, and the tree is up to date
        # and made from it.
        self.assertEqual(read(header), header_text)
        self.assertEqual(os.stat(header).st_mtime_ns, header_time)
        plan = subprocess.run(["ninja", "-C", self.build, "-n"], capture_output=True, text=True)
        self.assertIn("no work to do", plan.stdout)
        self.assertEqual(subprocess.run([os.path.join(self.build, "limits_test")]).returncode, 0)

    def test_a_header_change_left_by_a_killed_run_remakes_what_it_reached(self):
        # A kill -9 while a header's constant was changed in place with its
        # old time: the next start must put it back and drop the objects
        # made from it, or the build would think them up to date.
        header = os.path.join(self.root, "fixture", "units.h")
        subprocess.run(["cmake", "--build", self.build], check=True, stdout=subprocess.DEVNULL)
        header_text, header_time = read(header), os.stat(header).st_mtime_ns
        journal = os.path.join(self.build, "mutation-journal")
        os.makedirs(journal)
        shutil.copy(header, os.path.join(journal, "original-0"))
        held = os.path.join(self.build, "CMakeFiles", "limits_test.dir", "held.cpp.o")
        with open(os.path.join(journal, "journal.json"), "w") as f:
            f.write('{"files": [{"path": "%s", "copy": "%s", "mtime_ns": %d, "outputs": ["%s"]}]}'
                    % (header, os.path.join(journal, "original-0"), header_time, held))
        with open(header, "wb") as f:
            f.write(header_text.replace(b"= 4;", b"= 5;"))
        os.utime(header, ns=(header_time, header_time))
        subprocess.run(["cmake", "--build", self.build, "--target", "CMakeFiles/limits_test.dir/held.cpp.o"],
                       check=True, stdout=subprocess.DEVNULL)
        os.remove(held)
        subprocess.run(["cmake", "--build", self.build], check=True, stdout=subprocess.DEVNULL)
        self.assertNotEqual(subprocess.run([os.path.join(self.build, "limits_test")]).returncode, 0)
        done = self.check("--grep", "no such line")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("restored", done.stdout)
        self.assertEqual(read(header), header_text)
        self.assertEqual(subprocess.run([os.path.join(self.build, "limits_test")]).returncode, 0)

    def test_a_stopped_run_puts_the_source_back_and_goes_on_where_it_stopped(self):
        stopped = self.check(env={"MUTATION_FIXTURE_STOP": "1"})
        self.assertEqual(stopped.returncode, 130, stopped.stdout + stopped.stderr)
        self.assertIn("the sources are as they were", stopped.stdout)
        self.assertEqual(read(self.source), self.original)
        told = self.results()
        self.assertLess(len(told), len(KILLED | SURVIVED))
        done = self.check()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(set(self.results()), KILLED | SURVIVED)
        self.assertEqual(read(self.source), self.original)

    def test_a_change_left_by_a_killed_run_is_undone_at_the_next_start(self):
        # What a kill -9 in the middle of a trial leaves: the changed file
        # and the journal naming its copy.
        journal = os.path.join(self.build, "mutation-journal")
        os.makedirs(journal)
        shutil.copy(self.source, os.path.join(journal, "original-0"))
        with open(os.path.join(journal, "journal.json"), "w") as f:
            f.write('{"files": [{"path": "%s", "copy": "%s"}]}'
                    % (self.source, os.path.join(journal, "original-0")))
        with open(self.source, "wb") as f:
            f.write(self.original.replace(b"= 16;", b"= 17;"))
        done = self.check("--grep", "no such line")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("restored", done.stdout)
        self.assertEqual(read(self.source), self.original)

class HeaderConstantNames(unittest.TestCase):
    """Which constant a change in a header sets, read without a build: a
    name found means only the objects naming it are made again."""

    def test_each_declaration_gives_the_name_of_its_constant_or_none(self):
        sys.path.insert(0, TOOL)
        import narrow
        cases = [
            # A static member after an inline member function's body.
            ("class C {\n  int* Get() { return &v_; }\n  static constexpr int kLimit = 8;\n};\n",
             "8;", ["kLimit"]),
            ("class C {\n  void F() {}\n  static constexpr int kA = 3;\n  static constexpr int kB = 4;\n};\n",
             "4;", ["kB"]),
            ("namespace n {\nconstexpr int kSize = 62;\n}\n", "62;", ["kSize"]),
            ("enum E { kA = 1, kB, kC = 5 };\n", "1,", ["kA", "kB"]),
            # A member's default and a literal in a function body are not
            # a constant only its users see.
            ("class C {\n  void F() {}\n  int width_ = 7;\n};\n", "7;", None),
            ("inline int F() { return 12; }\n", "12;", None),
        ]
        for text, at, names in cases:
            with self.subTest(text=text):
                self.assertEqual(narrow.constant_names(text, text.index(at)), names)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--cxx")
    args, rest = ap.parse_known_args()
    COMPILER = args.cxx
    unittest.main(argv=[sys.argv[0]] + rest)
