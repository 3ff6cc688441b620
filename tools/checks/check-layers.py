#!/usr/bin/env python3
"""Fails on an #include that goes against the layer order of src/.

Dependencies point one way: host -> records -> vault -> stores -> features -> frame -> app.
A file may include headers of its own layer or of a layer below it, never above. The order is
the table below; a folder not named in it is an error, so a new folder takes a deliberate place.
"""
import pathlib
import re
import sys

# Folder under src/ (the longest match wins) -> rank. Higher ranks may include lower ones.
LAYERS = {
    "host": 0,
    "model/records": 1,
    "ui": 1,
    "vault": 2,
    "vault/watcher": 3,
    "model/stores": 3,
    "work": 4,
    "agents": 4,
    "docs": 4,
    "cloud": 4,
    "office": 4,
    "frame/layout": 5,
    "frame/palette": 5,
    "frame/updates": 5,
    "frame/home": 5,
    "frame/startup": 6,
    "app": 7,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path: str):
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve() / "src"
    problems = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        relative = source.relative_to(root).as_posix()
        own = layer_of(relative)
        if own is None:
            problems.append(f"{relative}: its folder has no place in the layer table of {__file__}")
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if "/" not in included:
                continue  # a header beside the file
            target = layer_of(included)
            if target is None:
                continue  # not one of ours (generated headers, libraries)
            if LAYERS[target] > LAYERS[own]:
                problems.append(f"{relative}: includes {included} ({target} sits above {own})")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
