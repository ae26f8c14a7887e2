#!/usr/bin/env bash
# Fails when a folder of src/ includes a folder above it in the folder order
# written once in the README's "Layout" section (the line "core < settings < ...").
# Everything under src/ui counts as the one folder ui.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os
import re
import sys

ORDER_LINE = re.compile(r"^\s*\w+(\s*<\s*\w+)+\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_order():
    in_layout = False
    with open("README.md", encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
            elif in_layout and ORDER_LINE.match(line):
                return [name.strip() for name in line.split("<")]
    sys.exit("check-layers: no folder order line (core < settings < ...) in the README's Layout section")


def folder_of(path):
    parts = os.path.relpath(path, "src").split(os.sep)
    return parts[0] if len(parts) > 1 and parts[0] != ".." else None


def included_folder(source, include):
    # A path relative to the including file first, as the compiler looks, then one from src/.
    beside = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if os.path.exists(beside):
        return folder_of(beside)
    first = include.split("/")[0]
    if "/" in include and os.path.isdir(os.path.join("src", first)):
        return first
    return None


order = folder_order()
rank = {name: i for i, name in enumerate(order)}
problems = []
for name in sorted(os.listdir("src")):
    if os.path.isdir(os.path.join("src", name)) and name not in rank:
        problems.append(f"src/{name}: folder missing from the README's folder order")

for root, dirs, files in os.walk("src"):
    dirs.sort()
    for file in sorted(files):
        if not file.endswith((".h", ".hpp", ".cpp", ".cc")):
            continue
        source = os.path.join(root, file)
        own = folder_of(source)
        if own is None or own not in rank:
            continue
        with open(source, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = included_folder(source, match.group(1))
                if target is None or target == own:
                    continue
                if target not in rank:
                    problems.append(f"{source}:{number}: includes \"{match.group(1)}\" from a folder not in the order")
                elif rank[target] > rank[own]:
                    problems.append(f"{source}:{number}: {own} includes \"{match.group(1)}\" from {target}, "
                                    f"which stands above it")

for problem in problems:
    print(problem)
if problems:
    print(f"check-layers: {len(problems)} problem(s) with the folder order: {' < '.join(order)}")
    sys.exit(1)
print(f"check-layers: every include follows the folder order ({len(order)} folders)")
PY
