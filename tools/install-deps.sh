#!/usr/bin/env bash
# Installs the Debian packages of the sets named, those of them that are
# missing. Uses sudo when not run as root.
#   tools/install-deps.sh editor    building and running the editor (./run.sh)
#   tools/install-deps.sh web       building the web page (./web.sh)
#   tools/install-deps.sh tests     what the tests and benchmarks add to both
#   tools/install-deps.sh packaging making the packages (./package.sh) and their tests
#   tools/install-deps.sh           all four (./test.sh)
set -euo pipefail

# The editor and what its build folder makes beside it: the icons, the
# desktop's file type, the loader module and the converter.
editor_packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libgdk-pixbuf-2.0-dev libpng-dev shared-mime-info
  fonts-vlgothic
)
# The web page: emscripten, with the Node.js and the JavaScript parser its
# tools run on, terser, which minifies the page, and libpng for the tool
# that draws the page's app icons.
web_packages=(build-essential cmake emscripten nodejs node-acorn node-terser libpng-dev)
# The unit and whole-program tests, the benchmarks, the desktop tests under
# Xvfb (with the Japanese locale the start-up benchmark makes) and under
# weston inside it for Wayland, the desktop
# files' checks, the fuzz run (with dpkg-dev, which unpacks the libpng
# source it instruments), the Windows cross-builds, the web page's
# tests, which drive Chromium through Selenium, and the readers the
# converter's icons are checked with (PIL, icotool, ImageMagick).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  xvfb xdotool imagemagick x11-apps openbox weston locales
  libgdk-pixbuf2.0-bin libglib2.0-bin groff-base
  clang-14 libclang-rt-14-dev dpkg-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686
  chromium chromium-driver python3-selenium
  python3-pil icoutils
)

# The packages and their tests: the Debian package's tools and the fresh
# Debian root its test installs it into, the Windows cross compilers the
# zips are built with, and git, whose last commit gives the zips their time
# (the zips' test makes two clones).
packaging_packages=(
  debhelper dpkg-dev lintian mmdebstrap git
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686
)

sets=("$@")
[[ ${#sets[@]} -gt 0 ]] || sets=(editor web tests packaging)
packages=()
for set in "${sets[@]}"; do
  case $set in
    editor) packages+=("${editor_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    tests) packages+=("${test_packages[@]}") ;;
    packaging) packages+=("${packaging_packages[@]}") ;;
    *) echo "usage: tools/install-deps.sh [editor] [web] [tests] [packaging]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
# A package named by two sets is installed once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "Installing: ${missing[*]}"
# Other installs may hold apt's locks for a while. sudo drops the caller's
# environment, so the front end that asks nothing is set on the command line.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
[[ $(id -u) -eq 0 ]] || apt=(sudo "${apt[@]}")
# A fresh machine has no package lists yet, and old ones name versions the
# archive no longer has.
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
