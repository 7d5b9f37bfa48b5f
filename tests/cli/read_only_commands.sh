# Commands that write nothing need no write lock: a folder one may only read
# can be exported, charted, listed and dry-run imported, and a dry run leaves no lock
# file behind. A missing folder is said to be missing, by every command.
source "$(dirname "$0")/common.bash"
chmod 755 "$work"
mkdir data
worked_example >data/local.dat
printf '{"spintallies":{"save":1,"day":"2002-03-12","before":"none","after":"none","by":"t"}}\n' >data/plays.jsonl
printf '2002-03-12\tabc\tdef\tghi\n' >plays.tsv
chmod -R a+rX data plays.tsv

# As root, the folder is read as another user; otherwise it is made read-only.
reader=()
if [ "$(id -u)" -eq 0 ]; then
  reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w data
  trap 'chmod u+w "$work/data"; rm -rf "$work"' EXIT
fi
run_as_reader() {
  set +e
  "${reader[@]}" "$cli" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}

run_as_reader export --folder data
expect_rc 0
grep -q 'abc,def,ghi' out || fail "export of a read-only folder gave no counts"
run_as_reader export --folder data --format json
expect_rc 0
run_as_reader charts --folder data --today 2002-03-12
expect_rc 0
run_as_reader plays --folder data
expect_rc 0
grep -q 'The journal holds no plays that count yet.' out || fail "the plays of a read-only folder"
run_as_reader import --folder data --today 2002-03-12 --dry-run plays.tsv
expect_rc 0
grep -q 'Would import 1 play' out || fail "the dry run did not say what it would import"
run_as_reader record --folder data --today 2002-03-12 --artist abc --title def
expect_rc 1
expect_stderr_has "nothing was recorded"
[ ! -e data/local.dat.lock ] || fail "a reader made a lock file in a read-only folder"

# A dry run in a folder one may write leaves it as it was: no lock file either.
mkdir mine
worked_example >mine/local.dat
run import --folder mine --today 2002-03-12 --dry-run plays.tsv
expect_rc 0
[ "$(ls mine)" = "local.dat" ] || fail "the dry run left $(ls mine | tr '\n' ' ')"
# A folder with a lock file is read under its lock: an export waits for a writer.
run record --folder mine --today 2002-03-12 --artist abc --title def --album ghi
expect_rc 0
run export --folder mine
expect_rc 0
grep -q '2002-03-10,abc,def,ghi,2' out || fail "the export did not see the play recorded before it"

# A folder that is not there is said to be missing, not unlockable.
for command in "record --artist a --title b" "import plays.tsv" "import --dry-run plays.tsv" "export" \
               "charts" "report --out -" "plays"; do
  # shellcheck disable=SC2086
  run $command --folder "$work/nowhere" --today 2002-03-12
  expect_rc 1
  expect_stderr_has "$work/nowhere: no such folder"
  grep -q "lock" err && fail "'$command' in a missing folder spoke of a lock"
done
[ ! -e nowhere ] || fail "a command made the missing folder"
