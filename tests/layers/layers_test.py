#!/usr/bin/env python3
"""The include graph against the layers that CONTRIBUTING.md gives.

Each row of its Layout table is a floor: a folder includes only itself and
the folders of the floors before it, never one beside it or above it, and
its library links every folder it includes; no library gets the whole
source tree as its include path. "anything" lets a floor include every
folder. Fails with the offending includes and links named."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
contributing = (top / "CONTRIBUTING.md").read_text(encoding="utf-8")
layout = contributing.split("## Layout", 1)[1].split("\n## ", 1)[0]

floors = []  # (folders of the floor, whether it may include anything)
for row in layout.splitlines():
    if not row.startswith("| `"):
        continue
    cells = [cell.strip() for cell in row.strip("|").split("|")]
    folders = re.findall(r"`([a-z_]+)/`", cells[0])
    floors.append((folders, cells[-1] == "anything"))
faults = []
floor_of = {folder: i for i, (folders, _) in enumerate(floors) for folder in folders}

cmake = (top / "CMakeLists.txt").read_text(encoding="utf-8")
# The compiler holds each library to the folders it links only while no
# library is given the whole tree, where every folder can be included.
for target in re.findall(r"target_include_directories\((\w+)[^)]*\$\{(?:CMAKE|PROJECT)_SOURCE_DIR\}/?[\s)]", cmake):
    faults.append(f"CMakeLists.txt: {target} gets the whole source tree as its include path")
links = {}
for folder, deps in re.findall(r"nebhelp_library\((\w+)([^)]*)\)", cmake):
    links[folder] = set(re.findall(r"nebhelp_(\w+)", deps))
for deps in re.findall(r"target_link_libraries\(nebhelp_apps PUBLIC([^)]*)\)", cmake):
    links["apps"] = set(re.findall(r"nebhelp_(\w+)", deps))

source_folders = {p.parent.name for p in top.glob("*/*.cpp")} - {"tests", "fuzz", "bench"}
for folder in sorted(source_folders):
    if folder not in floor_of:
        faults.append(f"{folder}/: a source folder that the Layout table does not place")
for folder, floor in floor_of.items():
    anything = floors[floor][1]
    included = set()
    for source in sorted((top / folder).glob("*.[ch]*")):
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = re.match(r'\s*#\s*include\s+"([a-z_]+)/', line)
            if not match or match.group(1) == folder:
                continue
            other = match.group(1)
            included.add(other)
            if anything:
                continue
            if other not in floor_of:
                faults.append(f"{source.relative_to(top)}:{number}: includes {other}/, which has no floor")
            elif floor_of[other] >= floor:
                way = "beside it" if floor_of[other] == floor else "above it"
                faults.append(f"{source.relative_to(top)}:{number}: includes {other}/, {way}")
    # apps' mains link what they use program by program; its library is its cli unit.
    if folder != "apps":
        for other in sorted(included - links.get(folder, set())):
            faults.append(f"CMakeLists.txt: nebhelp_{folder} includes {other}/ but does not link nebhelp_{other}")

for fault in faults:
    print(fault)
print(f"{len(floor_of)} folders on {len(floors)} floors: " + ("faults found" if faults else "every include keeps to its floor"))
sys.exit(1 if faults else 0)
