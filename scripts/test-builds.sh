#!/usr/bin/env bash
# The builds the later test steps need, one after another at the lowest
# priority, so that they use the processor time the foreground leaves idle (the
# sanitizer build's links, tests waiting for a player, a browser or Wine)
# instead of time of their own:
#   windows  the Windows build (the end-to-end tests under Wine, the zip)
#   fuzz     the fuzz targets (the fuzz step)
#   app      the release build of the Linux program (the Debian package)
# usage: test-builds.sh LOG_DIR   (scripts/test.sh starts it in the background)
# Each build writes LOG_DIR/NAME.log, then LOG_DIR/NAME.status: its exit status
# and its seconds. A build that fails does not stop the next one.
set -uo pipefail
cd "$(dirname "$0")/.."
logs=$1
# test.sh starts this script in a session of its own (setsid). Where the kernel
# groups the processes of each session for scheduling (autogroup), a process's
# nice value counts only within its own session, so the session as a whole is
# put at the lowest priority too; without that the background would take half
# of the processor from the tests.
if [ -w /proc/self/autogroup ]; then echo 19 > /proc/self/autogroup 2>/dev/null || true; fi
# Two compilers at a time each: the machine has two cores, and the foreground needs memory too.
export CMAKE_BUILD_PARALLEL_LEVEL=2

build() {  # build NAME COMMAND...
  local name=$1 start=$SECONDS rc=0
  shift
  nice -n 19 "$@" > "$logs/$name.log" 2>&1 || rc=$?
  echo "$rc $((SECONDS - start))" > "$logs/$name.status"
}

build windows bash -c 'cmake --preset windows >/dev/null && cmake --build --preset windows'
build fuzz bash scripts/fuzz.sh --build
build app bash scripts/package.sh --build
