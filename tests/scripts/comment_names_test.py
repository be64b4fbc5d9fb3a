#!/usr/bin/env python3
"""Runs scripts/comment-names.py on a small fixture tree and checks the names it lists."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "comment-names.py")

FILES = {
    "engine/world.cpp": (
        "// Steps the world: calls liveStep(), not the old stepWorld().\n"  # 1
        "int liveStep() { return 10'000; }  // was `World::oldStep`\n"  # 2
        'const char* s = "// inStringOnly";\n'  # 3
        'const char* r = R"(/* rawOnly */)";\n'  # 4
        "/* A block comment naming\n"  # 5
        "   gone_field and live_field. */\n"  # 6
        "int live_field = 0;  // see engine/world.cpp and engine/missing.cpp\n"  # 7
        "// reads atlas.json, written as \"atlas.json\" below; the pages are atlas/PAGE.png\n"  # 8
        'const char* a = "atlas.json";\n'  # 9
        "int k = 0;  // _oldRoutine sets key_N of the K-th panel\n"  # 10
    ),
    "scripts/run.sh": (
        "#!/bin/sh\n"
        'echo "#notAComment" $#  # prints OLD_SETTING, then WORK_DIR\n'
        "WORK_DIR=1\n"
    ),
    "README.md": "`docOnlyName` is what the comment below names.\n",
    "tools/gen.py": "# writes docOnlyName\nprint(r'inStringOnly rawOnly')\n",
}

EXPECTED = [
    "engine/world.cpp:1: stepWorld",
    "engine/world.cpp:2: World::oldStep",
    "engine/world.cpp:6: gone_field",
    "engine/world.cpp:7: engine/missing.cpp",
    "engine/world.cpp:10: _oldRoutine",
    "scripts/run.sh:2: OLD_SETTING",
    "tools/gen.py:1: docOnlyName",
]


class CommentNames(unittest.TestCase):
    def run_on(self, *paths):
        with tempfile.TemporaryDirectory() as root:
            for path, text in FILES.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, "--root", root, *paths], capture_output=True, text=True,
                                  timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            return done.stdout.splitlines()

    def test_lists_the_names_only_comments_use(self):
        # Names in strings and raw strings exist; a digit separator or "$#" opens no string
        # or comment; a name only a document uses does not exist; placeholders are left out.
        self.assertEqual(self.run_on(), EXPECTED)

    def test_lists_only_the_folders_asked_for(self):
        self.assertEqual(self.run_on("engine", "tools/gen.py"), [e for e in EXPECTED if not e.startswith("scripts/")])


if __name__ == "__main__":
    unittest.main()
