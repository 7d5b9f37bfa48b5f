#!/usr/bin/env python3
"""Checks that every include of the program's own headers looks only down.

Each folder of src/ belongs to a layer; tools/ sits at the top beside the two
front ends. An #include "folder/..." may name a header of the same folder or
of a lower layer; an include up, or sideways to another folder of the same
layer, is refused with the file and line. Exit code 0 when every include
keeps the order, 1 otherwise.
"""
import pathlib
import re
import sys

# (folder, rank), the longest folder first so "ui/model" wins over "ui".
LAYERS = [
    ("core", 0),
    ("stats", 1), ("trackid", 1),
    ("charts", 2), ("prefs", 2), ("player", 2), ("import", 2), ("send", 2),
    ("app", 3),
    ("ui/model", 4),
    ("ui/win32", 5), ("ui/qt", 5),
]
TOOLS = ("tools", 5)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of_header(name):
    for folder, rank in LAYERS:
        if name.startswith(folder + "/"):
            return folder, rank
    return None


def layer_of_file(root, path):
    relative = path.relative_to(root).as_posix()
    if relative.startswith("tools/"):
        return TOOLS
    if relative.startswith("src/"):
        return layer_of_header(relative[len("src/"):])
    return None


def check(root):
    problems = []
    files = sorted(p for top in ("src", "tools") for p in (root / top).rglob("*")
                   if p.suffix in (".h", ".cpp") and p.is_file())
    for path in files:
        own = layer_of_file(root, path)
        if own is None:
            continue
        folder, rank = own
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of_header(match.group(1))
            if target is None or target[0] == folder:
                continue
            to_folder, to_rank = target
            if to_rank < rank:
                continue
            how = "up" if to_rank > rank else "sideways"
            problems.append(f"{path.relative_to(root).as_posix()}:{number}: includes \"{match.group(1)}\": "
                            f"{folder} (layer {rank}) may not look {how} to {to_folder} (layer {to_rank})")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layer check: {len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    print("layer check: every include looks down or stays in its folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
