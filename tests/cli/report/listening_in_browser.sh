#!/usr/bin/env bash
# The year in review's listening times in a real headless browser: a year of
# timed plays imported into a fresh folder (so its journal holds every play),
# made into a page in Europe/Berlin; the hours table has the plays of each
# weekday and hour, the longest day is told, and a screenshot of the section
# shows the shades. Without a journal the page does not change.
#
# Usage: listening_in_browser.sh SPINTALLIES_CLI ARTIFACT_FOLDER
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
set -E
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)"; tail -n 5 "$work"/browser-*.log 2>/dev/null || true' ERR
mkdir -p "$work/data" "$work/counts" "$artifacts"
export TZ=Europe/Berlin

python3 "$here/make_listens.py" "$work/listens.jsonl" "$work/days.tsv" "$work/expected.json"
"$cli" import --folder "$work/data" --today 2026-01-05 "$work/listens.jsonl" >/dev/null
"$cli" import --folder "$work/data" --today 2026-01-05 "$work/days.tsv" >/dev/null
python3 "$here/make_listens.py" --lengths "$work/data/plays.jsonl"
"$cli" report --folder "$work/data" --today 2026-01-05 --year 2025 --out "$work/year.html" >/dev/null

# The same counts without the journal: the page has no listening times, and
# is the page of the counts alone.
cp "$work/data/local.dat" "$work/counts/"
"$cli" report --folder "$work/counts" --today 2026-01-05 --year 2025 --out "$work/counts.html" >/dev/null
if grep -q 'When you listen\|plays.jsonl' "$work/counts.html"; then
  echo "FAIL: a folder without a journal has listening times"
  exit 1
fi

run_browser() {
  local profile
  profile=$(mktemp -d -p "$work")
  local flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
               --disable-background-networking --disable-component-update --disable-sync
               --disable-extensions --disable-default-apps --mute-audio --user-data-dir="$profile")
  if unshare -n true 2>/dev/null; then
    unshare -n python3 "$here/run_browser.py" "$browser" "${flags[@]}" "$@"
  else
    python3 "$here/run_browser.py" "$browser" "${flags[@]}" --proxy-server=127.0.0.1:9 "$@"
  fi
}

run_browser --dump-dom "file://$work/year.html" >"$work/dom.html" 2>"$work/browser-dom.log"
# The screenshot shows the longest day and the hours alone: a copy of the
# page with a style that hides the rest.
sed 's|</style>|.hero,.tiles,main>section:not(#listening),main>.cards~.cards,main>p.legend,footer,.card.fact:not(:last-child){display:none}main{padding-top:16px}</style>|' \
  "$work/year.html" >"$work/section.html"
run_browser --hide-scrollbars --window-size=900,620 --screenshot="$artifacts/listening-times.png" \
  "file://$work/section.html" >/dev/null 2>"$work/browser-shot.log"
cp "$work/year.html" "$artifacts/listening-times.html"

python3 "$here/check_listening.py" "$work/dom.html" "$work/expected.json" "$artifacts/listening-times.png"
echo "PASSED: the listening times render in $(basename "$browser"); screenshot in $artifacts"
