#!/usr/bin/env bash
# Builds the Debian package from a copy of the sources, so that the source
# tree stays as it is and what dpkg-buildpackage writes beside the sources
# lands in OUTPUT_DIR: pixmora_<version>_amd64.deb with its .changes and
# .buildinfo, and the debug symbols' package. The build dependencies must be
# installed (tools/install-deps.sh editor packaging).
#
# usage: tools/build-deb.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source=$(cd "$1" && pwd) output=$2

version=$(sed -n '1s/^pixmora (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[[ -n $version ]] || { echo "build-deb.sh: no version in $source/debian/changelog" >&2; exit 1; }
copy=$output/pixmora-$version
rm -rf "$copy"
mkdir -p "$copy"
output=$(cd "$output" && pwd)
# Build folders and what an earlier package build left in the sources stay
# out of the copy.
tar -C "$source" -cf - --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*' \
  --exclude=./debian/pixmora --exclude=./debian/tmp --exclude=./debian/.debhelper --exclude=./debian/files \
  --exclude='./debian/*.substvars' --exclude=./debian/debhelper-build-stamp . | tar -C "$copy" -xf -

cd "$copy"
DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b >"$output/build.log" 2>&1 ||
  { tail -n 40 "$output/build.log" >&2; echo "build-deb.sh: dpkg-buildpackage failed; see $output/build.log" >&2; exit 1; }
cd "$output"
rm -rf "$copy"
echo "$output/pixmora_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
