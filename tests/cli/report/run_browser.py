#!/usr/bin/env python3
"""Runs a browser and returns once it and every process it started have ended.

Usage: run_browser.py COMMAND [ARGS...]

A browser's helper processes (its network service among them, which writes
the network log) outlive the main process by some milliseconds, more on a
busy machine; a file they write is finished only when they have ended. This
launcher makes itself the reaper of the browser's orphaned descendants and
waits for each of them. Its exit status is the browser's.
"""
import ctypes
import os
import signal
import subprocess
import sys

PR_SET_CHILD_SUBREAPER = 36
# Helpers still running this long after the browser ended are hung.
HELPERS_TIMEOUT_SECONDS = 120


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("run_browser.py: cannot reap the browser's processes: " + os.strerror(ctypes.get_errno()),
              file=sys.stderr)
        return 1
    status = subprocess.Popen(sys.argv[1:]).wait()

    def hung(signum, frame):
        print("run_browser.py: the browser's processes have not ended %d s after it" % HELPERS_TIMEOUT_SECONDS,
              file=sys.stderr)
        os._exit(1)
    signal.signal(signal.SIGALRM, hung)
    signal.alarm(HELPERS_TIMEOUT_SECONDS)
    while True:
        try:
            os.wait()
        except ChildProcessError:  # none left
            break
    signal.alarm(0)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
