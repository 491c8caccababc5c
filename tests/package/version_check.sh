#!/usr/bin/env bash
# One version and one licence: the CMake project's version is the one that
# debian/changelog gives dpkg, pixmora-convert --version shows and the
# manuals name; the resource script has no version block of its own; the
# package's copyright file carries the project's LICENSE.
#
# usage: version_check.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source=$1 build=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if command -v dpkg-parsechangelog >/dev/null; then
  debian=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
else
  debian=$(sed -n '1s/^pixmora (\([^)]*\)).*/\1/p' "$source/debian/changelog")
fi
[[ $debian == "$version" ]] || fail "debian/changelog gives version '$debian', the project $version"

shown=$("$build/pixmora-convert" --version)
[[ $shown == "pixmora-convert $version" ]] || fail "pixmora-convert --version shows '$shown'"
for manual in "$build/pixmora.1" "$build/convert/pixmora-convert.1"; do
  head -n1 "$manual" | grep -qF "\"Pixmora $version\"" || fail "$manual names another version: $(head -n1 "$manual")"
done

grep -qi 'VERSIONINFO' "$source/app/pixmora.rc" && fail "the resource script has a version block"

[[ $(head -n1 "$source/LICENSE") == "MIT License" ]] || fail "LICENSE is not the MIT licence"
grep -qx 'Copyright (c) [0-9]* the Pixmora developers' "$source/LICENSE" || fail "LICENSE names no Pixmora developers"
# The text of the copyright file's standalone Expat paragraph, with its
# leading space and its "." for an empty line taken away, is the licence's
# text after its title and copyright line.
copyright_text=$(awk '
  /^License: Expat$/ { text = ""; inside = 1; next }
  inside && /^ / { line = substr($0, 2); if (line == ".") line = ""; text = text line "\n"; next }
  { inside = 0 }
  END { printf "%s", text }' "$source/debian/copyright")
license_text=$(sed -n '/^Permission/,$p' "$source/LICENSE")
[[ $copyright_text == "$license_text" ]] || fail "debian/copyright does not carry the text of LICENSE"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$source/debian/copyright" ||
  fail "debian/copyright is not in the machine-readable format"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "version $version everywhere; the licence is LICENSE's"
