#!/usr/bin/env python3
"""Runs scripts/check-includes.py on small fixture trees and checks what it reports."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")

TABLE = """# A game

## Layers

| layer | folders | may include |
|---|---|---|
| engine | `engine/` | |
| mechanics | `mechanics/` | engine |
| minigames | `minigames/*/` | engine, mechanics |
| backend | `platform/` | engine |
| sdl | `platform/sdl/` | engine, backend |
| apps | `apps/` | * |

## Next section
"""


def run(files, readme=TABLE):
    with tempfile.TemporaryDirectory() as root:
        if readme is not None:
            files = dict(files, **{"README.md": readme})
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout.splitlines(), done.stderr


class IncludeDirection(unittest.TestCase):
    def test_includes_against_the_table(self):
        base = {
            "engine/world.h": "#pragma once\n",
            "mechanics/drag.h": '#include "engine/world.h"\n',
            "minigames/fruit/basket.h": '#include "mechanics/drag.h"\n',
            "platform/backend.h": '#include "engine/world.h"\n',
        }
        cases = [
            # (what, the files added to base, the lines reported)
            (
                "down the table",
                {
                    "apps/main.cpp": '#include "minigames/fruit/basket.h"\n#include "platform/sdl/x.h"\n',
                    "platform/sdl/x.h": '#include "../backend.h"\n',
                },
                [],
            ),
            (
                "up the table",
                {"engine/world.cpp": '#include "engine/world.h"\n\n  #  include "../mechanics/drag.h"\n'},
                ["engine/world.cpp:3: engine/world.cpp includes mechanics/drag.h: "
                 "layer engine may not include layer mechanics"],
            ),
            (
                "one mini-game into another",
                {"minigames/toys/box.h": '#include "minigames/fruit/basket.h"\n'},
                ["minigames/toys/box.h:1: minigames/toys/box.h includes minigames/fruit/basket.h: "
                 "layer minigames/toys may not include layer minigames/fruit"],
            ),
            (
                "a port into the backend interface and back",
                {"platform/sdl/x.h": '#include "platform/backend.h"\n', "platform/backend.cpp": '#include "sdl/x.h"\n'},
                ["platform/backend.cpp:1: platform/backend.cpp includes platform/sdl/x.h: "
                 "layer backend may not include layer sdl"],
            ),
            (
                "a name found beside the file, not the one elsewhere",
                {
                    "mechanics/world.h": "",
                    "mechanics/glide.h": '#include "world.h"\n',
                    "engine/pointer.h": '#include "world.h"\n',
                },
                [],
            ),
            (
                "comments, system headers and names found nowhere",
                {"engine/a.cpp": '// #include "mechanics/drag.h"\n#include <mechanics/drag.h>\n#include "gen/v.h"\n'},
                [],
            ),
        ]
        for what, extra, expected in cases:
            with self.subTest(what):
                status, out, _ = run(dict(base, **extra))
                self.assertEqual(out, expected)
                self.assertEqual(status, 1 if expected else 0)

    def test_a_table_that_cannot_be_read_stops_the_check(self):
        cases = [
            ("no README", None, "README.md: cannot read it"),
            ("no section", "# A game\n", 'no section headed "Layers"'),
            ("no table", "## Layers\n\ntext\n", 'the "Layers" section has no table'),
            (
                "unknown layer",
                "## Layers\n\n| layer | folders | may include |\n|---|---|---|\n| a | `a/` | b |\n",
                "README.md:5: layer a names an unknown layer b",
            ),
            (
                "a layer that names one above it",
                "## Layers\n\n| layer | folders | may include |\n|---|---|---|\n| a | `a/` | b |\n| b | `b/` | a |\n",
                "README.md:5: layer a names layer b, which is not below it",
            ),
            ("wrong columns", "## Layers\n\n| layer | may include |\n|---|---|\n", "README.md:3: the table's columns"),
        ]
        for what, readme, message in cases:
            with self.subTest(what):
                status, out, err = run({"engine/a.h": ""}, readme)
                self.assertEqual(status, 2)
                self.assertEqual(out, [])
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
