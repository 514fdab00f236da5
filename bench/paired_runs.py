#!/usr/bin/env python3
"""Times exes under Wine in interleaved rounds, so that a machine whose load
changes treats each alike: each round runs every exe once, in an order that
turns from round to round. Prints the median wall time of a cold Wine (the
server stopped before each run), and the median wall and processor time of
a warm one (a server kept alive), of each exe and its ratio to the exe it is
paired with (given as EXE=YARDSTICK).

Processor time is the run's own, as wait4 reports it for the process and
those it waited for, and beside it the run's own plus what the prefix's
lingering processes (the server, services.exe, ...) spent meanwhile.

usage: paired_runs.py COLD-ROUNDS WARM-ROUNDS EXE=YARDSTICK...   (0 rounds: left out)
environment: RUN and WINESERVER (commands, split as the shell splits
words), WINEPREFIX; and OUTPUT, the file each run's report goes to."""
import os
import shlex
import statistics
import subprocess
import sys
import time

OUTPUT = os.environ["OUTPUT"]

def prefix_processes_ns():
    """Processor time of every process of this prefix, in nanoseconds."""
    mark = ("WINEPREFIX=" + os.environ["WINEPREFIX"]).encode()
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if mark not in f.read().split(b"\0"):
                    continue
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
        except OSError:  # ended meanwhile, or not ours
            continue
    return total


def run_once(run, exe):
    """(wall ms, own processor ms, with the prefix's processes ms)."""
    before = prefix_processes_ns()
    start = time.monotonic_ns()
    # To a file: on /dev/null, a character device, msvcrt writes unbuffered,
    # a system call for each character, as no user's run does.
    with open(OUTPUT, "wb") as output:
        child = subprocess.Popen(run + [exe], stdout=output, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
    wall = (time.monotonic_ns() - start) / 1e6
    own = (usage.ru_utime + usage.ru_stime) * 1e3
    lingering = (prefix_processes_ns() - before) / 1e6
    return wall, own, own + lingering


def rounds(count, exes, prepare, run):
    """Each exe's list of run_once results, over count rounds."""
    results = {exe: [] for exe in exes}
    for i in range(count):
        order = exes[i % len(exes):] + exes[:i % len(exes)]
        if i % 2:
            order.reverse()
        for exe in order:
            prepare()
            results[exe].append(run_once(run, exe))
    return results


def show(title, results, pairs, column):
    median = {exe: statistics.median(r[column] for r in runs) for exe, runs in results.items()}
    print(title)
    for exe, yardstick in pairs:
        ratios = [a[column] / b[column] for a, b in zip(results[exe], results[yardstick])]
        print(f"  {os.path.basename(exe):28} {median[exe]:8.1f} ms   "
              f"{os.path.basename(yardstick):28} {median[yardstick]:8.1f} ms   "
              f"ratio of medians {median[exe] / median[yardstick]:.3f}, "
              f"median of paired ratios {statistics.median(ratios):.3f}")


def main():
    cold, warm = int(sys.argv[1]), int(sys.argv[2])
    pairs = [tuple(arg.split("=", 1)) for arg in sys.argv[3:]]
    exes = [exe for pair in pairs for exe in pair]
    run = shlex.split(os.environ["RUN"])
    server = shlex.split(os.environ["WINESERVER"])

    def stop_server():
        subprocess.run(server + ["-k"], stderr=subprocess.DEVNULL, check=False)
        subprocess.run(server + ["-w"], stderr=subprocess.DEVNULL, check=False)

    if cold > 0:
        results = rounds(cold, exes, stop_server, run)
        show(f"cold Wine, wall time, {cold} rounds:", results, pairs, 0)
        stop_server()
    if warm == 0:
        return
    subprocess.run(server + ["-p"], check=True)  # a server that lingers for the whole run
    run_once(run, exes[0])  # the prefix's services start with the first process
    results = rounds(warm, exes, lambda: None, run)
    show(f"warm Wine, wall time, {warm} rounds:", results, pairs, 0)
    show(f"warm Wine, processor time of the run, {warm} rounds:", results, pairs, 1)
    show(f"warm Wine, processor time with the prefix's server and services, {warm} rounds:",
         results, pairs, 2)
    stop_server()


main()
