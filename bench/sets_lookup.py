#!/usr/bin/env python3
"""The lookup over the full default import, without a terminal: nebhelp-preview
--line WORD with the bindings' options (--next-key 9 --hints --whole-words
--viewer) over a plain nebhelp-man's sets, by their sorted indexes
(NEBHELP.SDX) and over a copy of the same sets without them, whose indexes
are then read through; the word in the last set (shopt), missed with and
without hints (strcpz), and the bundled set alone; interleaved run by run,
medians and ratios. Run by hand after `scripts/build.sh release`; the import
is made once, as bench/latency.py makes it, in bench/data/default-import.

    bench/sets_lookup.py [--runs 150] [--data DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPTIONS = ["--next-key", "9", "--whole-words", "--viewer", "--keys", "13", "--output", "text"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=150)
    parser.add_argument("--data", help="an XDG_DATA_HOME holding a plain nebhelp-man's sets")
    args = parser.parse_args()
    release = os.path.join(ROOT, "build-release")
    preview = os.path.join(release, "nebhelp-preview")
    if not os.access(preview, os.X_OK):
        sys.exit(f"sets_lookup: no {preview}; run scripts/build.sh release first")
    data = args.data or os.path.join(ROOT, "bench", "data", "default-import")
    if not os.path.exists(os.path.join(data, "nebhelp", "programming", "NEBHELP.SDX")):
        os.makedirs(data, exist_ok=True)
        subprocess.run([os.path.join(release, "nebhelp-man")], check=True,
                       env=dict(os.environ, XDG_DATA_HOME=data), stdout=subprocess.DEVNULL)
    work = tempfile.mkdtemp()
    read_through = os.path.join(work, "read-through")
    shutil.copytree(data, read_through, ignore=shutil.ignore_patterns("NEBHELP.SDX"))
    bundled = ["-C", os.path.join(ROOT, "examples", "help"), "--line", "strcpy"]
    cases = {}
    for name, home in (("sorted", data), ("read through", read_through)):
        cases[f"last set, {name}"] = (home, ["--line", "shopt", "--hints"])
        cases[f"missed, {name}"] = (home, ["--line", "strcpz", "--hints"])
        cases[f"missed without hints, {name}"] = (home, ["--line", "strcpz"])
    cases["bundled set alone"] = (os.path.join(work, "none"), bundled + ["--hints"])
    null = os.open(os.devnull, os.O_WRONLY)

    def once(case):
        home, words = cases[case]
        env = dict(os.environ, XDG_DATA_HOME=home, XDG_CACHE_HOME=os.path.join(work, "cache"))
        argv = [preview] + words + OPTIONS
        start = time.perf_counter()
        pid = os.posix_spawn(preview, argv, env, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        return (time.perf_counter() - start) * 1000

    try:
        names = list(cases)
        for case in names:  # warm the caches, the hints' digests made
            once(case)
        times = {case: [] for case in names}
        for i in range(args.runs):
            k = i % len(names)
            for case in names[k:] + names[:k]:
                times[case].append(once(case))
    finally:
        shutil.rmtree(work)
    median = {case: statistics.median(t) for case, t in times.items()}
    print(f"{args.runs} runs each, interleaved; medians")
    for case in names:
        print(f"  {case:36} {median[case]:6.2f} ms")
    for case in ("last set", "missed", "missed without hints"):
        print(f"{case}: sorted / read through {median[case + ', sorted'] / median[case + ', read through']:.2f}x")
    print(f"last set, sorted / bundled set alone {median['last set, sorted'] / median['bundled set alone']:.2f}x")


if __name__ == "__main__":
    main()
