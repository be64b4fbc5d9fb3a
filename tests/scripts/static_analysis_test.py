#!/usr/bin/env python3
"""Runs scripts/static-analysis.sh over small trees with planted faults and checks that each
one is counted and fails the run, whatever the shape of its check's name and wherever the
compile database lies."""

import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(REPO, "scripts", "static-analysis.sh")
SKIP = 77  # ctest's "skipped": the tools come with the reliability run's packages

PLANTED = {
    # the analyzer's checks have capitals in their names
    "null dereference": ("int deref(int* p) {\n  if (p) return 1;\n  return *p;\n}\n",
                         "[clang-analyzer-core.NullDereference"),
    "use after move": ("#include <string>\n#include <utility>\n"
                       "std::size_t moved(std::string s) {\n  std::string t = std::move(s);\n"
                       "  return s.size() + t.size();\n}\n",
                       "[bugprone-use-after-move"),
    "index out of bounds": ("int last() {\n  int a[2] = {1, 2};\n  return a[5];\n}\n", "[arrayIndexOutOfBounds]"),
}


def analyse(source, build_inside_tree=True):
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as elsewhere:
        build = os.path.join(root, "build") if build_inside_tree else elsewhere
        os.makedirs(os.path.join(root, "engine"))
        os.makedirs(build, exist_ok=True)
        shutil.copy(os.path.join(REPO, ".clang-tidy"), root)
        path = os.path.join(root, "engine", "planted.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump([{"directory": build, "file": path,
                        "command": f"clang++ -std=c++20 -c {path} -o {build}/planted.o"}], f)
        env = dict(os.environ, STATIC_SOURCE_ROOT=root, JOBS="1")
        done = subprocess.run(["bash", SCRIPT, build], capture_output=True, text=True, timeout=300, env=env)
        return done.returncode, done.stdout


class PlantedFaults(unittest.TestCase):
    def test_each_planted_fault_is_an_error_that_fails_the_run(self):
        for (what, (source, check)), inside in itertools.product(PLANTED.items(), (True, False)):
            with self.subTest(what, build_inside_tree=inside):
                code, out = analyse(source, inside)
                findings = [line for line in out.splitlines() if line.startswith("engine/planted.cpp:")]
                self.assertEqual(code, 1, out)
                self.assertTrue(any(check in line and ": error: " in line for line in findings), out)
                counted = dict(kv.split("=") for kv in out.split("STATIC ")[1].split())
                errors = sum(": error: " in line for line in findings)
                self.assertEqual(int(counted["tidy_errors"]) + int(counted["cppcheck_errors"]), errors, out)

    def test_clean_code_passes_with_nothing_counted(self):
        code, out = analyse("int twice(int x) { return 2 * x; }\n")
        self.assertEqual(code, 0, out)
        self.assertIn("STATIC tidy_warnings=0 tidy_errors=0 ", out)


if __name__ == "__main__":
    if not (shutil.which("clang-tidy-14") or shutil.which("clang-tidy")) or not shutil.which("cppcheck"):
        print("clang-tidy or cppcheck is not installed: skipped")
        sys.exit(SKIP)
    unittest.main()
