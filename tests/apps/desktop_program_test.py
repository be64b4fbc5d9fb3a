"""The desktop game as a program, on SDL's dummy video and audio drivers: every documented
option once, with what shows that it took effect (or the error it gives).

Usage: desktop_program_test.py GAME CONTENT_DIR SCRATCH_DIR
"""
import json
import os
import struct
import subprocess
import sys
import time

GAME, CONTENT, SCRATCH = sys.argv[1:4]
os.makedirs(SCRATCH, exist_ok=True)
failures = []


def scratch(name, text=None):
    path = os.path.join(SCRATCH, name)
    if os.path.exists(path):
        os.remove(path)
    if text is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return path


def run(args, script=None, prefs=True):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    extra = []
    if script is not None:
        extra = ["--fast", "--script", scratch("script.sim", script), "--screenshot", scratch("shot.png")]
    if prefs:
        extra += ["--prefs", scratch("prefs.json")]
    return subprocess.run([GAME, *extra, *args], capture_output=True, text=True, env=env, timeout=120)


def events(r, kind):
    return [e for e in (json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")) if e["event"] == kind]


def dumped(r):
    return events(r, "dump")[-1]["objects"]


def png_size(path):
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


only_ios = scratch("only_ios.json", '{"store_urls": {"ios": "https://apps.apple.com/app/x/id1"}}')
bad_settings = scratch("bad_settings.json", '{"store_urls": 3}')
written_prefs = scratch("written_prefs.json")
star = "frames 2\ndump name=button_info[1]\n"
first_scene = lambda r: events(r, "scene")[0]["name"]
refused = lambda text: (lambda r: "" if r.returncode == 2 and text in r.stderr else "not refused")

# option, its arguments, the script (None: no script, no screenshot), and what shows that
# the option took effect (or its error): an empty text when it holds, else why not.
CASES = [
    ("--help", ["--help"], None, lambda r: "" if r.returncode == 0 and r.stdout.startswith("usage: little-sorters")
     else "no usage"),
    ("an unknown option", ["--fly"], None, refused("unknown option --fly")),
    ("--scene by name", ["--scene", "Choose", "--events"], "frames 1\n",
     lambda r: "" if first_scene(r) == "Choose" else first_scene(r)),
    ("--scene by index", ["--scene", "3", "--events"], "frames 1\n",
     lambda r: "" if first_scene(r) == "fruit_1" else first_scene(r)),
    ("--script and --screenshot", ["--size", "640x360"], "frames 2\n",
     lambda r: "" if r.returncode == 0 and png_size(os.path.join(SCRATCH, "shot.png")) == (640, 360) else "no picture"),
    ("--size", ["--size", "800x450"], "frames 2\n",
     lambda r: "" if png_size(os.path.join(SCRATCH, "shot.png")) == (800, 450) else "another size"),
    ("--size out of range", ["--size", "10x10"], None, refused("--size: expected WIDTHxHEIGHT")),
    ("--fullscreen", ["--fullscreen", "--size", "640x360"], "frames 2\n",  # the dummy display is 1024x768
     lambda r: "" if png_size(os.path.join(SCRATCH, "shot.png")) == (1024, 768) else "not the display's size"),
    ("--events", ["--events"], "frames 2\n", lambda r: "" if events(r, "scene") else "no events"),
    ("no --events", [], "frames 2\n", lambda r: "" if r.stdout == "" else "events printed"),
    ("--prefs", ["--prefs", written_prefs], "pref Sound no\nframes 1\n",
     lambda r: "" if os.path.exists(written_prefs) and "Sound" in open(written_prefs).read() else "not written"),
    ("--settings", ["--settings", bad_settings], None, lambda r: "" if r.returncode == 1 and
     "bad_settings.json: store_urls:" in r.stderr else "not read"),
    ("--content", ["--content", os.path.join(SCRATCH, "no_such_folder")], None,
     lambda r: "" if r.returncode == 1 and "no_such_folder" in r.stderr else "not read"),
    ("--assets", ["--assets", os.path.join(SCRATCH, "no_such_folder")], None,
     lambda r: "" if r.returncode == 1 and "no_such_folder/atlas.json: cannot be read" in r.stderr else "not read"),
    ("--device ios", ["--settings", only_ios, "--device", "ios", "--events"], star,
     lambda r: "" if dumped(r)[0]["active"] else "no star for the kind that has a page"),
    ("--device android", ["--settings", only_ios, "--device", "android", "--events"], star,
     lambda r: "" if not dumped(r)[0]["active"] else "a star for a kind without a page"),
    ("--device unknown", ["--device", "tv"], None, refused("--device: expected android, ios")),
    ("--start-times", ["--start-times"], None, lambda r: "" if r.returncode == 0 and
     '"first_present"' in r.stderr else "no start times"),
    ("--full-redraw", ["--full-redraw"], "frames 2\n", lambda r: "" if r.returncode == 0 else "did not draw"),
]
for value in ["-1", "1e23", "18446744073709551616", "+5", "0x10"]:
    CASES.append((f"--seed {value!r}", ["--seed", value], None,
                  refused("--seed: expected a whole number from 0 to 18446744073709551615")))

for what, args, script, check in CASES:
    r = run(args, script)
    try:
        why = check(r)
    except (IndexError, KeyError, ValueError, OSError) as e:
        why = f"{type(e).__name__}: {e}"
    if why:
        failures.append(f"{what}: {why} (status {r.returncode}; stderr: {r.stderr.strip()[:300]})")

# --seed: the same seed deals the same feeding level, another seed another.
feeding = lambda seed: dumped(run(["--scene", "feeding_1", "--events", "--seed", seed], "frames 3\ndump\n"))
if feeding("5") != feeding("5") or feeding("5") == feeding("6"):
    failures.append("--seed: the same seed did not give the same level, or another seed gave it too")

# --fast: a script that waits 20 s of game time takes 20 s in real time without it.
began = time.monotonic()
r = run(["--size", "320x180"], "wait 20\n")
if r.returncode != 0 or time.monotonic() - began >= 20:
    failures.append(f"--fast: status {r.returncode}, {time.monotonic() - began:.1f} s for 20 s of game time")

for f in failures:
    print("FAIL", f)
print("desktop program:", "all cases hold" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
