#!/usr/bin/env bash
# The year in review opened in a real headless browser: the page renders with
# its totals, its top entries in order and its pictures, asks for nothing from
# the network, and leaves a screenshot in the test artifacts.
#
# Usage: in_browser.sh SPINTALLIES_CLI ARTIFACT_FOLDER
# Exits 77 (skipped) only when no chromium is installed.
set -euo pipefail
cli=$1
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# A step that fails says which, with the end of the browser's messages.
set -E
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)"; tail -n 5 "$work"/browser-*.log 2>/dev/null || true' ERR
mkdir -p "$work/data" "$artifacts"

python3 "$here/make_history.py" "$work/plays.txt" "$work/expected.json"
"$cli" import --folder "$work/data" "$work/plays.txt" >/dev/null
"$cli" report --folder "$work/data" --today 2026-01-05 --year 2025 --out "$work/year.html" >/dev/null

# Nothing in the page could reach the network: no address, no script, no
# outside file, no style that loads one.
if grep -Eiq 'https?:|<script|<link|<iframe|<img|src=|url\(|@import' "$work/year.html"; then
  echo "FAIL: the page refers to something outside itself:"
  grep -Eio '.{0,40}(https?:|<script|<link|<iframe|<img|src=|url\(|@import).{0,40}' "$work/year.html" | head
  exit 1
fi

# The browser runs without any network (its own empty network namespace when
# that can be had), and records every request it makes. Each run returns once
# every process of the browser has ended, so its network log is finished.
run_browser() {
  local profile
  profile=$(mktemp -d -p "$work")
  local flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
               --disable-background-networking --disable-component-update --disable-sync
               --disable-extensions --disable-default-apps --mute-audio
               --user-data-dir="$profile" --log-net-log="$work/net-$1.json" --net-log-capture-mode=Default)
  shift
  if unshare -n true 2>/dev/null; then
    unshare -n python3 "$here/run_browser.py" "$browser" "${flags[@]}" "$@"
  else
    python3 "$here/run_browser.py" "$browser" "${flags[@]}" --proxy-server=127.0.0.1:9 "$@"
  fi
}

run_browser dom --dump-dom "file://$work/year.html" >"$work/dom.html" 2>"$work/browser-dom.log"
run_browser wide --hide-scrollbars --window-size=1100,2600 --screenshot="$artifacts/report-2025.png" \
  "file://$work/year.html" >/dev/null 2>"$work/browser-wide.log"
run_browser phone --hide-scrollbars --window-size=390,3400 --screenshot="$artifacts/report-2025-phone.png" \
  "file://$work/year.html" >/dev/null 2>"$work/browser-phone.log"
cp "$work/year.html" "$artifacts/report-2025.html"

# The request check sees a page's requests: a page with an outside picture and
# style is caught (the browser has no network, so nothing leaves the machine).
printf '<html><body><img src="http://example.invalid/a.png"><link rel="stylesheet" href="https://example.invalid/b.css"></body></html>' \
  >"$work/canary.html"
run_browser canary --dump-dom "file://$work/canary.html" >/dev/null 2>"$work/browser-canary.log"
python3 "$here/check_page.py" requests "$work/net-canary.json" >"$work/canary-requests.txt" && rc=0 || rc=$?
if [ "$rc" -ne 1 ] || ! grep -qx 'http://example.invalid/a.png' "$work/canary-requests.txt" ||
   ! grep -qx 'https://example.invalid/b.css' "$work/canary-requests.txt"; then
  echo "FAIL: the request check missed the requests of a page that makes some (status $rc):"
  cat "$work/canary-requests.txt"
  exit 1
fi

python3 "$here/check_page.py" "$work/dom.html" "$work/expected.json" \
  "$artifacts/report-2025.png" "$artifacts/report-2025-phone.png" "$work"/net-dom.json "$work"/net-wide.json \
  "$work"/net-phone.json
echo "PASSED: the report renders in $(basename "$browser") with its totals, top entries and pictures;" \
     "screenshots in $artifacts"
