# Shared pieces of the command-line test cases. Each case is a bash script run
# by ctest with the path of spintallies-cli as its one argument.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/out" ]; then echo "--- stdout:" >&2; cat "$work/out" >&2; fi
  if [ -f "$work/err" ]; then echo "--- stderr:" >&2; cat "$work/err" >&2; fi
  exit 1
}

# Runs the command line; sets rc and leaves standard output and error in out and err.
run() {
  set +e
  "$cli" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}

# Like run, with standard input from the file given first.
run_with_input() {
  local input=$1
  shift
  set +e
  "$cli" "$@" <"$input" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}

expect_rc() {
  [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"
}

expect_stderr_has() {
  grep -qF -- "$1" "$work/err" || fail "standard error does not name '$1'"
}

expect_same_file() {
  cmp -s "$1" "$2" || fail "$1 differs from $2: $(od -An -tx1 "$1" | head -c 400)"
}

# The statistics of the worked example: counting began on Monday 4 March 2002,
# abc/def/ghi played once on 11 March (week 2, month 1). 42 bytes.
worked_example() {
  printf ' 37319\xff\xff\x01\xfe\xffabc\xffdef\xffghi\xff\x00\x00\x01\xfe\xff\x01\xfe\xff\x01\xfe\xffrookie\r\n'
}
