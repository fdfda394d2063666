#!/usr/bin/env python3
"""Writes a large help set for the lookup benchmark: NEBHELP.TXT with RECORDS
entries and its NEBHELP.IDX, names of 4 to 20 letters, offsets up to 8 digits.
Prints the name of the last record, the one the benchmark looks up."""
import random
import sys

directory, records = sys.argv[1], int(sys.argv[2])
rng = random.Random(437)
letters = "abcdefghijklmnopqrstuvwxyz_"
names, seen = [], set()
while len(names) < records:
    name = "".join(rng.choice(letters) for _ in range(rng.randint(4, 20)))
    if name.upper() not in seen:
        seen.add(name.upper())
        names.append(name)
# The last name must not be shadowed by an earlier name that is its prefix.
last = names[-1].upper()
names = [n for n in names[:-1] if not last.startswith(n.upper())] + [names[-1]]

text, index, offset = [], [], 0
for name in names:
    entry = f"#{name} - entry {len(index)}\nBody of {name}.\n"
    index.append(f"{name}\n{offset}\n")
    text.append(entry)
    offset += len(entry)
if offset >= 10**8:
    sys.exit("help text too large for 8-digit offsets")
with open(f"{directory}/NEBHELP.TXT", "w", newline="\n") as f:
    f.write("".join(text))
with open(f"{directory}/NEBHELP.IDX", "w", newline="\n") as f:
    f.write("".join(index))
print(names[-1])
