# The check helper of the scenario scripts (tests/linux/program_scenario.sh,
# tests/package/packages_scenario.sh). Source it, then:
#   check "what must hold" COMMAND [ARG...]   runs the command; prints "ok: ..." or "FAILED: ..."
#   checks_done                               prints the tally; returns 1 when a check failed
# A failed check does not stop the script, so one run shows every failure.
checks_passed=0
checks_failed=0

check() {
  if "${@:2}"; then
    checks_passed=$((checks_passed + 1))
    echo "ok: $1"
  else
    checks_failed=$((checks_failed + 1))
    echo "FAILED: $1"
  fi
}

checks_done() {
  echo "$checks_passed passed, $checks_failed failed"
  [ "$checks_failed" -eq 0 ]
}
