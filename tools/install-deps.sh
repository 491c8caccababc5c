#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when any of them is missing. Uses sudo when not run as root.
#   tools/install-deps.sh        everything
#   tools/install-deps.sh web    only what building the web page needs
set -euo pipefail

# The web page: emscripten, with the Node.js and the JavaScript parser its
# tools run on; its tests drive Chromium through Selenium.
web_packages=(build-essential cmake emscripten nodejs node-acorn)
web_test_packages=(chromium chromium-driver python3-selenium)

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  libgtk-3-dev fonts-vlgothic
  libgdk-pixbuf-2.0-dev shared-mime-info libgdk-pixbuf2.0-bin libglib2.0-bin groff-base
  clang-14 libclang-rt-14-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686
  xvfb xdotool imagemagick x11-apps openbox
  "${web_packages[@]}" "${web_test_packages[@]}"
)
[[ "${1:-}" == web ]] && packages=("${web_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
