#!/usr/bin/env bash
# Sets up, builds and runs every test of SpinTallies.
#
# The sanitizer build (build/native) is made in the foreground; the other builds
# (Windows, fuzz targets, the release build of the package) are made from the
# start in the background at the lowest priority (scripts/test-builds.sh), so
# they take only the processor time that the sanitizer build, the unit tests and
# the scenarios leave idle. Each step of scripts/test.d waits only for the
# builds it names on its "# needs:" line (no such line: all of them).
# Each step's time is printed as it ends, and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

logs=build/test-logs
times=()
run_step() {  # run_step NAME COMMAND...: runs it, prints its time; stops the run when it fails
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== $name"
  "$@" || rc=$?
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  if [ $rc -ne 0 ]; then
    echo "== $name: FAILED (status $rc, $((SECONDS - start)) s)"
    exit $rc
  fi
  echo "== $name ($((SECONDS - start)) s)"
}

background=""
stop_background() {
  if [ -n "$background" ] && kill -0 "$background" 2>/dev/null; then
    kill -TERM -- "-$background" 2>/dev/null || true
  fi
}
trap stop_background EXIT

waited=""
wait_build() {  # wait_build NAME: waits for a background build and shows its output; stops the run when it failed
  local name=$1 start=$SECONDS rc seconds
  waited="$waited $name"
  echo "== $name build (in the background)"
  until [ -f "$logs/$name.status" ]; do
    if ! kill -0 "$background" 2>/dev/null && [ ! -f "$logs/$name.status" ]; then
      echo "== $name build: FAILED (the background builds ended without it)"
      exit 1
    fi
    sleep 1
  done
  read -r rc seconds < "$logs/$name.status"
  cat "$logs/$name.log"
  times+=("$(printf '%5d s  %s' "$seconds" "$name build (in the background; waited for it $((SECONDS - start)) s)")")
  if [ "$rc" -ne 0 ]; then
    echo "== $name build: FAILED (status $rc)"
    exit 1
  fi
  echo "== $name build ($seconds s in the background; waited for it $((SECONDS - start)) s)"
}

total_start=$SECONDS
run_step "set-up" bash scripts/setup.sh
run_step "layer order of the includes" python3 scripts/check-layers.py

rm -rf "$logs"
mkdir -p "$logs"
setsid bash scripts/test-builds.sh "$logs" &
background=$!

native_build() {
  cmake --preset native >/dev/null && cmake --build --preset native
}
run_step "native build (AddressSanitizer + UndefinedBehaviorSanitizer)" native_build
unit_tests() {  # a failure's own lines come again at the end, where a short log still shows them
  ctest --preset native -j3 && return 0
  local rc=$?
  echo "== what the failed tests printed that tells why"
  local tmp=build/native/Testing/Temporary name
  for name in $(cut -d: -f2 "$tmp/LastTestsFailed.log" 2>/dev/null); do
    echo "-- $name"
    awk -v n="$name" '$0 ~ ("Testing: " n "$") {on=1} on {print} on && index($0, "\"" n "\" end time") {exit}' \
      "$tmp/LastTest.log" | grep -E -B3 -A8 '(Failure|FAILED|[Ee]rror|Assertion|Timeout|[Ee]xception)' | tail -n 80
  done
  return $rc
}
run_step "unit tests (native build)" unit_tests

for step in scripts/test.d/*.sh; do
  [ -e "$step" ] || continue
  if grep -q '^# needs:' "$step"; then
    needs=$(sed -n 's/^# needs://p' "$step" | head -n 1)
  else
    needs="windows fuzz app"
  fi
  for name in $needs; do
    grep -qw "$name" <<<"$waited" || wait_build "$name"
  done
  run_step "$(basename "$step" .sh)" bash "$step"
done
# A build no step waited for is waited for too, so that a broken one fails the run.
for name in windows fuzz app; do
  grep -qw "$name" <<<"$waited" || wait_build "$name"
done

echo "== times of the steps"
printf '%s\n' "${times[@]}"
printf '%5d s  in all\n' $((SECONDS - total_start))
echo "All tests passed."
