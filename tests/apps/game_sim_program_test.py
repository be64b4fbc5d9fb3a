"""game-sim as a program: every documented option once, with what shows that it took
effect (or the error it gives), and standard output that cannot be written.

Usage: game_sim_program_test.py GAME_SIM CONTENT_DIR SCRATCH_DIR
"""
import json
import os
import signal
import subprocess
import sys

GAME_SIM, CONTENT, SCRATCH = sys.argv[1:4]
os.makedirs(SCRATCH, exist_ok=True)
failures = []


def scratch(name, text=None):
    path = os.path.join(SCRATCH, name)
    if text is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    elif os.path.exists(path):
        os.remove(path)
    return path


def run(args, script="", **kw):
    env = dict(os.environ, LANGUAGE="", LC_ALL="", LC_MESSAGES="", LANG="C")
    return subprocess.run([GAME_SIM, "--content", CONTENT, *args], input=script, capture_output=True, text=True,
                          env=env, timeout=120, **kw)


def events(out, kind=None):
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    return [e for e in lines if kind is None or e["event"] == kind]


def dumped(out):
    """The objects of the last dump."""
    return events(out, "dump")[-1]["objects"]


def active(out, nth=0):
    return dumped(out)[nth]["active"]


SEVEN_CHOOSERS = "frames 2\n" + "load Choose\nframes 2\n" * 7 + "wait 3\n"
ad_shows = lambda r: [e["t"] for e in events(r.stdout, "ad") if e["action"] == "show"]
only_ios = scratch("only_ios.json", '{"store_urls": {"ios": "https://apps.apple.com/app/x/id1"}}')
bad_settings = scratch("bad_settings.json", '{"store_urls": 3}')
prefs_with_sticker = scratch("sticker_prefs.json", '{"Sticker.FruitLevel": "yes"}')
written_prefs = scratch("written_prefs.json")
script_file = scratch("script.sim", "frames 2\ndump name=button_start\n")
whole_dump = "frames 3\ndump\n"
language_mark = "frames 2\ntap name=language_choice\nframes 2\ndump name=language_mark_de\n"


def positions(r):
    """Every object's state: which animal and pictures the level dealt, and where."""
    return dumped(r.stdout)


# option, its value, the script, and what shows the option took effect (or its error):
# a check of the finished run that returns an empty text when it holds, else why not.
CASES = [
    ("--help", ["--help"], "", lambda r: "" if r.returncode == 0 and r.stdout.startswith("usage: game-sim") else "no usage"),
    ("-h", ["-h"], "", lambda r: "" if r.returncode == 0 and "--device" in r.stdout else "no usage"),
    ("an unknown option", ["--fly"], "", lambda r: "" if r.returncode == 2 and "unknown option --fly" in r.stderr
     and "usage:" in r.stderr else "not refused"),
    ("--content", ["--content", os.path.join(SCRATCH, "no_such_folder")], "",
     lambda r: "" if r.returncode == 1 and "no_such_folder: the content folder cannot be read" in r.stderr
     else "not read"),
    ("--prefs read", ["--prefs", prefs_with_sticker, "--start", "Choose"], "frames 2\ndump name=sticker\n",
     lambda r: "" if any(o["active"] for o in dumped(r.stdout)) else "no sticker shown"),
    ("--prefs written", ["--prefs", written_prefs], "pref Sound no\n",
     lambda r: "" if os.path.exists(written_prefs) and "Sound" in open(written_prefs).read() else "not written"),
    ("--settings", ["--settings", bad_settings], "", lambda r: "" if r.returncode == 1 and
     "bad_settings.json: store_urls:" in r.stderr else "not read"),
    ("--device ios", ["--settings", only_ios, "--device", "ios"], "frames 2\ndump name=button_info[1]\n",
     lambda r: "" if active(r.stdout) else "no star for the kind that has a page"),
    ("--device android", ["--settings", only_ios, "--device", "android"], "frames 2\ndump name=button_info[1]\n",
     lambda r: "" if not active(r.stdout) else "a star for a kind without a page"),
    ("--device unknown", ["--device", "tv"], "", lambda r: "" if r.returncode == 2 and
     "--device: expected android, ios" in r.stderr else "not refused"),
    ("--seed", ["--seed", "5", "--start", "feeding_1"], whole_dump, None),  # compared below
    ("--start by name", ["--start", "Choose"], "frames 1\n",
     lambda r: "" if events(r.stdout, "scene")[0]["name"] == "Choose" else "not the chooser"),
    ("--start by index", ["--start", "3"], "frames 1\n",
     lambda r: "" if events(r.stdout, "scene")[0]["name"] == "fruit_1" else "not the first fruit level"),
    ("--start unknown", ["--start", "nowhere"], "", lambda r: "" if r.returncode == 2 and
     "--start: no scene nowhere" in r.stderr else "not refused"),
    ("--ads ready", ["--ads", "ready"], SEVEN_CHOOSERS, lambda r: "" if ad_shows(r) == [0.25] else str(ad_shows(r))),
    ("--ads never", ["--ads", "never"], SEVEN_CHOOSERS, lambda r: "" if ad_shows(r) == [] else str(ad_shows(r))),
    ("--ads after", ["--ads", "after:2"], SEVEN_CHOOSERS, lambda r: "" if ad_shows(r) == [2.25] else str(ad_shows(r))),
    ("--locale", ["--start", "Info", "--locale", "fr_FR,de_DE"], language_mark.replace("_de", "_fr"),
     lambda r: "" if active(r.stdout) else "not French"),
    ("SCRIPT", [script_file], "", lambda r: "" if r.returncode == 0 and dumped(r.stdout)[0]["name"] == "button_start"
     else "not run"),
    ("- (standard input)", ["-"], "frames 2\ndump name=button_start\n",
     lambda r: "" if dumped(r.stdout)[0]["name"] == "button_start" else "not run"),
    ("two scripts", [script_file, script_file], "", lambda r: "" if r.returncode == 2 and
     "only one script" in r.stderr else "not refused"),
]
# Numbers are plain decimal numbers within their range, or refused before anything runs.
for value in ["-1", "1e23", "100000000000000000000000", "18446744073709551616", "+5", " 5", "0x10", "5.0", ""]:
    CASES.append((f"--seed {value!r}", ["--seed", value], "", lambda r: "" if r.returncode == 2 and
                  "--seed: expected a whole number from 0 to 18446744073709551615" in r.stderr else "not refused"))
for value in ["after:-1", "after:1e23", "after:inf", "after:nan", "after:", "after:86401", "sometimes"]:
    CASES.append((f"--ads {value}", ["--ads", value], "", lambda r: "" if r.returncode == 2 and
                  "--ads: expected ready, never or after:SECONDS" in r.stderr else "not refused"))
for option in ["--content", "--prefs", "--settings", "--seed", "--start", "--ads", "--device", "--locale"]:
    CASES.append((f"{option} without a value", [option], "", lambda r, o=option: "" if r.returncode == 2 and
                  f"{o} needs a value" in r.stderr else "not refused"))

results = {}
for what, args, script, check in CASES:
    r = run(args, script)
    results[what] = r
    if check is None:
        continue
    try:
        why = check(r)
    except (IndexError, KeyError, ValueError) as e:
        why = f"{type(e).__name__}: {e}"
    if why:
        failures.append(f"{what}: {why} (status {r.returncode}; stderr: {r.stderr.strip()[:300]})")

# The seed chooses the animal fed and its food: the same seed gives the same level, another a different one.
same = run(["--seed", "5", "--start", "feeding_1"], whole_dump)
other = run(["--seed", "6", "--start", "feeding_1"], whole_dump)
if positions(results["--seed"]) != positions(same) or positions(same) == positions(other):
    failures.append("--seed: the same seed did not give the same pictures, or another seed gave them too")

# Standard output that cannot be written: the events are lost, so the run ends at once
# with the reason on stderr and a status that is not 0. A script that would run for a
# very long time shows that it ends at once (ctest's timeout catches one that spins on).
LONG = "dt 0.0001\n" + "wait 1000\n" * 1000 + "frames 10000000\n" * 1000

def refused_output(label, stdout, reason, script=LONG, preexec=None):
    r = subprocess.run([GAME_SIM, "--content", CONTENT, "-"], input=script.encode(), stdout=stdout,
                       stderr=subprocess.PIPE, timeout=60, preexec_fn=preexec)
    err = r.stderr.decode()
    if r.returncode == 0 or "standard output: the events cannot be written (" + reason not in err:
        failures.append(f"{label}: status {r.returncode}, stderr {err.strip()[:300]!r}")


with open("/dev/full", "wb") as full:
    refused_output("a full disk", full, "No space left on device")
refused_output("a closed output", None, "Bad file descriptor", preexec=lambda: os.close(1))

# A reader that goes away after the first line: with SIGPIPE's default the program is
# ended by it at once, quietly; with SIGPIPE ignored (as some service managers start
# programs) the write fails and the run ends at once with the reason.
for label, disposition in [("a broken pipe", signal.SIG_DFL), ("a broken pipe, SIGPIPE ignored", signal.SIG_IGN)]:
    sim = subprocess.Popen([GAME_SIM, "--content", CONTENT, "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, preexec_fn=lambda d=disposition: signal.signal(signal.SIGPIPE, d))
    sim.stdin.write(b"frames 2\n")
    sim.stdin.flush()
    sim.stdout.readline()  # the first frame's events come before the next line is read
    sim.stdout.close()  # the reader goes away
    try:
        sim.stdin.write(("dump\n" * 200000).encode() + LONG.encode())
        sim.stdin.close()
    except BrokenPipeError:
        pass  # it stopped reading: that is the point
    status = sim.wait(timeout=60)
    err = sim.stderr.read().decode()
    if disposition == signal.SIG_DFL:
        ok = status == -signal.SIGPIPE and err == ""
    else:
        ok = status == 1 and "the events cannot be written (Broken pipe)" in err
    if not ok or "Traceback" in err or "Sanitizer" in err:
        failures.append(f"{label}: status {status}, stderr {err.strip()[:300]!r}")

for f in failures:
    print("FAIL", f)
print("game-sim program:", "all cases hold" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
