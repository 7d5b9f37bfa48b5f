#!/usr/bin/env bash
# Installs what building and testing SpinTallies needs, from Debian's packages.
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  # native build and tests
  g++ cmake ninja-build pkgconf libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libzip-dev zlib1g-dev
  # sending plays on to a ListenBrainz-compatible server (the Linux build's HTTP)
  libcurl4-openssl-dev
  # the year in review opened in a headless browser, with fonts for names in every script
  chromium fonts-droid-fallback
  # the oracle of the case folding tests
  libutf8proc-dev
  # whole-process benchmark figures (scripts/bench.sh --whole)
  time
  # fuzzing
  clang-14 libclang-rt-14-dev
  # Windows build and running it under Wine on a virtual display
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 wine xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  # the Windows build's HTTPS under Wine (Wine's TLS is GnuTLS), and the test
  # authority and certificates its checks make
  libgnutls30 openssl
  # the faces Wine draws the window's texts in, and the one its Chinese, Japanese
  # and Korean letters come from (linked in the end-to-end tests' prefix)
  fonts-liberation fonts-droid-fallback
  # real taggers for the identification tests
  id3v2 eyed3 python3-mutagen lame
  # tags of FLAC, Ogg, Opus and MP4 files: TagLib in the Linux build, and the
  # tools that make such files for the tests
  libtag1-dev sox ffmpeg
  # the Linux program: Qt 6 and an MPRIS player for its tests
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins mpv mpv-mpris dbus
  # the end-to-end drivers
  python3
  # packages: the Debian package and the Windows zip, and their checks
  dpkg-dev zip unzip desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
