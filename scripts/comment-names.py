#!/usr/bin/env python3
"""Lists the names that comments mention but the code and content never use.

A comment that names a function, a class, a field or a file which no longer exists (renamed,
moved, never written) sends a reader looking for nothing. This lists, from the comments of
the given folders (all of the checkout by default), every

  - backticked name (`onCreate`, `World::step`),
  - qualified name (Foo::bar),
  - camelCase, CamelCase with two or more humps, or snake_case word,
  - word called like a function, load( or load(),
  - file name or path with an extension (engine/world.cpp, sounds.json)

that occurs nowhere outside comments: not in any code, content, build or script file
(Markdown documents do not count), not as a file or folder name; a bare file name also
counts where the code names it (a file the program reads or the build writes). Paths with
a placeholder in capitals (content/prefabs/NAME.json) and names with a one-letter part
(key_N) are left out, and so are the few names from outside the checkout below that
comments here mention on purpose. Other outside names, and paths the build makes, are
listed: review the list by hand.

  scripts/comment-names.py [--root DIR] [FOLDER_OR_FILE ...]

Prints FILE:LINE: NAME, one a line, and exits 0 (it is a review aid, not a check).
"""

import argparse
import os
import re
import subprocess
import sys

C_STYLE = {".c", ".cc", ".cpp", ".h", ".hpp", ".inc", ".js", ".mjs", ".cjs", ".css"}
HASH_STYLE = {".sh", ".py", ".cmake", ".sim", ".dict", ".txt", ".in", ".yml", ".yaml", ".toml", ".cfg"}
HASH_NAMES = {"CMakeLists.txt", ".gitignore", ".clang-tidy", ".clang-format", ".cppcheck-suppressions"}
HTML_STYLE = {".html", ".xml"}
NOT_CORPUS = {".md"}  # documents describe the code; a name only they use does not exist
BINARY = {".png", ".webp", ".ttf", ".otf", ".wav", ".ico", ".gz", ".deb"}

IDENT = re.compile(r"[A-Za-z_~][A-Za-z0-9_]*")
QUALIFIED = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(?:::~?[A-Za-z_][A-Za-z0-9_]*)+")
CAMEL = re.compile(r"^_*[a-z][a-z0-9]*(?:[A-Z][a-z0-9]*)+$|^[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)+$")
SNAKE = re.compile(r"^_*[A-Za-z][A-Za-z0-9]*(?:_+[A-Za-z0-9]+)+_*$|^_+[A-Za-z][A-Za-z0-9]*$")
PATH = re.compile(
    r"(?<![\w/.-])(?:[\w.-]+/)*[\w-]+\.(?:cpp|hpp|h|c|cc|mjs|js|json|py|sh|sim|po|html|css|cmake)(?![\w])")
BACKTICK = re.compile(r"`([^`\n]+)`")
PLACEHOLDER = re.compile(r"(?:^|[/._-])[A-Z]+(?:$|[/._-])")  # content/prefabs/NAME.json
NAME_PLACEHOLDER = re.compile(r"(?:^|_)[A-Z](?:_|$)")  # key_N, fruit_N

# Names from outside the checkout that its comments mention on purpose: formats, products,
# libraries and their macros.
ELSEWHERE = {
    "DevTools", "Direct3D", "FriBidi", "GL_TEXTURE_2D", "HarfBuzz", "ImageBitmap", "JavaScript", "NaN", "O_EXCL",
    "OpenGL", "SDL_LEAN_AND_MEAN", "WebP", "iPads", "zconf.h",
}


def tracked_files(root):
    """The checkout's files: git's list where the root is a work tree, else every file."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True).stdout
        return sorted(p for p in out.decode("utf-8", "replace").split("\0") if p)
    except (OSError, subprocess.CalledProcessError):
        found = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = [d for d in dirnames if not d.startswith((".", "build")) and d != "node_modules"]
            found += [os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/") for f in filenames]
        return sorted(found)


def style_of(path, first_line):
    name = os.path.basename(path)
    ext = os.path.splitext(name)[1]
    if name in HASH_NAMES or ext in HASH_STYLE:
        return "hash"
    if ext in C_STYLE:
        return "c"
    if ext in HTML_STYLE:
        return "html"
    if ext == "" and first_line.startswith("#!"):
        return "hash"
    return None


def split_c(text):
    """Splits C, C++ or JavaScript into (code, [(line, comment)]), strings kept as code."""
    code, comments = [], []
    i, n, line = 0, len(text), 1
    while i < n:
        ch = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            comments.append((line, text[i + 2 : end]))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end
            for k, part in enumerate(text[i + 2 : end].split("\n")):
                comments.append((line + k, part))
            line += text.count("\n", i, end)
            code.append("\n" * text.count("\n", i, end))
            i = end + 2
        elif ch == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                code.append(ch)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            code.append(text[i:end])
            line += text.count("\n", i, end)
            i = end
        elif ch in "\"'`":
            if ch == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator, 10'000
                code.append(ch)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != ch and (ch == "`" or text[j] != "\n"):
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            code.append(text[i:j])
            line += text.count("\n", i, j)
            i = j
        else:
            if ch == "\n":
                line += 1
            code.append(ch)
            i += 1
    return "".join(code), comments


def split_hash(text):
    """Splits a shell, Python or CMake file: '#' at a line's start or after a blank,
    outside quotes, starts a comment to the line's end."""
    code, comments = [], []
    for number, line in enumerate(text.split("\n"), 1):
        quote = None
        cut = None
        for k, ch in enumerate(line):
            if quote:
                if ch == "\\" and quote == '"':
                    continue
                if ch == quote:
                    quote = None
            elif ch in "\"'":
                quote = ch
            elif ch == "#" and (k == 0 or line[k - 1] in " \t") and not line.startswith("#!"):
                cut = k
                break
        if cut is None:
            code.append(line)
        else:
            code.append(line[:cut])
            comments.append((number, line[cut + 1 :]))
    return "\n".join(code), comments


def split_html(text):
    code, comments = [], []
    pos = 0
    for m in re.finditer(r"<!--(.*?)-->", text, re.S):
        code.append(text[pos : m.start()])
        first = text.count("\n", 0, m.start()) + 1
        for k, part in enumerate(m.group(1).split("\n")):
            comments.append((first + k, part))
        pos = m.end()
    code.append(text[pos:])
    return "".join(code), comments


SPLIT = {"c": split_c, "hash": split_hash, "html": split_html}


def scan(text, every_word):
    """The names in a piece of a comment: paths, qualified names, and the words that look
    like code (every word where every_word, as inside backticks)."""
    found = [(path, ("path", path)) for path in PATH.findall(text)]
    text = PATH.sub(" ", re.sub(r"https?://\S+", " ", text))
    for m in QUALIFIED.finditer(text):
        found += [(m.group(0), ("ident", part.lstrip("~"))) for part in m.group(0).split("::")]
    text = QUALIFIED.sub(" ", text)
    for m in re.finditer(r"(?<![\w-])([A-Za-z_][A-Za-z0-9_]*)(?![\w-])(\()?", text):
        ident = m.group(1)
        if (every_word or CAMEL.match(ident) or SNAKE.match(ident) or m.group(2)) and len(ident) > 1:
            found.append((ident, ("ident", ident)))
    return found


def names_in(comment):
    """The names a comment mentions, each with what must exist for it: (label, (kind, name))."""
    found = []
    for m in BACKTICK.finditer(comment):
        if not m.group(1).lstrip().startswith("-"):  # not a command-line option
            found += scan(m.group(1), True)
    found += scan(BACKTICK.sub(" ", comment), False)
    return [(label, need) for label, need in found if label not in ELSEWHERE]


def main():
    parser = argparse.ArgumentParser(description="Lists names in comments that the code and content never use.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("paths", nargs="*", help="folders or files whose comments to list (default: all)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = tracked_files(root)

    words = set()
    for f in files:
        for part in f.split("/"):
            words.add(part)
            words.update(IDENT.findall(part))
    named_files = set()  # file names the code writes out, as "atlas.json" or "/atlas.json"
    comments_of = {}
    for f in files:
        ext = os.path.splitext(f)[1]
        if ext in BINARY:
            continue
        try:
            with open(os.path.join(root, f), encoding="utf-8") as handle:
                text = handle.read()
        except (OSError, UnicodeDecodeError):
            continue
        style = style_of(f, text.split("\n", 1)[0])
        code, comments = SPLIT[style](text) if style else (text, [])
        if ext not in NOT_CORPUS:
            words.update(IDENT.findall(code))
            named_files.update(os.path.basename(p) for p in PATH.findall(code))
        comments_of[f] = comments

    wanted = [os.path.normpath(p).replace(os.sep, "/").rstrip("/") for p in args.paths]

    def selected(f):
        return not wanted or any(w in (".", f) or f.startswith(w + "/") for w in wanted)

    def exists(kind, name):
        if kind == "ident":
            return name in words or bool(NAME_PLACEHOLDER.search(name))
        if PLACEHOLDER.search(name):
            return True
        path = name.lstrip("./")
        if os.path.basename(path) in named_files and "/" not in path:
            return True
        return any(f == path or f.endswith("/" + path) for f in files)

    for f in files:
        if not selected(f):
            continue
        for line, comment in comments_of.get(f, []):
            shown = []
            for label, (kind, name) in names_in(comment):
                if not exists(kind, name) and label not in shown:
                    shown.append(label)
            for label in shown:
                print(f"{f}:{line}: {label}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
