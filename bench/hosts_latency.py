#!/usr/bin/env python3
"""Key to help in GNU screen and in kitty, each against the same key opening
a bare window or overlay that runs a tiny C program, interleaved press by
press in one run. Run by hand, not in CI, after `scripts/build.sh release`;
needs screen, kitty, Xvfb and cc (scripts/setup.sh installs them).

screen: F1 of contrib/nebhelp.screenrc, and F2 bound to `screen TINY`, on a
screen client attached on a pty; the time is that of the last byte of the
first screenful that screen sends the client (a screenful ends when nothing
came for a while), as bench/latency.py measures tmux. With --against, F3 is
F1's binding running another nebhelp (an older build, say), in the same run.

kitty: F1 of contrib/nebhelp.kitty.conf, and F2 mapped to `launch
--type=overlay TINY`, under Xvfb with software rendering; the key goes in by
XTest, and the time is that at which kitty's text, asked over its remote
control socket every millisecond, first shows the overlay's first line.

Prints medians, p90 and the ratio of each to its bare window.

    bench/hosts_latency.py [--presses 30] [--nebhelp build-release/nebhelp] [--host screen]
                           [--against OTHER/nebhelp]
"""
import argparse
import ctypes
import json
import os
import pty
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

from latency import drain  # the same reading of a client's bytes as for tmux

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELP = os.path.join(ROOT, "examples", "help")
COLUMNS, ROWS = 100, 30
QUIET = 0.25
TINY = '#include <stdio.h>\nint main(void) { puts("tiny program"); fflush(stdout); getchar(); }\n'


def screen_presses(args, work, tiny, presses):
    sockets = os.path.join(work, "screen")
    os.mkdir(sockets, 0o700)
    rc = os.path.join(work, "screenrc")
    with open(rc, "w") as out:
        out.write("startup_message off\n")
        out.write(f"source {os.path.join(ROOT, 'contrib', 'nebhelp.screenrc')}\n")
        out.write(f"bindkey -k k2 screen {tiny}\n")
        if args.against:  # F3: F1's binding, running the other nebhelp
            for line in open(os.path.join(ROOT, "contrib", "nebhelp.screenrc")):
                if line.startswith("bindkey -k k1 exec "):
                    out.write(line.replace("-k k1", "-k k3").replace(" nebhelp ",
                                                                     f" {args.against} "))
    env = dict(os.environ, SCREENDIR=sockets, TERM="xterm-256color", LANG="C.UTF-8",
               PATH=os.path.dirname(os.path.abspath(args.nebhelp)) + os.pathsep + os.environ["PATH"])
    env.pop("STY", None)
    env.pop("TMUX", None)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.chdir(HELP)
        os.execvpe("screen", ["screen", "-c", rc, "-S", "bench", "sh", "-c",
                              "printf strcpy; exec sleep 3600"], env)
    cases = {"nebhelp": (b"\033OP", b"strcpy, strncpy", b"q"),
             "bare window": (b"\033OQ", b"tiny program", b"\n")}
    if args.against:
        cases["against"] = (b"\033OR", b"strcpy, strncpy", b"q")
    times = {case: [] for case in cases}
    try:
        drain(fd, 1.0)
        for i in range(presses + 1):
            for case in (list(cases) if i % 2 else list(cases)[::-1]):
                key, marker, close = cases[case]
                drain(fd, 0.05)
                start = time.perf_counter()
                os.write(fd, key)
                data, _, last = drain(fd, QUIET)
                if marker not in data:
                    sys.exit(f"hosts_latency: screen, {case}: no {marker!r} in {data[-300:]!r}")
                if i:  # the first round warms the caches
                    times[case].append((last - start) * 1000)
                os.write(fd, close)
                drain(fd, QUIET)
    finally:
        subprocess.run(["screen", "-S", "bench", "-X", "quit"], env=env, capture_output=True)
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    return times


class kitty_control:
    """kitty's remote control over its socket, spoken directly: a client
    program would cost more than what is measured."""

    def __init__(self, path):
        self.path = path

    def text(self):
        command = {"cmd": "get-text", "version": [0, 26, 5], "no_response": False,
                   "payload": {"match": None, "extent": "screen"}}
        with socket.socket(socket.AF_UNIX) as s:
            s.connect(self.path)
            s.sendall(b"\x1bP@kitty-cmd" + json.dumps(command).encode() + b"\x1b\\")
            reply = b""
            while not reply.endswith(b"\x1b\\"):
                chunk = s.recv(1 << 16)
                if not chunk:
                    break
                reply += chunk
        body = reply[len(b"\x1bP@kitty-cmd"):-2]
        return json.loads(body).get("data", "") if body else ""


def kitty_presses(args, work, tiny, presses):
    xtest = ctypes.CDLL("libXtst.so.6")
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0",
                                 "1280x800x24"], pass_fds=(out.fileno(),),
                                stderr=subprocess.DEVNULL)
    while not open(display_file).read().strip():
        time.sleep(0.05)
    config = os.path.join(work, "kitty")
    os.mkdir(config)
    with open(os.path.join(config, "kitty.conf"), "w") as out:
        out.write(f"include {os.path.join(ROOT, 'contrib', 'nebhelp.kitty.conf')}\n")
        out.write(f"map f2 launch --type=overlay {tiny}\n")
        out.write("remember_window_size no\ninitial_window_width 100c\ninitial_window_height 30c\n")
        out.write("allow_remote_control yes\n")
    control = os.path.join(work, "kitty.sock")
    env = dict(os.environ, DISPLAY=":" + open(display_file).read().strip(),
               LIBGL_ALWAYS_SOFTWARE="1", KITTY_CONFIG_DIRECTORY=config,
               PATH=os.path.dirname(os.path.abspath(args.nebhelp)) + os.pathsep + os.environ["PATH"])
    kitty = subprocess.Popen(["kitty", "-o", "linux_display_server=x11", "--listen-on",
                              "unix:" + control, "sh", "-c", "printf strcpy; exec sleep 3600"],
                             cwd=HELP, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    rc = kitty_control(control)
    try:
        for _ in range(200):
            try:
                if "strcpy" in rc.text():
                    break
            except OSError:
                pass
            time.sleep(0.05)
        display = x11.XOpenDisplay(env["DISPLAY"].encode())
        codes = {name: x11.XKeysymToKeycode(ctypes.c_void_p(display), sym)
                 for name, sym in (("F1", 0xFFBE), ("F2", 0xFFBF), ("q", 0x71),
                                   ("Return", 0xFF0D))}

        def key(name):
            for down in (1, 0):
                xtest.XTestFakeKeyEvent(ctypes.c_void_p(display), codes[name], down, 0)
            x11.XFlush(ctypes.c_void_p(display))

        def until(shows, gone=False):
            for _ in range(5000):
                text = rc.text()
                if (shows in text) != gone:
                    return time.perf_counter()
                time.sleep(0.001)
            sys.exit(f"hosts_latency: kitty never {'lost' if gone else 'showed'} {shows!r}")

        cases = {"nebhelp": ("F1", "NEBHELP strcpy", "q"),
                 "bare overlay": ("F2", "tiny program", "Return")}
        times = {case: [] for case in cases}
        time.sleep(1)
        for i in range(presses + 1):
            for case in (list(cases) if i % 2 else list(cases)[::-1]):
                press, marker, close = cases[case]
                start = time.perf_counter()
                key(press)
                shown = until(marker)
                if i:
                    times[case].append((shown - start) * 1000)
                key(close)
                until(marker, gone=True)
                time.sleep(0.05)
    finally:
        kitty.kill()
        kitty.wait()
        xvfb.kill()
        xvfb.wait()
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--presses", type=int, default=30)
    parser.add_argument("--nebhelp", default=os.path.join(ROOT, "build-release", "nebhelp"))
    parser.add_argument("--against", help="screen: another nebhelp (an absolute path) on F3, "
                        "bound as F1 is, measured in the same run")
    parser.add_argument("--host", choices=("screen", "kitty"), action="append",
                        help="measure this host alone (again for both; default both)")
    args = parser.parse_args()
    hosts = args.host or ["screen", "kitty"]
    if not os.access(args.nebhelp, os.X_OK):
        sys.exit(f"hosts_latency: no {args.nebhelp}; run scripts/build.sh release first")
    for program in hosts + ["cc"] + (["Xvfb"] if "kitty" in hosts else []):
        if not shutil.which(program):
            sys.exit(f"hosts_latency: {program} is needed")
    work = tempfile.mkdtemp()
    try:
        tiny = os.path.join(work, "tiny")
        with open(tiny + ".c", "w") as out:
            out.write(TINY)
        subprocess.run(["cc", "-O2", "-o", tiny, tiny + ".c"], check=True)
        measure = {"screen": screen_presses, "kitty": kitty_presses}
        results = {host: measure[host](args, work, tiny, args.presses) for host in hosts}
    finally:
        shutil.rmtree(work)
    print(f"{args.presses} presses each, interleaved; a {COLUMNS}x{ROWS} window")
    print("| host | case | median ms | p90 ms | median / bare |")
    print("|---|---|---|---|---|")
    for host, times in results.items():
        bare = statistics.median(next(t for case, t in times.items() if case.startswith("bare")))
        for case, t in times.items():
            t = sorted(t)
            median = statistics.median(t)
            p90 = t[min(len(t) - 1, int(len(t) * 0.9))]
            print(f"| {host} | {case} | {median:.2f} | {p90:.2f} | {median / bare:.2f} |")


if __name__ == "__main__":
    main()
