#!/usr/bin/env bash
# Makes Pixmora's packages into build-package/, installing what is missing:
#   ./package.sh deb      pixmora_<version>_amd64.deb, dpkg-buildpackage -us -uc -b
#                         on a copy of the sources (tools/build-deb.sh)
#   ./package.sh windows  pixmora-<version>-windows-x86_64.zip and -i686.zip, the
#                         MinGW-w64 cross builds in build-win64/ and build-win32/
#                         packed by CPack
#   ./package.sh web      pixmora-<version>-web.zip, the web build's staged page
#                         (build-web/page/), what a static web server serves
#   ./package.sh          all three
set -euo pipefail
cd "$(dirname "$0")"
kinds=("$@")
[[ ${#kinds[@]} -gt 0 ]] || kinds=(deb windows web)
for kind in "${kinds[@]}"; do
  case $kind in
    deb | windows | web) ;;
    *) echo "usage: ./package.sh [deb] [windows] [web]" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
# The zips' entries take their time from SOURCE_DATE_EPOCH (CPack and CMake's
# tar), so that two builds of one commit make the same zips: when it is not
# given, the time of the last commit, or in sources that are no checkout,
# that of the release in debian/changelog. A zip keeps local times, so the
# zips are packed in UTC. dpkg-buildpackage takes the changelog's time for
# the Debian package unless SOURCE_DATE_EPOCH is given.
epoch=${SOURCE_DATE_EPOCH:-}
if [[ -z $epoch ]]; then
  [[ $(git rev-parse --show-toplevel 2>/dev/null) != "$(pwd -P)" ]] || epoch=$(git log -1 --format=%ct)
  [[ -n $epoch ]] ||
    epoch=$(date -d "$(sed -n '0,/^ -- .*>  /s/^ -- .*>  //p' debian/changelog)" +%s)
fi
reproducible=(env SOURCE_DATE_EPOCH="$epoch" TZ=UTC)
# The project's version, as a configured build folder has it.
version_of() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
out=$PWD/build-package
mkdir -p "$out"

for kind in "${kinds[@]}"; do
  case $kind in
    deb)
      tools/install-deps.sh editor packaging
      deb=$(tools/build-deb.sh . "$out")
      # The debug symbols' package stays beside it; the .changes names both.
      echo "Made $deb"
      ;;
    windows)
      tools/install-deps.sh packaging
      for pair in x86_64:build-win64 i686:build-win32; do
        arch=${pair%%:*} build=${pair#*:}
        cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" -DCMAKE_BUILD_TYPE=Release
        "${reproducible[@]}" cmake --build "$build" -j"$jobs"
        (cd "$build" && "${reproducible[@]}" cpack -B "$out")
        echo "Made $out/pixmora-$(version_of "$build")-windows-$arch.zip"
      done
      rm -rf "$out/_CPack_Packages"
      ;;
    web)
      tools/install-deps.sh web
      emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
      zip=pixmora-$(version_of build-web)-web.zip
      # Packed again with the time above, whatever time an earlier build used.
      rm -f "build-web/$zip"
      "${reproducible[@]}" cmake --build build-web -j"$jobs"
      cp "build-web/$zip" "$out/"
      echo "Made $out/$zip from build-web/page/"
      ;;
  esac
done
