#!/usr/bin/env python3
"""Checks that every #include "..." goes down the layer table in the README.

The README's "Layers" section holds a Markdown table with the columns layer, folders and
may include, the lowest layer first. Each layer may include itself and the layers its row
names, all in rows before its own; `*` names every layer of the rows before its own. A
folder written `minigames/*/` makes one layer of each folder in it (named by its path,
`minigames/fruit`), none of which may include another. A file belongs to the layer of the
longest folder that holds it.

  scripts/check-includes.py [--root DIR]

Prints one line per include that goes up or sideways,
  FILE:LINE: FILE includes TARGET: layer A may not include layer B
and exits 1 when there is one, 2 when the table cannot be read, 0 otherwise. Includes that
name no file in the tree (system and generated headers) are not checked.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class TableError(Exception):
    pass


class Layer:
    def __init__(self, name, row):
        self.name = name  # the row's name, or the folder's path for a row of `dir/*`
        self.row = row  # the table row it came from (one row makes several for `dir/*`)


class Row:
    def __init__(self, index, name, folders, allowed, line):
        self.index = index
        self.name = name
        self.folders = folders
        self.allowed = allowed
        self.line = line


def markdown_cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def shown(path):
    """The path as the messages show it: relative to the working folder when inside it."""
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def read_table(readme):
    """Returns the rows of the table under the heading "Layers" of the README."""
    readme = shown(readme)
    try:
        with open(readme, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"{readme}: cannot read it: {e.strerror}")
    start = next((i for i, l in enumerate(lines) if re.match(r"^#+\s+Layers\s*$", l)), None)
    if start is None:
        raise TableError(f"{readme}: no section headed \"Layers\"")
    rows = []
    header_seen = False
    for number in range(start + 1, len(lines)):
        line = lines[number]
        if line.startswith("#"):
            break
        if not line.lstrip().startswith("|"):
            if rows:
                break
            continue
        cells = markdown_cells(line)
        if not header_seen:
            if [c.lower() for c in cells] != ["layer", "folders", "may include"]:
                raise TableError(f"{readme}:{number + 1}: the table's columns must be layer | folders | may include")
            header_seen = True
            continue
        if all(re.fullmatch(r":?-+:?", c) for c in cells):
            continue
        if len(cells) != 3:
            raise TableError(f"{readme}:{number + 1}: expected 3 cells, found {len(cells)}")
        name, folders, allowed = cells
        folder_list = [f.strip("`").strip().rstrip("/") for f in re.split(r"[,\s]+", folders) if f.strip("`").strip()]
        allowed_list = [a.strip("`").strip() for a in allowed.split(",") if a.strip("`").strip()]
        if not name or not folder_list:
            raise TableError(f"{readme}:{number + 1}: a row needs a layer name and at least one folder")
        rows.append(Row(len(rows), name.strip("`"), folder_list, allowed_list, number + 1))
    if not rows:
        raise TableError(f"{readme}: the \"Layers\" section has no table")
    names = {}
    for row in rows:
        if row.name in names:
            raise TableError(f"{readme}:{row.line}: layer {row.name} is named twice")
        names[row.name] = row
    for row in rows:
        for a in row.allowed:
            if a != "*" and a not in names:
                raise TableError(f"{readme}:{row.line}: layer {row.name} names an unknown layer {a}")
            if a != "*" and names[a].index >= row.index:
                raise TableError(f"{readme}:{row.line}: layer {row.name} names layer {a}, which is not below it")
    return rows


def expand_layers(rows, root):
    """Makes the layers of every row; `dir/*` becomes one layer per folder in dir."""
    by_folder = {}
    for row in rows:
        for folder in row.folders:
            if folder.endswith("/*"):
                parent = folder[:-2]
                base = os.path.join(root, parent)
                subfolders = os.listdir(base) if os.path.isdir(base) else []
                for d in sorted(d for d in subfolders if os.path.isdir(os.path.join(base, d))):
                    path = f"{parent}/{d}"
                    by_folder[path] = Layer(path, row)
            else:
                by_folder[folder] = Layer(row.name, row)
    return by_folder


def layer_of(path, by_folder):
    """The layer of the longest folder that holds path (relative, with "/"), or None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        layer = by_folder.get("/".join(parts[:n]))
        if layer:
            return layer
    return None


def may_include(source, target):
    if source.name == target.name:
        return True
    allowed = source.row.allowed
    if "*" in allowed and target.row.index < source.row.index:
        return True
    return target.row.name in allowed


def source_files(root, by_folder):
    tops = sorted({folder.split("/")[0] for folder in by_folder})
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and d != "node_modules")
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def resolve(include, source, files, by_suffix):
    """The file of the tree an include names: beside the source, from the root, or the
    nearest file whose path ends with it (a folder on the include path)."""
    here = os.path.dirname(source)
    for candidate in (os.path.normpath(os.path.join(here, include)).replace(os.sep, "/"), os.path.normpath(include)):
        if candidate in files:
            return candidate
    matches = by_suffix.get(os.path.basename(include), [])
    matches = [m for m in matches if m == include or m.endswith("/" + include)]
    if not matches:
        return None

    def shared(m):
        return len(os.path.commonprefix([m.split("/"), source.split("/")]))

    return max(matches, key=lambda m: (shared(m), -len(m)))


def check(root, readme):
    rows = read_table(readme)
    by_folder = expand_layers(rows, root)
    files = set(source_files(root, by_folder))
    by_suffix = {}
    for f in files:
        by_suffix.setdefault(os.path.basename(f), []).append(f)
    problems = []
    for source in sorted(files):
        layer = layer_of(source, by_folder)
        if layer is None:
            continue
        try:
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except OSError as e:
            problems.append(f"{source}: cannot read it: {e.strerror}")
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(m.group(1), source, files, by_suffix)
            if target is None:
                continue
            target_layer = layer_of(target, by_folder)
            if target_layer is None or may_include(layer, target_layer):
                continue
            problems.append(
                f"{source}:{number}: {source} includes {target}: "
                f"layer {layer.name} may not include layer {target_layer.name}"
            )
    return problems


def main():
    parser = argparse.ArgumentParser(description="Checks that includes only go down the README's layer table.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--readme", help="the file holding the table (default: README.md under the root)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    readme = args.readme or os.path.join(root, "README.md")
    try:
        problems = check(root, readme)
    except TableError as e:
        print(f"check-includes: {e}", file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    if problems:
        count = len(problems)
        print(f"check-includes: {count} include(s) against the layer table in {shown(readme)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
