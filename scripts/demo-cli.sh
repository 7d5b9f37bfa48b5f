#!/usr/bin/env bash
# A short tour of the companion command line on a throwaway folder: import a
# small listening history, record one more play, and show the charts.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${SPINTALLIES_CLI:-build/native/tools/cli/spintallies-cli}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
echo "Statistics folder: $folder (removed at the end)"

history="$folder/history.txt"
cat >"$history" <<'PLAYS'
2026-11-29	Example Artist	First Song	Demo
2026-11-30	Example Artist	Second Song	Demo
2026-12-01	Another Band	Their Hit	Singles
2026-12-03	Example Artist	First Song	Demo
2026-12-06	Another Band	Their Hit	Singles
2026-12-07	Another Band	Their Hit	Singles
2026-12-08	Example Artist	First Song	Demo
2026-12-13	Example Artist	First Song	Demo
2026-12-13	Another Band	B-Side	Singles
2026-12-14	Another Band	Their Hit	Singles
2026-12-15	Another Band	B-Side	Singles
PLAYS
today=2026-12-16
echo
echo "\$ spintallies-cli import --folder DIR history.txt"
"$cli" import --folder "$folder" "$history"
echo "\$ spintallies-cli record --folder DIR --today $today --artist \"Another Band\" --title \"B-Side\" --album Singles"
"$cli" record --folder "$folder" --today "$today" --artist "Another Band" --title "B-Side" --album "Singles"
echo "local.dat is now $(wc -c <"$folder/local.dat") bytes."

commands=$("$cli" --help 2>/dev/null || true)
if grep -qE "^ +charts( |$)" <<<"$commands"; then
  for period in week month alltime; do
    echo
    echo "\$ spintallies-cli charts --folder DIR --today $today --period $period"
    "$cli" charts --folder "$folder" --today "$today" --period "$period"
  done
  echo
  echo "\$ spintallies-cli charts --folder DIR --today $today --kind artists --period month"
  "$cli" charts --folder "$folder" --today "$today" --kind artists --period month
fi
