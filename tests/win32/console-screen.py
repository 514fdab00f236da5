#!/usr/bin/env python3
"""Runs a command in a pseudo-terminal and prints what its screen shows.

Wine's console draws through escape sequences (spaces and tabs become cursor
moves, each character is wrapped in cursor hiding), so the bytes say little:
this replays them on a plain grid of cells and prints its rows, UTF-8, with
trailing blanks and empty rows at the end left off. The exit status is the
command's.

usage: console-screen.py COMMAND [ARGUMENT...]
"""
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

COLUMNS, ROWS = 400, 300  # room for any report line, and no scrolling
TIMEOUT = 60  # seconds without output before the run is given up

CSI = re.compile(r"\x1b\[([0-9;?]*)([@-~])")
OSC = re.compile(r"\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")


def run(argv):
    # The terminal has its size before the child exists, so that no child
    # that starts first reads another.
    fd, terminal = pty.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.close(fd)
        os.login_tty(terminal)
        os.execvp(argv[0], argv)
    os.close(terminal)
    data = b""
    status = None
    quiet = 0.0
    # Read until the command has ended and its terminal has no more to give.
    # A read fails (EIO) while no process holds the terminal, which can happen
    # for a moment as Wine starts its processes: that is no end by itself.
    while quiet < TIMEOUT:
        if status is None:
            done, status_now = os.waitpid(pid, os.WNOHANG)
            if done:
                status = status_now
        ready = select.select([fd], [], [], 0.05)[0]
        chunk = b""
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                time.sleep(0.05)
        if chunk:
            data += chunk
            quiet = 0.0
        elif status is not None:
            break
        else:
            quiet += 0.05
    if status is None:
        os.kill(pid, 9)
        _, status = os.waitpid(pid, 0)
    return data, os.waitstatus_to_exitcode(status)


def numbers(params, default):
    values = [int(p) if p.isdigit() else default for p in params.lstrip("?").split(";")]
    return values or [default]


def render(text):
    grid = [[" "] * COLUMNS for _ in range(ROWS)]
    row = col = 0
    i = 0
    while i < len(text):
        c = text[i]
        m = CSI.match(text, i) if c == "\x1b" else None
        if m:
            params, final = m.groups()
            n = numbers(params, 1)[0]
            if final == "C":
                col = min(col + n, COLUMNS - 1)
            elif final == "D":
                col = max(col - n, 0)
            elif final == "A":
                row = max(row - n, 0)
            elif final == "B":
                row = min(row + n, ROWS - 1)
            elif final in "Hf":
                r, *rest = numbers(params, 1) + [1]
                row, col = min(r, ROWS) - 1, min(rest[0], COLUMNS) - 1
            elif final == "K":
                mode = numbers(params, 0)[0]
                start, end = {0: (col, COLUMNS), 1: (0, col + 1)}.get(mode, (0, COLUMNS))
                grid[row][start:end] = [" "] * (end - start)
            elif final == "J" and numbers(params, 0)[0] == 2:
                grid = [[" "] * COLUMNS for _ in range(ROWS)]
            i = m.end()
            continue
        m = OSC.match(text, i) if c == "\x1b" else None
        if m or c == "\x1b":
            i = m.end() if m else i + 2
            continue
        if c == "\r":
            col = 0
        elif c == "\n":
            row = min(row + 1, ROWS - 1)
        elif c == "\b":
            col = max(col - 1, 0)
        elif c == "\t":
            col = min((col // 8 + 1) * 8, COLUMNS - 1)
        elif c >= " " or c == "\x7f":
            grid[row][col] = c
            col = min(col + 1, COLUMNS - 1)
        i += 1
    lines = ["".join(cells).rstrip() for cells in grid]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def main():
    data, status = run(sys.argv[1:])
    for line in render(data.decode("utf-8", "replace")):
        sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
