# send over HTTPS to the stand-in server on 127.0.0.1, with certificates made
# here: a server whose certificate no authority the system trusts has signed
# is refused (the plays wait, status 1, nothing arrives). Then, where a mount
# namespace of our own can be had (root in CI), the run is made again with
# the test's authority in place of the system's list: the plays arrive once,
# and a certificate for another name, from the same authority, is refused.
standin=$(cd "$(dirname "$0")/.." && pwd)/listenbrainz_standin.py
source "$(dirname "$0")/common.bash"
export TZ=UTC
command -v openssl >/dev/null || { echo "skipped: openssl is missing"; exit 77; }

# --- The certificates: an authority, one for 127.0.0.1, one for another name ---
make_certificates() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=SpinTallies test authority" \
    -keyout ca.key -out ca.pem >/dev/null 2>&1
  local name
  for name in right wrong; do
    local san="IP:127.0.0.1"
    [ "$name" = wrong ] && san="DNS:music.invalid"
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$name" -keyout "$name.key" -out "$name.csr" >/dev/null 2>&1
    printf 'subjectAltName=%s\n' "$san" >"$name.ext"
    openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
      -extfile "$name.ext" -out "$name.pem" >/dev/null 2>&1
  done
}
make_certificates
[ -s right.pem ] && [ -s wrong.pem ] || fail "openssl made no certificates"

servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_server() {  # start_server NAME: an HTTPS stand-in with NAME's certificate; sets port
  mkdir -p "server-$1"
  python3 "$standin" --record "server-$1/accepted.jsonl" --tls "$1.pem" "$1.key" \
    --token good-token >"server-$1/port" 2>"server-$1/err" &
  servers+=($!)
  for _ in $(seq 100); do [ -s "server-$1/port" ] && break; sleep 0.1; done
  port=$(cat "server-$1/port")
  [ -n "$port" ] || fail "the stand-in did not start: $(cat "server-$1/err")"
}
start_server right
right_root="https://127.0.0.1:$port"
start_server wrong
wrong_root="https://127.0.0.1:$port"

printf 'good-token\n' >token.in
run_with_input token.in send --set-token
expect_rc 0
run send --enable --server "$right_root"
expect_rc 0
for n in 1 2 3; do
  run record --artist "Secure Band" --title "Song $n"
  expect_rc 0
done

# --- An authority the system does not know: refused, the plays wait --------------
run send
expect_rc 1
[ "$(wc -l <err)" -eq 1 ] || fail "a refused certificate should be told in one line"
expect_stderr_has "3 plays still wait"
[ ! -s server-right/accepted.jsonl ] || fail "plays were sent to a server whose certificate is not trusted"
run send --status
grep -q "^Waiting: 3 plays" out || fail "the plays should still wait"

# --- The test's authority trusted: the plays go, another name is still refused --
# libcurl reads the system's list of authorities from its one file; a mount
# namespace puts ours in its place for these runs alone.
bundle=/etc/ssl/certs/ca-certificates.crt
if [ ! -f "$bundle" ] || ! unshare --mount true 2>/dev/null; then
  echo "the trusted half is skipped: no mount namespace of our own here"
  exit 0
fi
trusted() {  # trusted ARGS...: send ARGS with the test's authority as the system's only one
  set +e
  unshare --mount bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' _ \
    "$work/ca.pem" "$bundle" "$cli" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}
trusted send --server "$wrong_root"
expect_rc 1
expect_stderr_has "3 plays still wait"
[ ! -s server-wrong/accepted.jsonl ] || fail "a certificate for another name was taken"
trusted send
expect_rc 0
grep -q "Sent 3 plays" out || fail "the plays did not go over HTTPS"
titles=$(python3 -c 'import json,sys; print(sorted(json.loads(l)["listen"]["track_metadata"]["track_name"] for l in open(sys.argv[1])))' server-right/accepted.jsonl)
[ "$titles" = "['Song 1', 'Song 2', 'Song 3']" ] || fail "arrived over HTTPS: $titles"
echo "ok"
