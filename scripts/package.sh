#!/usr/bin/env bash
# Builds release binaries and writes the two packages into dist/:
#   dist/spintallies_VERSION_ARCH.deb            the Linux program (CPack, preset app)
#   dist/SpinTallies-VERSION-windows-x64.zip     SpinTallies.exe, SpinTallies.dat,
#                                                spintallies-cli.exe, README.txt, LICENSE.txt
# The version is the one of project() in the top CMakeLists.txt.
#   bash scripts/package.sh --build   only the two builds (the test command makes them ahead)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
[ "${1:-}" = "--build" ] && build_only=1

bash scripts/setup.sh
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
command -v ccache >/dev/null || unset CMAKE_CXX_COMPILER_LAUNCHER
# Dates in the packages (metainfo, manual page, file times) are the last commit's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

echo "== release build of the Linux program (preset app)"
cmake --preset app >/dev/null
cmake --build --preset app
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/app/CMakeCache.txt)
[ -n "$version" ] || { echo "package.sh: no project version in build/app/CMakeCache.txt" >&2; exit 1; }

echo "== Windows build (preset windows)"
cmake --preset windows >/dev/null
cmake --build --preset windows --target SpinTallies spintallies-cli
[ $build_only -eq 1 ] && exit 0

rm -rf dist
mkdir -p dist

echo "== Debian package"
rm -rf build/app/cpack
cpack --config build/app/CPackConfig.cmake -G DEB -B build/app/cpack >/dev/null
cp build/app/cpack/spintallies_"$version"_*.deb dist/

echo "== Windows zip"
stage=build/windows/zip
rm -rf "$stage"
mkdir -p "$stage/SpinTallies"
cp build/windows/src/ui/win32/SpinTallies.exe resources/SpinTallies.dat build/windows/tools/cli/spintallies-cli.exe \
   "$stage/SpinTallies/"
x86_64-w64-mingw32-strip "$stage/SpinTallies/SpinTallies.exe" "$stage/SpinTallies/spintallies-cli.exe"
# Windows text form: CRLF line ends.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt > "$stage/SpinTallies/README.txt"
sed -e 's/\r$//' -e 's/$/\r/' LICENSE > "$stage/SpinTallies/LICENSE.txt"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zip_name="SpinTallies-$version-windows-x64.zip"
(cd "$stage" && LC_ALL=C zip -q -X -r -9 "../$zip_name" SpinTallies)
mv "build/windows/$zip_name" dist/

echo "== dist/"
ls -l dist/
