#!/usr/bin/env python3
"""Key to help, as the user feels it: the time from writing F1 to a tmux
client on a pty to the last byte of the help's first screenful that tmux
sends that client. Run by hand, not in CI, after `scripts/build.sh release`.

Three cases, interleaved press by press: nebhelp through contrib/nebhelp.tmux,
a bare display-popup of the same size running a tiny C program that prints
and waits, and `man -P cat 3 strcpy | head -40` in that popup. A screenful
ends when the client has been sent nothing for a while; the time is that of
the last byte before the quiet. Prints medians, p90 and the ratios to the
bare popup. --baseline names another nebhelp, such as an older build, to
press through the same binding as a fourth case.

    bench/latency.py [--presses 30] [--nebhelp build-release/nebhelp]
                     [--baseline PATH] [--help-dir examples/help]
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
KEYS = {"nebhelp": b"\033OP", "baseline": b"\033OP", "bare popup": b"\033OQ", "man": b"\033OR"}
TINY = '#include <stdio.h>\nint main(void) { puts("tiny program"); fflush(stdout); getchar(); }\n'


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True, text=True)


def drain(fd, until_quiet):
    """Reads what tmux sends until it has been quiet for until_quiet seconds;
    gives the bytes and the time of the last read."""
    data, last = b"", time.perf_counter()
    while True:
        ready, _, _ = select.select([fd], [], [], until_quiet)
        if not ready:
            return data, last
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            return data, last
        if not chunk:
            return data, last
        data += chunk
        last = time.perf_counter()


def press(fd, socket, case, marker, commands):
    """One press: milliseconds from the key to the end of the first screenful."""
    if case in commands:  # F1 starts the nebhelp of this case
        if commands[case]:
            tmux(socket, "set", "-g", "@nebhelp-command", commands[case])
        else:
            tmux(socket, "set", "-gu", "@nebhelp-command")
    drain(fd, 0.05)
    start = time.perf_counter()
    os.write(fd, KEYS[case])
    data, last = drain(fd, QUIET)
    if marker not in data or b"Not found" in data:
        sys.exit(f"latency: {case} did not show {marker!r}; the client got {data[-300:]!r}")
    tmux(socket, "display-popup", "-C")  # closes the popup from outside: no key reaches the pane
    drain(fd, QUIET)
    return (last - start) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--presses", type=int, default=30)
    parser.add_argument("--nebhelp", default=os.path.join(ROOT, "build-release", "nebhelp"),
                        help="a program named nebhelp")
    parser.add_argument("--baseline")
    parser.add_argument("--help-dir", default=os.path.join(ROOT, "examples", "help"))
    args = parser.parse_args()
    if not os.access(args.nebhelp, os.X_OK):
        sys.exit(f"latency: no {args.nebhelp}; run scripts/build.sh release first")
    for program in ("tmux", "cc", "man"):
        if not shutil.which(program):
            sys.exit(f"latency: {program} is needed")

    work = tempfile.mkdtemp()
    tiny = os.path.join(work, "tiny")
    with open(tiny + ".c", "w") as out:
        out.write(TINY)
    subprocess.run(["cc", "-O2", "-o", tiny, tiny + ".c"], check=True)
    socket = f"nebhelp-latency-{os.getpid()}"
    popup = ["display-popup", "-B", "-E", "-x", "#{popup_pane_left}", "-y", "#{popup_pane_bottom}",
             "-w", str(COLUMNS), "-h", str(ROWS)]
    env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
    # The nebhelp under test is the one on the server's PATH, which the
    # bindings run as users get it, without @nebhelp-command.
    env.update(TERM="xterm-256color", LANG="C.UTF-8",
               PATH=os.path.dirname(os.path.abspath(args.nebhelp)) + os.pathsep + env["PATH"])
    subprocess.run(["tmux", "-L", socket, "-f", os.path.join(ROOT, "contrib", "nebhelp.tmux"),
                    "new-session", "-d", "-s", "bench", "-x", str(COLUMNS), "-y", str(ROWS),
                    "-c", args.help_dir, "printf strcpy; exec sleep 3600"], check=True, env=env)
    try:
        tmux(socket, "set", "-g", "status", "off")
        tmux(socket, "set", "-g", "@nebhelp-dir", args.help_dir)
        tmux(socket, "bind-key", "-n", "F2", *popup, tiny)
        tmux(socket, "bind-key", "-n", "F3", *popup, "man -P cat 3 strcpy | head -40; read x")
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.execvpe("tmux", ["tmux", "-L", socket, "attach", "-t", "bench"], env)
        drain(fd, 0.5)
        markers = {"nebhelp": b"strcpy", "baseline": b"strcpy", "bare popup": b"tiny program",
                   "man": b"strcpy"}
        commands = {"nebhelp": None, "baseline": args.baseline}
        cases = [case for case in KEYS if case != "baseline" or args.baseline]
        for case in cases:  # warm the caches once
            press(fd, socket, case, markers[case], commands)
        times = {case: [] for case in cases}
        for i in range(args.presses):
            k = i % len(cases)
            for case in cases[k:] + cases[:k]:
                times[case].append(press(fd, socket, case, markers[case], commands))
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
        shutil.rmtree(work)

    floor = statistics.median(times["bare popup"])
    print(f"{args.presses} presses each, interleaved; a {COLUMNS}x{ROWS} popup over the pane")
    print(f"| case | median ms | p90 ms | median / bare popup |")
    print(f"|---|---|---|---|")
    for case in cases:
        t = sorted(times[case])
        median = statistics.median(t)
        p90 = t[min(len(t) - 1, int(len(t) * 0.9))]
        print(f"| {case} | {median:.2f} | {p90:.2f} | {median / floor:.2f} |")


if __name__ == "__main__":
    main()
