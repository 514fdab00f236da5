#!/usr/bin/env python3
"""Processor time of commands run side by side: each round runs every command
once (in turn, the order rotating, so that none always comes first), and the
medians over the rounds are printed, one line a command: its median user and
system time in milliseconds, and the median of its ratio to the first
command's time in the same round. Output goes to /dev/null.

usage: cpu-pairs.py ROUNDS COMMAND [-- COMMAND]...   (each COMMAND split on blanks)
"""
import os
import statistics
import sys


def cpu_ms(command):
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit(f"cpu-pairs: {' '.join(command)} failed")
    return (usage.ru_utime + usage.ru_stime) * 1000


def main():
    rounds = int(sys.argv[1])
    commands, current = [], []
    for word in sys.argv[2:] + ["--"]:
        if word == "--":
            commands.append(current)
            current = []
        else:
            current.append(word)
    times = [[] for _ in commands]
    for r in range(rounds):
        for k in range(len(commands)):
            i = (k + r) % len(commands)
            times[i].append(cpu_ms(commands[i]))
    for t in times:
        ratios = [a / b for a, b in zip(t, times[0])]
        print(f"{statistics.median(t):.2f} {statistics.median(ratios):.2f}")


main()
