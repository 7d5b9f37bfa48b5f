#!/usr/bin/env bash
# Builds and runs spintallies, the Linux program, on this desktop: a release
# build (preset app; the tests use the sanitizer build, preset native). It counts
# what any MPRIS player (mpv, VLC, Audacious, Rhythmbox, Spotify, ...) plays
# and keeps its statistics in ${XDG_DATA_HOME:-~/.local/share}/spintallies.
# Without a display it says so and shows the charts with the command line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset app >/dev/null
cmake --build --preset app --target spintallies spintallies-cli

app=build/app/src/ui/qt/spintallies
cli=build/app/tools/cli/spintallies-cli
data="${XDG_DATA_HOME:-$HOME/.local/share}/spintallies"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting SpinTallies: its icon is in the tray (click it to show the window;"
  echo "right-click the window for Preferences, About and Exit). Statistics: $data"
  exec "$app" --show
fi

echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the SpinTallies"
echo "window cannot open. These are the charts as the window would show them, from"
echo "the command line (spintallies-cli charts):"
folder="$data"
if [ ! -e "$folder/local.dat" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  echo "($data holds no statistics yet: showing a few sample plays instead.)"
  while IFS='|' read -r n artist title album; do
    for _ in $(seq "$n"); do
      "$cli" record --folder "$folder" --artist "$artist" --title "$title" --album "$album" >/dev/null
    done
  done <<'PLAYS'
5|Northern Lights|Aurora Drive|Polar Nights
4|The Quiet Harbour|Saltwater Letters|Low Tide
3|Northern Lights|Midnight Sun|Polar Nights
2|Glass Atlas|Paper Satellites|Orbit Songs
1|The Quiet Harbour|Lighthouse Keeper|Low Tide
PLAYS
fi
for kind in tracks artists albums; do
  echo
  "$cli" charts --folder "$folder" --kind "$kind"
done
