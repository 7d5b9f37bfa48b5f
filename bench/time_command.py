#!/usr/bin/env python3
"""Times a whole command: runs it RUNS times (its output thrown away) and
prints the median wall time, the median CPU time (user + system) and the
largest peak memory, in milliseconds and MiB. The peak is GNU time's (a
child of this script would count this script's own memory from before its
exec). Before each run, SETUP (a shell command, may be empty) puts the files
in place.

    time_command.py RUNS SETUP COMMAND [ARG...]
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    runs, setup, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    walls, cpus, peaks, codes = [], [], [], set()
    for _ in range(runs):
        if setup:
            subprocess.run(setup, shell=True, check=True)
        with tempfile.NamedTemporaryFile("r") as peak:
            started = time.perf_counter()
            child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak.name, *command],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            walls.append(time.perf_counter() - started)
            cpus.append(usage.ru_utime + usage.ru_stime)
            peaks.append(int(peak.read().split()[-1]) / 1024)
        codes.add(os.waitstatus_to_exitcode(status))
    print(f"{statistics.median(walls) * 1000:9.1f} ms wall {statistics.median(cpus) * 1000:9.1f} ms CPU "
          f"{max(peaks):7.1f} MiB peak  exit {sorted(codes)}  {' '.join(command)}")


if __name__ == "__main__":
    main()
