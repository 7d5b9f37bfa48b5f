#!/usr/bin/env bash
# Helpers for running SpinTallies.exe by hand under Wine on a virtual display.
#
#   source scripts/wine-env.sh
#   wine_start_display            # Xvfb on a free display, exports DISPLAY
#   wine_run_spintallies FOLDER   # copies the exe and SpinTallies.dat there, starts it
#   wine_tray dblclick            # the tray callback: shows the window
#   wine_screenshot out.png       # the whole screen
#   wine_stop                     # ends what these helpers started
#
# Everything lives under one throwaway folder in /tmp (WINE_SANDBOX): the
# Wine prefix, the display's lock and the program folders. BUILD_DIR (default
# build/windows) is where SpinTallies.exe and spintallies-traypoke.exe are.

_wine_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINE_SANDBOX="${WINE_SANDBOX:-$(mktemp -d /tmp/spintallies-wine.XXXXXX)}"
export WINEPREFIX="${WINEPREFIX:-$WINE_SANDBOX/prefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
WINE="${WINE:-/usr/lib/wine/wine64}"
[ -x "$WINE" ] || WINE="$(command -v wine64 || command -v wine)"
WINESERVER="${WINESERVER:-$(command -v wineserver || echo /usr/lib/wine/wineserver)}"
BUILD_DIR="${BUILD_DIR:-$_wine_repo/build/windows}"
_wine_pids=()

# Starts Xvfb on the first free display from :90 and exports DISPLAY.
wine_start_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WINE_SANDBOX/xvfb.log" 2>&1 &
      _wine_pids+=($!)
      export DISPLAY=":$n"
      for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      echo "Xvfb did not start on :$n" >&2
      return 1
    fi
  done
  echo "no free display" >&2
  return 1
}

# Makes the Wine prefix once (quietly).
wine_init_prefix() {
  if [ ! -e "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" -w 2>/dev/null || true
  fi
}

# Copies the program and its outline into FOLDER (created) and starts it there.
wine_run_spintallies() {
  local folder="${1:-$WINE_SANDBOX/program}"
  mkdir -p "$folder"
  cp "$BUILD_DIR/src/ui/win32/SpinTallies.exe" "$folder/"
  [ -e "$folder/SpinTallies.dat" ] || cp "$_wine_repo/resources/SpinTallies.dat" "$folder/"
  wine_init_prefix
  (cd "$folder" && exec "$WINE" "$folder/SpinTallies.exe" >"$WINE_SANDBOX/spintallies.log" 2>&1) &
  _wine_pids+=($!)
}

# Sends the tray callback as the shell would: dblclick, leftdown, rightup or a code.
wine_tray() {
  "$WINE" "$BUILD_DIR/src/ui/win32/spintallies-traypoke.exe" "${1:-dblclick}"
}

wine_screenshot() {
  import -window root "${1:-$WINE_SANDBOX/screen.png}"
}

wine_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  local pid
  for pid in "${_wine_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  _wine_pids=()
}
