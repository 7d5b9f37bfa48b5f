#!/usr/bin/env bash
# A short tour of the companion command line on a throwaway folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=build/native/tools/cli/spintallies-cli
folder=$(mktemp -d)
echo "Statistics folder: $folder"
"$cli" record --folder "$folder" --today 2026-12-13 --artist "Example Artist" --title "First Song" --album "Demo"
echo "Recorded one play; local.dat is $(wc -c < "$folder/local.dat") bytes."
