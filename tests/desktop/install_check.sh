#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that desktops can list the
# editor: the program in bin/, its desktop entry, and its icon as PNG files
# of the sizes the entry's icon theme folders name.
#
# usage: install_check.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[[ -x $prefix/bin/pixmora ]] || fail "bin/pixmora is not an installed program"

entry=$prefix/share/applications/pixmora.desktop
if [[ -f $entry ]]; then
  [[ $(head -n1 "$entry") == "[Desktop Entry]" ]] || fail "the desktop entry does not start with its group"
  for line in Type=Application Name=Pixmora Exec=pixmora Icon=pixmora; do
    grep -qx "$line" "$entry" || fail "the desktop entry has no line $line"
  done
  # The comment is Japanese: it holds characters beyond ASCII.
  comment=$(grep -m1 '^Comment=' "$entry" | cut -d= -f2-)
  [[ -n $comment ]] || fail "the desktop entry has no comment"
  LC_ALL=C grep -q '[^ -~]' <<<"$comment" || fail "the comment is not Japanese: $comment"
else
  fail "no share/applications/pixmora.desktop"
fi

# Width and height from a PNG's IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
for size in 16 32; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/pixmora.png
  if [[ ! -f $icon ]]; then
    fail "no icon $icon"
    continue
  fi
  [[ $(od -An -tx1 -N8 "$icon" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$icon is not a PNG file"
  [[ $(png_size "$icon") == "${size}x${size}" ]] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
done

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed: bin/pixmora, its desktop entry and 16 and 32 pixel icons"
