#!/usr/bin/env bash
# Installs a build and checks that desktops can list the editor: the program
# in bin/, its desktop entry, which GIO lists and whose Exec GIO finds, and
# its icon as PNG files at every size the icon theme folders name, with the
# drawing's own colours (enlarged by whole pixels, never smoothed).
#
# Into a prefix of its own whose name has a space, Japanese and characters
# the entry format reserves, and whose bin/ is not on PATH: the entry names
# the program by its full path. Staged for the system's prefix (/usr with
# DESTDIR, as a package is built): the entry names it by its name alone.
#
# usage: install_check.sh BUILD_DIR DESKTOP_ENTRY_PROBE
set -euo pipefail
build=$1 probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/ピクセル \$\"絵/prefix"

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1 || { cat "$work/stage.log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[[ -x $prefix/bin/pixmora ]] || fail "bin/pixmora is not an installed program"

check_entry() {
  local entry=$1 exec=$2
  if [[ ! -f $entry ]]; then
    fail "no $entry"
    return
  fi
  [[ $(head -n1 "$entry") == "[Desktop Entry]" ]] || fail "$entry does not start with its group"
  for line in Type=Application Name=Pixmora "Exec=$exec" Icon=pixmora; do
    grep -qxF "$line" "$entry" || fail "$entry has no line $line: $(grep '^Exec=' "$entry")"
  done
  # The comment is Japanese: it holds characters beyond ASCII.
  local comment
  comment=$(grep -m1 '^Comment=' "$entry" | cut -d= -f2-)
  [[ -n $comment ]] || fail "$entry has no comment"
  LC_ALL=C grep -q '[^ -~]' <<<"$comment" || fail "the comment is not Japanese: $comment"
}
# The path as the entry quotes it: a backslash before each of \ " ` and $
# inside the quotes, and each backslash doubled by the string escape.
quoted=$(sed 's/[\\"`$]/\\\\&/g' <<<"$prefix/bin/pixmora")
check_entry "$prefix/share/applications/pixmora.desktop" "\"$quoted\""
check_entry "$work/stage/usr/share/applications/pixmora.desktop" pixmora

# GIO lists the entry with PATH as a session has it, without the prefix, and
# starts the installed program.
found=$(XDG_DATA_DIRS=$prefix/share PATH=/usr/bin:/bin "$probe" pixmora.desktop) || fail "GIO does not list the entry"
[[ $found == "$prefix/bin/pixmora" ]] || fail "GIO would start '$found', not $prefix/bin/pixmora"

# Width and height from a PNG's IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
colours() { identify -format '%k' "$1"; }
drawing_colours=$(colours "$prefix/share/icons/hicolor/32x32/apps/pixmora.png" 2>/dev/null || echo 0)
for root in "$prefix" "$work/stage/usr"; do
  for size in 16 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/pixmora.png
    if [[ ! -f $icon ]]; then
      fail "no icon $icon"
      continue
    fi
    [[ $(od -An -tx1 -N8 "$icon" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$icon is not a PNG file"
    [[ $(png_size "$icon") == "${size}x${size}" ]] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
    # Smoothing would add the shades between neighbouring colours.
    (( $(colours "$icon") <= drawing_colours )) || fail "$icon has $(colours "$icon") colours, the drawing $drawing_colours"
  done
done

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed: bin/pixmora, its desktop entry as GIO lists it, and icons from 16 to 256 pixels"
