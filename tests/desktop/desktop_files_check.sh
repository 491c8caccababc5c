#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what it adds to a desktop:
# the file type, which GIO finds by content where the name claims no other
# type (and never in an assembly source named .s), and by name where it does;
# the thumbnailer entry; the loader
# module with a cache for it; the converter with its man page. GIO reads
# only the prefix's database, and HOME and the XDG folders are the test's.
#
# usage: desktop_files_check.sh BUILD_DIR PICTURE [PRELOAD]
# PRELOAD is what a program of the system needs preloaded to load a module
# of this build (the sanitizers' run-times), or empty.
set -euo pipefail
build=$1 picture=$2 preload=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_DIRS=$prefix/share GIO_USE_VFS=local LC_ALL=C
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The file type, as shared-mime-info compiled it.
[[ -f $prefix/share/mime/packages/pixmora.xml ]] || fail "no share/mime/packages/pixmora.xml"
[[ -f $prefix/share/mime/mime.cache ]] || fail "update-mime-database did not run on share/mime"
type_file=$prefix/share/mime/image/x-pixmora.xml
grep -q '<comment>Pixmora picture</comment>' "$type_file" 2>/dev/null || fail "no comment \"Pixmora picture\""
grep -q '<comment xml:lang="ja">Pixmora 画像</comment>' "$type_file" 2>/dev/null || fail "no Japanese comment"
grep -q 'x-pixmora' "$prefix/share/mime/globs2" && fail "the type has a glob: $(grep x-pixmora "$prefix/share/mime/globs2")"

content_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
cp "$picture" "$work/picture.s"
cp "$picture" "$work/sprite.bin"
cp "$picture" "$work/no-extension"
printf '\t.text\n\t.globl main\nmain:\n\tmovl $0, %%eax\n\tret\n' >"$work/x.s"
for name in picture.s sprite.bin no-extension; do
  type=$(content_type "$work/$name")
  [[ $type == image/x-pixmora ]] || fail "$name is taken for ${type:-nothing}, not image/x-pixmora"
done
type=$(content_type "$work/x.s")
[[ -n $type && $type != image/x-pixmora ]] || fail "the assembly source x.s is taken for ${type:-nothing}"
# A name that claims a type of its own wins in GIO, as the README says: with
# the system's types beside ours, a picture named .png, .jpg, .txt or .c is
# taken for that type.
for name in picture.png picture.jpg picture.txt picture.c; do
  cp "$picture" "$work/$name"
  type=$(XDG_DATA_DIRS=$prefix/share:/usr/share content_type "$work/$name")
  [[ $type != image/x-pixmora ]] || fail "$name is taken for image/x-pixmora: the README says GIO types it by its name"
done

# The thumbnailer entry.
entry=$prefix/share/thumbnailers/pixmora.thumbnailer
if [[ -f $entry ]]; then
  grep -qx 'MimeType=image/x-pixmora;' "$entry" || fail "the thumbnailer entry names no image/x-pixmora"
  program=$(sed -n 's/^TryExec=//p' "$entry")
  command -v "$program" >/dev/null || fail "the thumbnailer entry's program $program does not exist"
else
  fail "no share/thumbnailers/pixmora.thumbnailer"
fi

# The loader module under the prefix, and its cache beside it.
module=$(find "$prefix" -name libpixbufloader-pixmora.so -path '*/gdk-pixbuf-2.0/*/loaders/*')
[[ -n $module ]] || fail "no loader module under the prefix"
if [[ -n $module ]]; then
  cache=$(dirname "$(dirname "$module")")/loaders.cache
  grep -q "GDK_PIXBUF_MODULE_FILE=$cache" "$work/install.log" || fail "the install does not say how to use $cache"
  grep -qF "\"$module\"" "$cache" 2>/dev/null || fail "the cache $cache does not name $module"
  # gdk-pixbuf goes by content: the picture named .png still loads.
  tool_environment=(GDK_PIXBUF_MODULE_FILE="$cache")
  [[ -z $preload ]] || tool_environment+=(LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0)
  env "${tool_environment[@]}" gdk-pixbuf-thumbnailer -s 32 "$work/picture.png" "$work/thumbnail.png" \
    || fail "gdk-pixbuf does not load a picture named picture.png"
fi

# The converter and its manual.
"$prefix/bin/pixmora-convert" --help | grep -q '^Usage: pixmora-convert' || fail "bin/pixmora-convert --help"
"$prefix/bin/pixmora-convert" "$work/picture.s" "$work/picture.png" || fail "bin/pixmora-convert does not convert"
manual=$prefix/share/man/man1/pixmora-convert.1
if [[ -f $manual ]]; then
  warnings=$(groff -man -ww -z "$manual" 2>&1)
  [[ -z $warnings ]] || fail "the manual has warnings: $warnings"
  groff -man -Tutf8 -P-cbou "$manual" 2>/dev/null | grep -q -- '--scale N' || fail "the manual does not describe --scale"
else
  fail "no share/man/man1/pixmora-convert.1"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed: the file type image/x-pixmora, the thumbnailer entry, the loader module, pixmora-convert and its manual"
