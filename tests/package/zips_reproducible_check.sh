#!/usr/bin/env bash
# Two clones of one commit, in two folders, checked out at different times
# and packed in different time zones and with different umasks, make the
# same Windows zips with ./package.sh windows, whose entries carry the
# commit's time; SOURCE_DATE_EPOCH, where given, is the time instead. The web
# zip's packing (cmake/web-zip.cmake, as package.sh runs the web build) makes
# the same zip of two page folders whose files differ in time and mode, each
# entry of mode 644. The package installer is a stand-in: the cross
# compilers must be installed.
#
# usage: zips_reproducible_check.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)
packer=
cleanup() {
  if [[ -n $packer ]]; then
    kill -- -"$packer" 2>/dev/null || true
    wait "$packer" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# git with no configuration but the test's.
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@invalid GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@invalid
commit_time=1767268800 # 2026-01-01 12:00:00 UTC

# The first clone: the sources, without build folders, committed at a fixed
# time, every file dated long before it.
first="$work/一つ目 のクローン"
"$source/tests/package/copy_sources.sh" "$source" "$first"
git -C "$first" init -q
git -C "$first" add -A
GIT_AUTHOR_DATE=@$commit_time GIT_COMMITTER_DATE=@$commit_time git -C "$first" commit -q -m sources
find "$first" -path "$first/.git" -prune -o -exec touch -h -d @1000000000 {} +
# The second: a clone of it, checked out now.
second="$work/second clone"
git clone -q "$first" "$second"
for clone in "$first" "$second"; do
  printf '#!/bin/sh\nexit 0\n' >"$clone/tools/install-deps.sh"
done

# pack CLONE TZ UMASK [SOURCE_DATE_EPOCH]: ./package.sh windows in CLONE
pack() {
  local clone=$1 zone=$2 mask=$3 given=${4:-} status=0
  (cd "$clone" && umask "$mask" && env TZ="$zone" ${given:+SOURCE_DATE_EPOCH=$given} setsid ./package.sh windows \
    >"$clone.log" 2>&1) &
  packer=$!
  wait "$packer" || status=$?
  packer=
  [[ $status -eq 0 ]] || { tail -n 30 "$clone.log"; fail "./package.sh windows in $clone exited with $status"; }
}
# The entries' times, as a zip keeps them (local time, which package.sh
# makes UTC), and their modes.
entries() { /usr/bin/python3 - "$1" <<'PY'
import sys, zipfile
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    print('%s %04d-%02d-%02d %02d:%02d:%02d %o' % ((entry.filename,) + entry.date_time + (entry.external_attr >> 16,)))
PY
}
# The UTC time of EPOCH as a zip's entries keep it, to the even second.
zip_time() { TZ=UTC date -d @$(($1 / 2 * 2)) '+%Y-%m-%d %H:%M:%S'; }

pack "$first" EST5 022
pack "$second" JST-9 027
for arch in x86_64 i686; do
  name=pixmora-$version-windows-$arch.zip
  a=$first/build-package/$name b=$second/build-package/$name
  [[ -f $a && -f $b ]] || { fail "no $name from both clones"; continue; }
  cmp -s "$a" "$b" || fail "the clones' $name differ: $(diff <(entries "$a") <(entries "$b") | tr '\n' ' ')"
  times=$(entries "$a" | awk '{ print $2 " " $3 }' | sort -u)
  [[ $times == "$(zip_time $commit_time)" ]] || fail "$name's entries are not of the commit's time: $times"
done

given=1800000000
pack "$second" UTC 022 $given
times=$(entries "$second/build-package/pixmora-$version-windows-x86_64.zip" | awk '{ print $2 " " $3 }' | sort -u)
[[ $times == "$(zip_time $given)" ]] || fail "with SOURCE_DATE_EPOCH=$given, the entries' times are $times"

# The web zip's packing, on two page folders that differ in their files'
# times and modes, in two time zones.
for page in "$work/page one" "$work/ページ 二"; do
  mkdir -p "$page"
  printf '<!doctype html>\n' >"$page/pixmora.html"
  printf '\0asm\1\0\0\0' >"$page/pixmora.wasm"
done
chmod 755 "$work/page one/pixmora.wasm"
chmod 600 "$work/ページ 二/pixmora.html"
touch -d @1000000000 "$work/page one/"*
for zone in EST5:"$work/page one" JST-9:"$work/ページ 二"; do
  env TZ="${zone%%:*}" SOURCE_DATE_EPOCH=$commit_time cmake -DFOLDER="${zone#*:}" -DZIP="${zone#*:}.zip" \
    -P "$source/cmake/web-zip.cmake" || fail "web-zip.cmake could not pack ${zone#*:}"
done
cmp -s "$work/page one.zip" "$work/ページ 二.zip" ||
  fail "the web zips differ: $(diff <(entries "$work/page one.zip") <(entries "$work/ページ 二.zip") | tr '\n' ' ')"
[[ $(entries "$work/page one.zip") == "pixmora.html $(zip_time $commit_time) 100644
pixmora.wasm $(zip_time $commit_time) 100644" ]] || fail "the web zip holds $(entries "$work/page one.zip" | tr '\n' ' ')"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "two clones make the same Windows zips, of the commit's time; two page folders make the same web zip"
