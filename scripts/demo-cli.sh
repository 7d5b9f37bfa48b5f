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
PLAYS
echo
echo "\$ spintallies-cli import --folder DIR history.txt"
"$cli" import --folder "$folder" "$history"
echo "\$ spintallies-cli record --folder DIR --today 2026-12-13 --artist \"Example Artist\" --title \"Second Song\" --album Demo"
"$cli" record --folder "$folder" --today 2026-12-13 --artist "Example Artist" --title "Second Song" --album "Demo"
echo "local.dat is now $(wc -c <"$folder/local.dat") bytes."

commands=$("$cli" --help 2>/dev/null || true)
if grep -qE "^ +charts( |$)" <<<"$commands"; then
  for period in week month alltime; do
    echo
    echo "\$ spintallies-cli charts --folder DIR --today 2026-12-13 --period $period"
    "$cli" charts --folder "$folder" --today 2026-12-13 --period "$period"
  done
fi
