#!/usr/bin/env bash
# The packages as a user gets them, from dist/ (scripts/package.sh writes it):
# the Debian package is unpacked into a throwaway root, its files, desktop
# entry, metainfo, icons, manual page and dependencies checked, and the
# installed spintallies-cli and spintallies run (the latter through the Linux
# scenario, tests/linux/program_scenario.sh, offscreen with mpv); the Windows zip
# is checked and its programs run under Wine from a folder whose name holds
# spaces and non-ASCII letters (zip_under_wine.py beside this file, with the
# stand-in player and the probe of the Windows build).
#
# usage: packages_scenario.sh   (from anywhere; it works in the repository's root)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/support/check.bash
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/app/CMakeCache.txt)

# A Wine prefix kept by the end-to-end step is copied instead of made again.
export SPINTALLIES_WINE_PREFIXES=${SPINTALLIES_WINE_PREFIXES:-$PWD/build/wine-prefixes}

work=$(mktemp -d /tmp/spintallies-package.XXXXXX)
cleanup() {
  if [ -n "${installed_program:-}" ]; then kill "$installed_program" 2>/dev/null || true; fi
  if [ -d "$work/wine/prefix" ]; then WINEPREFIX="$work/wine/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  if [ -f "$work/wine/xvfb.pid" ]; then kill "$(cat "$work/wine/xvfb.pid")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

debs=(dist/spintallies_"$version"_*.deb)
zip=dist/SpinTallies-$version-windows-x64.zip
check "dist/ holds the Debian package of version $version" test -f "${debs[0]}"
check "dist/ holds the Windows zip of version $version" test -f "$zip"
deb=${debs[0]}

# ---------------------------------------------------------------- the Debian package
root=$work/root
dpkg-deb -x "$deb" "$root"
# The installed spintallies end to end (offscreen, mpv, on its own session bus)
# runs beside the checks below and the zip's run under Wine, which wait for
# other things; its outcome is checked at the end.
bash tests/linux/program_scenario.sh "$root/usr/bin/spintallies" "$root/usr/bin/spintallies-cli" \
  > "$work/installed-program.log" 2>&1 &
installed_program=$!
field() { dpkg-deb -f "$deb" "$1"; }
check "the package is spintallies $version" test "$(field Package) $(field Version)" = "spintallies $version"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6widgets6 libqt6dbus6 qt6-qpa-plugins; do
  check "it depends on $lib" grep -q "\b$lib\b" <<<"$depends"
done
dependencies_installed() {  # every dependency (one of each set of alternatives) is installed here
  local group alt ok
  while read -r group; do
    ok=1
    IFS='|' read -ra alts <<<"$group"
    for alt in "${alts[@]}"; do
      alt=$(sed -E 's/\(.*\)//; s/:any//; s/ //g' <<<"$alt")
      if dpkg-query -W -f='${Status}' "$alt" 2>/dev/null | grep -q "install ok installed"; then ok=0; break; fi
    done
    [ $ok -eq 0 ] || { echo "not installed: $group"; return 1; }
  done < <(tr ',' '\n' <<<"$depends")
}
check "every declared dependency is a package installed here" dependencies_installed

for f in usr/bin/spintallies usr/bin/spintallies-cli; do
  check "$f is installed and runnable" test -x "$root/$f"
  check "$f finds every library" bash -c "! ldd '$root/$f' | grep -q 'not found'"
done
check "the licence is the package's copyright file" \
  cmp -s "$root/usr/share/doc/spintallies/copyright" LICENSE
check "the window outline is installed" cmp -s "$root/usr/share/spintallies/SpinTallies.dat" resources/SpinTallies.dat
desktop=$root/usr/share/applications/page.spintallies.SpinTallies.desktop
metainfo=$root/usr/share/metainfo/page.spintallies.SpinTallies.metainfo.xml
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry starts the installed program" grep -qx 'Exec=spintallies --show' "$desktop"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net --explain "$metainfo"
check "the metainfo declares the MIT licence" grep -q "<project_license>MIT</project_license>" "$metainfo"
check "the metainfo names version $version" grep -q "<release version=\"$version\"" "$metainfo"
check "the installed tree passes appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/spintallies.png
  check "the icon is ${size}x${size}" test "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG ${size}x${size}"
done
man=$root/usr/share/man/man1/spintallies-cli.1.gz
check "the manual page of spintallies-cli renders without warnings" \
  bash -c "zcat '$man' | groff -man -Tutf8 -ww -z 2>&1 | (! grep .)"
check "the manual page names version $version" bash -c "zcat '$man' | grep -q 'SpinTallies $version'"

cli=$root/usr/bin/spintallies-cli
check "spintallies-cli --version" test "$("$cli" --version)" = "spintallies-cli $version"
check "spintallies --version" test "$("$root/usr/bin/spintallies" --version)" = "spintallies $version"
check "spintallies --help says how to use it and starts nothing, also without a display" \
  bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$root/usr/bin/spintallies' --help | grep -q '^Usage: spintallies \\[--show\\]'"
mkdir -p "$work/cli"
"$cli" record --folder "$work/cli" --artist "Deb Artist" --title "Deb Song" --album "Deb Album" >/dev/null
check "the installed spintallies-cli records and charts a play" \
  bash -c "'$cli' charts --folder '$work/cli' | grep -Eq '^\S*\s+1\s+Deb Artist\s+Deb Song\s+Deb Album\s+1$'"

# ---------------------------------------------------------------- the Windows zip
listing=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
expected="SpinTallies/ SpinTallies/LICENSE.txt SpinTallies/README.txt SpinTallies/SpinTallies.dat SpinTallies/SpinTallies.exe SpinTallies/spintallies-cli.exe "
check "the zip holds one folder with the programs, the outline, the README and the licence" test "$listing" = "$expected"
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
readme=$work/zip/SpinTallies/README.txt
check "the README is Windows text: every line ends in CRLF" \
  bash -c "test -s '$readme' && ! grep -qv \$'\r\$' '$readme'"
licence=$work/zip/SpinTallies/LICENSE.txt
check "the licence is Windows text and the project's LICENSE" \
  bash -c "! grep -qv \$'\r\$' '$licence' && tr -d '\r' < '$licence' | cmp -s - LICENSE"
check "the README names version $version" grep -q "version $version" "$readme"
check "the zip's outline is the program's" cmp -s "$work/zip/SpinTallies/SpinTallies.dat" resources/SpinTallies.dat
check "SpinTallies.exe holds its version for the About box" grep -qa "v$version" "$work/zip/SpinTallies/SpinTallies.exe"
echo "-- the zip's programs under Wine"
mkdir -p "$work/wine"
check "the zip's programs run under Wine from a folder named with spaces and non-ASCII letters" \
  timeout --signal=TERM --kill-after=30 900 /usr/bin/python3 tests/package/zip_under_wine.py \
    --zip "$zip" --version "$version" --build build/windows --source . \
    --artifacts build/package-artifacts --work "$work/wine"

echo "-- the installed spintallies, end to end (offscreen, mpv)"
wait "$installed_program"
status=$?
cat "$work/installed-program.log"
check "the installed spintallies counts an mpv play" test $status -eq 0

checks_done
