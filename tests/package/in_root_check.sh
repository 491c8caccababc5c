#!/bin/bash
# Runs inside the Debian root of deb_check.sh, with no variable set but
# PATH, HOME and (for the window) DISPLAY: what a person who installed the
# package has. The package's autopkgtest (debian/tests) converts pictures,
# loads them through gdk-pixbuf and makes thumbnails.
#
# usage: in_root_check.sh installed|purged VERSION MENU_CHARACTERS
#   MENU_CHARACTERS  the menu's characters beyond ASCII, as hexadecimal code
#                    points separated by spaces
set -uo pipefail
stage=$1 version=$2 menu_characters=$3
here=/tmp/pixmora-test
failures=0
fail() { echo "FAIL ($stage): $*"; failures=$((failures + 1)); }
content_type() { gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }
loaders_cache=$(find /usr/lib -path '*/gdk-pixbuf-2.0/2.10.0/loaders.cache' | head -n1)
[[ -n $loaders_cache ]] || fail "no gdk-pixbuf loaders cache"

if [[ $stage == purged ]]; then
  status=$(dpkg-query -W -f='${Status}' pixmora 2>/dev/null || true)
  [[ -z $status || $status == "unknown ok not-installed" ]] || fail "dpkg still knows pixmora: $status"
  [[ ! -e /usr/share/mime/image/x-pixmora.xml ]] || fail "the type is still in the file-type database"
  type=$(content_type "$here/picture.bin")
  [[ $type != image/x-pixmora ]] || fail "GIO still takes a picture for image/x-pixmora"
  grep -q pixmora "$loaders_cache" && fail "the loaders cache still names the loader"
  command -v pixmora >/dev/null && fail "pixmora is still on PATH"
  exit $((failures > 0))
fi

# The programs and their manuals.
[[ $(command -v pixmora) == /usr/bin/pixmora ]] || fail "pixmora is not /usr/bin/pixmora on PATH"
[[ $(pixmora-convert --version) == "pixmora-convert $version" ]] || fail "pixmora-convert --version: $(pixmora-convert --version)"
for manual in pixmora pixmora-convert; do
  page=/usr/share/man/man1/$manual.1.gz
  zcat "$page" 2>/dev/null | head -n1 | grep -qF "\"Pixmora $version\"" || fail "no manual $page of version $version"
done

# The file type, by content alone, from the system's database.
[[ $(content_type "$here/picture.bin") == image/x-pixmora ]] ||
  fail "GIO takes picture.bin for $(content_type "$here/picture.bin"), not image/x-pixmora"
grep -q '"/usr/lib/[^"]*/gdk-pixbuf-2.0/2.10.0/loaders/libpixbufloader-pixmora.so"' "$loaders_cache" ||
  fail "$loaders_cache does not list the loader in gdk-pixbuf's module folder"

# A font with every character of the menu, which GTK would otherwise show
# as boxes.
[[ -n $(fc-list ":charset=$menu_characters" family) ]] || fail "no font has the menu's characters"

# The desktop entry, as GIO lists it, launched under Xvfb: the editor's
# window shows.
entry_id=pixmora.desktop
[[ -f /usr/share/applications/$entry_id ]] || fail "no /usr/share/applications/$entry_id"
Xvfb :0 -screen 0 800x600x24 -nolisten tcp >"$here/xvfb.log" 2>&1 &
xvfb=$!
editor=
trap 'kill $editor $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
export DISPLAY=:0
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
if ! gtk-launch "$entry_id" >"$here/launch.log" 2>&1; then
  fail "GIO cannot launch $entry_id: $(cat "$here/launch.log")"
else
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pixmora$' | head -n1)
  if [[ -z $window ]]; then
    fail "no Pixmora window showed"
  else
    editor=$(xdotool getwindowpid "$window")
    [[ $(readlink "/proc/$editor/exe") == /usr/bin/pixmora ]] || fail "the window is not /usr/bin/pixmora's"
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    echo "the editor's window $window: $geometry"
  fi
fi
exit $((failures > 0))
