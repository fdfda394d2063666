#!/usr/bin/env python3
"""Key to help, as the user feels it: the time from writing F1 to a tmux
client on a pty to the help's first screenful in the bytes that tmux sends
that client. Run by hand, not in CI, after `scripts/build.sh release`.

The cases, interleaved press by press: nebhelp through contrib/nebhelp.tmux
on the bundled set alone; nebhelp over the full default import (a plain
nebhelp-man's sets) with the word in the first set (strcpy, programming), in
the last (shopt, builtins), missed (strcpz, which the hints answer), the last
two also over a copy of the import without its sorted indexes (NEBHELP.SDX),
whose indexes the lookup reads through, and a
qualified C++ name (std::vector::push_back, from the C++ set, which a
plain nebhelp-man makes where cppreference-doc-en-html is installed); a
bare display-popup of the same size running a tiny C program that prints and
waits; and `man -P cat 3 strcpy | head -40` in that popup. Two times for each
press: "shown", the read that brought the case's marker (the entry's title,
the hints' heading, the tiny program's line), and "settled", the last byte
before the client has been sent nothing for a while (with the bindings'
--next-key, the "1/N" mark that comes after the entry). Prints medians, p90
and the ratios to the bare popup. --baseline names another nebhelp, such as
an older build, to press through the same binding as one more case.

The default import is made once with the release nebhelp-man into
bench/data/default-import (or give --data, an XDG_DATA_HOME that holds one).

    bench/latency.py [--presses 30] [--nebhelp build-release/nebhelp]
                     [--baseline PATH] [--help-dir examples/help] [--data DIR]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLUMNS, ROWS = 100, 30
QUIET = 0.25  # seconds without bytes that end a screenful
# name: (key, window, marker, imported sets: True for the default import,
# "read through" for a copy of it without the sorted indexes, which the
# lookup then reads each index through for). Each window's pane shows its word.
CASES = {
    "nebhelp": (b"\033OP", "bundled", b"strncpy", False),
    "baseline": (b"\033OP", "bundled", b"strncpy", False),
    "import, first set": (b"\033OP", "first", b"stpcpy", True),
    "import, last set": (b"\033OP", "last", b"builtin)", True),
    "import, missed": (b"\033OP", "missed", b"Nearest", True),
    "import read through, last set": (b"\033OP", "last", b"builtin)", "read through"),
    "import read through, missed": (b"\033OP", "missed", b"Nearest", "read through"),
    "import, C++ name": (b"\033OP", "cpp", b"Appends the given", True),
    "bare popup": (b"\033OQ", "bundled", b"tiny program", False),
    "man": (b"\033OR", "bundled", b"NAME", False),
}
WORDS = {"bundled": "strcpy", "first": "strcpy", "last": "shopt", "missed": "strcpz",
         "cpp": "std::vector::push_back"}
TINY = '#include <stdio.h>\nint main(void) { puts("tiny program"); fflush(stdout); getchar(); }\n'


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True, text=True)


def drain(fd, until_quiet, marker=None):
    """Reads what tmux sends until it has been quiet for until_quiet seconds;
    gives the bytes, the time of the read that completed marker in them, and
    the time of the last read."""
    data, last, seen = b"", time.perf_counter(), None
    while True:
        ready, _, _ = select.select([fd], [], [], until_quiet)
        if not ready:
            return data, seen, last
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            return data, seen, last
        if not chunk:
            return data, seen, last
        data += chunk
        last = time.perf_counter()
        if seen is None and marker and marker in data:
            seen = last


def press(fd, socket, case, settings):
    """One press: milliseconds from the key to the marker and to the end of
    the first screenful."""
    key, window, marker, imported = CASES[case]
    command, help_dir, data_home, empty_home, read_through = settings
    tmux(socket, "select-window", "-t", f"bench:{window}")
    if key == CASES["nebhelp"][0]:  # F1 starts the nebhelp of this case
        if case == "baseline":
            tmux(socket, "set", "-g", "@nebhelp-command", command)
        else:
            tmux(socket, "set", "-gu", "@nebhelp-command")
        if imported:  # the pane's own folder, which holds no set, then the user's sets
            tmux(socket, "set", "-gu", "@nebhelp-dir")
        else:
            tmux(socket, "set", "-g", "@nebhelp-dir", help_dir)
        home = read_through if imported == "read through" else data_home
        tmux(socket, "set-environment", "-g", "XDG_DATA_HOME", home if imported else empty_home)
    drain(fd, 0.05)
    start = time.perf_counter()
    os.write(fd, key)
    data, seen, last = drain(fd, QUIET, marker)
    if seen is None or (b"Not found" in data and marker != b"Nearest"):
        sys.exit(f"latency: {case} did not show {marker!r}; the client got {data[-300:]!r}")
    tmux(socket, "display-popup", "-C")  # closes the popup from outside: no key reaches the pane
    drain(fd, QUIET)
    return (seen - start) * 1000, (last - start) * 1000


def default_import(args):
    """An XDG_DATA_HOME holding a plain nebhelp-man's sets, made once."""
    if args.data:
        return args.data
    data = os.path.join(ROOT, "bench", "data", "default-import")
    if not os.path.exists(os.path.join(data, "nebhelp", "programming", "NEBHELP.SDX")):
        man = os.path.join(os.path.dirname(os.path.abspath(args.nebhelp)), "nebhelp-man")
        os.makedirs(data, exist_ok=True)
        subprocess.run([man], check=True, env=dict(os.environ, XDG_DATA_HOME=data),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return data


def read_through_copy(data):
    """The same sets without their sorted indexes, made anew each run."""
    copy = os.path.join(ROOT, "bench", "data", "default-import-read-through")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(data, copy, ignore=shutil.ignore_patterns("NEBHELP.SDX"))
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--presses", type=int, default=30)
    parser.add_argument("--nebhelp", default=os.path.join(ROOT, "build-release", "nebhelp"),
                        help="a program named nebhelp")
    parser.add_argument("--baseline")
    parser.add_argument("--help-dir", default=os.path.join(ROOT, "examples", "help"))
    parser.add_argument("--data", help="an XDG_DATA_HOME holding a plain nebhelp-man's sets")
    args = parser.parse_args()
    if not os.access(args.nebhelp, os.X_OK):
        sys.exit(f"latency: no {args.nebhelp}; run scripts/build.sh release first")
    for program in ("tmux", "cc", "man"):
        if not shutil.which(program):
            sys.exit(f"latency: {program} is needed")

    data_home = default_import(args)
    work = tempfile.mkdtemp()
    tiny = os.path.join(work, "tiny")
    with open(tiny + ".c", "w") as out:
        out.write(TINY)
    subprocess.run(["cc", "-O2", "-o", tiny, tiny + ".c"], check=True)
    empty = os.path.join(work, "empty")  # no help set here, nor user's sets
    os.mkdir(empty)
    socket = f"nebhelp-latency-{os.getpid()}"
    popup = ["display-popup", "-B", "-E", "-x", "#{popup_pane_left}", "-y", "#{popup_pane_bottom}",
             "-w", str(COLUMNS), "-h", str(ROWS)]
    env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE", "XDG_DATA_HOME")}
    # The nebhelp under test is the one on the server's PATH, which the
    # bindings run as users get it, without @nebhelp-command.
    env.update(TERM="xterm-256color", LANG="C.UTF-8",
               PATH=os.path.dirname(os.path.abspath(args.nebhelp)) + os.pathsep + env["PATH"])
    subprocess.run(["tmux", "-L", socket, "-f", os.path.join(ROOT, "contrib", "nebhelp.tmux"),
                    "new-session", "-d", "-s", "bench", "-n", "bundled", "-x", str(COLUMNS),
                    "-y", str(ROWS), "-c", args.help_dir, "printf strcpy; exec sleep 3600"],
                   check=True, env=env)
    try:
        for window, word in WORDS.items():
            if window != "bundled":
                tmux(socket, "new-window", "-d", "-t", "bench:", "-n", window, "-c", empty,
                     f"printf {word}; exec sleep 3600")
        tmux(socket, "set", "-g", "status", "off")
        tmux(socket, "bind-key", "-n", "F2", *popup, tiny)
        tmux(socket, "bind-key", "-n", "F3", *popup, "man -P cat 3 strcpy | head -40; read x")
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.execvpe("tmux", ["tmux", "-L", socket, "attach", "-t", "bench"], env)
        drain(fd, 0.5)
        settings = (args.baseline, args.help_dir, data_home, empty, read_through_copy(data_home))
        cases = [case for case in CASES if case != "baseline" or args.baseline]
        for case in cases:  # warm the caches once
            press(fd, socket, case, settings)
        times = {case: [] for case in cases}
        for i in range(args.presses):
            k = i % len(cases)
            for case in cases[k:] + cases[:k]:
                times[case].append(press(fd, socket, case, settings))
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
        shutil.rmtree(work)

    shown_floor = statistics.median(t for t, _ in times["bare popup"])
    settled_floor = statistics.median(t for _, t in times["bare popup"])
    print(f"{args.presses} presses each, interleaved; a {COLUMNS}x{ROWS} popup over the pane")
    print("| case | shown, median ms | p90 | / bare popup | settled, median ms | p90 | / bare popup |")
    print("|---|---|---|---|---|---|---|")
    for case in cases:
        row = [case]
        for which, floor in ((0, shown_floor), (1, settled_floor)):
            t = sorted(press_times[which] for press_times in times[case])
            median = statistics.median(t)
            p90 = t[min(len(t) - 1, int(len(t) * 0.9))]
            row += [f"{median:.2f}", f"{p90:.2f}", f"{median / floor:.2f}"]
        print("| " + " | ".join(row) + " |")

if __name__ == "__main__":
    main()
