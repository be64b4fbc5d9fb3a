#!/usr/bin/env python3
"""Each content or atlas mistake stops the start of game-sim and of the window with
status 1 and one message naming the file, the place and the reason, before any frame.

usage: bad_content_start.py GAME_SIM LITTLE_SORTERS CONTENT_DIR ASSETS_DIR
Each row breaks one thing in a copy of the content (both programs; the window alone for
a recipe the atlas was not built from) or of the atlas (the window only)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def edit_json(path, change):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    change(data)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f)


def first_with(node, key):
    """The first object (depth first) that has `key` holding an object."""
    if isinstance(node, dict):
        if isinstance(node.get(key), dict):
            return node
        children = node.values()
    elif isinstance(node, list):
        children = node
    else:
        return None
    for child in children:
        found = first_with(child, key)
        if found is not None:
            return found
    return None


def replace_text(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert old in data, f"{path} has no {old!r}: the content has changed"
    with open(path, "wb") as f:
        f.write(data.replace(old, new, 1))


def truncate(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


def folder_in_place(path):
    os.remove(path)
    os.mkdir(path)


def scene_clip(c):
    edit_json(f"{c}/scenes/main_menu.json",
              lambda d: first_with(d, "audio")["audio"].update(clip="pip"))


def scene_sprite(c):
    edit_json(f"{c}/scenes/main_menu.json",
              lambda d: first_with(d, "sprite")["sprite"].update(sprite="ghost"))


def sprite_size(c):
    edit_json(f"{c}/scenes/main_menu.json",
              lambda d: first_with(d, "sprite")["sprite"].update(size=[-1, 1]))


def first_clip(change):
    return lambda c: edit_json(f"{c}/animations.json",
                               lambda d: change(next(iter(d["clips"].values()))["keys"]))


def index_beyond(c):
    edit_json(f"{c}/scenes/scenes.json",
              lambda d: d["scenes"][1].update(index=2**32 + d["scenes"][0]["index"]))


def recipe_picture(c):
    edit_json(f"{c}/art/sprites.json",
              lambda d: d["sprites"].append({"name": "ghost", "emoji": "1F47B", "px": 128}))


def languages_text(a):
    edit_json(f"{a}/atlas.json", lambda d: d.update(languages="en"))


def aspect_text(a):
    edit_json(f"{a}/atlas.json",
              lambda d: next(iter(d["sprites"].values())).update(aspect="wide"))


def malformed_index(a):
    with open(f"{a}/atlas.json", "w", encoding="utf-8") as f:
        f.write('{\n  "pages": [\n  ,]}')


# what, the file the message names (in the copy broken), how, what the message holds
# after that file's path
CONTENT_ROWS = [
    ("a sound clip the recipe does not make", "scenes/main_menu.json", scene_clip,
     '.audio.clip: the sound recipe {c}/sounds/sounds.json makes no clip "pip"'),
    ("a picture that is not in the atlas", "scenes/main_menu.json", scene_sprite,
     '.sprite.sprite: no picture "ghost" in {c}/art/sprites.json'),
    ("a negative sprite size", "scenes/main_menu.json", sprite_size,
     ".sprite.size: sprite sizes must not be negative"),
    ("a scale too large for a float", "animations.json",
     first_clip(lambda keys: keys[1].update(scale=1e39)), ".keys[1].scale: number out of range"),
    ("a negative key time", "animations.json",
     first_clip(lambda keys: keys[0].update(t=-0.5)), ".keys[0].t: a key time must not be negative"),
    ("a repeated key time", "animations.json",
     first_clip(lambda keys: keys[1].update(t=keys[0].get("t", 0))), ".keys[1].t: the key time"),
    ("a build index beyond the integer range", "scenes/scenes.json", index_beyond,
     "scenes[1].index: out of range"),
    ("a web publisher that is not an ad client", "settings.json",
     lambda c: edit_json(f"{c}/settings.json",
                         lambda d: d.update(web_ads={"client": "pub-1234567890123456", "test": True})),
     ": web_ads.client: expected ca-pub- and sixteen digits"),
]
# The same, for the window alone: a copy of the atlas broken, or a recipe it was not
# built from (the file named is then the atlas's index).
RECIPE_ROWS = [
    ("a picture of the recipe that the atlas lacks", "atlas.json", recipe_picture,
     ': no picture "ghost", which {c}/art/sprites.json names'),
]
ATLAS_ROWS = [
    ("languages that are not a list", "atlas.json", languages_text,
     '"languages" must be a list of language codes'),
    ("an aspect that is a string", "atlas.json", aspect_text, '"aspect" must be a number'),
    ("malformed atlas.json", "atlas.json", malformed_index, ":3:3: not valid JSON"),
    ("a later page that is a folder", "atlas-2.png",
     lambda a: folder_in_place(f"{a}/atlas-2.png"), ": cannot be read (is a folder)"),
    ("a later page cut short", "atlas-2.png", lambda a: truncate(f"{a}/atlas-2.png", 3000),
     ": cut short: it ends at byte 3000"),
    ("a page that is not a PNG", "atlas-0.png",
     lambda a: replace_text(f"{a}/atlas-0.png", b"\x89PNG", b"GIF8"), ": not a PNG picture"),
]


def run(command, env):
    done = subprocess.run(command, input="frames 1\n", capture_output=True, text=True, env=env,
                          timeout=120, check=False)
    return done.returncode, done.stderr


def main():
    game_sim, window, content, assets = sys.argv[1:5]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    failures = []
    with tempfile.TemporaryDirectory(prefix="bad_content_") as tmp:
        c, a, shot, prefs = f"{tmp}/content", f"{tmp}/assets", f"{tmp}/shot.png", f"{tmp}/prefs.json"
        sim = [game_sim, "--content", c, "-"]
        # The window quits after its screenshot should a broken copy start after all.
        win = [window, "--content", c, "--assets", a, "--prefs", prefs, "--screenshot", shot]
        # each row: the folder broken, the folder of the file named, the programs
        rows = [(r, c, c, [("game-sim", sim), ("window", win)]) for r in CONTENT_ROWS]
        rows += [(r, c, a, [("window", win)]) for r in RECIPE_ROWS]
        rows += [(r, a, a, [("window", win)]) for r in ATLAS_ROWS]
        for (what, file, damage, expected), broken, named, programs in rows:
            for folder in (c, a):
                shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(content, c)
            shutil.copytree(assets, a)
            damage(broken)
            path = f"{named}/{file}"
            for name, command in programs:
                status, err = run(command, env)
                lines = [line for line in err.splitlines() if path in line]
                want = expected.format(c=c)
                if status != 1 or not lines or want not in lines[0] or not lines[0].split(": ", 1)[1]:
                    failures.append(f"{what} ({name}): status {status}, expected {path}...{want}; got:\n{err}")
                elif os.path.exists(shot):
                    failures.append(f"{what} ({name}): drew a frame")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
