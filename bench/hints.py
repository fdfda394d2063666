#!/usr/bin/env python3
"""A miss with hints over a big help set: `nebhelp --hints -C DIR --line WORD` on a
pty of its own, from its start to the last byte of its screen, interleaved
with the same miss without --hints (the peer), and with hints when the user
has no cache (no HOME, no XDG_CACHE_HOME), which reads the whole index each
time. Also the peak memory of each. Run by hand after `scripts/build.sh
release`; the sets are bench/make_help_set.py's, in bench/data/.

    bench/hints.py [--runs 30] [--records 1000000]
"""
import argparse
import os
import pty
import select
import statistics
import subprocess
import sys
import tempfile
import time

QUIET = 0.2  # seconds without bytes that end the screen
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(nebhelp, args, env):
    """Milliseconds from the start to the last byte before the wait for a key."""
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(nebhelp, [nebhelp, *args], env)
    data, last = b"", start
    while True:  # the screen is whole once nothing has come for a while
        ready, _, _ = select.select([fd], [], [], QUIET if data else 5)
        if not ready:
            break
        data += os.read(fd, 1 << 16)
        last = time.perf_counter()
    if b"Not found" not in data:
        sys.exit(f"hints: no miss shown; got {data[-200:]!r}")
    os.write(fd, b"\r")
    os.waitpid(pid, 0)
    os.close(fd)
    return (last - start) * 1000


def peak_kb(nebhelp, args, env):
    """Peak memory through /usr/bin/time, on a pty that a key ends."""
    with tempfile.NamedTemporaryFile() as report:
        run("/usr/bin/time", ["-o", report.name, "-f", "%M", nebhelp, *args], env)
        return int(open(report.name).read().split()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--records", type=int, default=1000000)
    parser.add_argument("--nebhelp", default=os.path.join(ROOT, "build-release", "nebhelp"))
    args = parser.parse_args()
    data = os.path.join(ROOT, "bench", "data", f"hints-{args.records}")
    os.makedirs(data, exist_ok=True)
    name_file = os.path.join(data, "name")
    if not os.path.exists(name_file):
        with open(name_file, "w") as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_help_set.py"), data,
                            str(args.records)], check=True, stdout=out)
    name = open(name_file).read().strip()
    word = name[:2] + name[3] + name[2] + name[4:]  # two letters swapped: a miss near the last name
    cache = tempfile.mkdtemp()
    base = {"TERM": "xterm", "PATH": os.environ["PATH"]}
    cases = {
        "hints": (["--hints", "-C", data, "--line", word], dict(base, XDG_CACHE_HOME=cache)),
        "hints, no cache": (["--hints", "-C", data, "--line", word], base),
        "no hints": (["-C", data, "--line", word], base),
    }
    for argv, env in cases.values():  # warm the page cache, and make the digest
        run(args.nebhelp, argv, env)
    times = {case: [] for case in cases}
    for i in range(args.runs):
        for case, (argv, env) in cases.items():
            times[case].append(run(args.nebhelp, argv, env))
    peer = statistics.median(times["no hints"])
    print(f"{args.records} names; the miss '{word}'; {args.runs} runs each, interleaved")
    print("| case | median ms | / the miss without hints | peak KB |")
    print("|---|---|---|---|")
    for case, (argv, env) in cases.items():
        median = statistics.median(times[case])
        print(f"| {case} | {median:.2f} | {median / peer:.2f} | {peak_kb(args.nebhelp, argv, env)} |")
    subprocess.run(["rm", "-rf", cache])


if __name__ == "__main__":
    main()
